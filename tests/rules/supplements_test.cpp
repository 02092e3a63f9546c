/*
 * Tests SplitDaySupplements and WorkingTime. From a pair of day kinds and a day record,
 * SplitDaySupplements writes seconds into the weekday, night, weekend and major-holiday supplement
 * fields and returns a report listing the fields it set, in order. WorkingTime gives end minus
 * start minus break as a signed 32-bit value. The table test builds a record with Entry, splits
 * it, and compares it with a copy in which only the listed fields are overwritten; it also
 * compares whole bytes so that any stray write shows. The sweeps over EveryDaysKinds check
 * zero-length shifts and how the break is taken off. The last tests show that damaged times or
 * overflow throw before any field changes.
 */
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
using rules::DayKinds;
using rules::SplitDaySupplements;
using rules::SupplementField;
using rules::WorkingTime;

// Every split here uses the built-in limits, so all expected seconds follow their hour boundaries,
// such as the 18:00 and 07:00 edges the case names mention.
constexpr const rules::SplitLimits& kBuiltIn = rules::kBuiltInLimits;

// Short aliases keep each expected field in the case tables to one short pair.
constexpr SupplementField kWeekday = SupplementField::ObWeekday;
constexpr SupplementField kNight = SupplementField::ObNight;
constexpr SupplementField kWeekend = SupplementField::ObWeekend;
constexpr SupplementField kMajor = SupplementField::ObMajorHoliday;

// Seconds from midnight; hours past 23 reach into the next day, so Clock(30) is 108000, 06:00 the
// morning after, as the night-shift cases use.
constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// A day entry whose every other field holds a value no split computes, so a stray write shows.
store::DayRecord Entry(std::uint32_t start, std::uint32_t end, std::uint32_t breakTime) {
    store::DayRecord day{};
    day.OvertimeSingle = 0xA5A5'A5A5u;
    day.OvertimeQualified = 0x5A5A'5A5Au;
    day.Note.Assign("untouched");
    day.Gap101[0] = day.Gap101[1] = day.Gap101[2] = 0xA5;
    day.StartTime = start;
    day.EndTime = end;
    day.BreakTime = breakTime;
    // Each supplement field starts at its own nonzero marker, so a field the split leaves alone
    // still reads 1001 to 1004, and one it sets to 0 is told apart from one it skipped.
    day.ObWeekday = 1001;
    day.ObNight = 1002;
    day.ObWeekend = 1003;
    day.ObMajorHoliday = 1004;
    return day;
}

