#include "rules/daykind.h"

#include "platform/errors.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Readable dates in failure messages.
void PrintTo(const QDate& date, std::ostream* out) {
    *out << date.toString(Qt::ISODate).toStdString();
}

namespace {

using rules::DayKind;
using rules::DayKindOf;

struct DateCase {
    std::int32_t year, month, day;
    DayKind kind;
    const char* what;
};

std::string DateName(std::int32_t year, std::int32_t month, std::int32_t day) {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

void ExpectKinds(const std::vector<DateCase>& cases) {
    for (const DateCase& c : cases) {
        SCOPED_TRACE(DateName(c.year, c.month, c.day) + ": " + c.what);
        EXPECT_EQ(DayKindOf(c.year, c.month, c.day), c.kind);
    }
}

TEST(DayKindOf, FixedDatesRaiseTheWeekdayButNeverLowerIt) {
    ExpectKinds({
        {2018, 1, 1, 9, "New Year's Day on a Monday"},
        {2022, 1, 2, 10, "day after New Year's Day on a Sunday: 10, not 7"},
        {2021, 1, 2, 10, "day after New Year's Day on a Saturday"},
        {2021, 1, 5, 5, "Twelfth Night on a Tuesday"},
        {2020, 1, 5, 7, "Twelfth Night on a Sunday: the eve does not lower it"},
        {2019, 1, 5, 6, "Twelfth Night on a Saturday"},
        {2021, 1, 6, 7, "Epiphany on a Wednesday"},
        {2019, 4, 30, 5, "Walpurgis Night on a Tuesday"},
        {2022, 4, 30, 6, "Walpurgis Night on a Saturday"},
        {2019, 5, 1, 7, "May Day on a Wednesday"},
        {2022, 5, 1, 7, "May Day on a Sunday stays 7"},
        {2023, 6, 5, 5, "eve of the National Day on a Monday"},
        {2023, 6, 6, 7, "National Day on a Tuesday"},
        {2019, 12, 23, 8, "day before Christmas Eve on a Monday"},
        {2018, 12, 23, 8, "day before Christmas Eve on a Sunday: 8, with base kind 7"},
        {2018, 12, 22, 6, "the Saturday before it"},
        {2018, 12, 24, 9, "Christmas Eve"},
        {2018, 12, 25, 9, "Christmas Day"},
        {2018, 12, 26, 9, "Boxing Day"},
        {2018, 12, 27, 4, "the Thursday after Boxing Day"},
        {2018, 12, 31, 9, "New Year's Eve"},
        {2024, 3, 12, 2, "no entry: a plain Tuesday"},
        {2024, 2, 29, 4, "no entry: leap day, a Thursday"},
    });
}

TEST(DayKindOf, EasterAndAscensionFollowEasterSundayInEveryYear) {
    // Easter Sunday as the church calendars print it, not as any computus gives it.
    const std::vector<QDate> easterSundays = {
        {2018, 4, 1},  {2019, 4, 21}, {2020, 4, 12}, {2021, 4, 4}, {2022, 4, 17},
        {2023, 4, 9},  {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5}, {2027, 3, 28},
        {2028, 4, 16}, {2029, 4, 1},  {2030, 4, 21},
    };
    struct Offset {
        int days;
        DayKind kind;
    };
    const std::vector<Offset> aroundEaster = {
        {-4, 3}, // the Wednesday before: no entry
        {-3, 8}, // Maundy Thursday
        {-2, 9}, // Good Friday
        {-1, 9}, // Holy Saturday
        {0, 9},  // Easter Day
        {1, 10}, // Easter Monday
        {2, 2},  // the Tuesday after: no entry
        {38, 5}, // eve of Ascension Day
        {39, 7}, // Ascension Day
        {40, 5}, // the Friday after: a plain Friday
    };
    for (const QDate& easter : easterSundays) {
        SCOPED_TRACE(easter.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(rules::EasterSunday(easter.year()), easter);
        for (const Offset& o : aroundEaster) {
            const QDate date = easter.addDays(o.days);
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(DayKindOf(date.year(), date.month(), date.day()), o.kind);
        }
    }
    // The days that a calendar of fixed Easter dates would get wrong.
    ExpectKinds({
        {2019, 3, 29, 5, "a plain Friday, Good Friday the year before"},
        {2019, 4, 1, 1, "a plain Monday, Easter Monday the year before"},
        {2021, 4, 2, 9, "Good Friday"},
        {2021, 4, 5, 10, "Easter Monday"},
        {2025, 5, 29, 7, "Ascension Day"},
        {2018, 5, 11, 5, "the Friday after Ascension Day"},
    });
}

TEST(EasterSunday, HoldsAtTheEdgesOfTheComputus) {
    const std::vector<QDate> easterSundays = {
        // Years where the computus moves the Paschal full moon back a day.
        {1954, 4, 18}, {1981, 4, 19}, {2049, 4, 18},
        {2076, 4, 19}, {2038, 4, 25}, // latest possible date
        {2285, 3, 22},                // earliest possible date
    };
    for (const QDate& easter : easterSundays)
        EXPECT_EQ(rules::EasterSunday(easter.year()), easter);
    // With Easter on 22 March, Ascension Day falls on Walpurgis Night and stays a holiday.
    EXPECT_EQ(DayKindOf(2285, 4, 30), 7);
}

TEST(DayKindOf, MidsummerMatchesTheIsoWeek25RuleThrough2030) {
    // In 2018..2030 the Thursday to Sunday of ISO week 25 are Midsummer's days.
    const DayKind week25[] = {8, 9, 9, 10}; // Thursday .. Sunday
    for (int year = 2018; year <= 2030; ++year) {
        for (int day = 10; day <= 30; ++day) {
            const QDate date(year, 6, day);
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            const int weekday = date.dayOfWeek();
            const DayKind expected =
                date.weekNumber() == 25 && weekday >= 4 ? week25[weekday - 4] : weekday;
            EXPECT_EQ(DayKindOf(year, 6, day), expected);
        }
    }
    // 2032 is a year where week 25 ends a week before Midsummer.
    ExpectKinds({
        {2032, 6, 18, 5, "a plain Friday in ISO week 25"},
        {2032, 6, 24, 8, "day before Midsummer Eve"},
        {2032, 6, 25, 9, "Midsummer Eve"},
        {2032, 6, 26, 9, "Midsummer Day"},
        {2032, 6, 27, 10, "day after Midsummer Day"},
    });
}

TEST(DayKindOf, AllSaintsDayIsTheSaturdayFrom31OctoberTo6November) {
    ExpectKinds({
        {2026, 10, 31, 7, "All Saints' Day on its first possible date"},
        {2026, 11, 7, 6, "the Saturday a week later"},
        {2027, 11, 6, 7, "All Saints' Day on its last possible date"},
        {2027, 10, 30, 6, "the Saturday a week earlier"},
        {2025, 11, 1, 7, "All Saints' Day"},
        {2025, 10, 31, 5, "the Friday before: no eve"},
    });
}

// Easter by Lichtenberg's form of Gauss's computus, written apart from the calendar's own
// (anonymous Gregorian) one, so the two check each other.
QDate GaussEaster(int year) {
    const int k = year / 100;
    const int m = 15 + (3 * k + 3) / 4 - (8 * k + 13) / 25;
    const int s = 2 - (3 * k + 3) / 4;
    const int a = year % 19;
    const int d = (19 * a + m) % 30;
    const int r = (d + a / 11) / 29;
    const int fullMoon = 21 + d - r; // a day of March
    const int firstSunday = 7 - (year + year / 4 + s) % 7;
    const int sunday = fullMoon + 7 - (fullMoon - firstSunday) % 7;
    return QDate(year, 3, 1).addDays(sunday - 1);
}

// The years the later data files hold: Easter and its days, Midsummer and All Saints' Day
// fall where the rules place them, every year of 2031..2060.
TEST(DayKindOf, MovableHolidaysOf2031To2060) {
    // As the church calendars print them.
    for (const QDate& easter : {QDate(2031, 4, 13), QDate(2035, 3, 25), QDate(2049, 4, 18),
                                QDate(2057, 4, 22), QDate(2060, 4, 18)})
        EXPECT_EQ(GaussEaster(easter.year()), easter);
    for (int year = 2031; year <= 2060; ++year) {
        SCOPED_TRACE(year);
        const QDate easter = GaussEaster(year);
        EXPECT_EQ(rules::EasterSunday(year), easter);
        const auto kindOf = [](const QDate& date) {
            return DayKindOf(date.year(), date.month(), date.day());
        };
        EXPECT_EQ(kindOf(easter.addDays(-2)), 9) << "Good Friday";
        EXPECT_EQ(kindOf(easter), 9) << "Easter Day";
        EXPECT_EQ(kindOf(easter.addDays(1)), 10) << "Easter Monday";
        EXPECT_EQ(kindOf(easter.addDays(39)), 7) << "Ascension Day";

        // Midsummer Eve is the Friday of 19..25 June, Midsummer Day the Saturday after it.
        QDate eve(year, 6, 19);
        while (eve.dayOfWeek() != 5)
            eve = eve.addDays(1);
        ASSERT_LE(eve.day(), 25);
        EXPECT_EQ(kindOf(eve.addDays(-1)), 8) << "day before Midsummer Eve";
        EXPECT_EQ(kindOf(eve), 9) << "Midsummer Eve";
        EXPECT_EQ(kindOf(eve.addDays(1)), 9) << "Midsummer Day";
        EXPECT_EQ(kindOf(eve.addDays(2)), 10) << "day after Midsummer Day";
        EXPECT_EQ(kindOf(eve.addDays(-7)), 5) << "the Friday a week before";

        // All Saints' Day is the Saturday of 31 October..6 November.
        QDate allSaints(year, 10, 31);
        while (allSaints.dayOfWeek() != 6)
            allSaints = allSaints.addDays(1);
        EXPECT_EQ(kindOf(allSaints), 7) << "All Saints' Day";
        EXPECT_EQ(kindOf(allSaints.addDays(-7)), 6) << "the Saturday a week before";
        EXPECT_EQ(kindOf(allSaints.addDays(7)), 6) << "the Saturday a week after";
    }
}

TEST(DayKindsOf, TheBaseKindIsTheWeekdayRaisedOnlyByPublicHolidaysAndEves) {
    struct Case {
        std::int32_t year, month, day;
        rules::DayKinds kinds;
        const char* what;
    };
    const std::vector<Case> cases = {
        {2018, 12, 23, {8, 7}, "day before Christmas Eve on a Sunday"},
        {2024, 12, 23, {8, 1}, "day before Christmas Eve on a Monday"},
        {2022, 12, 23, {8, 5}, "day before Christmas Eve on a Friday: an ordinary Friday"},
        {2026, 1, 2, {10, 5}, "day after New Year's Day on a Friday"},
        {2021, 1, 2, {10, 6}, "day after New Year's Day on a Saturday"},
        {2022, 1, 2, {10, 7}, "day after New Year's Day on a Sunday"},
        {2026, 4, 6, {10, 7}, "Easter Monday: a public holiday after 07:00"},
        {2018, 4, 2, {10, 7}, "Easter Monday 2018"},
        {2026, 4, 2, {8, 4}, "Maundy Thursday"},
        {2026, 6, 18, {8, 4}, "day before Midsummer Eve"},
        {2026, 6, 21, {10, 7}, "day after Midsummer Day"},
        {2026, 4, 3, {9, 5}, "Good Friday: the base kind is its weekday"},
        {2026, 12, 24, {9, 4}, "Christmas Eve on a Thursday"},
        {2021, 1, 5, {5, 5}, "Twelfth Night on a Tuesday: an eve raises both alike"},
        {2020, 1, 5, {7, 7}, "Twelfth Night on a Sunday"},
        {2023, 6, 6, {7, 7}, "National Day on a Tuesday"},
        {2025, 5, 29, {7, 7}, "Ascension Day"},
        {2026, 10, 31, {7, 7}, "All Saints' Day"},
        {2024, 3, 12, {2, 2}, "no entry: a plain Tuesday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateName(c.year, c.month, c.day) + ": " + c.what);
        EXPECT_EQ(rules::DayKindsOf(c.year, c.month, c.day), c.kinds);
        EXPECT_EQ(DayKindOf(c.year, c.month, c.day), c.kinds.kind);
    }
    EXPECT_THROW(rules::DayKindsOf(2023, 2, 29), platform::DateError);
}

TEST(DayKindOf, ImpossibleDatesRaiseTheDateError) {
    EXPECT_THROW(DayKindOf(2023, 2, 29), platform::DateError);
    EXPECT_THROW(DayKindOf(2023, 4, 31), platform::DateError);
    EXPECT_THROW(DayKindOf(2023, 13, 1), platform::DateError);
    EXPECT_THROW(DayKindOf(70000, 1, 1), platform::RangeError);
}

TEST(ApplyHolidayKind, KeepsALargerKindAndIgnoresImpossibleDates) {
    struct Case {
        std::int32_t year, month, day;
        DayKind entry, result;
    };
    const std::vector<Case> cases = {
        {2018, 12, 24, 10, 10}, // Christmas Eve (9) does not lower a 10
        {2024, 3, 12, 0, 0},    // no entry: whatever came in goes out
        {2023, 2, 30, 3, 3},    // no such date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateName(c.year, c.month, c.day));
        DayKind kind = c.entry;
        rules::ApplyHolidayKind(c.year, c.month, c.day, kind);
        EXPECT_EQ(kind, c.result);
    }
}

} // namespace
