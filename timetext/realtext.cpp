#include "timetext/realtext.h"

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace timetext {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the run of digits at `pos`.
std::size_t DigitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - pos;
}

} // namespace

std::optional<long double> ReadRealText(std::string_view text) {
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return std::nullopt;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t numberStart = pos;
    const std::size_t intDigits = DigitRun(text, pos);
    pos += intDigits;
    std::size_t fracDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fracDigits = DigitRun(text, pos);
        pos += fracDigits;
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const std::size_t expDigits = DigitRun(text, pos);
        if (expDigits == 0)
            return std::nullopt;
        pos += expDigits;
    }
    if (pos != text.size())
        return std::nullopt;

    // The grammar holds, so from_chars (locale-free, correctly rounded) reads the unsigned
    // rest; a number beyond the range of long double gives no value, not an infinity.
    const std::string_view number = text.substr(numberStart);
    long double value = 0.0L;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace timetext

namespace timetext {

std::optional<long double> ReadRateText(const QString& text) {
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.startsWith(QLatin1Char('-')))
        return std::nullopt; // no rate is below zero
    return ReadRealText(plain.toStdString());
}

QString RateText(long double rate) {
    // Fixed notation, never the locale's: the fewest decimals (at least two) that read back
    // to the very same extended value.
    constexpr int kMostDecimals = 30;
    std::array<char, 128> buffer{};
    for (int decimals = 2;; ++decimals) {
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rate,
                                                std::chars_format::fixed, decimals);
        if (error != std::errc())
            return {};
        const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
        if (decimals == kMostDecimals || ReadRealText(text) == rate)
            return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
                .replace(QLatin1Char('.'), QLatin1Char(','));
    }
}

} // namespace timetext
