#include "schedule/spreadsheettext.h"

#include <algorithm>

namespace schedule {

namespace {

constexpr QLatin1Char kNeutraliser('\'');

// The characters with which a spreadsheet starts a formula or a hidden field.
bool StartsAFormula(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Where a spreadsheet may begin a cell inside a field: after a ";", the separator of a
// Swedish spreadsheet, which splits a line there whether or not the field is in quotes (a
// quote in the middle of a field is no quote to it), and after a line break.
bool EndsAPart(QChar c) {
    return c == QLatin1Char(';') || c == QLatin1Char('\n');
}

// Whether the part of `text` from `at` on would start a formula: its first character after
// apostrophes and quotes (a quote at a cell's start opens a quoted cell, whose content
// counts). `apostrophes` tells how many apostrophes lead it.
bool PartStartsAFormula(const QString& text, qsizetype at, qsizetype& apostrophes) {
    qsizetype i = at;
    while (i < text.size() && text[i] == kNeutraliser)
        ++i;
    apostrophes = i - at;
    while (i < text.size() && text[i] == QLatin1Char('"'))
        ++i;
    return i < text.size() && StartsAFormula(text[i]);
}

} // namespace

QString SpreadsheetSafeText(const QString& text) {
    // An apostrophe already in front of such a character gets one more, so that reading
    // back removes exactly the one added here.
    QString safe;
    safe.reserve(text.size() + 2);
    for (qsizetype at = 0; at <= text.size();) {
        qsizetype apostrophes = 0;
        if (PartStartsAFormula(text, at, apostrophes))
            safe += kNeutraliser;
        qsizetype end = at;
        while (end < text.size() && !EndsAPart(text[end]))
            ++end;
        safe += QStringView(text).mid(at, std::min(end + 1, text.size()) - at);
        at = end + 1;
    }
    return safe;
}

QString FromSpreadsheetSafeText(const QString& cell) {
    QString text;
    text.reserve(cell.size());
    for (qsizetype at = 0; at <= cell.size();) {
        qsizetype apostrophes = 0;
        const bool guarded = PartStartsAFormula(cell, at, apostrophes) && apostrophes > 0;
        qsizetype end = at;
        while (end < cell.size() && !EndsAPart(cell[end]))
            ++end;
        const qsizetype from = guarded ? at + 1 : at;
        text += QStringView(cell).mid(from, std::min(end + 1, cell.size()) - from);
        at = end + 1;
    }
    return text;
}

} // namespace schedule
