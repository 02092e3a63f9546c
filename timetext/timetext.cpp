#include "timetext/timetext.h"

#include "platform/checked.h"
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace timetext {
namespace {

// How the minute count is reduced before it is written: a shift that ends after midnight
// shows its end as the next day's clock time (once), a pure clock shows the time of day.
enum class DayRule : std::uint8_t { Keep, FoldOnce, FoldAll };

enum class Form : std::uint8_t {
    Empty,
    ZeroOnly,         // "00:00" for zero minutes, else nothing
    HoursMinutes,     // hh:mm
    Minutes,          // the minute count, zero-padded to `width`
    DaysHoursMinutes, // dd:hh:mm, the days only when the seconds are shown
    DecimalHours,     // m / 60 with two decimals, zero-padded to `width`
};

enum class Seconds : std::uint8_t { Never, IfAny, Always };

enum class Reading : std::uint8_t {
    None,
    HoursMinutes,        // A h B min
    MinutesSeconds,      // A min B s
    HoursMinutesSeconds, // A h B min C s
    HoursHundredths,     // A h, B hundredths of an hour truncated to whole minutes
};

struct CodeRule {
    DayRule dayRule = DayRule::Keep;
    Form form = Form::Empty;
    Seconds seconds = Seconds::Never;
    std::int32_t width = 0;
    Reading reading = Reading::None;
};

using enum DayRule;
using enum Form;
using enum Seconds;

// The one table of time format codes: how each writes and reads. Codes past its end write
// nothing and read 0.
constexpr std::array<CodeRule, 17> kCodes = {{
    /* 0 */ {FoldOnce, ZeroOnly, Never, 0, Reading::None},
    /* 1 */ {FoldOnce, HoursMinutes, Never, 0, Reading::HoursMinutes},
    /* 2 */ {Keep, Minutes, IfAny, 6, Reading::None},
    /* 3 */ {Keep, Minutes, IfAny, 4, Reading::MinutesSeconds},
    /* 4 */ {Keep, Minutes, IfAny, 3, Reading::MinutesSeconds},
    /* 5 */ {Keep, DaysHoursMinutes, IfAny, 0, Reading::None},
    /* 6 */ {FoldAll, HoursMinutes, IfAny, 0, Reading::HoursMinutesSeconds},
    /* 7 */ {Keep, Minutes, Always, 6, Reading::None},
    /* 8 */ {Keep, Minutes, Always, 4, Reading::None},
    /* 9 */ {Keep, Minutes, Always, 3, Reading::None},
    /* 10 */ {Keep, DaysHoursMinutes, Always, 0, Reading::None},
    /* 11 */ {FoldAll, HoursMinutes, Always, 0, Reading::None},
    /* 12 */ {},
    /* 13 */ {},
    /* 14 */ {},
    /* 15 */ {FoldOnce, DecimalHours, Never, 4, Reading::HoursHundredths},
    /* 16 */ {FoldOnce, DecimalHours, Never, 5, Reading::None},
}};

constexpr std::int32_t kMinutesPerDay = 1440;

CodeRule RuleOf(std::uint8_t code) {
    return code < kCodes.size() ? kCodes[code] : CodeRule{};
}

std::int32_t ApplyDayRule(DayRule rule, std::int32_t minutes) {
    switch (rule) {
    case FoldOnce:
        return minutes >= kMinutesPerDay ? minutes - kMinutesPerDay : minutes;
    case FoldAll:
        return minutes % kMinutesPerDay;
    case Keep:
        break;
    }
    return minutes;
}

std::string Cut(std::string text, std::size_t capacity) {
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

// Adds one unit in the last place of a string of decimal digits ("" counts as 0).
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// |value| with exactly two decimals. Rounding goes through 18 significant digits first, so
// a value stored as 2.67499999... (typed as 2.675) still rounds to 2.68; the second step
// rounds half away from zero on the digits themselves, free of binary representation
// error and of the C library's half-to-even rule.
std::string TwoDecimalDigits(long double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return "INF";

    constexpr int kSignificant = 18;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificant - 1, std::fabs(value));
    std::string mantissa;
    const char* p = buffer;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            mantissa += *p;
    }
    const long exponent = *p == 'e' ? std::strtol(p + 1, nullptr, 10) : 0;

    // The number of digits of |value| x 100 before its point; the digit after them decides
    // the rounding. The exponent of a long double stays below 5000, so the string is small.
    const long keep = exponent + 3;
    std::string hundredths;
    if (keep > 0) {
        hundredths = mantissa.substr(0, static_cast<std::size_t>(keep));
        hundredths.append(static_cast<std::size_t>(keep) - hundredths.size(), '0');
    }
    if (keep >= 0 && keep < static_cast<long>(mantissa.size()) &&
        mantissa[static_cast<std::size_t>(keep)] >= '5')
        IncrementDigits(hundredths);

    hundredths.erase(0, std::min(hundredths.find_first_not_of('0'), hundredths.size()));
    if (hundredths.size() < 3)
        hundredths.insert(0, 3 - hundredths.size(), '0');
    hundredths.insert(hundredths.size() - 2, 1, '.');
    return hundredths;
}

// A minute count as hours with two decimals, the digits TwoDecimalDigits gives for
// minutes / 60 without its trip through a decimal expansion: the count in hundredths of an
// hour is 5 x minutes / 3, whose fraction is 0, 1/3 or 2/3 and never a half, so rounding it
// is adding 1/3 and cutting. Every grid cell of hours comes through here.
std::string MinutesAsHoursDigits(std::int32_t minutes) {
    std::string digits = std::to_string((5 * std::int64_t{minutes} + 1) / 3);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    digits.insert(digits.size() - 2, 1, '.');
    return digits;
}

// `digits` left-filled to `width`; `value` supplies only the sign.
std::string Padded(char fill, std::int32_t width, const std::string& digits, long double value) {
    const auto length = static_cast<std::int32_t>(digits.size());
    return Cut(PadField(fill, platform::CheckedSub(width, length), value) + digits,
               kPaddedNumberCapacity);
}

std::string IntDigits(std::int32_t value) {
    return std::to_string(platform::CheckedAbs(value));
}

std::string Zero2(std::int32_t value) {
    return IntToZeroPadded(value, 2);
}

std::string HoursMinutesText(std::int32_t minutes) {
    return Zero2(minutes / 60) + ":" + Zero2(minutes % 60);
}

std::string WriteMinutes(const CodeRule& rule, std::int32_t minutes, std::int32_t seconds) {
    const bool showSeconds = rule.seconds == Always || (rule.seconds == IfAny && seconds != 0);
    std::string text;
    switch (rule.form) {
    case Empty:
        return text;
    case ZeroOnly:
        return minutes == 0 ? "00:00" : "";
    case HoursMinutes:
        text = HoursMinutesText(minutes);
        break;
    case Minutes:
        text = IntToZeroPadded(minutes, rule.width);
        break;
    case DaysHoursMinutes:
        text = HoursMinutesText(minutes % kMinutesPerDay);
        if (showSeconds)
            text = Zero2(minutes / kMinutesPerDay) + ":" + text;
        break;
    case DecimalHours:
        // The minutes are never negative here: the sign is put in afterwards.
        text = Padded('0', rule.width, MinutesAsHoursDigits(minutes), 0.0L);
        break;
    }
    if (showSeconds)
        text += ":" + Zero2(seconds);
    return text;
}

struct Groups {
    std::int32_t a = 0, b = 0, c = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

Groups ReadGroups(std::string_view text) {
    std::array<std::int32_t, 3> group{};
    std::size_t i = 0;
    while (i < text.size() && !IsDigit(text[i]))
        ++i;
    for (std::int32_t& g : group) {
        if (i >= text.size())
            break;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            g = platform::CheckedAdd(platform::CheckedMul(g, 10), text[i] - '0');
        ++i; // the separator, whatever it is, is used up
    }
    return {group[0], group[1], group[2]};
}

std::int32_t Evaluate(Reading reading, const Groups& g) {
    using platform::CheckedAdd;
    using platform::CheckedMul;
    switch (reading) {
    case Reading::None:
        return 0;
    case Reading::HoursMinutes:
        return CheckedAdd(CheckedMul(g.a, 3600), CheckedMul(g.b, 60));
    case Reading::MinutesSeconds:
        return CheckedAdd(CheckedMul(g.a, 60), g.b);
    case Reading::HoursMinutesSeconds:
        return CheckedAdd(CheckedAdd(CheckedMul(g.a, 3600), CheckedMul(g.b, 60)), g.c);
    case Reading::HoursHundredths:
        return CheckedAdd(CheckedMul(g.a, 3600), CheckedMul(CheckedMul(g.b, 6) / 10, 60));
    }
    return 0;
}

std::string SecondsToTextByRule(const CodeRule& rule, std::int32_t seconds) {
    const std::int32_t a = platform::CheckedAbs(seconds);
    const std::int32_t minutes = ApplyDayRule(rule.dayRule, a / 60);
    std::string text = Cut(WriteMinutes(rule, minutes, a % 60), kTimeTextCapacity);
    // A negative time is never written by the program itself; the sign takes the place of
    // the first character, which is a fill zero in the common forms (-7:30).
    if (seconds < 0 && !text.empty())
        text[0] = '-';
    return text;
}

} // namespace

std::string SecondsToTimeText(std::uint8_t code, std::int32_t seconds) {
    return SecondsToTextByRule(RuleOf(code), seconds);
}

std::int32_t TimeTextToSeconds(std::uint8_t code, std::string_view text) {
    text = text.substr(0, std::min(text.size(), kTimeTextCapacity));
    const Reading reading = RuleOf(code).reading;
    // A code that reads nothing gives 0 for any text, however many digits it holds.
    if (text.empty() || reading == Reading::None)
        return 0;
    const std::int32_t value = Evaluate(reading, ReadGroups(text));
    return text.front() == '-' ? platform::CheckedNeg(value) : value;
}

QString SecondsToClockText(std::int32_t seconds) {
    return platform::FromAnsi(SecondsToTimeText(1, seconds));
}

QString SecondsToHoursText(std::int32_t seconds) {
    return platform::FromAnsi(SecondsToTimeText(16, seconds));
}

QString SecondsToFullHoursText(std::int32_t seconds) {
    CodeRule rule = RuleOf(16);
    rule.dayRule = Keep;
    return platform::FromAnsi(SecondsToTextByRule(rule, seconds));
}

std::string IntToZeroPadded(std::int32_t value, std::int32_t width) {
    return Padded('0', width, IntDigits(value), value);
}

std::string IntToSpacePadded(std::int32_t value, std::int32_t width) {
    return Padded(' ', width, IntDigits(value), value);
}

std::string RealToZeroPadded(std::int32_t width, long double value) {
    return Padded('0', width, TwoDecimalDigits(value), value);
}

std::string RealToSpacePadded(std::int32_t width, long double value) {
    return Padded(' ', width, TwoDecimalDigits(value), value);
}

std::string PadField(char fill, std::int32_t count, long double value) {
    std::string prefix;
    if (count >= 1)
        prefix.assign(std::min<std::size_t>(static_cast<std::size_t>(count), kPadFieldCapacity),
                      fill);
    if (value < 0) {
        if (prefix.empty())
            prefix = "-";
        else
            prefix[0] = '-';
    }
    return prefix;
}

} // namespace timetext
