#include "rules/supplements.h"

#include "platform/checked.h"

#include <algorithm>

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

// The five measures of a shift. Only the whole day takes the break off: the other four are
// parts of the clock between start and end, and a break has no place on that clock.
std::int32_t NonNegative(std::int32_t seconds) {
    return std::max(0, seconds);
}

std::int32_t EveningPart(const Shift& shift) {
    return NonNegative(platform::CheckedSub(std::min(shift.end, kNightStart),
                                            std::max(shift.start, kEveningStart)));
}
std::int32_t NightPart(const Shift& shift) {
    return NonNegative(platform::CheckedSub(shift.end, std::max(shift.start, kNightStart)));
}
std::int32_t PartAfterEvening(const Shift& shift) {
    return NonNegative(platform::CheckedSub(shift.end, std::max(shift.start, kEveningStart)));
}
std::int32_t MorningPart(const Shift& shift) {
    return NonNegative(platform::CheckedSub(std::min(shift.end, kMorningEnd), shift.start));
}
std::int32_t WholeDay(const Shift& shift) {
    return NonNegative(WorkingTime(shift));
}

using Measure = std::int32_t (*)(const Shift&);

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

constexpr bool EveryKindFitsTheReport() {
    for (DayKind kind = kMonday; kind <= kDayAfterMajorHoliday; ++kind) {
        std::size_t rows = 0;
        for (const SplitRule& rule : kSplitTable)
            rows += rule.kind == kind ? 1 : 0;
        if (rows > SplitReport::kCapacity)
            return false;
    }
    return true;
}
static_assert(EveryKindFitsTheReport());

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

SplitReport SplitDaySupplements(DayKind kind, store::TDayEntry& day) {
    // Every value is computed before the first one is stored, so an error (a damaged stored
    // time, an overflowing working time) leaves the entry as it was.
    const Shift shift = ReadShift(day);
    SplitReport report;
    std::array<std::uint32_t, SplitReport::kCapacity> seconds{};
    for (const SplitRule& rule : kSplitTable) {
        if (rule.kind != kind)
            continue;
        seconds.at(report.count) = platform::ToUnsigned(rule.measure(shift));
        report.fields.at(report.count) = rule.field;
        ++report.count;
    }
    for (std::size_t i = 0; i < report.count; ++i)
        day.*MemberOf(report.fields[i]) = seconds[i];
    return report;
}

std::uint32_t SupplementSeconds(const store::TDayEntry& day, SupplementField field) {
    return day.*MemberOf(field);
}

} // namespace rules
