/*
 * Checks the exact time texts against seconds values: the clock form is hours:minutes with seconds
 * added only when present, and the hours form is decimal hours. Neither form folds days away, so
 * 30 hours stays 30. Each stored value must read back to the same number of seconds. The readers
 * take an empty or blank text as 0 and give no value for text they refuse.
 */
#include "timetext/exacttext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace timetext;

// The largest stored seconds value, which both forms must still write and read.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One value with its two expected texts. The hours text has two decimals when they are exact and
// four otherwise, as the 1200 and 1207 second cases show.
struct Written {
    const char* name;
    std::int32_t seconds;
    const char* clock;
    const char* hours;
};

TEST(ExactText, WritesEveryStoredValueUnfolded) {
    const std::vector<Written> cases = {
        {"zero", 0, "00:00", "00.00"},
        {"morning", 7 * 3600 + 30 * 60, "07:30", "07.50"},
        {"night shift end next morning", 30 * 3600, "30:00", "30.00"},
        {"33-hour working time", 33 * 3600, "33:00", "33.00"},
        {"odd stored minutes", 25 * 3600 + 99 * 60, "26:39", "26.65"},
        {"seconds kept", 1200 + 7, "00:20:07", "00.3353"},
        {"third of an hour", 1200, "00:20", "00.3333"},
        {"largest", kMax, "596523:14:07", "596523.2353"},
        {"damaged, read as negative", -90 * 60, "-01:30", "-01.50"},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecondsToExactClockText(c.seconds), QString::fromLatin1(c.clock));
        EXPECT_EQ(SecondsToExactHoursText(c.seconds), QString::fromLatin1(c.hours));
    }
}

// Writing and then reading must give back the same seconds, including near kMax.
TEST(ExactText, ReadsBackExactlyWhatItWrites) {
    std::vector<std::int32_t> values = {0,    1,     35,    36,     59,        60,       1199, 1200,
                                        3599, 86399, 86400, 108000, 123456789, kMax - 1, kMax};
    // Adds evenly spaced values across three days to the fixed edge cases.
    for (std::int32_t s = 0; s < 3 * 86400; s += 7919)
        values.push_back(s);
    for (const std::int32_t seconds : values) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(ExactClockTextToSeconds(SecondsToExactClockText(seconds)), seconds);
        EXPECT_EQ(ExactHoursTextToSeconds(SecondsToExactHoursText(seconds)), seconds);
    }
}

// A text and the seconds it should read as; nullopt means the text is refused.
struct Read {
    const char* text;
    std::optional<std::int32_t> seconds;
};

// "7:05" reads as 7 × 3600 + 5 × 60 = 25500. Minutes of 60 or more, a sign, a missing colon,
// one-digit minutes or seconds, and hours past kMax are all refused.
TEST(ExactText, ReadsClockTextsAndRefusesTheRest) {
    const std::vector<Read> cases = {
        {"", 0},
        {"  ", 0},
        {"7:05", 25500},
        {"07:05", 25500},
        {" 30:00 ", 108000},
        {"123:45", 445500},
        {"00:20:07", 1207},
        {"25:99", std::nullopt},
        {"12:60", std::nullopt},
        {"-01:00", std::nullopt},
        {"+01:00", std::nullopt},
        {"1200", std::nullopt},
        {"12:5", std::nullopt},
        {"12:05:7", std::nullopt},
        {"ab:cd", std::nullopt},
        {":30", std::nullopt},
        {"12:30:", std::nullopt},
        {"596524:00", std::nullopt},
        {"99999999999:00", std::nullopt},
    };
    for (const Read& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExactClockTextToSeconds(QString::fromLatin1(c.text)), c.seconds);
    }
}

// ".25" reads as 0.25 × 3600 = 900. "596523.2353" is 596523 h plus 847.08 s, which lands on kMax,
// while "596524" goes past it. A second separator, a sign, a unit or an inner blank is refused.
TEST(ExactText, ReadsDecimalHoursWithPointOrComma) {
    const std::vector<Read> cases = {
        {"", 0},
        {"1,5", 5400},
        {"7.5", 27000},
        {"07.50", 27000},
        {"130", 468000},
        {"33", 118800},
        {".25", 900},
        {"0,3333", 1200},
        {" 2,00 ", 7200},
        {"1.5.0", std::nullopt},
        {"1,5.0", std::nullopt},
        {"-1", std::nullopt},
        {"1h", std::nullopt},
        {".", std::nullopt},
        {"1 5", std::nullopt},
        {"596523.2353", kMax},
        {"596524", std::nullopt},
        {"0.0000000001", 0},
    };
    for (const Read& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExactHoursTextToSeconds(QString::fromLatin1(c.text)), c.seconds);
    }
}

} // namespace
