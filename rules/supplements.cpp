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

Shift ReadShift(const store::TDayEntry& day) {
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

// The five measures of a shift, each clamped at zero.
std::int32_t EveningPart(const Counted& counted) {
    return ClockPart(counted, kEveningStart, kNightStart);
}
std::int32_t NightPart(const Counted& counted) {
    return ClockPart(counted, kNightStart, kOpenEnd);
}
std::int32_t PartAfterEvening(const Counted& counted) {
    return ClockPart(counted, kEveningStart, kOpenEnd);
}
std::int32_t MorningPart(const Counted& counted) {
    return ClockPart(counted, kOpenStart, kMorningEnd);
}
std::int32_t WholeDay(const Counted& counted) {
    return NonNegative(platform::CheckedSub(WorkingTime(counted.shift), counted.taken));
}

using Measure = std::int32_t (*)(const Counted&);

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
    {kMonday, SupplementField::ObWeekend, MorningPart},
    {kTuesday, SupplementField::ObWeekday, EveningPart},
    {kTuesday, SupplementField::ObNight, NightPart},
    {kWednesday, SupplementField::ObWeekday, EveningPart},
    {kWednesday, SupplementField::ObNight, NightPart},
    {kThursday, SupplementField::ObWeekday, EveningPart},
    {kThursday, SupplementField::ObNight, NightPart},
    {kFriday, SupplementField::ObWeekend, PartAfterEvening},
    {kSaturday, SupplementField::ObWeekend, WholeDay},
    {kSunday, SupplementField::ObWeekend, WholeDay},
    {kMajorHolidayEve, SupplementField::ObMajorHoliday, PartAfterEvening},
    {kMajorHoliday, SupplementField::ObMajorHoliday, WholeDay},
    {kDayAfterMajorHoliday, SupplementField::ObMajorHoliday, MorningPart},
};

// The kinds that are major holiday for only part of the clock. Outside those hours the day
// earns what its base kind earns, so an eve or a day after a major holiday never pays less
// than the weekday or public holiday it falls on. `majorPart` is the kind's own measure in
// kSplitTable; `from`/`until` bound the rest of the clock.
struct PartlyMajorHoliday {
    DayKind kind;
    Measure majorPart;
    std::int32_t from;
    std::int32_t until;
};

constexpr PartlyMajorHoliday kPartlyMajorHolidays[] = {
    {kMajorHolidayEve, PartAfterEvening, kOpenStart, kEveningStart},
    {kDayAfterMajorHoliday, MorningPart, kMorningEnd, kOpenEnd},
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
constexpr std::array<std::uint32_t store::TDayEntry::*, 4> kFieldMembers{
    &store::TDayEntry::ObWeekday,
    &store::TDayEntry::ObNight,
    &store::TDayEntry::ObWeekend,
    &store::TDayEntry::ObMajorHoliday,
};

std::uint32_t store::TDayEntry::*MemberOf(SupplementField field) {
    return kFieldMembers.at(static_cast<std::size_t>(field));
}

} // namespace

std::int32_t WorkingTime(const store::TDayEntry& day) {
    return WorkingTime(ReadShift(day));
}

std::int32_t CountedWorkingTime(const store::TDayEntry& day) {
    return NonNegative(WorkingTime(day));
}

SplitReport SplitDaySupplements(const DayKinds& kinds, store::TDayEntry& day) {
    // Every value is computed before the first one is stored, so an error (a damaged stored
    // time, an overflowing working time) leaves the entry as it was.
    const Shift shift = ReadShift(day);
    SplitReport report;
    std::array<std::uint32_t, SplitReport::kCapacity> seconds{};
    const auto computeRows = [&](DayKind kind, const Counted& counted) {
        for (const SplitRule& rule : kSplitTable) {
            if (rule.kind != kind)
                continue;
            seconds.at(report.count) = platform::ToUnsigned(rule.measure(counted));
            report.fields.at(report.count) = rule.field;
            ++report.count;
        }
    };
    const Counted wholeClock{shift};
    const PartlyMajorHoliday* partly = PartlyMajorHolidayOf(kinds.kind);
    if (partly != nullptr && IsBaseKind(kinds.baseKind))
        computeRows(kinds.baseKind,
                    Counted{shift, partly->from, partly->until, partly->majorPart(wholeClock)});
    computeRows(kinds.kind, wholeClock);
    for (std::size_t i = 0; i < report.count; ++i)
        day.*MemberOf(report.fields[i]) = seconds[i];
    return report;
}

std::uint32_t SupplementSeconds(const store::TDayEntry& day, SupplementField field) {
    return day.*MemberOf(field);
}

void SplitDayOf(std::int32_t year, std::int32_t month, std::int32_t day,
                store::TDayEntry& entry) {
    SplitDaySupplements(DayKindsOf(year, month, day), entry);
}

} // namespace rules