// Returns a reference, so the same helper writes the expected values and reads the results;
// ObMajorHoliday and any other value end at the last return.
std::uint32_t& Field(store::DayRecord& day, SupplementField field) {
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

bool SameBytes(const store::DayRecord& a, const store::DayRecord& b) {
    // A byte-for-byte compare of the whole record, so a write to Note, Gap101 or the overtime
    // fields fails even though no EXPECT names them.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<SupplementField> Reported(const rules::SplitReport& report) {
    // Copies the report's field list into a vector, so EXPECT_EQ compares both which fields were
    // set and their order.
    return {report.Fields().begin(), report.Fields().end()};
}

// The kinds of a day that is what its day kind says all day long.
constexpr DayKinds Plain(DayKind kind) {
    // Kind and base kind are the same, as for any date that is neither the eve of nor the day
    // after a major holiday.
    return {kind, kind};
}

TEST(SplitDaySupplements, SetsTheDaysFieldsInTableOrderAndNothingElse) {
    struct Case {
        const char* what;
        DayKinds kinds;
        std::uint32_t start, end, breakTime;
        std::int32_t work;
        std::vector<std::pair<SupplementField, std::uint32_t>> set; // in the order set
    };
    // The first case traced: Wednesday 14:00–23:00 with a 0:30 break works 32400 − 1800 = 30600
    // seconds, of which 14400 are weekday and 3600 night; the break is taken off neither part.
    const std::vector<Case> cases = {
        {"Wednesday into the night",
         Plain(3),
         Clock(14),
         Clock(23),
         Clock(0, 30),
         30600,
         {{kWeekday, 14400}, {kNight, 3600}}},
        {"Monday before 07:00 is weekend time",
         Plain(1),
         Clock(5),
         Clock(14),
         0,
         32400,
         {{kWeekday, 0}, {kNight, 0}, {kWeekend, 7200}}},
        {"Monday evening: the break is not taken off a part",
         Plain(1),
         Clock(17),
         Clock(23, 30),
         Clock(0, 30),
         21600,
         {{kWeekday, 14400}, {kNight, 5400}, {kWeekend, 0}}},
        {"Thursday early morning earns nothing",
         Plain(4),
         Clock(4),
         Clock(12),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 0}}},
        {"Friday from 18:00 on is weekend time",
         Plain(5),
         Clock(15),
         Clock(23),
         0,
         28800,
         {{kWeekend, 18000}}},
        {"Saturday, whole day less the break",
         Plain(6),
         Clock(8),
         Clock(16),
         Clock(1),
         25200,
         {{kWeekend, 25200}}},
        {"Sunday night shift past midnight, less the break",
         Plain(7),
         Clock(22),
         Clock(30),
         Clock(1),
         25200,
         {{kWeekend, 25200}}},
        {"Saturday, end before start stores 0",
         Plain(6),
         Clock(22),
         Clock(6),
         0,
         -57600,
         {{kWeekend, 0}}},
        {"Tuesday, end before start",
         Plain(2),
         Clock(22),
         Clock(6),
         0,
         -57600,
         {{kWeekday, 0}, {kNight, 0}}},
        {"Tuesday night shift 22:00 to 30:00",
         Plain(2),
         Clock(22),
         Clock(30),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 28800}}},
        {"Thursday evening past midnight",
         Plain(4),
         Clock(20),
         Clock(26),
         0,
         21600,
         {{kWeekday, 7200}, {kNight, 14400}}},
        {"Christmas Eve, whole day less the break",
         {9, 4},
         Clock(7),
         Clock(15),
         Clock(0, 30),
         27000,
         {{kMajor, 27000}}},
        {"major holiday, break longer than the shift",
         Plain(9),
         Clock(8),
         Clock(9),
         Clock(2),
         -3600,
         {{kMajor, 0}}},

        // The eve of a major holiday: its base kind's classes before 18:00, major holiday
        // from 18:00.
        {"eve on a Wednesday from 18:00",
         {8, 3},
         Clock(14),
         Clock(22),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 0}, {kMajor, 14400}}},
        {"eve on a Thursday, no upper limit",
         {8, 4},
         Clock(22),
         Clock(30),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 0}, {kMajor, 28800}}},
        {"eve on a Sunday: weekend until 18:00",
         {8, 7},
         Clock(8),
         Clock(20),
         0,
         43200,
         {{kWeekend, 36000}, {kMajor, 7200}}},
        {"eve on a Saturday: the break comes off the weekend only",
         {8, 6},
         Clock(12),
         Clock(21),
         Clock(1),
         28800,
         {{kWeekend, 18000}, {kMajor, 10800}}},
        {"eve on a Monday: all four fields, Monday morning as weekend",
         {8, 1},
         Clock(5),
         Clock(13),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 0}, {kWeekend, 7200}, {kMajor, 0}}},
        {"eve on a Friday: the Friday evening is major holiday instead",
         {8, 5},
         Clock(15),
         Clock(23),
         0,
         28800,
         {{kWeekend, 0}, {kMajor, 18000}}},

        // The day after a major holiday: major holiday before 07:00, its base kind's classes
        // from 07:00.
        {"day after on a Tuesday before 07:00",
         {10, 2},
         Clock(6),
         Clock(14),
         0,
         28800,
         {{kWeekday, 0}, {kNight, 0}, {kMajor, 3600}}},
        {"day after on a Tuesday: the evening earns the weekday classes",
         {10, 2},
         Clock(16),
         Clock(23),
         0,
         25200,
         {{kWeekday, 14400}, {kNight, 3600}, {kMajor, 0}}},
        {"day after on a Sunday: weekend from 07:00",
         {10, 7},
         Clock(5),
         Clock(13),
         0,
         28800,
         {{kWeekend, 21600}, {kMajor, 7200}}},
        {"day after on a Sunday, less the break",
         {10, 7},
         Clock(4),
         Clock(12),
         Clock(0, 30),
         27000,
         {{kWeekend, 16200}, {kMajor, 10800}}},
        {"day after on a Sunday, break longer than the weekend part",
         {10, 7},
         Clock(5),
         Clock(8),
         Clock(2),
         3600,
         {{kWeekend, 0}, {kMajor, 7200}}},
        {"day after on a Friday: weekend from 18:00",
         {10, 5},
         Clock(15),
         Clock(23),
         0,
         28800,
         {{kWeekend, 18000}, {kMajor, 0}}},
        {"day after on a Monday: the early morning is major holiday, not weekend",
         {10, 1},
         Clock(5),
         Clock(23),
         0,
         64800,
         {{kWeekday, 14400}, {kNight, 3600}, {kWeekend, 0}, {kMajor, 7200}}},
        {"day after on a Saturday, end before start",
         {10, 6},
         Clock(22),
         Clock(6),
         0,
         -57600,
         {{kWeekend, 0}, {kMajor, 0}}},

        {"a base kind outside 1..7 adds nothing",
         {10, 9},
         Clock(5),
         Clock(13),
         0,
         28800,
         {{kMajor, 7200}}},
        {"no base kind at all", {8, 0}, Clock(14), Clock(22), 0, 28800, {{kMajor, 14400}}},
        {"no such kind below", Plain(0), Clock(14), Clock(23), 0, 32400, {}},
        {"no such kind above", {11, 3}, Clock(14), Clock(23), 0, 32400, {}},
    };
    // Each case starts from fresh markers. expected is the same record with only the listed fields
    // overwritten, and order keeps the listed order, which the report must match exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::DayRecord day = Entry(c.start, c.end, c.breakTime);
        store::DayRecord expected = day;
        std::vector<SupplementField> order;
        for (const auto& [field, seconds] : c.set) {
            Field(expected, field) = seconds;
            order.push_back(field);
        }

        // Working time is checked before the split, so a negative value shows the input the split
        // must clamp: 22:00 to 06:00 gives −57600, and the case expects 0 stored.
        EXPECT_EQ(WorkingTime(day), c.work);
        // The split writes into day in place; its report alone tells which fields it touched.
        const rules::SplitReport report = SplitDaySupplements(c.kinds, day, kBuiltIn);

        EXPECT_EQ(Reported(report), order);
        EXPECT_EQ(day.ObWeekday, expected.ObWeekday);
        EXPECT_EQ(day.ObNight, expected.ObNight);
        EXPECT_EQ(day.ObWeekend, expected.ObWeekend);
        EXPECT_EQ(day.ObMajorHoliday, expected.ObMajorHoliday);
        // The four field checks name the wrong supplement; this byte compare then catches a change
        // anywhere else in the record.
        EXPECT_TRUE(SameBytes(day, expected)) << "a field outside the supplements changed";
        // The library's own accessor must read back the same seconds as the member.
        for (const auto& [field, seconds] : c.set)
            EXPECT_EQ(rules::SupplementSeconds(day, field), seconds);
    }
}

