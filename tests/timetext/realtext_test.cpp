/*
 * Checks that ReadRealText accepts a text only when the whole of it is one decimal number, giving
 * nullopt otherwise. Leading spaces, a sign and an exponent are allowed. Trailing blanks, a comma,
 * a leading tab and a value out of long double range are refused. Typed values must equal the
 * compiler's long double literals. The decimal point must stay a point even when the C locale uses
 * a comma.
 */
#include "timetext/realtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <optional>
#include <string>

using timetext::ReadRealText;

// Both a sign and a point need digits with them: "+", "-." and "." are refused, but "5." and ".5"
// are accepted.
TEST(RealText, WholeTextMustBeADecimalNumber) {
    struct Case {
        const char* text;
        std::optional<long double> value;
    };
    const Case cases[] = {
        {"135.5", 135.5L},
        {" 135.5", 135.5L},
        {"   +135.5", 135.5L},
        {"1.355e2", 135.5L},
        {"1355E-1", 135.5L},
        {"-19.40", -19.40L},
        {"5.", 5.0L},
        {".5", 0.5L},
        {"0", 0.0L},
        {"1e+2", 100.0L},
        // Everything else leaves the rate as it was.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"135,50", std::nullopt},
        {"135.5 ", std::nullopt},
        {"+", std::nullopt},
        {"-.", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"--1", std::nullopt},
        {"+ 1", std::nullopt},
        {"1e5000", std::nullopt},
        {"\t1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(ReadRealText(c.text), c.value);
    }
}

TEST(RealText, TypedRatesBecomeTheNearestExtendedValue) {
    // The same nearest value the compiler gives the literal: exactly what the record's
    // defaults hold, so retyping a default rate writes the same bytes.
    EXPECT_EQ(ReadRealText("135.23"), 135.23L);
    EXPECT_EQ(ReadRealText("124.24"), 124.24L);
    EXPECT_EQ(ReadRealText("0.1"), 0.1L);
}

// Changes the process-wide LC_NUMERIC, so the locale is put back when the test ends, including
// when it skips or an assertion fails.
TEST(RealText, DecimalPointDoesNotFollowTheLocale) {
    // A Swedish desktop writes decimals with a comma; the rate edits never do.
    struct RestoreLocale {
        // The name is copied because the string setlocale returns may be overwritten by the next
        // setlocale call.
        std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        ~RestoreLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    } restore;
    const char* commaLocale = nullptr;
    for (const char* name : {"sv_SE.UTF-8", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    // Without a comma locale the checks below would pass in the C locale alone.
    if (commaLocale == nullptr)
        GTEST_SKIP() << "neither sv_SE.UTF-8 nor de_DE.UTF-8 is installed (make deps generates "
                        "sv_SE.UTF-8); in the C locale this test would prove nothing";
    SCOPED_TRACE(commaLocale);
    // Confirms that the chosen locale really writes a comma before testing that the reader ignores
    // it.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale writes a comma";
    EXPECT_EQ(ReadRealText("19.40"), 19.40L);
    EXPECT_EQ(ReadRealText("19,40"), std::nullopt);
}
