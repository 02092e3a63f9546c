/*
 * Turns one month of a person's record into CSV bytes: a header row, then one row per calendar day
 * with the date, weekday, the three clock times, counted working time, the overtime and supplement
 * hours and the note. Each field goes through CsvField, and each row is joined with commas and
 * ended with CRLF. The whole text is returned as UTF-8. Notes pass through SpreadsheetSafeText,
 * and FromSpreadsheetSafeText takes off exactly what it added when a cell is read back.
 */
#include "app/csvexport.h"

#include "platform/checked.h"
#include "platform/codepage.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"
#include "timetext/exacttext.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>

namespace app {

namespace {

// This is put in front of a field that a spreadsheet would take as a formula; a leading apostrophe
// makes it show the rest as text.
constexpr QLatin1Char kNeutraliser('\'');

// The characters with which a spreadsheet starts a formula or a hidden field.
bool StartsAFormula(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// RFC 4180: a field holding a comma, a quote or a line break goes in quotes, its quotes
// doubled.
QString CsvField(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special))
        return text;
    // Example: say "hi", ok becomes "say ""hi"", ok" with the outer quotes added.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString ClockText(std::uint32_t seconds) {
    return timetext::SecondsToExactClockText(platform::ToSigned(seconds));
}
QString HoursText(std::uint32_t seconds) {
    return timetext::SecondsToExactHoursText(platform::ToSigned(seconds));
}

} // namespace

QString SpreadsheetSafeText(const QString& text) {
    // An apostrophe already in front of such a character gets one more, so that reading
    // back removes exactly the one added here.
    qsizetype first = 0;
    while (first < text.size() && text[first] == kNeutraliser)
        ++first;
    // Example: "=1+2" becomes "'=1+2", and "'=1+2" becomes "''=1+2". "'note" is unchanged, because
    // its first character after the apostrophes is a letter.
    if (first < text.size() && StartsAFormula(text[first]))
        return kNeutraliser + text;
    return text;
}

QString FromSpreadsheetSafeText(const QString& cell) {
    qsizetype first = 0;
    while (first < cell.size() && cell[first] == kNeutraliser)
        ++first;
    // This removes one apostrophe, and only when apostrophes come before a formula character:
    // "''=1+2" gives "'=1+2", while "'note" or a lone "'" stay as they are, mirroring what
    // SpreadsheetSafeText adds.
    if (first > 0 && first < cell.size() && StartsAFormula(cell[first]))
        return cell.mid(1);
    return cell;
}

QByteArray MonthCsv(const store::TPersonData& record, int year, int month) {
    const QLatin1String lineEnd("\r\n");
    QString csv = QStringLiteral("datum,veckodag,starttid,sluttid,rast,timtid,ötenkel,ötkval,"
                                 "obvard,obvanatt,obhelg,obsthelg,övrig info") +
                  lineEnd;
    // Rows stop at the month's real length, so February gets 28 or 29 rows.
    const int days =
        timetext::DaysInMonth(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month));
    for (int d = 1; d <= days; ++d) {
        const QDate date(year, month, d);
        const store::TDayEntry& day = store::DayEntry(record, year, month, d);
        const QStringList fields = {
            date.toString(Qt::ISODate),
            platform::FromAnsi(timetext::WeekdayName(date.dayOfWeek())).trimmed(),
            ClockText(day.StartTime),
            ClockText(day.EndTime),
            ClockText(day.BreakTime),
            timetext::SecondsToExactHoursText(rules::CountedWorkingTime(day)),
            HoursText(day.OvertimeSingle),
            HoursText(day.OvertimeQualified),
            HoursText(day.ObWeekday),
            HoursText(day.ObNight),
            HoursText(day.ObWeekend),
            HoursText(day.ObMajorHoliday),
            SpreadsheetSafeText(platform::FromAnsi(day.Note.View())),
        };
        QStringList quoted;
        for (const QString& field : fields)
            quoted << CsvField(field);
        csv += quoted.join(QLatin1Char(',')) + lineEnd;
    }
    return csv.toUtf8();
}

} // namespace app