// Every pair of kinds a date can have: each kind with itself, and the eve of and the day after
// a major holiday on each weekday.
std::vector<DayKinds> EveryDaysKinds() {
    // Kinds 8 and 10 are paired with each base kind 1 to 7, and every other kind from 1 to 10
    // stands alone: 8 plain pairs plus 14 = 22 pairs.
    std::vector<DayKinds> all;
    for (DayKind kind = 1; kind <= 10; ++kind) {
        if (kind == 8 || kind == 10)
            for (DayKind base = 1; base <= 7; ++base)
                all.push_back({kind, base});
        else
            all.push_back(Plain(kind));
    }
    return all;
}

std::string Name(const DayKinds& kinds) {
    // Labels SCOPED_TRACE output, so a failure names the kind pair it happened on.
    return "kind " + std::to_string(kinds.kind) + ", base " + std::to_string(kinds.baseKind);
}

TEST(SplitDaySupplements, StartEqualToEndGivesZeroEverywhere) {
    for (const DayKinds& kinds : EveryDaysKinds()) {
        SCOPED_TRACE(Name(kinds));
        // With start equal to end and a 0:30 break, working time is −1800. Every kind must still
        // report some fields, and each reported field must be 0, never negative or wrapped.
        store::DayRecord day = Entry(Clock(20), Clock(20), Clock(0, 30));
        EXPECT_LT(WorkingTime(day), 1);
        const rules::SplitReport report = SplitDaySupplements(kinds, day, kBuiltIn);
        EXPECT_GT(report.count, 0u);
        for (const SupplementField field : report.Fields())
            EXPECT_EQ(Field(day, field), 0u);
    }
}

