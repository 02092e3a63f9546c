/*
 * Pins timetext's calendar functions with tables of cases: weekday and month names with their
 * fallbacks, month lengths, the ISO weekday and week of built date-times, rejection of impossible
 * parts, the start stamp and its cut-outs, and the repair of misread OEM letters. The stamp tests
 * fix the clock through platform::SetClock before InitStartStamp, and TearDown hands the system
 * clock back so later tests see real time.
 */
#include "timetext/calendar.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Windows-1252 bytes of the names that hold a Nordic letter.
const std::string kSunday = "S\xF6ndag  ";
const std::string kMonday = "M\xE5ndag  ";
const std::string kSaturday = "L\xF6rdag  ";

// Indices 7 to 13 repeat 0 to 6, so 8 is Monday and 13 Saturday; anything outside 0..13, negatives
// and both int32 ends included, gives Sunday.
TEST(WeekdayName, IndexesTheFourteenEntriesAndFallsBackToSunday) {
    struct Case {
        std::int32_t weekday;
        std::string name;
    };
    const std::vector<Case> cases = {
        {0, kSunday},         {7, kSunday},         {14, kSunday},   {-1, kSunday},
        {1, kMonday},         {8, kMonday},         {2, "Tisdag  "}, {3, "Onsdag  "},
        {4, "Torsdag "},      {5, "Fredag  "},      {6, kSaturday},  {13, kSaturday},
        {INT32_MIN, kSunday}, {INT32_MAX, kSunday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weekday);
        EXPECT_EQ(timetext::WeekdayName(c.weekday), c.name);
    }
}

// Months outside 1..12, zero and negatives included, name January; month names carry no padding,
// unlike the eight-character weekday names.
TEST(MonthName, NamesOneToTwelveAndFallsBackToJanuary) {
    struct Case {
        std::int32_t month;
        std::string name;
    };
    const std::vector<Case> cases = {
        {0, "Januari"},  {1, "Januari"}, {13, "Januari"},  {-5, "Januari"},
        {2, "Februari"}, {5, "Maj"},     {9, "September"}, {12, "December"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(timetext::MonthName(c.month), c.name);
    }
}

// Every fourth year counts as a leap year, so 2100 gets 29 February although the Gregorian
// calendar gives 28; a month outside 1..12 gets January's 31 days.
TEST(DaysInMonth, UsesTheEveryFourthYearRuleAndJanuaryForBadMonths) {
    struct Case {
        std::uint16_t year, month;
        std::int32_t days;
    };
    const std::vector<Case> cases = {
        {2024, 2, 29},  {2023, 2, 28},  {2100, 2, 29}, {2000, 2, 29},  {2023, 4, 30}, {2023, 1, 31},
        {2023, 12, 31}, {2023, 11, 30}, {2023, 0, 31}, {2023, 13, 31}, {2024, 0, 31}, {2024, 4, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(timetext::DaysInMonth(c.year, c.month), c.days);
    }
}

TEST(MakeDateTime, GivesIsoWeekdayAndWeekNumber) {
    struct Case {
        std::uint16_t year, month, day;
        int weekday, week;
    };
    // Each date lies where the ISO week year differs from the calendar year: 2024-12-31, a
    // Tuesday, is in week 1 of 2025 because that week's Thursday falls in January.
    const std::vector<Case> cases = {
        {2021, 1, 1, 5, 53},  // a Friday in the last week of 2020
        {2021, 1, 4, 1, 1},   // the Monday that starts week 1
        {2024, 12, 31, 2, 1}, // a Tuesday already in week 1 of 2025
        {2025, 1, 20, 1, 4},  // the fixed stamp's day
        {2023, 1, 1, 7, 52},  // a Sunday in week 52 of 2022
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        const platform::DateTime value = timetext::MakeDateTime(c.year, c.month, c.day, 0, 0, 0, 0);
        EXPECT_EQ(value.IsoWeekday(), c.weekday);
        EXPECT_EQ(value.IsoWeekNumber(), c.week);
    }
}

// Every part is range-checked: a day past its month's end, month 13, day 0, hour 24, minute or
// second 60, and millisecond 1000 each throw.
TEST(MakeDateTime, RejectsPartsThatFormNoDateOrTime) {
    struct Case {
        std::uint16_t year, month, day, hour, minute, second, millisecond;
    };
    const std::vector<Case> cases = {
        {2025, 4, 31, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0},   {2025, 13, 1, 0, 0, 0, 0},
        {2025, 1, 0, 0, 0, 0, 0},  {2025, 1, 1, 24, 0, 0, 0},   {2025, 1, 1, 0, 60, 0, 0},
        {2025, 1, 1, 0, 0, 60, 0}, {2025, 1, 1, 0, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
        EXPECT_THROW(timetext::MakeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second,
                                            c.millisecond),
                     platform::DateError);
    }
    // The top valid value of every part on a leap day must pass.
    EXPECT_NO_THROW(timetext::MakeDateTime(2024, 2, 29, 23, 59, 59, 999));
}

// The message gives the parts unpadded, so midnight on 31 April 2025 reads 2025-4-31 0:0:0.0.
TEST(MakeDateTime, DateErrorNamesTheParts) {
    try {
        timetext::MakeDateTime(2025, 4, 31, 0, 0, 0, 0);
        FAIL() << "31 April was accepted";
    } catch (const platform::DateError& e) {
        EXPECT_STREQ(e.what(), "'2025-4-31 0:0:0.0' is not a valid date and time");
    }
}

// Pins the clock for the stamp tests and gives the system clock back afterwards.
class StartStampTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetClock({}); }

    // The clock must be pinned before InitStartStamp, because the stamp is taken once at that
    // call.
    static void StartAt(QDate date, QTime time) {
        platform::SetClock([date, time] { return QDateTime(date, time); });
        timetext::InitStartStamp();
    }
};

