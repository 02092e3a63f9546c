#pragma once
// Texts of stored times that read back to exactly the stored seconds: the editor's starting
// text, the CSV export and the schedule import all go through these, so a value that nobody
// typed survives being shown and read again. Unlike the printed form's texts they are not
// folded at 24 hours (a night shift's end 06:00 the next morning is "30:00") and they keep
// seconds that old files may hold.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace timetext {

// "HH:MM", with ":SS" only when the value has seconds; hours grow past 24 as needed
// ("30:00", "123:45"). A negative value (from a damaged file) gets a leading "-".
QString SecondsToExactClockText(std::int32_t seconds);

// Reads "H:MM", "HH:MM" or more hour digits, with an optional ":SS"; minutes and seconds
// 0..59; blanks around the text are ignored, and an empty text reads as 0. No sign, no
// letters; nullopt for anything else or a value beyond 2147483647.
std::optional<std::int32_t> ExactClockTextToSeconds(QStringView text);

// Decimal hours with "." as the point and at least two hour digits: two decimals when the
// value is a whole number of hundredths of an hour (a multiple of 36 s), four otherwise, so
// that rounding the text to the nearest second gives the value back ("07.50", "33.00",
// "00.3333" for 1200 s). Not folded at 24 hours.
QString SecondsToExactHoursText(std::int32_t seconds);

// Reads decimal hours with "." or "," as the point ("1,5", "7.50", "33", ".25"), rounded to
// the nearest second; blanks around are ignored and an empty text reads as 0. No sign, no
// letters; nullopt for anything else or a value beyond 2147483647.
std::optional<std::int32_t> ExactHoursTextToSeconds(QStringView text);

} // namespace timetext
