/*
 * Describes the day grid's columns and converts between a day record and cell text. ColumnAt pairs
 * each rules::kDayColumns entry with its header. ShownCellText and ExactCellText render a day's
 * values and mark stored times that do not fit as damaged. ReadCellInput turns typed text into a
 * value, an unfinished state or a refusal with a reason, and CellProblem words the last two into a
 * message. DayWithInput writes an accepted value into a copy of the day and, after a clock change,
 * splits the day's supplements again.
 */
#include "app/gridcolumns.h"

#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "timetext/calendar.h"
#include "timetext/exacttext.h"
#include "timetext/timetext.h"
#include "timetext/typedtime.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace app {
namespace {

using store::DayRecord;

// The grid's headers, padded as the earlier version had them: the columns are measured by
// them.
constexpr std::array<const char*, kColumnCount> kHeaders = {
    "dag      ", "starttid", "sluttid ", "rast    ",
    "timtid ",   "ötenkel",  "ötkval ",  "obvard ",
    "obvanatt",  "obhelg ",  "obsthelg", "övrig info...................................",
};

// The table is built once, in the order of rules::kDayColumns, so a column index means the same
// here as in the rules.
const std::array<GridColumn, kColumnCount> kColumns = [] {
    std::array<GridColumn, kColumnCount> columns{};
    for (std::size_t col = 0; col < columns.size(); ++col)
        columns[col] = GridColumn{rules::kDayColumns[col], kHeaders[col]};
    return columns;
}();

// What a column holds at most, so that a typed text never becomes a value nobody meant
// ("000700:00" from digits typed into a shown "00:00" is 700 hours). Every day starts within
// its own 24 hours; an end lies at most a day after midnight; a break is shorter than the
// shift plus a day; overtime is at most a day.
constexpr std::int32_t kDay = 24 * 3600;
// 86399 s is 23:59:59, and kLatestEnd, 172799 s, is 47:59:59, the last second of the next day.
constexpr std::int32_t kLatestStart = kDay - 1;
constexpr std::int32_t kLatestEnd = 2 * kDay - 1;

std::optional<std::int32_t> TypedValue(ColumnKind kind, const QString& text) {
    return kind == ColumnKind::Clock ? timetext::TypedClockToSeconds(text)
                                     : timetext::TypedHoursToSeconds(text);
}

// Why `seconds` cannot stand in column `col` of `day`, or empty when it can.
QString OutOfRange(int col, std::int32_t seconds, const DayRecord& day) {
    const std::uint32_t DayRecord::*field = ColumnAt(col).field;
    if (field == &DayRecord::StartTime && seconds > kLatestStart)
        return QStringLiteral("är ingen starttid: ett pass börjar mellan 00:00 och 23:59");
    if (field == &DayRecord::EndTime && seconds > kLatestEnd)
        return QStringLiteral("är ingen sluttid: ett pass slutar senast 47:59, nästa dygn");
    if (field == &DayRecord::BreakTime) {
        // The shift is computed in 64 bits and floored at 0, so an end before the start cannot
        // wrap around. Example: start 08:00 and end 16:00 give 28800 s, so a break of 115200 s (32
        // h) or more is refused.
        const std::int64_t shift = std::max<std::int64_t>(
            0, static_cast<std::int64_t>(day.EndTime) - static_cast<std::int64_t>(day.StartTime));
        if (seconds >= shift + kDay)
            return QStringLiteral("är ingen rast: rasten är längre än passet");
    }
    if (ColumnAt(col).kind == ColumnKind::Hours && seconds > kMaxOvertimeSeconds)
        return QStringLiteral("är fler timmar än ett dygn har");
    return QString();
}

// Digits that can still grow into a value the column takes ("73" of "730", "060" of "0600").
bool DigitsCanGrow(int col, const QString& text, const DayRecord& day) {
    // Only one to three digits are tried. Each call appends every digit and succeeds if a longer
    // text parses within range or can itself grow, so texts of up to four digits are checked.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    if (!digits.match(text).hasMatch())
        return false;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString longer = text + QLatin1Char(digit);
        const std::optional<std::int32_t> value = TypedValue(ColumnAt(col).kind, longer);
        if ((value && OutOfRange(col, *value, day).isEmpty()) || DigitsCanGrow(col, longer, day))
            return true;
    }
    return false;
}

// Texts that can still grow into a time: hours, a colon or point, the first minute digit.
bool IsUnfinishedClock(const QString& text) {
    // Examples that match are "", "7", "07:", "07.3" and "07:30:5"; "07:6" does not, because
    // minutes start with 0 to 5.
    static const QRegularExpression unfinished(
        QStringLiteral("^(\\d*([:.][0-5]?)?|\\d+:[0-5]\\d:[0-5]?)$"));
    return unfinished.match(text).hasMatch();
}

