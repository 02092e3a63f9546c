#include "timetext/timetext.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace timetext;
using platform::IntOverflowError;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kHour = 3600;
constexpr std::int32_t kDay = 24 * kHour;

// Codes that write no text and read no value.
std::vector<int> SilentCodes() {
    std::vector<int> codes = {12, 13, 14};
    for (int code = 17; code <= 255; ++code)
        codes.push_back(code);
    return codes;
}

struct WriteCase {
    std::uint8_t code;
    std::int32_t seconds;
    const char* expected;
};

TEST(TimeText, WritesSecondsInEachCodeForm) {
    const WriteCase cases[] = {
        // Clock text: seconds dropped, one fold only, so 48 h and more stay above 24 h.
        {1, 0, "00:00"},
        {1, 59, "00:00"},
        {1, 25200, "07:00"},
        {1, 27015, "07:30"},
        {1, 86399, "23:59"},
        {1, kDay, "00:00"},
        {1, 108000, "06:00"},
        {1, 48 * kHour, "24:00"},
        {1, 300 * kHour, "276:00"},
        // Decimal hours, two digits before the point; hundredths rounded from whole minutes.
        {16, 0, "00.00"},
        {16, 59, "00.00"},
        {16, 60, "00.02"},
        {16, 26400, "07.33"},
        {16, 27000, "07.50"},
        {16, 36900, "10.25"},
        {16, kDay, "00.00"},
        {16, 48 * kHour, "24.00"},
        {15, 0, "0.00"},
        {15, 27000, "7.50"},
        {15, 36900, "10.25"},
        // Minute counts: seconds only when there are any (2-4), always (7-9).
        {2, 27015, "000450:15"},
        {3, 27015, "0450:15"},
        {4, 27015, "450:15"},
        {2, 27000, "000450"},
        {3, 27000, "0450"},
        {4, 27000, "450"},
        {7, 27000, "000450:00"},
        {8, 27000, "0450:00"},
        {9, 27000, "450:00"},
        {4, 300 * kHour, "18000"},
        // Fold all: whole days vanish.
        {6, 27000, "07:30"},
        {6, 27015, "07:30:15"},
        {6, 27015 + 2 * kDay, "07:30:15"},
        {11, 27000, "07:30:00"},
        {11, 27015 + 3 * kDay, "07:30:15"},
        // Cut to 10 characters: 35791394 minutes ":07" loses its last digit.
        {7, kMax, "35791394:0"},
        // Codes 0, 5 and 10.
        {0, 0, "00:00"},
        {0, 59, "00:00"},
        {0, kDay + 30, "00:00"},
        {0, 60, ""},
        {5, 27000 + kDay, "07:30"},
        {5, 27015 + kDay, "01:07:30:1"},
        {10, 27000, "00:07:30:0"},
        {10, 27015 + 2 * kDay, "02:07:30:1"},
        // A negative time: the sign overwrites the first character.
        {1, -27000, "-7:30"},
        {16, -27000, "-7.50"},
        {1, -36000, "-0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << ", " << c.seconds << " s");
        EXPECT_EQ(SecondsToTimeText(c.code, c.seconds), c.expected);
        if (c.code == 1) {
            EXPECT_EQ(SecondsToClockText(c.seconds), QString::fromLatin1(c.expected));
        }
        if (c.code == 16) {
            EXPECT_EQ(SecondsToHoursText(c.seconds), QString::fromLatin1(c.expected));
        }
    }
}

// Code 16's text for durations of a day or more: the same below 24 hours, unfolded above.
TEST(TimeText, FullHoursTextKeepsWholeDays) {
    const struct {
        std::int32_t seconds;
        const char* expected;
    } cases[] = {
        {27000, "07.50"},
        {26400, "07.33"}, // 7 h 20 min, as code 16
        {26459, "07.33"},
        {0, "00.00"}, // seconds dropped, as code 16
        {33 * kHour, "33.00"},
        {kDay, "24.00"}, // code 16 gives 09.00 and 00.00
        {100 * kHour + 1800, "100.50"},
        {-27000, "-7.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(SecondsToFullHoursText(c.seconds), QString::fromLatin1(c.expected));
        if (c.seconds < kDay) {
            EXPECT_EQ(SecondsToFullHoursText(c.seconds), SecondsToHoursText(c.seconds));
        }
    }
}

// Hours texts are worked out in whole hundredths; they must be the digits the two-decimal
// rounding of minutes / 60 gives, for short shifts and for the largest stored times alike.
TEST(TimeText, HoursTextsAreTheRoundedQuotientOfMinutes) {
    const std::int32_t most = kMax / 60;
    for (const auto& [from, to] : {std::pair{0, 200'000}, std::pair{most - 5'000, most}}) {
        for (std::int32_t minutes = from; minutes <= to; ++minutes) {
            const std::string rounded =
                RealToZeroPadded(5, static_cast<long double>(minutes) / 60.0L).substr(0, 10);
            // Seconds besides, which the text drops (at most 7: kMax is most x 60 + 7).
            const QString text = SecondsToFullHoursText(minutes * 60 + minutes % 8);
            if (text != QString::fromStdString(rounded)) {
                ADD_FAILURE() << minutes << " min: " << text.toStdString() << ", not " << rounded;
                return;
            }
        }
    }
}

TEST(TimeText, SilentCodesWriteNothing) {
    for (int code : SilentCodes()) {
        for (std::int32_t seconds : {0, 59, 27015, kMax, -27000}) {
            EXPECT_EQ(SecondsToTimeText(static_cast<std::uint8_t>(code), seconds), "")
                << "code " << code << ", " << seconds << " s";
        }
    }
}

struct ReadCase {
    std::uint8_t code;
    const char* text;
    std::int32_t expected;
};

TEST(TimeText, ReadsTextByEachCodeFormula) {
    const ReadCase cases[] = {
        // Code 1: A hours, B minutes; any non-digit separates, a leading "-" negates.
        {1, "", 0},
        {1, "7", 7 * kHour},
        {1, "07:30", 27000},
        {1, "7.30", 27000},
        {1, "12:3", 43380},
        {1, "30:00", 108000},
        {1, "07:30:15", 27000},
        {1, ":30", 30 * kHour},
        {1, "7:-30", 7 * kHour},
        {1, "-7:30", -27000},
        {1, "ab7x30", 27000},
        {1, "1230", 1230 * kHour},
        {1, "596523:00", 596523 * kHour},
        {1, "-596523:00", -596523 * kHour},
        // Only the first 10 characters count: the 11th digit here would make 75 hours.
        {1, "00000000075", 7 * kHour},
        // Code 15: B is hundredths of an hour by its value, truncated to whole minutes.
        {15, "7.50", 27000},
        {15, "07.50", 27000},
        {15, "7,50", 27000},
        {15, "7.5", 25380},
        {15, "7.05", 25380},
        {15, "7.99", 28740},
        {15, "7.100", 28800},
        {15, "7.333", 37140},
        {15, "7:30", 26280},
        {15, "7 .5 ", 7 * kHour},
        {15, "-7.50", -27000},
        // Codes 3, 4: minutes and seconds; code 6: hours, minutes and seconds.
        {3, "450:15", 27015},
        {4, "450:15", 27015},
        {6, "07:30:15", 27015},
        {6, "7::15", 7 * kHour + 15},
        {6, "07:30:00159", 27015},
        {3, "35791394:7", kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeTextToSeconds(c.code, c.text), c.expected)
            << "code " << int(c.code) << ", \"" << c.text << "\"";
    }
}

TEST(TimeText, CodesWithoutFormulaReadZero) {
    std::vector<int> codes = SilentCodes();
    codes.insert(codes.end(), {0, 2, 5, 7, 8, 9, 10, 11, 16});
    for (int code : codes) {
        for (const char* text : {"07:30:15", "450:15", "-7.50", "99999999999"}) {
            EXPECT_EQ(TimeTextToSeconds(static_cast<std::uint8_t>(code), text), 0)
                << "code " << code << ", \"" << text << "\"";
        }
    }
}

// Decimal hours written with code 16 read back with code 15 lose a minute exactly when the
// minute count leaves 2 on division by 3 (its hundredths round up past the truncation).
TEST(TimeText, DecimalHoursRoundTripLosesAMinuteWhenMinutesMod3Is2) {
    EXPECT_EQ(SecondsToTimeText(16, 440 * 60), "07.33");
    EXPECT_EQ(TimeTextToSeconds(15, "07.33"), 439 * 60);
    EXPECT_EQ(SecondsToTimeText(16, 2 * 60), "00.03");
    EXPECT_EQ(TimeTextToSeconds(15, "00.03"), 1 * 60);
    for (std::int32_t m = 0; m < 1440; ++m) {
        const std::int32_t back = TimeTextToSeconds(15, SecondsToTimeText(16, m * 60 + 59));
        EXPECT_EQ(back, (m % 3 == 2 ? m - 1 : m) * 60) << m << " min";
    }
}

TEST(TimeText, OverflowRaisesIntegerOverflow) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"write code 1", [] { SecondsToTimeText(1, kMin); }},
        {"write code 16", [] { SecondsToTimeText(16, kMin); }},
        {"write silent code", [] { SecondsToTimeText(12, kMin); }},
        {"clock text", [] { SecondsToClockText(kMin); }},
        {"hours text", [] { SecondsToHoursText(kMin); }},
        {"one hour past 596523", [] { TimeTextToSeconds(1, "596524:00"); }},
        {"negative one hour past", [] { TimeTextToSeconds(1, "-596524:00"); }},
        {"ten-digit hours", [] { TimeTextToSeconds(1, "1234567890"); }},
        {"code 15 hours", [] { TimeTextToSeconds(15, "596524.00"); }},
        {"code 3 minutes", [] { TimeTextToSeconds(3, "35791395:00"); }},
        {"code 3 final sum", [] { TimeTextToSeconds(3, "35791394:8"); }},
        {"group above 2^31", [] { TimeTextToSeconds(3, "9999999999"); }},
        {"int zero padded", [] { IntToZeroPadded(kMin, 0); }},
        {"int space padded", [] { IntToSpacePadded(kMin, 12); }},
        {"width minus digits", [] { IntToZeroPadded(5, kMin); }},
    };
    for (const auto& [what, call] : cases)
        EXPECT_THROW(call(), IntOverflowError) << what;
}

