#include "rules/damage.h"

#include "platform/errors.h"
#include "rules/supplements.h"

#include <array>
#include <limits>

namespace rules {
namespace {

struct StoredColumn {
    int gridColumn;
    const char* name;
    std::uint32_t store::TDayEntry::*field;
};

// The stored times of a day in the grid's column order; column 4, the working time, is
// computed from the first three.
constexpr std::array<StoredColumn, 9> kStoredColumns = {{
    {1, "starttid", &store::TDayEntry::StartTime},
    {2, "sluttid", &store::TDayEntry::EndTime},
    {3, "rast", &store::TDayEntry::BreakTime},
    {5, "ötenkel", &store::TDayEntry::OvertimeSingle},
    {6, "ötkval", &store::TDayEntry::OvertimeQualified},
    {7, "obvard", &store::TDayEntry::ObWeekday},
    {8, "obvanatt", &store::TDayEntry::ObNight},
    {9, "obhelg", &store::TDayEntry::ObWeekend},
    {10, "obsthelg", &store::TDayEntry::ObMajorHoliday},
}};
constexpr int kWorkingTimeColumn = 4;

bool FitsSigned(std::uint32_t value) {
    return value <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
}

} // namespace

std::vector<DamagedValue> DamagedValuesOfDay(const store::TDayEntry& day, int dayNumber) {
    std::vector<DamagedValue> damaged;
    const bool timesSound =
        FitsSigned(day.StartTime) && FitsSigned(day.EndTime) && FitsSigned(day.BreakTime);
    for (const StoredColumn& column : kStoredColumns) {
        if (column.gridColumn == kWorkingTimeColumn + 1 && timesSound) {
            try {
                WorkingTime(day);
            } catch (const platform::IntOverflowError&) {
                damaged.push_back({dayNumber, kWorkingTimeColumn, "timtid", 0});
            }
        }
        const std::uint32_t value = day.*column.field;
        if (!FitsSigned(value))
            damaged.push_back({dayNumber, column.gridColumn, column.name, value});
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