bool IsUnfinishedHours(const QString& text) {
    // Only an empty text, or a lone "." or ",", counts as unfinished hours.
    static const QRegularExpression unfinished(QStringLiteral("^[.,]?$"));
    return unfinished.match(text).hasMatch();
}

CellInput Refused(const QString& problem) {
    CellInput input;
    input.state = CellInput::State::Refused;
    input.problem = problem;
    return input;
}

CellInput Seconds(std::int32_t seconds) {
    CellInput input;
    input.state = CellInput::State::Value;
    input.seconds = static_cast<std::uint32_t>(seconds);
    return input;
}

} // namespace

const GridColumn& ColumnAt(int col) {
    platform::CheckRange(col, 0, kColumnCount - 1);
    return kColumns[static_cast<std::size_t>(col)];
}

bool IsEditable(int col) {
    // Unlike ColumnAt, an index outside the grid gives false rather than failing the range check.
    if (col < 0 || col >= kColumnCount)
        return false;
    const ColumnKind kind = ColumnAt(col).kind;
    return kind == ColumnKind::Clock || kind == ColumnKind::Hours || kind == ColumnKind::Note;
}

QString DayLabel(int year, int month, int day) {
    const platform::DateTime date =
        timetext::MakeDateTime(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                               static_cast<std::uint16_t>(day), 0, 0, 0, 0);
    const int weekday = date.IsoWeekday();
    std::string label = timetext::WeekdayName(weekday).substr(0, 1);
    // Weekday 1 is Monday in ISO numbering; only Mondays also carry the week number, padded to two
    // characters.
    if (weekday == 1)
        label += " " + timetext::IntToSpacePadded(date.IsoWeekNumber(), 2);
    return platform::FromAnsi(timetext::IntToSpacePadded(day, 2) + " " + label);
}

QString DateInWords(int year, int month, int day) {
    return QStringLiteral("%1 %2 %3").arg(day).arg(timetext::MonthInWords(0, month)).arg(year);
}

QString SpokenDate(int year, int month, int day) {
    const platform::DateTime date =
        timetext::MakeDateTime(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                               static_cast<std::uint16_t>(day), 0, 0, 0, 0);
    return QStringLiteral("%1 %2 %3")
        .arg(platform::FromAnsi(timetext::WeekdayName(date.IsoWeekday())).trimmed().toLower())
        .arg(day)
        .arg(timetext::MonthInWords(0, month));
}

QString ShownCellText(const DayRecord& day, int col, bool& damaged) {
    damaged = false;
    const GridColumn& column = ColumnAt(col);
    switch (column.kind) {
    case ColumnKind::Clock:
    case ColumnKind::Hours:
    case ColumnKind::Supplement: {
        const std::uint32_t stored = day.*column.field;
        // A stored value outside what rules::StoredTimeFits accepts is shown as kDamagedText, and
        // the caller learns of it through `damaged`.
        if (!rules::StoredTimeFits(stored)) {
            damaged = true;
            return kDamagedText;
        }
        const auto seconds = static_cast<std::int32_t>(stored);
        // Clock times as printed (a night shift's end 06:00); durations as they count, not
        // folded at 24 hours (a whole Sunday is 24.00), as the report and the CSV show them.
        return column.kind == ColumnKind::Clock ? timetext::SecondsToClockText(seconds)
                                                : timetext::SecondsToFullHoursText(seconds);
    }
    case ColumnKind::WorkingTime:
        // Working time is computed, not stored; if the computation fails with a range or overflow
        // error, the cell shows as damaged.
        try {
            const std::int32_t w = rules::CountedWorkingTime(day);
            return timetext::SecondsToFullHoursText(w);
        } catch (const platform::RangeError&) {
        } catch (const platform::IntOverflowError&) {
        }
        damaged = true;
        return kDamagedText;
    case ColumnKind::Note:
        return platform::FromAnsi(day.Note.View());
    case ColumnKind::DayLabel:
        break;
    }
    // The day-label column gets no text from here.
    return QString();
}

QString ExactCellText(const DayRecord& day, int col) {
    const GridColumn& column = ColumnAt(col);
    switch (column.kind) {
    case ColumnKind::Clock:
    case ColumnKind::Hours: {
        const std::uint32_t stored = day.*column.field;
        if (!rules::StoredTimeFits(stored))
            return kDamagedText;
        const auto seconds = static_cast<std::int32_t>(stored);
        return column.kind == ColumnKind::Clock ? timetext::SecondsToExactClockText(seconds)
                                                : timetext::SecondsToExactHoursText(seconds);
    }
    case ColumnKind::Note:
        return platform::FromAnsi(day.Note.View());
    // Supplement and working-time columns show the same text here as in the grid; the damaged flag
    // is dropped.
    default: {
        bool damaged = false;
        return ShownCellText(day, col, damaged);
    }
    }
}

