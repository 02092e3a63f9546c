/*
 * Checks DateTime built from parts: its ISO weekday (Monday is 1) and ISO week number around year
 * ends, in 53-week years and on a leap day. It also checks the DateError and its text for
 * impossible parts, and that Now reads a clock which SetClock replaces and an empty function
 * restores.
 */
#include "platform/datetime.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DateTime, IsoWeekdayAndWeekNumber) {
    struct Case {
        int year, month, day, weekday, week;
    };
    const Case cases[] = {
        {2021, 1, 1, 5, 53},   // a Friday in the last week of 2020
        {2021, 1, 4, 1, 1},    // the week of 4 January is week 1
        {2024, 12, 31, 2, 1},  // belongs to week 1 of 2025
        {2025, 1, 20, 1, 4},   // Monday
        {2018, 6, 22, 5, 25},  // Midsummer Eve
        {2020, 12, 31, 4, 53}, // a 53-week year
        {2024, 2, 29, 4, 9},   // leap day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // The last four arguments are hour, minute, second and millisecond, in the order the error
        // text below prints them.
        const DateTime d = DateTime::FromParts(c.year, c.month, c.day, 0, 0, 0, 0);
        EXPECT_EQ(d.IsoWeekday(), c.weekday);
        EXPECT_EQ(d.IsoWeekNumber(), c.week);
    }
}

TEST(DateTime, ImpossiblePartsRaiseTheDateError) {
    try {
        DateTime::FromParts(2023, 4, 31, 0, 0, 0, 0);
        FAIL() << "no date error raised";
    } catch (const DateError& e) {
        // The parts appear unpadded, in the order they were passed.
        EXPECT_STREQ(e.what(), "'2023-4-31 0:0:0.0' is not a valid date and time");
    }
    EXPECT_THROW(DateTime::FromParts(2023, 2, 29, 0, 0, 0, 0), DateError);
    EXPECT_THROW(DateTime::FromParts(2024, 13, 1, 0, 0, 0, 0), DateError);
    EXPECT_THROW(DateTime::FromParts(2024, 1, 1, 24, 0, 0, 0), DateError);
    EXPECT_NO_THROW(DateTime::FromParts(2024, 2, 29, 23, 59, 59, 999));
}

TEST(DateTime, NowReadsTheReplaceableClock) {
    SetClock([] { return QDateTime(QDate(2025, 1, 20), QTime(14, 5, 9, 870)); });
    const DateTime now = Now();
    // Restored right after the one read, so no later call to Now, in this test or another, sees
    // the fixed time.
    SetClock({});
    EXPECT_EQ(now.Year(), 2025);
    EXPECT_EQ(now.Day(), 20);
    EXPECT_EQ(now.Second(), 9);
    EXPECT_EQ(now.Millisecond(), 870);
    EXPECT_GE(Now().Year(), 2024); // the system clock is back
}
