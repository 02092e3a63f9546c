// A date's shift split the way every caller splits it: both kinds from the calendar, then the
// split. The expected values come from the dates of the Swedish calendar and a minute-by-minute
// hand rule of the pay agreement, not from the interval arithmetic of the split.

#include "rules/daykind.h"
#include "rules/supplements.h"

#include <QDate>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rules::DayKind;
using rules::DayKinds;
using rules::SupplementField;

constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// A value no split computes, so a field the split must not touch shows if it is written.
constexpr std::uint32_t kUntouched = 0xDEAD'BEEFu;

struct Supplements {
    std::uint32_t weekday = kUntouched;
    std::uint32_t night = kUntouched;
    std::uint32_t weekend = kUntouched;
    std::uint32_t majorHoliday = kUntouched;

    friend bool operator==(const Supplements&, const Supplements&) = default;
};

void PrintTo(const Supplements& s, std::ostream* out) {
    const auto field = [](std::uint32_t v) {
        return v == kUntouched ? std::string("-") : std::to_string(v);
    };
    *out << "{weekday " << field(s.weekday) << ", night " << field(s.night) << ", weekend "
         << field(s.weekend) << ", major " << field(s.majorHoliday) << "}";
}

struct Shift {
    std::uint32_t start, end, breakTime;
};

std::string Name(const QDate& date, const Shift& shift) {
    return date.toString(Qt::ISODate).toStdString() + " " + std::to_string(shift.start / 60) + "-" +
           std::to_string(shift.end / 60) + " min, break " + std::to_string(shift.breakTime / 60);
}

// The shift on `date` as the program splits it.
Supplements Split(const QDate& date, const Shift& shift) {
    store::DayRecord day{};
    day.StartTime = shift.start;
    day.EndTime = shift.end;
    day.BreakTime = shift.breakTime;
    day.ObWeekday = day.ObNight = day.ObWeekend = day.ObMajorHoliday = kUntouched;
    rules::SplitDaySupplements(rules::DayKindsOf(date.year(), date.month(), date.day()), day,
                               rules::kBuiltInLimits);
    return {day.ObWeekday, day.ObNight, day.ObWeekend, day.ObMajorHoliday};
}

constexpr std::uint32_t kNoMajorHoliday = 0;
constexpr std::uint32_t kEndOfTime = 0xFFFF'FFFFu;

// The pay agreement's rule, minute by minute. `majorFrom`..`majorUntil` are the hours of the
// day that are major holiday; every other minute earns what `weekday` (1..7, a public holiday
// counted as 7) earns on that clock: Monday to Thursday 18-22 evening and from 22 night,
// Monday also weekend before 07, Friday weekend from 18, Saturday and Sunday weekend all day,
// and then less the break.
Supplements HandRule(DayKind weekday, std::uint32_t majorFrom, std::uint32_t majorUntil,
                     const Shift& shift) {
    const std::uint32_t h7 = Clock(7), h18 = Clock(18), h22 = Clock(22);
    std::int64_t evening = 0, night = 0, weekend = 0, major = 0;
    for (std::uint32_t minute = shift.start; minute < shift.end; minute += 60) {
        if (minute >= majorFrom && minute < majorUntil) {
            major += 60;
        } else if (weekday >= 6) {
            weekend += 60;
        } else if (weekday == 5) {
            weekend += minute >= h18 ? 60 : 0;
        } else {
            evening += minute >= h18 && minute < h22 ? 60 : 0;
            night += minute >= h22 ? 60 : 0;
            weekend += weekday == 1 && minute < h7 ? 60 : 0;
        }
    }
    if (weekday >= 6)
        weekend -= shift.breakTime;
    const auto seconds = [](std::int64_t s) { return static_cast<std::uint32_t>(s < 0 ? 0 : s); };

    Supplements expected;
    if (weekday <= 4) {
        expected.weekday = seconds(evening);
        expected.night = seconds(night);
    }
    if (weekday == 1 || weekday >= 5)
        expected.weekend = seconds(weekend);
    if (majorFrom < majorUntil)
        expected.majorHoliday = seconds(major);
    return expected;
}

Supplements OnEveOfMajorHoliday(DayKind weekday, const Shift& shift) {
    return HandRule(weekday, Clock(18), kEndOfTime, shift);
}
Supplements OnDayAfterMajorHoliday(DayKind weekday, const Shift& shift) {
    return HandRule(weekday, 0, Clock(7), shift);
}
Supplements OnOrdinaryDay(DayKind weekday, const Shift& shift) {
    return HandRule(weekday, kNoMajorHoliday, kNoMajorHoliday, shift);
}
// Every minute is major holiday, less the break.
Supplements OnMajorHoliday(const Shift& shift) {
    const std::int64_t work = std::int64_t{shift.end} - shift.start - shift.breakTime;
    Supplements expected;
    expected.majorHoliday = static_cast<std::uint32_t>(work < 0 ? 0 : work);
    return expected;
}

// Shifts that reach every part of the clock, with and without a break.
const std::vector<Shift> kShifts = {
    {Clock(5), Clock(13), 0},           {Clock(8), Clock(16), 0},
    {Clock(14), Clock(23), 0},          {Clock(15), Clock(23), Clock(0, 30)},
    {Clock(22), Clock(30), 0},          {Clock(6), Clock(20), Clock(1)},
    {Clock(4), Clock(6), Clock(2, 30)}, // break longer than the shift
    {Clock(17, 45), Clock(18, 15), 0},
};

