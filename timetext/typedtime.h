#pragma once
// The forms in which a person types a time or a number of hours: one rule for the grid's
// cells and a pasted range alike. Each form a masked cell of the earlier version took still
// means what it meant there, and the exact texts (timetext/exacttext.h) read as they are, so
// a copied cell pasted back changes nothing.
//
// Clock columns (start, end, break):
//   "07:30", "7:30", "7.30"  hours, then two minute digits ("30:00" is 06:00 the next morning)
//   "0730", "1600", "3000"   four digits: two of hours, two of minutes
//   "730"                    three digits: one of hours, two of minutes
//   "7", "22"                one or two digits: whole hours
//   "07:30:15"               seconds, as a time from an old file is shown
// Hours columns (overtime):
//   "1,5", "1.5", "01.50"    decimal hours with a comma or a point
//   "0150"                   four digits: the old mask's HH.hh, 01.50
//   "7", "33"                fewer digits: whole hours
// Blanks around the text are ignored and an empty text is 0. No sign, no letters: anything
// else, and a value past 2147483647 seconds, is nullopt.

#include <QStringView>

#include <cstdint>
#include <optional>

namespace timetext {

std::optional<std::int32_t> TypedClockToSeconds(QStringView text);
std::optional<std::int32_t> TypedHoursToSeconds(QStringView text);

// The count of decimals of a typed hours text ("1,5" has 1, "0150" has 2, "7" has 0).
int TypedHoursDecimals(QStringView text);

} // namespace timetext
