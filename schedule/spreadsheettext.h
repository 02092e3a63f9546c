#pragma once
// The one rule by which a CSV text cell is kept from being run as a formula by a spreadsheet,
// and undone: the export writes with it and the schedule import reads with it, so a note
// travels through a spreadsheet and back unchanged.

#include <QString>

namespace schedule {

// `text` with a leading apostrophe when a spreadsheet would take it for a formula (it begins
// with =, +, -, @, a tab or a carriage return, possibly after apostrophes of its own).
QString SpreadsheetSafeText(const QString& text);
// The text a cell written by SpreadsheetSafeText stood for: one leading apostrophe fewer
// when the next character is one that made it necessary; any other text as it is.
QString FromSpreadsheetSafeText(const QString& cell);

} // namespace schedule