// Hundredths are cut, not rounded: 347 ms gives 34.
TEST_F(StartStampTest, DecodesTheClockIntoParts) {
    platform::SetClock([] { return QDateTime(QDate(2025, 1, 20), QTime(14, 5, 9, 347)); });
    const timetext::NowDate date = timetext::DecodeNowDate();
    EXPECT_EQ(date.year, 2025);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 20);
    EXPECT_EQ(date.weekday, 1);
    const timetext::NowTime time = timetext::DecodeNowTime();
    EXPECT_EQ(time.hour, 14);
    EXPECT_EQ(time.minute, 5);
    EXPECT_EQ(time.second, 9);
    EXPECT_EQ(time.hundredths, 34);
}

TEST_F(StartStampTest, RecordsWeekdayDateAndTime) {
    StartAt(QDate(2025, 1, 20), QTime(14, 5, 9));
    EXPECT_EQ(timetext::StartStamp(), kMonday + "2025-01-20 14:05:09");

    // Sunday is ISO 7, the one weekday whose index is in the repeated half of the table.
    StartAt(QDate(2025, 3, 9), QTime(0, 0, 0));
    EXPECT_EQ(timetext::StartStamp(), kSunday + "2025-03-09 00:00:00");
}

// Each code replaces the destination with a fixed cut of the stamp: for example, 12 gives year and
// month, 19 the date, 20 the hour and 22 the weekday name.
TEST_F(StartStampTest, DateTextCutsEveryCodeFromTheStamp) {
    StartAt(QDate(2025, 1, 20), QTime(14, 5, 9));
    struct Case {
        std::uint8_t code;
        std::string text;
    };
    // 149 and 140 have bit 7 set and act as 21 and 12, since 149 − 128 = 21.
    const std::vector<Case> cases = {
        {12, "2025-01"},
        {13, "250120"},
        {14, kMonday + "2025-01-20 14:05:09"},
        {17, kMonday + "250120"},
        {18, "2025-00"},
        {19, "2025-01-20"},
        {20, "14"},
        {21, "2025-01-20 14:05:09"},
        {22, kMonday},
        {23, "2024-12"}, // January goes back to December of the year before
        {24, "2024-00"},
        {149, "2025-01-20 14:05:09"}, // only the low 7 bits count
        {140, "2025-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        std::string destination = "old";
        timetext::DateText(c.code, destination);
        EXPECT_EQ(destination, c.text);
    }
}

TEST_F(StartStampTest, DateTextLeavesUnknownCodesAlone) {
    StartAt(QDate(2025, 1, 20), QTime(14, 5, 9));
    // High codes fail the same way as their low 7 bits: 128 acts as 0, 143 as 15 and 255 as 127.
    for (int code : {0, 11, 15, 16, 25, 127, 128, 143, 255}) {
        SCOPED_TRACE(code);
        std::string destination = "old";
        timetext::DateText(static_cast<std::uint8_t>(code), destination);
        EXPECT_EQ(destination, "old");
    }
}

// Code 23 keeps the same year outside January; code 24 is always the year before with month 00,
// even in December.
TEST_F(StartStampTest, PreviousMonthAndYearOutsideJanuary) {
    struct Case {
        QDate start;
        std::string previousMonth, previousYear;
    };
    const std::vector<Case> cases = {
        {QDate(2025, 3, 5), "2025-02", "2024-00"},
        {QDate(2025, 12, 31), "2025-11", "2024-00"},
        {QDate(2030, 10, 1), "2030-09", "2029-00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        StartAt(c.start, QTime(8, 0, 0));
        std::string destination;
        timetext::DateText(23, destination);
        EXPECT_EQ(destination, c.previousMonth);
        timetext::DateText(24, destination);
        EXPECT_EQ(destination, c.previousYear);
    }
}

// Code 21 still gives the start moment after the clock has moved, so the stamp is stored, not read
// from the clock on each call.
TEST_F(StartStampTest, DateTextDescribesStartUpNotTheCall) {
    StartAt(QDate(2025, 1, 20), QTime(14, 5, 9));
    platform::SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(1, 2, 3)); });
    std::string destination;
    timetext::DateText(21, destination);
    EXPECT_EQ(destination, "2025-01-20 14:05:09");
}

