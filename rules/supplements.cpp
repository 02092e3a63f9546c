#include "rules/supplements.h"

#include "platform/checked.h"

#include <algorithm>
#include <limits>

namespace rules {

namespace {

// A shift's times as the signed values all arithmetic runs on.
struct Shift {
    std::int32_t start;
    std::int32_t end;
    std::int32_t breakTime;
};

Shift ReadShift(const store::DayRecord& day) {
    return {platform::ToSigned(day.StartTime), platform::ToSigned(day.EndTime),
            platform::ToSigned(day.BreakTime)};
}

std::int32_t WorkingTime(const Shift& shift) {
    return platform::CheckedSub(platform::CheckedSub(shift.end, shift.start), shift.breakTime);
}

std::int32_t NonNegative(std::int32_t seconds) {
    return std::max(0, seconds);
}

inline constexpr std::int32_t kOpenStart = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kOpenEnd = std::numeric_limits<std::int32_t>::max();

// The shift as one day's classes see it. Clock parts count only between `from` and `until`;
// a whole-day class counts the working time less `taken`, the seconds another class of the
// same day already pays. An ordinary day sees the whole clock and gives up nothing.
struct Counted {
    Shift shift;
    std::int32_t from = kOpenStart;
    std::int32_t until = kOpenEnd;
    std::int32_t taken = 0;
};

// The part of the shift between two clock times, within what the day counts. A break has no
// place on that clock, so only the whole day takes it off.
std::int32_t ClockPart(const Counted& counted, std::int32_t from, std::int32_t until) {
    return NonNegative(platform::CheckedSub(std::min({counted.shift.end, counted.until, until}),
                                            std::max({counted.shift.start, counted.from, from})));
}

// The measures of a shift, each clamped at zero, on the person's clock limits.
std::int32_t EveningPart(const Counted& counted, const SplitLimits& limits) {
    return ClockPart(counted, limits.eveningFrom, limits.nightFrom);
}
std::int32_t NightPart(const Counted& counted, const SplitLimits& limits) {
    return ClockPart(counted, limits.nightFrom, kOpenEnd);
}
std::int32_t MondayMorningPart(const Counted& counted, const SplitLimits& limits) {
    return ClockPart(counted, kOpenStart, limits.morningUntil);
}
std::int32_t PartAfterEve(const Counted& counted, const SplitLimits& limits) {
    return ClockPart(counted, limits.eveFrom, kOpenEnd);
}
std::int32_t PartAfterMajorEve(const Counted& counted, const SplitLimits& limits) {
    return ClockPart(counted, limits.majorEveFrom, kOpenEnd);
}
std::int32_t PartBeforeDayAfterEnds(const Counted& counted, const SplitLimits& limits) {
    return ClockPart(counted, kOpenStart, limits.dayAfterMajorUntil);
}
std::int32_t WholeDay(const Counted& counted, const SplitLimits& /*limits*/) {
    return NonNegative(platform::CheckedSub(WorkingTime(counted.shift), counted.taken));
}

using Measure = std::int32_t (*)(const Counted&, const SplitLimits&);

struct SplitRule {
    DayKind kind;
    SupplementField field;
    Measure measure;
};

// Per day kind, the fields to set in the order they are set. The early morning earns weekend
// supplement only on a Monday (the tail of the weekend); from 18:00 on a Friday or eve the
// whole rest of the shift is weekend time, so the weekday classes are not computed there.
constexpr SplitRule kSplitTable[] = {
    {kMonday, SupplementField::ObWeekday, EveningPart},
    {kMonday, SupplementField::ObNight, NightPart},
    {kMonday, SupplementField::ObWeekend, MondayMorningPart},
    {kTuesday, SupplementField::ObWeekday, EveningPart},
    {kTuesday, SupplementField::ObNight, NightPart},
    {kWednesday, SupplementField::ObWeekday, EveningPart},
    {kWednesday, SupplementField::ObNight, NightPart},
    {kThursday, SupplementField::ObWeekday, EveningPart},
    {kThursday, SupplementField::ObNight, NightPart},
    {kFriday, SupplementField::ObWeekend, PartAfterEve},
    {kSaturday, SupplementField::ObWeekend, WholeDay},
    {kSunday, SupplementField::ObWeekend, WholeDay},
    {kMajorHolidayEve, SupplementField::ObMajorHoliday, PartAfterMajorEve},
    {kMajorHoliday, SupplementField::ObMajorHoliday, WholeDay},
    {kDayAfterMajorHoliday, SupplementField::ObMajorHoliday, PartBeforeDayAfterEnds},
};

// The kinds that are major holiday for only part of the clock. Outside those hours the day
// earns what its base kind earns, so an eve or a day after a major holiday never pays less
// than the weekday or public holiday it falls on. `majorPart` is the kind's own measure in
// kSplitTable; `from`/`until` name the limits that bound the rest of the clock (null: open).
struct PartlyMajorHoliday {
    DayKind kind;
    Measure majorPart;
    std::int32_t SplitLimits::*from;
    std::int32_t SplitLimits::*until;
};

constexpr PartlyMajorHoliday kPartlyMajorHolidays[] = {
    {kMajorHolidayEve, PartAfterMajorEve, nullptr, &SplitLimits::majorEveFrom},
    {kDayAfterMajorHoliday, PartBeforeDayAfterEnds, &SplitLimits::dayAfterMajorUntil, nullptr},
};

constexpr std::size_t RowsOf(DayKind kind) {
    std::size_t rows = 0;
    for (const SplitRule& rule : kSplitTable)
        rows += rule.kind == kind ? 1 : 0;
    return rows;
}

constexpr bool IsBaseKind(DayKind kind) {
    return kind >= kMonday && kind <= kSunday;
}

// Each partly-major kind has one row in the split table, with the measure the base kind's
// classes give up; and no day sets more fields than a report holds.
constexpr bool PartlyMajorKindsAgreeWithTheTable() {
    std::size_t mostBaseRows = 0;
    for (DayKind base = kMonday; base <= kSunday; ++base)
        mostBaseRows = std::max(mostBaseRows, RowsOf(base));
    for (const PartlyMajorHoliday& partly : kPartlyMajorHolidays) {
        if (RowsOf(partly.kind) != 1 || mostBaseRows + 1 > SplitReport::kCapacity)
            return false;
        for (const SplitRule& rule : kSplitTable)
            if (rule.kind == partly.kind && rule.measure != partly.majorPart)
                return false;
    }
    for (DayKind kind = kMonday; kind <= kDayAfterMajorHoliday; ++kind)
        if (RowsOf(kind) > SplitReport::kCapacity)
            return false;
    return true;
}
static_assert(PartlyMajorKindsAgreeWithTheTable());

const PartlyMajorHoliday* PartlyMajorHolidayOf(DayKind kind) {
    for (const PartlyMajorHoliday& partly : kPartlyMajorHolidays)
        if (partly.kind == kind)
            return &partly;
    return nullptr;
}

// Indexed by SupplementField.
constexpr std::array<std::uint32_t store::DayRecord::*, 4> kFieldMembers{
    &store::DayRecord::ObWeekday,
    &store::DayRecord::ObNight,
    &store::DayRecord::ObWeekend,
    &store::DayRecord::ObMajorHoliday,
};

std::uint32_t store::DayRecord::*MemberOf(SupplementField field) {
    return kFieldMembers.at(static_cast<std::size_t>(field));
}

} // namespace

std::int32_t WorkingTime(const store::DayRecord& day) {
    return WorkingTime(ReadShift(day));
}

std::int32_t CountedWorkingTime(const store::DayRecord& day) {
    return NonNegative(WorkingTime(day));
}

SplitReport SplitDaySupplements(const DayKinds& kinds, store::DayRecord& day,
                                const SplitLimits& limits) {
    // Every value is computed before the first one is stored, so an error (a damaged stored
    // time, an overflowing working time) leaves the entry as it was.
    const Shift shift = ReadShift(day);
    SplitReport report;
    std::array<std::uint32_t, SplitReport::kCapacity> seconds{};
    const auto computeRows = [&](DayKind kind, const Counted& counted) {
        for (const SplitRule& rule : kSplitTable) {
            if (rule.kind != kind)
                continue;
            seconds.at(report.count) = platform::ToUnsigned(rule.measure(counted, limits));
            report.fields.at(report.count) = rule.field;
            ++report.count;
        }
    };
    const Counted wholeClock{shift};
    const PartlyMajorHoliday* partly = PartlyMajorHolidayOf(kinds.kind);
    if (partly != nullptr && IsBaseKind(kinds.baseKind))
        computeRows(kinds.baseKind,
                    Counted{shift, partly->from != nullptr ? limits.*partly->from : kOpenStart,
                            partly->until != nullptr ? limits.*partly->until : kOpenEnd,
                            partly->majorPart(wholeClock, limits)});
    computeRows(kinds.kind, wholeClock);
    for (std::size_t i = 0; i < report.count; ++i)
        day.*MemberOf(report.fields[i]) = seconds[i];
    return report;
}

std::uint32_t SupplementSeconds(const store::DayRecord& day, SupplementField field) {
    return day.*MemberOf(field);
}

SplitReport SplitDayOf(std::int32_t year, std::int32_t month, std::int32_t day,
                       store::DayRecord& entry, const SplitLimits& limits) {
    return SplitDaySupplements(DayKindsOf(year, month, day), entry, limits);
}

} // namespace rules
