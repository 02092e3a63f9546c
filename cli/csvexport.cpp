#include "cli/csvexport.h"

#include "platform/checked.h"
#include "platform/codepage.h"
#include "rules/daycolumns.h"
#include "rules/supplements.h"
#include "schedule/spreadsheettext.h"
#include "timetext/calendar.h"
#include "timetext/exacttext.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>

namespace cli {

namespace {

// RFC 4180: a field holding a comma, a quote or a line break goes in quotes, its quotes
// doubled. A semicolon too: a Swedish spreadsheet reads the file with ";" between the fields,
// and a note "a;=1+1" would otherwise become a cell "=1+1" of its own, which it runs.
QString CsvField(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[,;\"\r\n]"));
    if (!text.contains(special))
        return text;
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

QByteArray MonthCsv(const store::PersonRecord& record, int year, int month) {
    const QLatin1String lineEnd("\r\n");
    // The grid's column names after the date and the weekday: the import reads them back.
    QString csv = QStringLiteral("datum,veckodag");
    for (int col = 1; col < rules::kDayColumnCount; ++col)
        csv += QLatin1Char(',') + QString::fromUtf8(rules::kDayColumns[col].name);
    csv += lineEnd;
    const int days =
        timetext::DaysInMonth(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month));
    for (int d = 1; d <= days; ++d) {
        const QDate date(year, month, d);
        const store::DayRecord& day = store::DayEntry(record, year, month, d);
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
            schedule::SpreadsheetSafeText(platform::FromAnsi(day.Note.View())),
        };
        QStringList quoted;
        for (const QString& field : fields)
            quoted << CsvField(field);
        csv += quoted.join(QLatin1Char(',')) + lineEnd;
    }
    return csv.toUtf8();
}

} // namespace cli
