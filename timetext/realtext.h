#pragma once
// Reading a decimal number that the user typed into a rate edit.

#include <optional>
#include <string_view>

namespace timetext {

// The value of `text` when the whole text is a decimal number: optional leading blanks, an
// optional "+" or "-", digits with at most one "." among them (either side may be empty,
// not both), then optionally "E" or "e", an optional sign and at least one digit. Nothing
// may follow. Anything else (an empty text, a comma, a trailing blank) gives no value, so a
// half-typed rate never replaces the stored one. "." whatever the locale says.
std::optional<long double> ReadRealText(std::string_view text);

} // namespace timetext
