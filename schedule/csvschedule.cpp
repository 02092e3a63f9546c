#include "schedule/csvschedule.h"

#include "schedule/spreadsheettext.h"

#include "platform/csvtext.h"
#include "rules/daycolumns.h"
#include "rules/nextmorning.h"
#include "rules/swedishclock.h"
#include "store/persondata.h"
#include "timetext/exacttext.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <map>

namespace schedule {

namespace {

// The note's capacity in the record.
constexpr qsizetype kNoteCapacity = 64;

constexpr std::int32_t kDay = 24 * 3600;

struct Fault {
    QString where;
    QString reason;
};

// The columns an import reads, by their header names. `required` ones must be in the header;
// the others, when missing, leave the day's own value.
enum class Column { Date, Start, End, Break, OvertimeSingle, OvertimeQualified, Note };

struct ColumnRule {
    Column column;
    const char* header;
    bool required;
};

// The headers are the grid's column names, as the export writes them.
constexpr const char* GridName(int col) {
    return rules::kDayColumns[static_cast<std::size_t>(col)].name;
}

constexpr std::array<ColumnRule, 7> kColumns = {{
    {Column::Date, "datum", true},
    {Column::Start, GridName(1), true},
    {Column::End, GridName(2), true},
    {Column::Break, GridName(3), false},
    {Column::OvertimeSingle, GridName(5), false},
    {Column::OvertimeQualified, GridName(6), false},
    {Column::Note, GridName(11), false},
}};

class RowReader {
public:
    RowReader(const platform::CsvRecord& row, const std::map<Column, qsizetype>& positions)
        : row_(row), positions_(positions) {}

    bool Has(Column column) const { return positions_.contains(column); }

    QString Text(Column column) const {
        const auto it = positions_.find(column);
        if (it == positions_.end() || it->second >= row_.fields.size())
            return QString();
        return FromSpreadsheetSafeText(row_.fields.at(it->second));
    }

    std::int32_t Clock(Column column) const {
        const QString text = Text(column);
        const std::optional<std::int32_t> seconds = timetext::ExactClockTextToSeconds(text);
        if (!seconds)
            throw Fault{Where(column),
                        QStringLiteral("\"%1\" är ingen tid (TT:MM)").arg(QuotedText(text))};
        return *seconds;
    }

    std::optional<std::int32_t> OptionalClock(Column column) const {
        return Has(column) ? std::optional(Clock(column)) : std::nullopt;
    }

    std::optional<std::int32_t> OptionalHours(Column column) const {
        if (!Has(column))
            return std::nullopt;
        const QString text = Text(column);
        const std::optional<std::int32_t> seconds = timetext::ExactHoursTextToSeconds(text);
        if (!seconds)
            throw Fault{Where(column),
                        QStringLiteral("\"%1\" är inget antal timmar (till exempel 1.50)")
                            .arg(QuotedText(text))};
        return seconds;
    }

