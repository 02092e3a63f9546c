#pragma once
// The split of one day's shift into the four unsocial-hours supplement classes, and the day's
// working time. The split is the only place where the supplement fields of a day entry are
// derived from its times; the month summary only adds the stored results up.

#include "rules/daykind.h"
#include "rules/payrules.h"
#include "store/persondata.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rules {

// The supplement fields of a day entry, in the order of its layout and of the grid's columns.
enum class SupplementField { ObWeekday, ObNight, ObWeekend, ObMajorHoliday };

// The fields one split set, in the order it set them, so the grid rewrites exactly those
// cells. No day sets more than four (a Monday's three classes and the major holiday, on a
// Monday that is the eve of or the day after a major holiday).
struct SplitReport {
    static constexpr std::size_t kCapacity = 4;
    std::array<SupplementField, kCapacity> fields{};
    std::size_t count = 0;

    std::span<const SupplementField> Fields() const { return {fields.data(), count}; }
};

// Working time w = end - start - break in seconds; negative when the end lies before the
// start. Throws platform::RangeError for a stored time of 2^31 or more and
// platform::IntOverflowError when w does not fit in 32 signed bits.
std::int32_t WorkingTime(const store::DayRecord& day);

// The seconds a day adds to the month's worked time and shows as its working time: the
// working time when it is at least one second, else 0 (a break longer than the shift, an end
// before the start). Throws as WorkingTime does.
std::int32_t CountedWorkingTime(const store::DayRecord& day);

// Stores the supplement seconds of the day into their fields of `day` and reports which it
// set. The day kind chooses the classes, `limits` (the person's, or kBuiltInLimits) where on
// the clock each class begins and ends; a shift past midnight has its end above 86400, so a
// part "from" a limit runs on without an upper end. On the eve of a major holiday (major holiday
// from 18:00) and the day after one (major holiday before 07:00) the base kind's classes are
// computed as well, on the part of the clock that is not major holiday, and a base kind that
// counts the whole working time (6 or 7) counts it less the major-holiday part: such a day
// never earns less than its base kind would. Kinds come from DayKindsOf, so no caller can
// split by the day kind alone. Reads only StartTime, EndTime and BreakTime; fields outside
// the day's classes keep their values; a kind outside 1..10 sets nothing, nor does a base kind
// outside 1..7. Throws as WorkingTime does, before any field changes.
SplitReport SplitDaySupplements(const DayKinds& kinds, store::DayRecord& day,
                                const SplitLimits& limits);

// The split of the shift of (year, month, day) as every path that stores a shift runs it:
// the date's kinds from the calendar, then SplitDaySupplements with the person's limits.
// Throws as DayKindsOf and SplitDaySupplements do.
SplitReport SplitDayOf(std::int32_t year, std::int32_t month, std::int32_t day,
                       store::DayRecord& entry, const SplitLimits& limits);

// The stored seconds of one supplement field.
std::uint32_t SupplementSeconds(const store::DayRecord& day, SupplementField field);

} // namespace rules
