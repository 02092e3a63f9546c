#pragma once
// The one table of a day's columns, in the month grid's order: what each holds and the name a
// sentence gives it. The window's grid (with its headers), its messages and the command line's
// messages about damaged values all read it here.

#include "store/persondata.h"

#include <array>
#include <cstdint>
#include <limits>

namespace rules {

enum class DayColumnKind {
    DayLabel,    // the date, never stored
    Clock,       // a stored clock time
    WorkingTime, // end - start - break, computed, never stored
    Hours,       // stored decimal hours (overtime), typed
    Supplement,  // stored decimal hours computed by the split, never typed
    Note,
};

struct DayColumn {
    const char* name; // as a sentence names the column, UTF-8
    DayColumnKind kind;
    std::uint32_t store::DayRecord::*field; // the stored time; nullptr for the others
};

inline constexpr int kDayColumnCount = 12;

inline constexpr std::array<DayColumn, kDayColumnCount> kDayColumns = {{
    {"dag", DayColumnKind::DayLabel, nullptr},
    {"starttid", DayColumnKind::Clock, &store::DayRecord::StartTime},
    {"sluttid", DayColumnKind::Clock, &store::DayRecord::EndTime},
    {"rast", DayColumnKind::Clock, &store::DayRecord::BreakTime},
    {"timtid", DayColumnKind::WorkingTime, nullptr},
    {"ötenkel", DayColumnKind::Hours, &store::DayRecord::OvertimeSingle},
    {"ötkval", DayColumnKind::Hours, &store::DayRecord::OvertimeQualified},
    {"obvard", DayColumnKind::Supplement, &store::DayRecord::ObWeekday},
    {"obvanatt", DayColumnKind::Supplement, &store::DayRecord::ObNight},
    {"obhelg", DayColumnKind::Supplement, &store::DayRecord::ObWeekend},
    {"obsthelg", DayColumnKind::Supplement, &store::DayRecord::ObMajorHoliday},
    {"övrig info", DayColumnKind::Note, nullptr},
}};

// Whether a stored time can be one: the record holds unsigned values, and every computation
// treats them as signed ones, so 2^31 seconds and more come only from a damaged file.
constexpr bool StoredTimeFits(std::uint32_t stored) {
    return stored <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
}

} // namespace rules
