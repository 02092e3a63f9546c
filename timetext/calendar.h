#pragma once
// Swedish weekday and month names, month lengths, date-time values with ISO weekday and
// week numbers, the start-up stamp and its date texts, and the repair of text read in the
// wrong code page. (The error beep and the file and folder tests live in platform/.)

#include "platform/datetime.h"

#include <QString>

#include <cstdint>
#include <string>

namespace timetext {

inline constexpr std::size_t kNameCapacity = 10;
inline constexpr std::size_t kStampCapacity = 29;

// Windows-1252 names. WeekdayName: index 0..13 (0 and 7 are Sunday, ISO 1..7 are Monday to
// Sunday), each 8 characters with trailing blanks; other numbers give Sunday.
std::string WeekdayName(std::int32_t weekday);
// 1..12; other numbers give "Januari".
std::string MonthName(std::int32_t month);
// The month as sentences name it: "november 2026"; "november" with no year (year 0).
QString MonthInWords(int year, int month);
// Days of the month; every fourth year is a leap year (right for 1901..2099). A month
// outside 1..12 counts as January.
std::int32_t DaysInMonth(std::uint16_t year, std::uint16_t month);

// Throws platform::DateError when the parts form no valid date and time.
platform::DateTime MakeDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                                std::uint16_t millisecond);

struct NowDate {
    std::uint16_t year, month, day, weekday; // weekday: ISO, 1 = Monday
};
struct NowTime {
    std::uint16_t hour, minute, second, hundredths;
};
NowDate DecodeNowDate();
NowTime DecodeNowTime();

// Records the moment of start-up ("Måndag  2025-01-20 14:05:09", Windows-1252). Called once,
// before the window framework starts.
void InitStartStamp();
const std::string& StartStamp();

// Writes the text of date format code `code` (low 7 bits; 12..14, 17..24) cut from the
// start stamp into `destination`; any other code leaves it as it was.
void DateText(std::uint8_t code, std::string& destination);

// Repairs text whose code page 850 letters were read as Windows-1252 ("M†ndag" becomes
// "Måndag"); text without such characters comes back unchanged.
QString FixOemLetters(const QString& text);

} // namespace timetext