// Text is rewritten only when it holds a mark of a misread letter.
TEST(FixOemLetters, RepairsOnlyTextWithMisreadLetters) {
    struct Case {
        QString text, repaired;
    };
    const std::vector<Case> cases = {
        {QString(), QString()},
        {QStringLiteral("Söndag"), QStringLiteral("Söndag")},
        // Neither "ö" nor a character outside Windows-1252 is a mark: the text is not
        // rewritten, although a rewrite would change both.
        {QStringLiteral("Söndag Ω"), QStringLiteral("Söndag Ω")},
        {QStringLiteral("L\u201Drdag"), QStringLiteral("Lördag")},
        {QStringLiteral("M\u2020ndag"), QStringLiteral("Måndag")},
        {QStringLiteral("\u0081\u201A\u201E\u2020\u017D\u008F\u0090\u2018\u2019\u201D\u2122\u0161"),
         QStringLiteral("üéäåÄÅÉæÆöÖÜ")},
        // Once repair is under way every byte is read as code page 850 ("ö" is 0xF6, "÷").
        {QStringLiteral("\u201D ö"), QStringLiteral("ö ÷")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(timetext::FixOemLetters(c.text), c.repaired);
    }
}

// The 1023 letters plus the first mark fill the 1024 bytes, so only the first mark is repaired and
// the second is cut off.
TEST(FixOemLetters, RepairsAtMost1024Bytes) {
    const QString text = QString(1023, u'a') + QStringLiteral("\u201D\u201D");
    EXPECT_EQ(timetext::FixOemLetters(text), QString(1023, u'a') + QStringLiteral("ö"));
}

} // namespace
