#pragma once
// The month grid's columns: what each shows, which can be typed into, how a typed text is
// read and what is said when it cannot be. The window and its undo commands share this one
// table; nothing here touches a widget.
//
// Two texts exist for every stored time. The painted cell shows the printed form's text: a
// clock time folded (a night shift's end 06:00), a duration unfolded (24.00 for a whole day); the
// editor starts from the exact text (30:00), which reads back to exactly the stored seconds, so
// entering and leaving a cell never changes a value. A stored value that cannot be a time at all
// (2^31 seconds or more, from a damaged file) shows as kDamagedText in both.

#include "rules/daycolumns.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "store/persondata.h"
#include "timetext/calendar.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace app {

inline constexpr int kColumnCount = rules::kDayColumnCount;
inline constexpr int kDayRows = 31;
inline constexpr int kStartColumn = 1;
inline constexpr int kEndColumn = 2;
static_assert(rules::kDayColumns[kStartColumn].field == &store::DayRecord::StartTime);
static_assert(rules::kDayColumns[kEndColumn].field == &store::DayRecord::EndTime);
inline constexpr int kNoteColumn = 11;
inline constexpr int kNoteCapacity = 64;
// An overtime column holds at most one day.
inline constexpr std::int32_t kMaxOvertimeSeconds = 24 * 3600;

// How a damaged value is shown: recognisably not a time.
inline const QString kDamagedText = QStringLiteral("####");

using ColumnKind = rules::DayColumnKind;

// A day column (rules/daycolumns.h) with the header the grid shows for it.
struct GridColumn : rules::DayColumn {
    const char* header;
};

// Column `col` (0..11); RangeError outside.
const GridColumn& ColumnAt(int col);
bool IsEditable(int col);

// "␣3 M 36": day number, weekday letter, and on Mondays the ISO week.
QString DayLabel(int year, int month, int day);
// "11 april 2026", as a sentence names a day.
QString DateInWords(int year, int month, int day);
// "tisdag 1 december", as a screen reader names a day row.
QString SpokenDate(int year, int month, int day);
// "december 2026".
using timetext::MonthInWords;

// The painted text of column `col` (1..11); `damaged` is set when the value cannot be shown.
QString ShownCellText(const store::DayRecord& day, int col, bool& damaged);
// The editor's starting text: reads back to exactly the stored value.
QString ExactCellText(const store::DayRecord& day, int col);

// What a typed text means for its cell.
struct CellInput {
    enum class State {
        Value,      // a value to store (`seconds` or `note`)
        Incomplete, // on the way to a value: nothing stored, nothing wrong yet
        Refused,    // cannot become a value: `problem` says why
    };
    State state = State::Incomplete;
    std::uint32_t seconds = 0;
    std::string note; // Windows-1252, at most kNoteCapacity bytes
    QString problem;  // without the day and column; see CellProblem
};
// The forms a person types are timetext/typedtime.h's; the whole value must then lie in the
// column's plausible range for `day` (a start within its day, an end within the next, a
// break shorter than the shift plus a day, overtime at most a day with two decimals).
// Digits that can still grow into such a value are Incomplete, not Refused.
CellInput ReadCellInput(int col, const QString& text, const store::DayRecord& day);

// The sentence for a cell's refused or unfinished text, naming day and column.
QString CellProblem(int year, int month, int day, int col, const QString& text,
                    const CellInput& input);

// The day (year, month, dayOfMonth) after `input` was stored into column `col`: a time of
// the shift re-splits the supplements as every stored shift is split; if a damaged time of
// the day makes that impossible, the supplements stay as stored. The window's only road to
// the split, on the person's clock `limits`.
store::DayRecord DayWithInput(const store::DayRecord& day, int col, const CellInput& input,
                              int year, int month, int dayOfMonth,
                              const rules::SplitLimits& limits);

} // namespace app
