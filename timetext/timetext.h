#pragma once
// Times in whole seconds and their short texts, and the padded numbers the rest of the
// program writes with. Texts here are single-byte Windows-1252 strings with a fixed
// capacity; a longer result is cut at the end.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace timetext {

inline constexpr std::size_t kTimeTextCapacity = 10;
inline constexpr std::size_t kPaddedNumberCapacity = 32;
inline constexpr std::size_t kPadFieldCapacity = 255;

// The text of `seconds` in the form chosen by the time format code (1: clock text "07:30",
// 16: decimal hours "07.50", ...). At most 10 characters. Throws IntOverflowError for
// -2147483648.
std::string SecondsToTimeText(std::uint8_t code, std::int32_t seconds);

// Reads up to three digit groups from the first 10 characters of `text` and combines them
// by the code's formula (1: hours and minutes, 15: hours and hundredths). A leading "-"
// negates. Throws IntOverflowError when the value exceeds 2147483647.
std::int32_t TimeTextToSeconds(std::uint8_t code, std::string_view text);

// SecondsToTimeText with code 1 and code 16, as window text.
QString SecondsToClockText(std::int32_t seconds);
QString SecondsToHoursText(std::int32_t seconds);
// Code 16's two-decimal hours without its fold at 24 hours, for durations that may be
// longer than a day: a 33-hour shift is "33.00", not "09.00".
QString SecondsToFullHoursText(std::int32_t seconds);

// Integers and two-decimal reals left-filled to `width` with "0" or blanks; a minus sign
// stands at the left edge. "." always, no thousands separator. At most 32 characters.
std::string IntToZeroPadded(std::int32_t value, std::int32_t width);
std::string IntToSpacePadded(std::int32_t value, std::int32_t width);
std::string RealToZeroPadded(std::int32_t width, long double value);
std::string RealToSpacePadded(std::int32_t width, long double value);

// `count` copies of `fill` with a "-" first when `value` is negative; "-" alone when the
// count leaves no room. At most 255 characters.
std::string PadField(char fill, std::int32_t count, long double value);

} // namespace timetext