TEST(SplitDaySupplements, TheBreakChangesOnlyWholeDayClasses) {
    const std::uint32_t breakTime = Clock(1);
    for (const DayKinds& kinds : EveryDaysKinds()) {
        SCOPED_TRACE(Name(kinds));
        // A shift that reaches into every part of the clock.
        store::DayRecord without = Entry(Clock(5), Clock(23, 30), 0);
        // Both records differ only in the break, so any difference between their fields comes from
        // the break alone.
        store::DayRecord with = Entry(Clock(5), Clock(23, 30), breakTime);
        EXPECT_EQ(WorkingTime(without) - WorkingTime(with), static_cast<std::int32_t>(breakTime));

        const rules::SplitReport reportWithout = SplitDaySupplements(kinds, without, kBuiltIn);
        const rules::SplitReport reportWith = SplitDaySupplements(kinds, with, kBuiltIn);
        // Both splits must report the same fields in the same order; the loop below pairs fields
        // by reading them from the with-break report.
        ASSERT_EQ(Reported(reportWith), Reported(reportWithout));

        // Saturday and Sunday count the whole day as weekend, also outside a major holiday's
        // hours; a major holiday counts the whole day as major holiday.
        const bool partlyMajor = kinds.kind == 8 || kinds.kind == 10;
        // For an eve or a day after, the weekend rules come from the base weekday, not from the
        // major-holiday kind.
        const DayKind classes = partlyMajor ? kinds.baseKind : kinds.kind;
        const bool wholeDayWeekend = classes == 6 || classes == 7;
        for (const SupplementField field : reportWith.Fields()) {
            SCOPED_TRACE(static_cast<int>(field));
            // Classes that lie wholly in the major holiday's hours: the weekday evening and
            // night and the Friday evening of an eve, the Monday morning of a day after.
            const bool takenByTheMajorHoliday =
                (kinds.kind == 8 &&
                 (field == kWeekday || field == kNight || kinds.baseKind == 5)) ||
                (kinds.kind == 10 && field == kWeekend && kinds.baseKind == 1);
            // The break comes off the weekend field on a Saturday or Sunday base, and off any
            // field on a plain major holiday (kind 9); other fields keep their full time.
            const bool wholeDay = field == kWeekend ? wholeDayWeekend : kinds.kind == 9;
            // Fields whose hours all fall inside the major holiday's hours get 0 with or without
            // the break, so the subtraction check below does not apply to them.
            if (field != kMajor && takenByTheMajorHoliday) {
                EXPECT_EQ(Field(without, field), 0u);
                EXPECT_EQ(Field(with, field), 0u);
                continue;
            }
            EXPECT_GT(Field(without, field), 0u);
            // For example, on a plain Saturday the weekend field is 66600 without the break and
            // 63000 with it, exactly breakTime less.
            EXPECT_EQ(Field(without, field) - Field(with, field), wholeDay ? breakTime : 0u);
        }
    }
}

