/*
 * Checks the platform's checked 32-bit integer helpers at the edges of the int32 range. Results
 * that fit come back exact, and results that do not throw IntOverflowError with the text "Integer
 * overflow". Sign conversions and range checks that miss their target throw RangeError with "Range
 * check error".
 */
#include "platform/checked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace platform;

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
} // namespace

TEST(CheckedArithmetic, ResultsInsideTheRangeAreExact) {
    EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(CheckedSub(kMin + 1, 1), kMin);
    // 596523 x 3600 is 2147482800, just under kMax; the next factor, 596524 x 3600 = 2147486400,
    // overflows below.
    EXPECT_EQ(CheckedMul(596523, 3600), 2147482800);
    EXPECT_EQ(CheckedAbs(-27000), 27000);
    EXPECT_EQ(CheckedAbs(kMax), kMax);
    // Negating kMax gives kMin + 1, which fits. Only kMin has no positive counterpart, so its abs
    // and its negation throw below.
    EXPECT_EQ(CheckedNeg(kMax), -kMax);
}

TEST(CheckedArithmetic, ResultsOutsideTheRangeRaiseIntegerOverflow) {
    EXPECT_THROW(CheckedAdd(kMax, 1), IntOverflowError);
    EXPECT_THROW(CheckedSub(kMin, 1), IntOverflowError);
    EXPECT_THROW(CheckedMul(596524, 3600), IntOverflowError);
    EXPECT_THROW(CheckedAbs(kMin), IntOverflowError);
    EXPECT_THROW(CheckedNeg(kMin), IntOverflowError);
    try {
        CheckedAdd(kMax, kMax);
        FAIL() << "no overflow raised";
    } catch (const IntOverflowError& e) {
        EXPECT_STREQ(e.what(), "Integer overflow");
    }
}

TEST(CheckedArithmetic, SignConversionsRaiseRangeErrorOutsideTheTarget) {
    EXPECT_EQ(ToSigned(0x7FFFFFFFu), kMax);
    EXPECT_THROW(ToSigned(0x80000000u), RangeError);
    EXPECT_THROW(ToSigned(0xFFFFFFFFu), RangeError);
    EXPECT_EQ(ToUnsigned(0), 0u);
    EXPECT_EQ(ToUnsigned(kMax), 0x7FFFFFFFu);
    EXPECT_THROW(ToUnsigned(-1), RangeError);
    EXPECT_NO_THROW(CheckRange(2030, 2018, 2030));
    EXPECT_THROW(CheckRange(2031, 2018, 2030), RangeError);
    try {
        ToUnsigned(-60);
        FAIL() << "no range error raised";
    } catch (const RangeError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
}