    QString Where(Column column) const {
        for (const ColumnRule& rule : kColumns) {
            if (rule.column == column)
                return QStringLiteral("rad %1, kolumnen %2")
                    .arg(row_.line)
                    .arg(QString::fromUtf8(rule.header));
        }
        return QStringLiteral("rad %1").arg(row_.line);
    }

private:
    const platform::CsvRecord& row_;
    const std::map<Column, qsizetype>& positions_;
};

std::map<Column, qsizetype> ColumnPositions(const platform::CsvRecord& header) {
    QStringList names;
    for (const QString& field : header.fields)
        names << FromSpreadsheetSafeText(field).trimmed().toLower();
    std::map<Column, qsizetype> positions;
    for (const ColumnRule& rule : kColumns) {
        const qsizetype at = names.indexOf(QString::fromUtf8(rule.header));
        if (at >= 0)
            positions[rule.column] = at;
        else if (rule.required)
            throw Fault{QStringLiteral("rad %1").arg(header.line),
                        QStringLiteral("rubrikraden saknar kolumnen \"%1\"")
                            .arg(QString::fromUtf8(rule.header))};
    }
    return positions;
}

bool IsBlank(const platform::CsvRecord& row) {
    for (const QString& field : row.fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The line each date of the file stands on, to name the first when a date comes twice: one
// number per day between the file's earliest and latest date, where a tree would take a node
// of several times the size for every row of a long file.
class LinesOfDates {
public:
    // The line `date` stood on before, or 0 the first time; then `line` is its line.
    int Add(const QDate& date, int line) {
        const qint64 day = date.toJulianDay();
        if (lines_.empty())
            first_ = day;
        if (day < first_) {
            lines_.insert(lines_.begin(), static_cast<std::size_t>(first_ - day), 0);
            first_ = day;
        }
        const auto at = static_cast<std::size_t>(day - first_);
        if (at >= lines_.size())
            lines_.resize(at + 1, 0);
        const int before = lines_[at];
        if (before == 0)
            lines_[at] = line;
        return before;
    }

private:
    std::deque<int> lines_;
    qint64 first_ = 0;
};

// A quote that never closes swallows the rest of the file: the reader stops there.
void UnclosedQuote(const platform::CsvReader& rows) {
    if (rows.UnclosedQuoteLine() != 0)
        throw Fault{QStringLiteral("rad %1").arg(rows.UnclosedQuoteLine()),
                    QStringLiteral("ett citattecken stängs aldrig")};
}

// A shift from one row, or nothing for a day the file leaves empty.
std::optional<Shift> ShiftOf(const RowReader& reader, const QDate& date, int line) {
    Shift shift;
    shift.date = date;
    shift.source = QStringLiteral("rad %1").arg(line);
    shift.title = shift.source;
    shift.start = reader.Clock(Column::Start);
    shift.end = reader.Clock(Column::End);
    shift.breakTime = reader.OptionalClock(Column::Break);
    shift.overtimeSingle = reader.OptionalHours(Column::OvertimeSingle);
    shift.overtimeQualified = reader.OptionalHours(Column::OvertimeQualified);
    if (reader.Has(Column::Note)) {
        // A note typed into the grid holds no control character; a NUL or escape from the
        // file would be stored and written out raw by the next export.
        // Cut before it is kept: a long note cut afterwards would keep its whole length
        // allocated for every day of the schedule.
        const QString note = reader.Text(Column::Note);
        shift.note = NoteText(note.left(kNoteCapacity));
        if (note.size() > kNoteCapacity)
            shift.remark = QStringLiteral("anteckningen kortas till %1 tecken").arg(kNoteCapacity);
    }
    QString times; // what the import made of the row's times
    if (shift.end == 0 && shift.start > 0) {
        // "16:00,00:00": the shift ends at midnight, as "24:00" says.
        shift.end = kDay;
        times = QStringLiteral("sluttiden 00:00 är midnatt: passet slutar 24:00");
    } else if (const std::optional<std::int32_t> worked =
                   rules::NextMorningEnd(date, shift.start, shift.end)) {
        // The next morning on the clock: the nights the clock is changed, the hours actually
        // worked, as a calendar file's night shift is stored. An end written past 24:00
        // ("30:00", as --csv writes it) is taken as it stands.
        times = QStringLiteral("sluttiden %1 ligger före starttiden %2: passet slutar nästa "
                               "morgon, %3")
                    .arg(timetext::SecondsToExactClockText(shift.end),
                         timetext::SecondsToExactClockText(shift.start),
                         timetext::SecondsToExactClockText(*worked));
        const QString change = rules::ClockChangeRemark(date, shift.start, *worked);
        if (!change.isEmpty())
            times += QStringLiteral("; ") + change;
        shift.end = *worked;
    }
    if (!times.isEmpty())
        shift.remark = shift.remark.isEmpty() ? times : times + QStringLiteral("; ") + shift.remark;
    const bool empty = shift.start == 0 && shift.end == 0 && shift.breakTime.value_or(0) == 0 &&
                       shift.overtimeSingle.value_or(0) == 0 &&
                       shift.overtimeQualified.value_or(0) == 0 &&
                       shift.note.value_or(QString()).isEmpty();
    if (empty)
        return std::nullopt;
    if (const std::optional<QString> why = WhyNoShift(shift))
        throw Fault{shift.source, *why};
    return shift;
}

// The rows one by one as the reader gives them, so that only the shifts are kept.
Schedule ReadRows(platform::CsvReader& rows) {
    const std::optional<platform::CsvRecord> header = rows.Next();
    if (!header) {
        UnclosedQuote(rows);
        throw Fault{QString(), QStringLiteral("filen är tom")};
    }
    const std::map<Column, qsizetype> positions = ColumnPositions(*header);
    const qsizetype width = header->fields.size();
    Schedule schedule;
    LinesOfDates lineOfDate;
    // One text shared by every row outside the years, however many the file holds.
    const QString outsideYears = QStringLiteral("utanför åren %1–%2: importeras inte")
                                     .arg(store::kFirstYear)
                                     .arg(store::kLastYear);
    while (const std::optional<platform::CsvRecord> next = rows.Next()) {
        const platform::CsvRecord& row = *next;
        if (IsBlank(row))
            continue;
        if (row.fields.size() > width)
            throw Fault{QStringLiteral("rad %1").arg(row.line),
                        QStringLiteral("raden har %1 fält men rubrikraden %2 (ett skiljetecken "
                                       "för mycket, kanske i en anteckning utan citattecken)")
                            .arg(row.fields.size())
                            .arg(width)};
        // A row cut short (a file truncated, a field lost) would read its missing times as
        // 00:00 and import a shift nobody planned.
        if (row.fields.size() < width)
            throw Fault{QStringLiteral("rad %1").arg(row.line),
                        QStringLiteral("raden har %1 fält men rubrikraden %2: kolumnen \"%3\" "
                                       "saknas")
                            .arg(row.fields.size())
                            .arg(width)
                            .arg(QuotedText(FromSpreadsheetSafeText(
                                header->fields.at(row.fields.size()).trimmed())))};
        const RowReader reader(row, positions);
        const QString dateText = reader.Text(Column::Date).trimmed();
        const QDate date = QDate::fromString(dateText, Qt::ISODate);
        if (!date.isValid() || dateText.size() != 10)
            throw Fault{
                reader.Where(Column::Date),
                QStringLiteral("\"%1\" är inget datum (ÅÅÅÅ-MM-DD)").arg(QuotedText(dateText))};
        if (const int first = lineOfDate.Add(date, row.line); first != 0)
            throw Fault{
                reader.Where(Column::Date),
                QStringLiteral("datumet %1 finns redan på rad %2").arg(dateText).arg(first)};
        std::optional<Shift> shift = ShiftOf(reader, date, row.line);
        if (!shift)
            continue;
        if (date.year() < store::kFirstYear || date.year() > store::kLastYear) {
            schedule.skipped.push_back({date, shift->source, outsideYears});
            continue;
        }
        schedule.shifts.push_back(std::move(*shift));
    }
    UnclosedQuote(rows);
    std::sort(schedule.shifts.begin(), schedule.shifts.end(),
              [](const Shift& a, const Shift& b) { return a.date < b.date; });
    return schedule;
}

} // namespace

ReadResult ReadScheduleCsv(const QByteArray& bytes, const QString& fileName) {
    try {
        platform::CsvReader rows(bytes);
        return {ReadRows(rows), {}};
    } catch (const Fault& fault) {
        return Refused(fileName, fault.where, fault.reason);
    }
}

} // namespace schedule
