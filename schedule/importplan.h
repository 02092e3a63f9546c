#pragma once
// What importing a schedule does to a person's record, worked out before anything is
// written, so the window can show it and the command line can list it: which days are filled
// in, which already hold just that, and which hold a different shift that stays as it is
// unless the user asks to replace it.
//
// An imported day gets the times of the file; a value the file does not give (the break,
// overtime and note of a calendar event) stays as the day had it. Working time and supplements
// are then computed exactly as typing the times into the grid computes them.

#include "rules/payrules.h"
#include "schedule/schedule.h"
#include "store/personbook.h"
#include "store/persondata.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace schedule {

enum class DayStatus {
    New,       // the day is empty, or holds nothing the import would change: it is filled in
    Unchanged, // the day already holds exactly what the file gives: nothing to write
    Conflict,  // the day holds another shift or other typed values: kept unless replaced
};

struct PlannedDay {
    Shift shift;
    store::DayRecord before{};
    store::DayRecord after{}; // with working time and supplements computed
    DayStatus status = DayStatus::New;
    bool breakGiven = false; // the file gives the break; otherwise the day's own is kept
};

struct ImportPlan {
    std::vector<PlannedDay> days; // by date
    std::vector<Skipped> skipped; // the file's own, and days whose times cannot be computed
    int unusedLines = 0;          // lines of the file passed over (Schedule::unusedLines)

    int Count(DayStatus status) const;
};

// Compares the schedule with the person's days, in whichever era each lies; supplements are
// split on the person's `limits`, as the grid splits a typed shift. A schedule moved in lends
// its skipped rows to the plan instead of leaving a second copy of a long list.
ImportPlan PlanImport(store::PersonBook& book, Schedule schedule, const rules::SplitLimits& limits);

struct DayWrite {
    QDate date;
    store::DayRecord entry{};
};

// What to write: every new day, and each conflicting day that `replace` says yes to.
std::vector<DayWrite> WritesOf(const ImportPlan& plan,
                               const std::function<bool(const QDate&)>& replace);

// The entry of the person's book that a write goes to (its era made when there is none).
store::DayRecord& EntryOf(store::PersonBook& book, const QDate& date);

// What a day holds, for lists and previews: "22:00–30:00, rast 00:30", then overtime and
// the note when there are any. Times as exact texts, so a night shift's end reads 30:00.
QString DayText(const store::DayRecord& day);

// "3 rader som importen inte använder hoppades över", or empty for none: said by the
// preview and by the command line's last line.
QString UnusedLinesText(int count);

// "2026-03-20 hoppas över: <reason> – <source>", for an event or row that became no shift.
QString SkippedText(const Skipped& skipped);

} // namespace schedule
