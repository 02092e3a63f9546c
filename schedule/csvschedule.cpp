#include "schedule/csvschedule.h"

#include "schedule/spreadsheettext.h"

#include "platform/codepage.h"
#include "rules/daycolumns.h"
#include "rules/nextmorning.h"
#include "store/persondata.h"
#include "timetext/exacttext.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace schedule {

namespace {

// The note's capacity in the record.
constexpr qsizetype kNoteCapacity = 64;

// Far more columns than any time sheet has; a header of more is no schedule's.
constexpr qsizetype kMostColumns = 256;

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

// One record of the file and the line it starts on. `count` is how many fields the record
// has; at most as many as the reader asked for are kept in `fields`.
struct Row {
    int line = 0;
    QStringList fields;
    qsizetype count = 0;
};

// A field longer than any value of a day (a note is cut to kNoteCapacity anyway) is kept only
// in part: a file of one 32 MB field must not become a copy of itself.
constexpr qsizetype kLongestField = 4096;

// RFC 4180 records, one at a time: quoted fields may hold the separator, quotes (doubled) and
// line breaks. The records are cut from the file's bytes (every character that matters here
// is ASCII, in UTF-8 and in the Windows code page alike) and only the fields of the record
// being read become text, so reading a file takes little more than the file.
class RowSplitter {
public:
    RowSplitter(QByteArrayView bytes, char separator, bool utf8)
        : bytes_(bytes), separator_(separator), utf8_(utf8) {}

    // The next record that holds anything (empty lines are passed over), keeping at most
    // `keep` fields; false at the end of the file.
    bool Next(Row& row, qsizetype keep) {
        row = Row{line_, {}, 0};
        QByteArray field;
        bool quoted = false;
        bool any = false; // the record has begun
        const auto endField = [&] {
            if (row.count < keep)
                row.fields << Text(field);
            ++row.count;
            field.clear();
        };
        const auto add = [&](char c) {
            if (field.size() < kLongestField)
                field += c;
        };
        for (; at_ < bytes_.size(); ++at_) {
            const char c = bytes_[at_];
            if (quoted) {
                if (c == '"') {
                    if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '"') {
                        add(c);
                        ++at_;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == '\n')
                        ++line_;
                    add(c);
                }
                continue;
            }
            if (c == '\r')
                continue;
            if (c == '\n') {
                ++line_;
                if (any) {
                    ++at_;
                    endField();
                    return true;
                }
                row.line = line_;
                continue;
            }
            any = true;
            if (c == separator_)
                endField();
            else if (c == '"' && field.isEmpty())
                quoted = true;
            else
                add(c);
        }
        if (quoted)
            throw Fault{QStringLiteral("rad %1").arg(row.line),
                        QStringLiteral("ett citattecken stängs aldrig")};
        if (any)
            endField();
        return any;
    }

private:
    QString Text(const QByteArray& field) const {
        return utf8_ ? QString::fromUtf8(field)
                     : platform::FromAnsi(std::string_view(field.constData(),
                                                           static_cast<std::size_t>(field.size())));
    }

    QByteArrayView bytes_;
    char separator_;
    bool utf8_;
    qsizetype at_ = 0;
    int line_ = 1;
};

class RowReader {
public:
    RowReader(const Row& row, const std::map<Column, qsizetype>& positions)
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
    const Row& row_;
    const std::map<Column, qsizetype>& positions_;
};

