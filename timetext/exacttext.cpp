#include "timetext/exacttext.h"

#include <cstdlib>
#include <limits>

namespace timetext {

namespace {

constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int32_t>::max();

// The digits of `text` as a number, or nullopt when it holds anything but digits or grows
// beyond what any valid time could hold.
std::optional<std::int64_t> Digits(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > kMaxSeconds)
            return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> InRange(std::int64_t seconds) {
    if (seconds < 0 || seconds > kMaxSeconds)
        return std::nullopt;
    return static_cast<std::int32_t>(seconds);
}

// The texts are built in one small buffer and become a QString once: an import prints
// several of them for every day, and a string per digit group cost more than the day's work.
class TextBuffer {
public:
    void Sign(bool negative) {
        if (negative)
            Put('-');
    }
    void Put(char c) { text_[size_++] = c; }
    // At least `width` digits, zero-padded.
    void Number(std::int64_t value, int width) {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int pad = n; pad < width; ++pad)
            Put('0');
        while (n > 0)
            Put(digits[--n]);
    }
    QString Text() const { return QString::fromLatin1(text_, size_); }

private:
    char text_[48];
    int size_ = 0;
};

} // namespace

QString SecondsToExactClockText(std::int32_t seconds) {
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(seconds));
    TextBuffer text;
    text.Sign(seconds < 0);
    text.Number(magnitude / 3600, 2);
    text.Put(':');
    text.Number(magnitude / 60 % 60, 2);
    if (magnitude % 60 != 0) {
        text.Put(':');
        text.Number(magnitude % 60, 2);
    }
    return text.Text();
}

std::optional<std::int32_t> ExactClockTextToSeconds(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    const qsizetype firstColon = text.indexOf(QLatin1Char(':'));
    if (firstColon < 0)
        return std::nullopt;
    const QStringView rest = text.mid(firstColon + 1);
    const qsizetype secondColon = rest.indexOf(QLatin1Char(':'));
    const QStringView minutesText = secondColon < 0 ? rest : rest.left(secondColon);
    const std::optional<std::int64_t> hours = Digits(text.left(firstColon));
    const std::optional<std::int64_t> minutes = Digits(minutesText);
    std::optional<std::int64_t> secs = 0;
    if (secondColon >= 0)
        secs = Digits(rest.mid(secondColon + 1));
    if (!hours || !minutes || !secs || minutesText.size() != 2 || *minutes > 59 || *secs > 59 ||
        (secondColon >= 0 && rest.size() - secondColon - 1 != 2))
        return std::nullopt;
    return InRange(*hours * 3600 + *minutes * 60 + *secs);
}

QString SecondsToExactHoursText(std::int32_t seconds) {
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(seconds));
    const bool hundredths = magnitude % 36 == 0;
    const int decimals = hundredths ? 2 : 4;
    const std::int64_t scale = hundredths ? 100 : 10000;
    // Round half up on the exact fraction, in integers, so no binary fraction creeps in.
    const std::int64_t scaled = (magnitude * scale * 2 + 3600) / (3600 * 2);
    TextBuffer text;
    text.Sign(seconds < 0);
    text.Number(scaled / scale, 2);
    text.Put('.');
    text.Number(scaled % scale, decimals);
    return text.Text();
}

std::optional<std::int32_t> ExactHoursTextToSeconds(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.indexOf(QLatin1Char(','));
    const QStringView wholeText = point < 0 ? text : text.left(point);
    const QStringView fractionText = point < 0 ? QStringView() : text.mid(point + 1);
    if (wholeText.isEmpty() && fractionText.isEmpty())
        return std::nullopt;
    const std::optional<std::int64_t> whole = wholeText.isEmpty() ? 0 : Digits(wholeText);
    if (!whole || *whole > kMaxSeconds / 3600 + 1)
        return std::nullopt;
    // The fraction in seconds, rounded half up, from its digits; digits past the ninth
    // cannot move a whole second and are only checked.
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    for (qsizetype i = 0; i < fractionText.size(); ++i) {
        const QChar c = fractionText[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (i < 9) {
            numerator = numerator * 10 + (c.unicode() - '0');
            denominator *= 10;
        }
    }
    const std::int64_t fractionSeconds = (numerator * 3600 * 2 + denominator) / (denominator * 2);
    return InRange(*whole * 3600 + fractionSeconds);
}

} // namespace timetext
