/*
 * Checks how text typed into clock and hours columns becomes seconds. A clock entry takes one or
 * two digits as whole hours, three or four digits as hours followed by two minute digits, or colon
 * and dot forms. The result is refused whole rather than guessed when the minutes reach 60, the
 * digit count is wrong or a sign appears. An hours entry takes decimals with a point or a comma,
 * and four digits as hours with two implied decimals. Exact texts read back unchanged.
 */
#include "timetext/typedtime.h"

#include "timetext/exacttext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace timetext;

// nullopt marks a text that must be refused.
struct Typed {
    const char* text;
    std::optional<std::int32_t> seconds;
};

constexpr std::int32_t H = 3600;
constexpr std::int32_t M = 60;

// "730" splits into 7 h and 30 min. "3000" is 30 h, and "0030" is 30 min.
TEST(TypedTime, ClockColumnsTakeEveryFormAPersonTypes) {
    const std::vector<Typed> cases = {
        {"0730", 7 * H + 30 * M},
        {"730", 7 * H + 30 * M},
        {"7", 7 * H},
        {"22", 22 * H},
        {"7:30", 7 * H + 30 * M},
        {"7.30", 7 * H + 30 * M},
        {"07:30", 7 * H + 30 * M},
        {"1600", 16 * H},
        {"3000", 30 * H},
        {"0030", 30 * M},
        {" 0700 ", 7 * H},
        {"", 0},
        {"30:00", 30 * H},
        {"07:30:15", 7 * H + 30 * M + 15},
        // Never a merge of digits into something else: each of these is refused whole.
        {"000700:00", 700 * H},
        {"0760", std::nullopt},
        {"760", std::nullopt},
        {"07300", std::nullopt},
        {"7.3", std::nullopt},
        {"7:3", std::nullopt},
        {"7.30.00", std::nullopt},
        {"7,30", std::nullopt},
        {"-0700", std::nullopt},
        {"7h", std::nullopt},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TypedClockToSeconds(QString::fromLatin1(c.text)), c.seconds);
    }
}

// Four digits carry two implied decimals: "0150" is 1.50 h = 5400 s and "0015" is 0.15 h = 540 s.
// Two or three digits are whole hours, so "150" is 150 h.
TEST(TypedTime, HoursColumnsTakeDecimalsAndTheOldMasksFourDigits) {
    const std::vector<Typed> cases = {
        {"1,5", 5400},
        {"1.5", 5400},
        {"01.50", 5400},
        {"0150", 5400},
        {"0015", 540},
        {"2400", 86400},
        {"7", 7 * H},
        {"24", 24 * H},
        {"150", 150 * H},
        {"", 0},
        {",25", 900},
        {"00.3333", 1200},
        {"1.2.5", std::nullopt},
        {"-1", std::nullopt},
        {"01:50", std::nullopt},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TypedHoursToSeconds(QString::fromLatin1(c.text)), c.seconds);
    }
    // TypedHoursDecimals counts the decimals written, or gives 2 for the four-digit form.
    EXPECT_EQ(TypedHoursDecimals(u"0150"), 2);
    EXPECT_EQ(TypedHoursDecimals(u"1,5"), 1);
    EXPECT_EQ(TypedHoursDecimals(u"1.555"), 3);
    EXPECT_EQ(TypedHoursDecimals(u"7"), 0);
}

// Steps of 613 s over three days check that both typed readers accept every text the exact writers
// produce.
TEST(TypedTime, ExactTextsReadAsThemselves) {
    for (std::int32_t seconds = 0; seconds < 3 * 86400; seconds += 613) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(TypedClockToSeconds(SecondsToExactClockText(seconds)), seconds);
        EXPECT_EQ(TypedHoursToSeconds(SecondsToExactHoursText(seconds)), seconds);
    }
}

} // namespace
