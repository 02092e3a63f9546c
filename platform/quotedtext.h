#pragma once
// The one rule for quoting text from a file in a message: a schedule's field, a line of the
// rules file, a file name in a list. A NUL would cut the sentence where it is printed, a line
// break or a carriage return would garble it, and a field of a megabyte is no message.

#include <QChar>
#include <QString>

namespace platform {

inline constexpr qsizetype kLongestQuote = 60;

// `text` with every control or format character (NUL, line and paragraph breaks, tab,
// escape, ...) replaced by `replacement`.
QString WithoutControls(const QString& text, QChar replacement);

// `text` fit for a message: control characters shown as "?" and at most kLongestQuote
// characters, then "…".
QString QuotedText(const QString& text);

} // namespace platform
