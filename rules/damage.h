#pragma once
// Which values of a day entry a damaged file made impossible to show, sum or print, named by
// the month grid's column, so every message about them can say the date and the column.

#include "store/persondata.h"

#include <cstdint>
#include <span>
#include <vector>

namespace rules {

// A value that cannot be shown: a stored time of 2^31 seconds or more (the record holds
// unsigned values, every computation treats them as signed ones), or a working time
// end - start - break that does not fit in 32 signed bits although each time does.
struct DamagedValue {
    int day = 0;                 // 1..31, the entry's position in its month (also a day the
                                 // month lacks)
    int gridColumn = 0;          // the month grid's column: 1..3 the times, 4 the working
                                 // time, 5..10 overtime and supplements
    const char* columnName = ""; // that column's header without its padding, UTF-8:
                                 // "starttid", "timtid", "obvard", ...
    std::uint32_t stored = 0;    // the stored value; 0 for the computed working time
};

// The damaged values of one day entry, in column order. The working time is named only when
// the three times themselves are sound.
std::vector<DamagedValue> DamagedValuesOfDay(const store::TDayEntry& day, int dayNumber);

// The damaged values of a month's 31 day entries (positions 1..31, days the month lacks
// included), each day in column order. Pass the month as &store::DayEntry(record, y, m, 1)
// gives it: MonthDays(record, y, m).
std::vector<DamagedValue>
DamagedValuesOfMonth(std::span<const store::TDayEntry, store::kDaysPerMonth> days);

// The 31 entries of (year, month); throws platform::RangeError for a month the record does not
// hold, as store::DayEntry does.
inline std::span<const store::TDayEntry, store::kDaysPerMonth>
MonthDays(const store::TPersonData& record, int year, int month) {
    return std::span<const store::TDayEntry, store::kDaysPerMonth>(
        &store::DayEntry(record, year, month, 1), store::kDaysPerMonth);
}

} // namespace rules
