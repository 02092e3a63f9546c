#pragma once
// What a version would change: the months of the time sheet whose days differ between a
// version and the file as it is now, each with the hours worked then and now. The window's
// "versioner" and `--versions` show the same list.

#include "store/persondata.h"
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

// The months whose 31 day entries differ between `version` and `current`, two records of the
// data file whose first year is `firstYear`, in calendar order.
std::vector<MonthChange> ChangesOf(const store::PersonRecord& version,
                                   const store::PersonRecord& current, int firstYear);

// "2026-03: 160.00 h då, 152.50 h nu"; a month that cannot be counted shows "skadad".
QString MonthChangeText(const MonthChange& change);

// The changes joined by "; ", or the sentence for none.
QString ChangesText(const std::vector<MonthChange>& changes);

} // namespace pay
