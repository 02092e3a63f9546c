// ReadRealText, the reader of the rate edits: it accepts exactly its decimal grammar, and
// what it accepts has the value the C library reads from the same text.

#include "fuzzcheck.h"

#include "timetext/realtext.h"
#include "timetext/timetext.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

namespace {

const std::regex& Grammar() {
    static const std::regex grammar(R"( *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)",
                                    std::regex::extended);
    return grammar;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // strtold is the second opinion; it must read "." as the decimal point, as the rates do.
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<long double> value = timetext::ReadRealText(text);

    // A NUL byte ends the text for strtold and the regex alike; the reader sees it whole.
    const bool hasNul = text.find('\0') != std::string::npos;
    if (hasNul || !std::regex_match(text, Grammar())) {
        FUZZ_CHECK(!value, "only the decimal grammar is read");
        return 0;
    }

    errno = 0;
    char* end = nullptr;
    const long double expected = std::strtold(text.c_str(), &end);
    FUZZ_CHECK(end == text.c_str() + text.size(), "the C library reads the whole text too");
    if (errno == ERANGE) {
        // Beyond the range (or below the smallest normal value): no rate, never an infinity.
        FUZZ_CHECK(!value || std::isfinite(*value), "no infinite rate");
        return 0;
    }
    FUZZ_CHECK(value.has_value(), "a number in range is read");
    FUZZ_CHECK(*value == expected && std::signbit(*value) == std::signbit(expected),
               "the value is the correctly rounded one");

    // The edit then shows the rate as a two-decimal text, and that text is what the user
    // edits: it must read as the same rate to within its rounding.
    if (std::fabs(*value) < 1e15L) {
        const std::optional<long double> shown =
            timetext::ReadRealText(timetext::RealToSpacePadded(0, *value));
        FUZZ_CHECK(shown.has_value(), "the shown rate reads back");
        FUZZ_CHECK(std::fabs(*shown - *value) <= 0.005L + std::fabs(*value) * 1e-17L,
                   "the shown rate is the rate rounded to two decimals");
    }
    return 0;
}
