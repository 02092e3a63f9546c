#include "rules/supplements.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using rules::DayKind;
using rules::SplitDaySupplements;
using rules::SupplementField;
using rules::WorkingTime;

constexpr SupplementField kWeekday = SupplementField::ObWeekday;
constexpr SupplementField kNight = SupplementField::ObNight;
constexpr SupplementField kWeekend = SupplementField::ObWeekend;
constexpr SupplementField kMajor = SupplementField::ObMajorHoliday;

constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// A day entry whose every other field holds a value no split computes, so a stray write shows.
store::TDayEntry Entry(std::uint32_t start, std::uint32_t end, std::uint32_t breakTime) {
    store::TDayEntry day{};
    day.OvertimeSingle = 0xA5A5'A5A5u;
    day.OvertimeQualified = 0x5A5A'5A5Au;
    day.Note.Assign("untouched");
    day.Gap101[0] = day.Gap101[1] = day.Gap101[2] = 0xA5;
    day.StartTime = start;
    day.EndTime = end;
    day.BreakTime = breakTime;
    day.ObWeekday = 1001;
    day.ObNight = 1002;
    day.ObWeekend = 1003;
    day.ObMajorHoliday = 1004;
    return day;
}

std::uint32_t& Field(store::TDayEntry& day, SupplementField field) {
    switch (field) {
    case SupplementField::ObWeekday:
        return day.ObWeekday;
    case SupplementField::ObNight:
        return day.ObNight;
    case SupplementField::ObWeekend:
        return day.ObWeekend;
    case SupplementField::ObMajorHoliday:
        break;
    }
    return day.ObMajorHoliday;
}

bool SameBytes(const store::TDayEntry& a, const store::TDayEntry& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<SupplementField> Reported(const rules::SplitReport& report) {
    return {report.Fields().begin(), report.Fields().end()};
}

TEST(SplitDaySupplements, SetsTheKindsFieldsInTableOrderAndNothingElse) {
    struct Case {
        const char* what;
        DayKind kind;
        std::uint32_t start, end, breakTime;
        std::int32_t work;
        std::vector<std::pair<SupplementField, std::uint32_t>> set; // in the order set
    };
    const std::vector<Case> cases = {
        {"Wednesday into the night",
         3,
         Clock(14),
         Clock(23),
         Clock(0, 30),
         30600,
         {{kWeekday, 14400}, {kNight, 3600}}},
        {"Monday before 07:00 is weekend time",
         1,
         Clock(5),
         Clock(14),
         0,
         32400,
         {{kWeekday, 0}, {kNight, 0}, {kWeekend, 7200}}},
        {"Monday evening: the break is not taken off a part",
         1,
         Clock(17),
         Clock(23, 30),
         Clock(0, 30),
         21600,
         {{kWeekday, 14400}, {kNight, 5400}, {kWeekend, 0}}},
        {"Thursday early morning earns nothing",
         4,
         Clock(4),
         Clock(12),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 0}}},
        {"Friday from 18:00 on is weekend time",
         5,
         Clock(15),
         Clock(23),
         0,
         28800,
         {{kWeekend, 18000}}},
        {"Saturday, whole day less the break",
         6,
         Clock(8),
         Clock(16),
         Clock(1),
         25200,
         {{kWeekend, 25200}}},
        {"Sunday night shift past midnight, less the break",
         7,
         Clock(22),
         Clock(30),
         Clock(1),
         25200,
         {{kWeekend, 25200}}},
        {"Saturday, end before start stores 0", 6, Clock(22), Clock(6), 0, -57600, {{kWeekend, 0}}},
        {"Tuesday, end before start",
         2,
         Clock(22),
         Clock(6),
         0,
         -57600,
         {{kWeekday, 0}, {kNight, 0}}},
        {"Tuesday night shift 22:00 to 30:00",
         2,
         Clock(22),
         Clock(30),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 28800}}},
        {"Thursday evening past midnight",
         4,
         Clock(20),
         Clock(26),
         0,
         21600,
         {{kWeekday, 7200}, {kNight, 14400}}},
        {"eve of a major holiday from 18:00", 8, Clock(14), Clock(22), 0, 28800, {{kMajor, 14400}}},
        {"eve of a major holiday, no upper limit",
         8,
         Clock(22),
         Clock(30),
         0,
         28800,
         {{kMajor, 28800}}},
        {"Christmas Eve, whole day less the break",
         9,
         Clock(7),
         Clock(15),
         Clock(0, 30),
         27000,
         {{kMajor, 27000}}},
        {"major holiday, break longer than the shift",
         9,
         Clock(8),
         Clock(9),
         Clock(2),
         -3600,
         {{kMajor, 0}}},
        {"day after a major holiday before 07:00",
         10,
         Clock(6),
         Clock(14),
         0,
         28800,
         {{kMajor, 3600}}},
        {"day after a major holiday, evening shift earns nothing",
         10,
         Clock(16),
         Clock(23),
         0,
         25200,
         {{kMajor, 0}}},
        {"no such kind below", 0, Clock(14), Clock(23), 0, 32400, {}},
        {"no such kind above", 11, Clock(14), Clock(23), 0, 32400, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::TDayEntry day = Entry(c.start, c.end, c.breakTime);
        store::TDayEntry expected = day;
        std::vector<SupplementField> order;
        for (const auto& [field, seconds] : c.set) {
            Field(expected, field) = seconds;
            order.push_back(field);
        }

        EXPECT_EQ(WorkingTime(day), c.work);
        const rules::SplitReport report = SplitDaySupplements(c.kind, day);

        EXPECT_EQ(Reported(report), order);
        EXPECT_EQ(day.ObWeekday, expected.ObWeekday);
        EXPECT_EQ(day.ObNight, expected.ObNight);
        EXPECT_EQ(day.ObWeekend, expected.ObWeekend);
        EXPECT_EQ(day.ObMajorHoliday, expected.ObMajorHoliday);
        EXPECT_TRUE(SameBytes(day, expected)) << "a field outside the supplements changed";
        for (const auto& [field, seconds] : c.set)
            EXPECT_EQ(rules::SupplementSeconds(day, field), seconds);
    }
}