TEST(SplitDaySupplements, DamagedTimesAndOverflowStopBeforeAnyFieldChanges) {
    constexpr std::uint32_t kTooLarge = 0x8000'0000u; // 2^31: no signed 32-bit value
    constexpr std::uint32_t kMax = 0x7FFF'FFFFu;
    // Chooses which exception type both WorkingTime and the split must throw.
    enum class Error { kRange, kOverflow };
    struct Case {
        const char* what;
        DayKinds kinds;
        std::uint32_t start, end, breakTime;
        Error error;
    };
    // In the overflow cases, 0 − 2147483647 − 2 = −2147483649, one below the 32-bit minimum. Each
    // is a kind whose result takes the break off.
    const std::vector<Case> cases = {
        {"damaged start", Plain(3), kTooLarge, Clock(23), 0, Error::kRange},
        {"damaged end", Plain(1), Clock(5), 0xFFFF'FFFFu, 0, Error::kRange},
        {"damaged break, though the kind ignores the break", Plain(3), Clock(14), Clock(23),
         kTooLarge, Error::kRange},
        {"damaged break on a whole-day kind", Plain(9), Clock(7), Clock(15), kTooLarge,
         Error::kRange},
        {"damaged end on the day after a major holiday",
         {10, 2},
         Clock(5),
         kTooLarge,
         0,
         Error::kRange},
        {"working time below -2^31 on a Saturday", Plain(6), kMax, 0, 2, Error::kOverflow},
        {"working time below -2^31 on a Sunday", Plain(7), kMax, 0, 2, Error::kOverflow},
        {"working time below -2^31 on a major holiday", Plain(9), kMax, 0, 2, Error::kOverflow},
        {"working time below -2^31 on an eve that is a Sunday",
         {8, 7},
         kMax,
         0,
         2,
         Error::kOverflow},
        {"working time below -2^31 on a day after that is a Saturday",
         {10, 6},
         kMax,
         0,
         2,
         Error::kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::DayRecord day = Entry(c.start, c.end, c.breakTime);
        const store::DayRecord before = day;
        // WorkingTime and the split must throw the same type, so the split cannot fail in a
        // different way from the value it builds on.
        if (c.error == Error::kRange) {
            EXPECT_THROW(WorkingTime(day), platform::RangeError);
            EXPECT_THROW(SplitDaySupplements(c.kinds, day, kBuiltIn), platform::RangeError);
        } else {
            EXPECT_THROW(WorkingTime(day), platform::IntOverflowError);
            EXPECT_THROW(SplitDaySupplements(c.kinds, day, kBuiltIn), platform::IntOverflowError);
        }
        // After the throw the record must be unchanged, markers included, so a refused day keeps
        // its stored values.
        EXPECT_TRUE(SameBytes(day, before));
    }
}

TEST(SplitDaySupplements, WorkingTimeReachesBothEndsOf32Bits) {
    constexpr std::uint32_t kMax = 0x7FFF'FFFFu;
    // 0 − 2147483647 − 1 is exactly the 32-bit minimum, one second short of the overflow cases, so
    // it must not throw; the weekend fields clamp to 0.
    store::DayRecord lowest = Entry(kMax, 0, 1);
    EXPECT_EQ(WorkingTime(lowest), std::numeric_limits<std::int32_t>::min());
    SplitDaySupplements(Plain(6), lowest, kBuiltIn);
    EXPECT_EQ(lowest.ObWeekend, 0u);
    SplitDaySupplements({10, 7}, lowest, kBuiltIn);
    EXPECT_EQ(lowest.ObWeekend, 0u);

    // 0 to 2147483647 with no break is the 32-bit maximum, and a plain major holiday stores all of
    // it.
    store::DayRecord highest = Entry(0, kMax, 0);
    EXPECT_EQ(WorkingTime(highest), std::numeric_limits<std::int32_t>::max());
    SplitDaySupplements(Plain(9), highest, kBuiltIn);
    EXPECT_EQ(highest.ObMajorHoliday, kMax);
    // The whole-day weekend gives up the major holiday's hours before 07:00.
    SplitDaySupplements({10, 7}, highest, kBuiltIn);
    // The second split overwrites the fields the first one set: 25200 seconds before 07:00 go to
    // the major holiday, and the rest, kMax − 25200, goes to the weekend.
    EXPECT_EQ(highest.ObMajorHoliday, Clock(7));
    EXPECT_EQ(highest.ObWeekend, kMax - Clock(7));
}

} // namespace
