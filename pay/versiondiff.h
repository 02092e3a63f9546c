#pragma once
// What a version would change: the months of the time sheet whose days differ between a
// version and the file as it is now, each with the hours worked then and now. The window's
// "versioner" and `--versions` show the same list.

#include "store/persondata.h"
#include "store/versionindex.h"
#include "store/versions.h"

#include <QString>

#include <optional>
#include <vector>

namespace pay {

struct MonthChange {
    store::SheetMonth month;
    std::optional<long double> hoursThen; // nullopt: a day of the month cannot be counted
    std::optional<long double> hoursNow;  // (a damaged value)
};

// The seconds a month's days count as worked, or nullopt when a day cannot be counted: the
// hours of a month. The program gives it to the store (store::CountVersionHoursWith), which
// writes them beside every version it keeps.
std::optional<qint64> WorkedSecondsOfMonth(const store::DayRecord (&days)[store::kDaysPerMonth]);

// The months whose 31 day entries differ between `version` and `current`, the record of the
// same data file now (whose content is `now`), in calendar order. Read from what the
// versions' log tells; only hours it lacks are counted from the version's body.
std::vector<MonthChange> ChangesOf(const store::IndexedVersion& version,
                                   const store::PersonRecord& current,
                                   const store::VersionContent& now);

// "2026-03: 160.00 h då, 152.50 h nu" (HoursChangeText); a month that cannot be counted
// shows "skadad".
QString MonthChangeText(const MonthChange& change);

// The hours of a changed month for a reader: "160.00 h då, 152.50 h nu", or "samma timmar
// (8.00 h)" when only other values of its days differ.
QString HoursChangeText(const MonthChange& change);

// What differs between two versions of a month's days, by the grid's column names, each with
// the number of days: "ötenkel (2 dagar), övrig info (1 dag)". Empty when no value the grid
// shows differs (only bytes no program writes).
QString DayDifferencesText(const store::DayRecord (&then)[store::kDaysPerMonth],
                           const store::DayRecord (&now)[store::kDaysPerMonth]);

// The changes joined by "; ", or the sentence for none.
QString ChangesText(const std::vector<MonthChange>& changes);

} // namespace pay