TEST(SplitDaySupplements, StartEqualToEndGivesZeroEverywhere) {
    for (DayKind kind = 1; kind <= 10; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        store::TDayEntry day = Entry(Clock(20), Clock(20), Clock(0, 30));
        EXPECT_LT(WorkingTime(day), 1);
        const rules::SplitReport report = SplitDaySupplements(kind, day);
        EXPECT_GT(report.count, 0u);
        for (const SupplementField field : report.Fields())
            EXPECT_EQ(Field(day, field), 0u);
    }
}

TEST(SplitDaySupplements, TheBreakChangesOnlyWholeDayKinds) {
    const std::uint32_t breakTime = Clock(1);
    for (DayKind kind = 1; kind <= 10; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // A shift that reaches into every part of the clock.
        store::TDayEntry without = Entry(Clock(5), Clock(23, 30), 0);
        store::TDayEntry with = Entry(Clock(5), Clock(23, 30), breakTime);
        EXPECT_EQ(WorkingTime(without) - WorkingTime(with), static_cast<std::int32_t>(breakTime));

        const rules::SplitReport reportWithout = SplitDaySupplements(kind, without);
        const rules::SplitReport reportWith = SplitDaySupplements(kind, with);
        ASSERT_EQ(Reported(reportWith), Reported(reportWithout));

        const bool wholeDay = kind == 6 || kind == 7 || kind == 9;
        for (const SupplementField field : reportWith.Fields()) {
            EXPECT_GT(Field(without, field), 0u);
            EXPECT_EQ(Field(without, field) - Field(with, field), wholeDay ? breakTime : 0u);
        }
    }
}

TEST(SplitDaySupplements, DamagedTimesAndOverflowStopBeforeAnyFieldChanges) {
    constexpr std::uint32_t kTooLarge = 0x8000'0000u; // 2^31: no signed 32-bit value
    constexpr std::uint32_t kMax = 0x7FFF'FFFFu;
    enum class Error { kRange, kOverflow };
    struct Case {
        const char* what;
        DayKind kind;
        std::uint32_t start, end, breakTime;
        Error error;
    };
    const std::vector<Case> cases = {
        {"damaged start", 3, kTooLarge, Clock(23), 0, Error::kRange},
        {"damaged end", 1, Clock(5), 0xFFFF'FFFFu, 0, Error::kRange},
        {"damaged break, though the kind ignores the break", 3, Clock(14), Clock(23), kTooLarge,
         Error::kRange},
        {"damaged break on a whole-day kind", 9, Clock(7), Clock(15), kTooLarge, Error::kRange},
        {"working time below -2^31 on a Saturday", 6, kMax, 0, 2, Error::kOverflow},
        {"working time below -2^31 on a Sunday", 7, kMax, 0, 2, Error::kOverflow},
        {"working time below -2^31 on a major holiday", 9, kMax, 0, 2, Error::kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::TDayEntry day = Entry(c.start, c.end, c.breakTime);
        const store::TDayEntry before = day;
        if (c.error == Error::kRange) {
            EXPECT_THROW(WorkingTime(day), platform::RangeError);
            EXPECT_THROW(SplitDaySupplements(c.kind, day), platform::RangeError);
        } else {
            EXPECT_THROW(WorkingTime(day), platform::IntOverflowError);
            EXPECT_THROW(SplitDaySupplements(c.kind, day), platform::IntOverflowError);
        }
        EXPECT_TRUE(SameBytes(day, before));
    }
}

TEST(SplitDaySupplements, WorkingTimeReachesBothEndsOf32Bits) {
    constexpr std::uint32_t kMax = 0x7FFF'FFFFu;
    store::TDayEntry lowest = Entry(kMax, 0, 1);
    EXPECT_EQ(WorkingTime(lowest), std::numeric_limits<std::int32_t>::min());
    SplitDaySupplements(6, lowest);
    EXPECT_EQ(lowest.ObWeekend, 0u);

    store::TDayEntry highest = Entry(0, kMax, 0);
    EXPECT_EQ(WorkingTime(highest), std::numeric_limits<std::int32_t>::max());
    SplitDaySupplements(9, highest);
    EXPECT_EQ(highest.ObMajorHoliday, kMax);
}

} // namespace
