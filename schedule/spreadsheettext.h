#pragma once
// The one rule by which a CSV text cell is kept from being run as a formula by a spreadsheet,
// and undone: the export writes with it and the schedule import reads with it, so a note
// travels through a spreadsheet and back unchanged.

#include <QString>

namespace schedule {

// `text` with an apostrophe in front of each part a spreadsheet would take for a formula:
// the start and whatever follows a ";" or a line break, where a spreadsheet reading with ";"
// may begin a cell of its own. A part is taken for a formula when it begins with =, +, -, @,
// a tab or a carriage return, possibly after apostrophes of its own and quotes.
QString SpreadsheetSafeText(const QString& text);
// The text a cell written by SpreadsheetSafeText stood for: one apostrophe fewer in front of
// each part where one was needed; any other text as it is.
QString FromSpreadsheetSafeText(const QString& cell);

} // namespace schedule
