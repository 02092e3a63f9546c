#pragma once
// The split of one day's shift into the four unsocial-hours supplement classes, and the day's
// working time. The split is the only place where the supplement fields of a day entry are
// derived from its times; the month summary only adds the stored results up.

#include "rules/daykind.h"
#include "store/persondata.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rules {

// Clock limits in seconds after midnight of the shift's first day. A shift past midnight has
// its end above 86400, so "after 22:00" runs on without an upper limit.
inline constexpr std::int32_t kMorningEnd = 25'200;   // 07:00
inline constexpr std::int32_t kEveningStart = 64'800; // 18:00
inline constexpr std::int32_t kNightStart = 79'200;   // 22:00

// The supplement fields of a day entry, in the order of its layout and of the grid's columns.
enum class SupplementField { ObWeekday, ObNight, ObWeekend, ObMajorHoliday };

// The fields one split set, in the order it set them, so the grid rewrites exactly those
// cells. No day kind sets more than three.
struct SplitReport {
    static constexpr std::size_t kCapacity = 3;
    std::array<SupplementField, kCapacity> fields{};
    std::size_t count = 0;

    std::span<const SupplementField> Fields() const { return {fields.data(), count}; }
};

// Working time w = end - start - break in seconds; negative when the end lies before the
// start. Throws platform::RangeError for a stored time of 2^31 or more and
// platform::IntOverflowError when w does not fit in 32 signed bits.
std::int32_t WorkingTime(const store::TDayEntry& day);

// The seconds a day adds to the month's worked time and shows as its working time: the
// working time when it is at least one second, else 0 (a break longer than the shift, an end
// before the start). Throws as WorkingTime does.
std::int32_t CountedWorkingTime(const store::TDayEntry& day);

// Stores the supplement seconds of `kind` into their fields of `day` and reports which it set.
// Reads only StartTime, EndTime and BreakTime; fields outside the kind's row keep their
// values, and a kind outside 1..10 sets nothing. Throws as WorkingTime does, before any field
// changes.
SplitReport SplitDaySupplements(DayKind kind, store::TDayEntry& day);

// The stored seconds of one supplement field.
std::uint32_t SupplementSeconds(const store::TDayEntry& day, SupplementField field);

} // namespace rules