CellInput ReadCellInput(int col, const QString& typed, const DayRecord& day) {
    const GridColumn& column = ColumnAt(col);
    // Times are trimmed before parsing, but the note below uses the untouched text, so its spaces
    // are kept.
    const QString text = typed.trimmed();
    switch (column.kind) {
    case ColumnKind::Clock:
    case ColumnKind::Hours: {
        const bool clock = column.kind == ColumnKind::Clock;
        if (const std::optional<std::int32_t> seconds = TypedValue(column.kind, text)) {
            // A value out of range that more digits could still bring into range gives the default
            // CellInput rather than a refusal, so typing can go on.
            if (const QString why = OutOfRange(col, *seconds, day); !why.isEmpty())
                return DigitsCanGrow(col, text, day) ? CellInput{} : Refused(why);
            // The decimals are checked after the range: "1,505" is refused for having three
            // decimals.
            if (!clock && timetext::TypedHoursDecimals(text) > 2)
                return Refused(QStringLiteral("har fler än två decimaler"));
            return Seconds(*seconds);
        }
        // Text that does not parse yet, but is a clock or hours prefix or growable digits, is also
        // left unfinished rather than refused.
        if ((clock ? IsUnfinishedClock(text) : IsUnfinishedHours(text)) ||
            DigitsCanGrow(col, text, day))
            return {};
        if (clock)
            return Refused(QStringLiteral("är ingen tid. Skriv timmar och minuter som tt:mm "
                                          "(07:30, 0730 eller 730) med minuterna 00–59; en tid "
                                          "efter midnatt skrivs som 30:00 för 06:00"));
        return Refused(QStringLiteral("är inget antal timmar. Skriv timmar med decimaler, "
                                      "till exempel 1,50 eller 7.5"));
    }
    case ColumnKind::Note: {
        // The length is counted in QChar units of the untrimmed text, the same count CellValidator
        // uses.
        if (typed.size() > kNoteCapacity)
            return Refused(QStringLiteral("är längre än %1 tecken").arg(kNoteCapacity));
        CellInput input;
        input.state = CellInput::State::Value;
        input.note = platform::ToAnsi(typed, kNoteCapacity);
        return input;
    }
    default:
        return Refused(QStringLiteral("kan inte skrivas: kolumnen räknas fram"));
    }
}

QString CellProblem(int year, int month, int day, int col, const QString& text,
                    const CellInput& input) {
    const QString where =
        QStringLiteral("Den %1, kolumnen %2: ")
            .arg(DateInWords(year, month, day), QString::fromUtf8(ColumnAt(col).name));
    // Any column that is not an Hours column gets the clock wording.
    if (input.state == CellInput::State::Incomplete)
        return where + (ColumnAt(col).kind == ColumnKind::Hours
                            ? QStringLiteral("”%1” är inte färdigskrivet. Skriv timmar med "
                                             "decimaler (till exempel 1,50), eller tryck Esc "
                                             "för att ångra.")
                            : QStringLiteral("”%1” är inte färdigskrivet. Skriv tiden som tt:mm "
                                             "(till exempel 07:30), eller tryck Esc för att "
                                             "ångra."))
                           .arg(text);
    return where + QStringLiteral("”%1” %2. Värdet sparas inte; rätta det eller tryck Esc.")
                       .arg(text, input.problem);
}

DayRecord DayWithInput(const DayRecord& day, int col, const CellInput& input, int year, int month,
                       int dayOfMonth, const rules::SplitLimits& limits) {
    // The change is made on a copy; the caller decides whether to write it.
    DayRecord changed = day;
    const GridColumn& column = ColumnAt(col);
    switch (column.kind) {
    case ColumnKind::Clock:
    case ColumnKind::Hours:
        changed.*column.field = input.seconds;
        break;
    case ColumnKind::Note:
        changed.Note.Assign(input.note);
        break;
    // A column that cannot be typed into returns the copy unchanged, without splitting.
    default:
        return changed;
    }
    if (column.kind == ColumnKind::Clock) {
        // Only a changed clock time re-splits the day. If another time of the day is damaged, the
        // copy takes the new time and keeps its stored supplements.
        try {
            rules::SplitDayOf(year, month, dayOfMonth, changed, limits);
        } catch (const platform::RangeError&) {
            // another time of the day is damaged: its supplements stay as stored
        } catch (const platform::IntOverflowError&) {
        }
    }
    return changed;
}

} // namespace app
