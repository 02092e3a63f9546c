#pragma once
// Splitting stored shifts again after a person's rules changed. The stored supplement values
// are the split as it was when the shift was typed; a change of rules never rewrites them on
// its own. Only when the user asks are the months from a chosen one on split again, as one
// step that can be undone (in the window) or one save (on the command line); every month
// before it keeps its stored values.

#include "rules/payrules.h"
#include "store/personbook.h"
#include "store/persondata.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace rules {

struct ResplitDay {
    int year = 0, month = 0, day = 0;
    store::DayRecord before{};
    store::DayRecord after{}; // before, with the supplements split on the new limits
};

struct ResplitPlan {
    int fromYear = 0, fromMonth = 0; // the first month split again
    int toYear = 0, toMonth = 0;     // the last: the last month of the newest era held
    std::vector<ResplitDay> changed; // only the days whose supplements change, by date
    // after - before over the changed days, seconds, per supplement column in grid order
    // (obvard, obvanatt, obhelg, obsthelg).
    std::array<std::int64_t, 4> change{};
    std::vector<ResplitDay> damaged; // days whose stored times cannot be split; kept as stored
};

// Splits again, on `limits`, every day that holds a time (start, end or break) in the months
// from (fromYear, fromMonth) through the last month of the newest era the book holds, in
// every era. Days a month lacks are not days and are left alone. Changes nothing; throws
// platform::RangeError for a first month outside the book's years.
ResplitPlan PlanResplit(const store::PersonBook& book, int fromYear, int fromMonth,
                        const SplitLimits& limits);

// "12 dagar från mars 2026 till december 2030 ändras: obvard −3,00 timmar, obhelg +1,50
// timmar." or "Inga dagar från mars 2026 ... ändras." and, when there are any, the days that
// stay as stored because their times are damaged.
QString ResplitSummary(const ResplitPlan& plan);

// "2026-03-04: obvard 4,00 → 3,00, obvanatt 1,00 → 1,00 ..." for a listing, the changed
// fields only.
QString ResplitDayText(const ResplitDay& day);

} // namespace rules
