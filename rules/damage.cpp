#include "rules/damage.h"

#include "platform/errors.h"
#include "rules/daycolumns.h"
#include "rules/supplements.h"

namespace rules {

std::vector<DamagedValue> DamagedValuesOfDay(const store::TDayEntry& day, int dayNumber) {
    std::vector<DamagedValue> damaged;
    const bool timesSound = StoredTimeFits(day.StartTime) && StoredTimeFits(day.EndTime) &&
                            StoredTimeFits(day.BreakTime);
    for (int col = 0; col < kDayColumnCount; ++col) {
        const DayColumn& column = kDayColumns[static_cast<std::size_t>(col)];
        if (column.kind == DayColumnKind::WorkingTime && timesSound) {
            try {
                WorkingTime(day);
            } catch (const platform::IntOverflowError&) {
                damaged.push_back({dayNumber, col, column.name, 0});
            }
        }
        if (column.field == nullptr)
            continue;
        const std::uint32_t value = day.*column.field;
        if (!StoredTimeFits(value))
            damaged.push_back({dayNumber, col, column.name, value});
    }
    return damaged;
}

std::vector<DamagedValue>
DamagedValuesOfMonth(std::span<const store::TDayEntry, store::kDaysPerMonth> days) {
    std::vector<DamagedValue> damaged;
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        const std::vector<DamagedValue> ofDay =
            DamagedValuesOfDay(days[static_cast<std::size_t>(day - 1)], day);
        damaged.insert(damaged.end(), ofDay.begin(), ofDay.end());
    }
    return damaged;
}

} // namespace rules