TEST(SplitOfADate, TheExamplesOfTheAgreement) {
    struct Case {
        QDate date;
        Shift shift;
        Supplements expected;
    };
    const auto weekend = [](std::uint32_t w, std::uint32_t major) {
        return Supplements{kUntouched, kUntouched, w, major};
    };
    const std::vector<Case> cases = {
        // Sunday after Midsummer Day: a Sunday, not a day without supplement.
        {{2026, 6, 21}, {Clock(8), Clock(16), 0}, weekend(Clock(8), 0)},
        // Easter Monday: major holiday before 07:00, public holiday after.
        {{2026, 4, 6}, {Clock(5), Clock(13), 0}, weekend(Clock(6), Clock(2))},
        // 2 January on a Friday: the Friday evening from 18:00.
        {{2026, 1, 2}, {Clock(15), Clock(23), 0}, weekend(Clock(5), 0)},
        // 23 December on a Sunday: weekend until 18:00, major holiday from 18:00.
        {{2018, 12, 23}, {Clock(8), Clock(20), 0}, weekend(Clock(10), Clock(2))},
        // 23 December on a Monday: the Monday morning before 07:00.
        {{2024, 12, 23}, {Clock(5), Clock(13), 0}, {0, 0, Clock(2), 0}},
        // 2 January on a Thursday: the weekday evening and night.
        {{2025, 1, 2}, {Clock(14), Clock(23), 0}, {Clock(4), Clock(1), kUntouched, 0}},
        // Ordinary days are split as they always were.
        {{2026, 6, 16}, {Clock(15), Clock(23), 0}, {Clock(4), Clock(1), kUntouched, kUntouched}},
        {{2026, 6, 13}, {Clock(8), Clock(16), Clock(1)}, weekend(Clock(7), kUntouched)},
        {{2026, 12, 24},
         {Clock(7), Clock(15), Clock(0, 30)},
         {kUntouched, kUntouched, kUntouched, Clock(7, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.date, c.shift));
        EXPECT_EQ(Split(c.date, c.shift), c.expected);
    }
}

// Easter Sunday as the church calendars print it.
const std::array<QDate, 13> kEasterSundays = {{
    {2018, 4, 1},
    {2019, 4, 21},
    {2020, 4, 12},
    {2021, 4, 4},
    {2022, 4, 17},
    {2023, 4, 9},
    {2024, 3, 31},
    {2025, 4, 20},
    {2026, 4, 5},
    {2027, 3, 28},
    {2028, 4, 16},
    {2029, 4, 1},
    {2030, 4, 21},
}};

TEST(SplitOfADate, EveryEveAndDayAfterAMajorHolidayEarnsItsWeekdayToo) {
    struct DateClass {
        QDate date;
        DayKind kind;
        DayKind baseKind;
    };
    std::vector<DateClass> dates;
    for (int year = 2018; year <= 2030; ++year) {
        // Midsummer Day is the Saturday from 20 to 26 June; the day after is a Sunday.
        QDate midsummerDay(year, 6, 20);
        while (midsummerDay.dayOfWeek() != 6)
            midsummerDay = midsummerDay.addDays(1);
        dates.push_back({midsummerDay.addDays(1), 10, 7});
        // Easter Monday is a public holiday after 07:00.
        dates.push_back(
            {kEasterSundays.at(static_cast<std::size_t>(year - 2018)).addDays(1), 10, 7});
        // 2 January and 23 December have no public holiday of their own: their weekday.
        // Maundy Thursday and the day before Midsummer Eve are Thursdays until 18:00.
        dates.push_back(
            {kEasterSundays.at(static_cast<std::size_t>(year - 2018)).addDays(-3), 8, 4});
        dates.push_back({midsummerDay.addDays(-2), 8, 4});
        const QDate january2(year, 1, 2);
        dates.push_back({january2, 10, january2.dayOfWeek()});
        const QDate december23(year, 12, 23);
        dates.push_back({december23, 8, december23.dayOfWeek()});
    }
    ASSERT_EQ(dates.size(), 13u * 6u);

    for (const DateClass& d : dates) {
        SCOPED_TRACE(d.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(rules::DayKindsOf(d.date.year(), d.date.month(), d.date.day()),
                  (DayKinds{d.kind, d.baseKind}));
        for (const Shift& shift : kShifts) {
            SCOPED_TRACE(Name(d.date, shift));
            const Supplements expected = d.kind == 8 ? OnEveOfMajorHoliday(d.baseKind, shift)
                                                     : OnDayAfterMajorHoliday(d.baseKind, shift);
            EXPECT_EQ(Split(d.date, shift), expected);
        }
    }
}

// Every other day of the years the record holds is split by its day kind alone: the base kind
// changes nothing there.
TEST(SplitOfADate, EveryOtherDayIsSplitAsBefore) {
    int ordinary = 0;
    for (QDate date(2018, 1, 1); date.year() <= 2030; date = date.addDays(1)) {
        const DayKinds kinds = rules::DayKindsOf(date.year(), date.month(), date.day());
        if (kinds.kind == 8 || kinds.kind == 10)
            continue;
        ++ordinary;
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        if (kinds.kind <= 7) {
            EXPECT_EQ(kinds.baseKind, kinds.kind);
        }
        for (const Shift& shift : kShifts) {
            SCOPED_TRACE(Name(date, shift));
            const Supplements expected =
                kinds.kind == 9 ? OnMajorHoliday(shift) : OnOrdinaryDay(kinds.kind, shift);
            ASSERT_EQ(Split(date, shift), expected);
        }
    }
    // 4748 days, less the six eves and days after above in each of the 13 years.
    EXPECT_EQ(ordinary, 4748 - 13 * 6);
}

} // namespace
