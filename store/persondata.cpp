#include "store/persondata.h"

#include "platform/checked.h"

#include <utility>

namespace store {

const TDayEntry& DayEntry(const TPersonData& record, int year, int month, int day) {
    platform::CheckRange(year, kFirstYear, kLastYear);
    platform::CheckRange(month, 1, kMonthCount);
    platform::CheckRange(day, 1, kDaysPerMonth);
    return record.Days[year - kFirstYear][month - 1][day - 1];
}

TDayEntry& DayEntry(TPersonData& record, int year, int month, int day) {
    return const_cast<TDayEntry&>(DayEntry(std::as_const(record), year, month, day));
}

bool HasMonthInRange(const TPersonData& record) {
    return record.Year >= static_cast<std::uint32_t>(kFirstYear) &&
           record.Year <= static_cast<std::uint32_t>(kLastYear) && record.Month >= 1 &&
           record.Month <= static_cast<std::uint32_t>(kMonthCount);
}

TPersonData& PersonRecord() {
    // Static storage: zero until the first LoadPerson, alive for the whole run.
    static TPersonData record{};
    return record;
}

} // namespace store