std::map<Column, qsizetype> ColumnPositions(const Row& header) {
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

bool IsBlank(const Row& row) {
    for (const QString& field : row.fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

// A shift from one row, or nothing for a day the file leaves empty.
std::optional<Shift> ShiftOf(const RowReader& reader, const QDate& date, int line) {
    Shift shift;
    shift.date = date;
    shift.source = QStringLiteral("rad %1").arg(line);
    shift.start = reader.Clock(Column::Start);
    shift.end = reader.Clock(Column::End);
    shift.breakTime = reader.OptionalClock(Column::Break);
    shift.overtimeSingle = reader.OptionalHours(Column::OvertimeSingle);
    shift.overtimeQualified = reader.OptionalHours(Column::OvertimeQualified);
    if (reader.Has(Column::Note)) {
        // A note typed into the grid holds no control character; a NUL or escape from the
        // file would be stored and written out raw by the next export.
        shift.note = NoteText(reader.Text(Column::Note));
        if (shift.note->size() > kNoteCapacity) {
            shift.remark = QStringLiteral("anteckningen kortas till %1 tecken").arg(kNoteCapacity);
            shift.note->truncate(kNoteCapacity);
        }
    }
    if (const std::optional<std::int32_t> next = rules::NextMorningEnd(shift.start, shift.end)) {
        const QString nextMorning =
            QStringLiteral("sluttiden %1 ligger före starttiden %2: passet slutar nästa morgon, "
                           "%3")
                .arg(timetext::SecondsToExactClockText(shift.end),
                     timetext::SecondsToExactClockText(shift.start),
                     timetext::SecondsToExactClockText(*next));
        shift.remark = shift.remark.isEmpty() ? nextMorning
                                              : nextMorning + QStringLiteral("; ") + shift.remark;
        shift.end = *next;
    }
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

Schedule ReadRows(RowSplitter& rows) {
    Row header;
    if (!rows.Next(header, kMostColumns))
        throw Fault{QString(), QStringLiteral("filen är tom")};
    if (header.count > kMostColumns)
        throw Fault{QStringLiteral("rad %1").arg(header.line),
                    QStringLiteral("rubrikraden har %1 kolumner, fler än %2")
                        .arg(header.count)
                        .arg(kMostColumns)};
    const std::map<Column, qsizetype> positions = ColumnPositions(header);
    const qsizetype width = header.count;
    Schedule schedule;
    // Every row's date and line, eight bytes a row, for the test that no date comes twice.
    std::vector<std::pair<qint64, int>> lineOfDate;
    // Consecutive rows outside the years are one entry of the list: a file of a million such
    // rows is no list of a million lines.
    const QString outside = QStringLiteral("utanför åren %1–%2: importeras inte")
                                .arg(store::kFirstYear)
                                .arg(store::kLastYear);
    int outsideFirst = 0;
    int outsideLast = 0;
    int outsideCount = 0;
    QDate outsideDate;
    const auto listOutside = [&] {
        if (outsideCount == 0)
            return;
        schedule.skipped.push_back(
            {outsideDate,
             outsideCount == 1 ? QStringLiteral("rad %1").arg(outsideFirst)
                               : QStringLiteral("rad %1–%2").arg(outsideFirst).arg(outsideLast),
             outsideCount == 1 ? outside
                               : QStringLiteral("%1 rader ").arg(outsideCount) + outside});
        outsideCount = 0;
    };
    Row row;
    while (rows.Next(row, width)) {
        if (IsBlank(row))
            continue;
        if (row.count > width)
            throw Fault{QStringLiteral("rad %1").arg(row.line),
                        QStringLiteral("raden har %1 fält men rubrikraden %2 (ett skiljetecken "
                                       "för mycket, kanske i en anteckning utan citattecken)")
                            .arg(row.count)
                            .arg(width)};
        // A row cut short (a file truncated, a field lost) would read its missing times as
        // 00:00 and import a shift nobody planned.
        if (row.count < width)
            throw Fault{QStringLiteral("rad %1").arg(row.line),
                        QStringLiteral("raden har %1 fält men rubrikraden %2: kolumnen \"%3\" "
                                       "saknas")
                            .arg(row.count)
                            .arg(width)
                            .arg(QuotedText(
                                FromSpreadsheetSafeText(header.fields.at(row.count).trimmed())))};
        const RowReader reader(row, positions);
        const QString dateText = reader.Text(Column::Date).trimmed();
        const QDate date = QDate::fromString(dateText, Qt::ISODate);
        if (!date.isValid() || dateText.size() != 10)
            throw Fault{
                reader.Where(Column::Date),
                QStringLiteral("\"%1\" är inget datum (ÅÅÅÅ-MM-DD)").arg(QuotedText(dateText))};
        lineOfDate.push_back({date.toJulianDay(), row.line});
        std::optional<Shift> shift = ShiftOf(reader, date, row.line);
        if (!shift)
            continue;
        if (date.year() < store::kFirstYear || date.year() > store::kLastYear) {
            if (outsideCount++ == 0) {
                outsideFirst = row.line;
                outsideDate = date;
            }
            outsideLast = row.line;
            continue;
        }
        listOutside();
        schedule.shifts.push_back(std::move(*shift));
    }
    listOutside();
    // The row that repeats a date, the first in the file that does.
    std::sort(lineOfDate.begin(), lineOfDate.end());
    const std::pair<qint64, int>* again = nullptr;
    for (std::size_t i = 1; i < lineOfDate.size(); ++i)
        if (lineOfDate[i].first == lineOfDate[i - 1].first &&
            (again == nullptr || lineOfDate[i].second < again->second))
            again = &lineOfDate[i];
    if (again != nullptr) {
        const auto first = std::lower_bound(lineOfDate.begin(), lineOfDate.end(),
                                            std::pair<qint64, int>{again->first, 0});
        throw Fault{QStringLiteral("rad %1, kolumnen %2")
                        .arg(again->second)
                        .arg(QString::fromUtf8(kColumns.front().header)),
                    QStringLiteral("datumet %1 finns redan på rad %2")
                        .arg(QDate::fromJulianDay(again->first).toString(Qt::ISODate))
                        .arg(first->second)};
    }
    std::sort(schedule.shifts.begin(), schedule.shifts.end(),
              [](const Shift& a, const Shift& b) { return a.date < b.date; });
    return schedule;
}

} // namespace

ReadResult ReadScheduleCsv(const QByteArray& bytes, const QString& fileName) {
    try {
        QByteArrayView body(bytes);
        if (body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        // The separator of the header line: ";" when a Swedish spreadsheet wrote it. Not
        // UTF-8: a spreadsheet saved it in the Windows code page.
        const qsizetype headerEnd = body.indexOf('\n');
        const bool semicolon = body.first(headerEnd < 0 ? body.size() : headerEnd).contains(';');
        RowSplitter rows(body, semicolon ? ';' : ',', body.isValidUtf8());
        return {ReadRows(rows), {}};
    } catch (const Fault& fault) {
        return Refused(fileName, fault.where, fault.reason);
    }
}

} // namespace schedule
