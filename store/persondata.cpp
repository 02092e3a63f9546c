#include "store/persondata.h"

#include "platform/checked.h"

#include <utility>

namespace store {

bool HoldsYear(const PersonRecord& record, int year) {
    if (year < kFirstYear || year > kLastYear)
        return false;
    // The record's own Year says which span it holds; a record without a year of the book
    // in it (a damaged or a zeroed one) holds the first.
    const bool yearInRange = record.Year >= static_cast<std::uint32_t>(kFirstYear) &&
                             record.Year <= static_cast<std::uint32_t>(kLastYear);
    return (yearInRange ? EraOf(static_cast<int>(record.Year)) : 0) == EraOf(year);
}

const DayRecord& DayEntry(const PersonRecord& record, int year, int month, int day) {
    platform::CheckRange(year, kFirstYear, kLastYear);
    platform::CheckRange(month, 1, kMonthCount);
    platform::CheckRange(day, 1, kDaysPerMonth);
    if (!HoldsYear(record, year))
        throw platform::RangeError();
    return record.Days[year - EraFirstYear(EraOf(year))][month - 1][day - 1];
}

DayRecord& DayEntry(PersonRecord& record, int year, int month, int day) {
    return const_cast<DayRecord&>(DayEntry(std::as_const(record), year, month, day));
}

bool HasMonthInRange(const PersonRecord& record) {
    return record.Year >= static_cast<std::uint32_t>(kFirstYear) &&
           record.Year <= static_cast<std::uint32_t>(kLastYear) && record.Month >= 1 &&
           record.Month <= static_cast<std::uint32_t>(kMonthCount);
}

} // namespace store
