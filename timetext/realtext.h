#pragma once
// Reading a decimal number that the user typed into a rate edit.

#include <QString>

#include <optional>
#include <string_view>

namespace timetext {

// The value of `text` when the whole text is a decimal number: optional leading blanks, an
// optional "+" or "-", digits with at most one "." among them (either side may be empty,
// not both), then optionally "E" or "e", an optional sign and at least one digit. Nothing
// may follow. Anything else (an empty text, a comma, a trailing blank) gives no value, so a
// half-typed rate never replaces the stored one. "." whatever the locale says.
std::optional<long double> ReadRealText(std::string_view text);

// A rate (kronor per hour) as the user may type it: the decimal number of ReadRealText, with
// "," or "." as the point and blanks around ignored; never below zero.
std::optional<long double> ReadRateText(const QString& text);

// A rate as a text that ReadRateText reads back to exactly `rate`: "," as the point, at
// least two decimals and no more than it takes ("200,50", "19,40", "0,125").
QString RateText(long double rate);

} // namespace timetext
