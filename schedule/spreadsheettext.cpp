#include "schedule/spreadsheettext.h"

namespace schedule {

namespace {

constexpr QLatin1Char kNeutraliser('\'');

// The characters with which a spreadsheet starts a formula or a hidden field.
bool StartsAFormula(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

} // namespace

QString SpreadsheetSafeText(const QString& text) {
    // An apostrophe already in front of such a character gets one more, so that reading
    // back removes exactly the one added here.
    qsizetype first = 0;
    while (first < text.size() && text[first] == kNeutraliser)
        ++first;
    if (first < text.size() && StartsAFormula(text[first]))
        return kNeutraliser + text;
    return text;
}

QString FromSpreadsheetSafeText(const QString& cell) {
    qsizetype first = 0;
    while (first < cell.size() && cell[first] == kNeutraliser)
        ++first;
    if (first > 0 && first < cell.size() && StartsAFormula(cell[first]))
        return cell.mid(1);
    return cell;
}

} // namespace schedule