struct IntCase {
    std::int32_t value, width;
    std::string zeroPadded;
    std::string spacePadded;
};

TEST(PaddedNumbers, IntegersFillToWidthWithSignAtLeftEdge) {
    const IntCase cases[] = {
        {7, 2, "07", " 7"},
        {0, 0, "0", "0"},
        {2025, 4, "2025", "2025"},
        {-5, 3, "-05", "- 5"},
        {-5, 4, "-005", "-  5"},
        {12345, 2, "12345", "12345"},
        {-123, 2, "-123", "-123"},
        {-7, 0, "-7", "-7"},
        {kMax, -100, "2147483647", "2147483647"},
        // The result is cut to 32 characters, from the right.
        {1, 40, std::string(32, '0'), std::string(32, ' ')},
        {-1, 33, "-" + std::string(31, '0'), "-" + std::string(31, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
        EXPECT_EQ(IntToZeroPadded(c.value, c.width), c.zeroPadded);
        EXPECT_EQ(IntToSpacePadded(c.value, c.width), c.spacePadded);
    }
}

struct RealCase {
    std::int32_t width;
    long double value;
    std::string zeroPadded;
    std::string spacePadded;
};

TEST(PaddedNumbers, RealsHaveTwoDecimalsRoundedHalfAwayFromZero) {
    const RealCase cases[] = {
        {8, 3.14159L, "00003.14", "    3.14"},
        {0, -12.5L, "-12.50", "-12.50"},
        {0, -0.001L, "-0.00", "-0.00"},
        {0, 0.0L, "0.00", "0.00"},
        {5, 7.5L, "07.50", " 7.50"},
        {6, -7.5L, "-07.50", "- 7.50"},
        // Half-way cases round up in magnitude, where printf would round to even.
        {0, 0.125L, "0.13", "0.13"},
        {0, -0.125L, "-0.13", "-0.13"},
        {0, 0.005L, "0.01", "0.01"},
        {0, 0.0049L, "0.00", "0.00"},
        // 2.675 is stored a little below; its 18 significant digits are 2.675000...
        {0, 2.675L, "2.68", "2.68"},
        // A carry that adds a digit.
        {0, 9.995L, "10.00", "10.00"},
        {0, 99.999L, "100.00", "100.00"},
        {0, 1e-30L, "0.00", "0.00"},
        // Only 18 significant digits survive.
        {0, 123456789012345678901.0L, "123456789012345679000.00", "123456789012345679000.00"},
        // Far beyond the capacity: cut to 32 characters.
        {0, 1e4000L, "1" + std::string(31, '0'), "1" + std::string(31, '0')},
        {0, -1e4000L, "-1" + std::string(30, '0'), "-1" + std::string(30, '0')},
        {5, std::numeric_limits<long double>::infinity(), "00INF", "  INF"},
        {0, -std::numeric_limits<long double>::infinity(), "-INF", "-INF"},
        {0, std::numeric_limits<long double>::quiet_NaN(), "NAN", "NAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
        EXPECT_EQ(RealToZeroPadded(c.width, c.value), c.zeroPadded);
        EXPECT_EQ(RealToSpacePadded(c.width, c.value), c.spacePadded);
    }
}

struct PadCase {
    std::int32_t count;
    long double value;
    std::string expected;
};

TEST(PaddedNumbers, PadFieldPutsMinusFirstAndKeepsToCapacity) {
    const PadCase cases[] = {
        {3, 1.0L, "***"},
        {3, -1.0L, "-**"},
        {1, -1.0L, "-"},
        {0, -0.5L, "-"},
        {-7, -1.0L, "-"},
        {0, 1.0L, ""},
        {-7, 1.0L, ""},
        {300, 1.0L, std::string(255, '*')},
        {kMax, -1.0L, "-" + std::string(254, '*')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadField('*', c.count, c.value), c.expected) << c.count << ", " << c.value;
}

} // namespace
