#pragma once
// Records the report tests print: a month with the person's texts, and one filled to the
// brim.

#include "store/persondata.h"
#include "support/testrecord.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace reporttest {

using testrecord::Clock;
using testrecord::Day;

// April 2026 with the person's texts filled in.
inline std::unique_ptr<store::PersonRecord> April() {
    auto record = testrecord::Month(2026, 4);
    testrecord::SetText(record->Name, QStringLiteral("Åsa Berg"));
    testrecord::SetText(record->PersonalNumber, QStringLiteral("19800101-1234"));
    testrecord::SetText(record->Area, QStringLiteral("Avdelning 3"));
    return record;
}

inline store::DayRecord Shift(std::uint32_t start, std::uint32_t end, std::uint32_t breakTime) {
    store::DayRecord day{};
    day.StartTime = start;
    day.EndTime = end;
    day.BreakTime = breakTime;
    return day;
}

// March 2019 filled to the brim: every text at its capacity, every column of every day, and
// sums of three digits.
inline std::unique_ptr<store::PersonRecord> CrowdedMonth() {
    auto record = testrecord::Month(2019, 3);
    testrecord::SetText(record->Name, QStringLiteral("Anna-Karin Beatrice Charlotta Dorotea "
                                                     "Elisabet Fredriksson-Gunnarsdotter Hägg"));
    testrecord::SetText(record->PersonalNumber,
                        QStringLiteral("19800101-1234 (reservnummer 20190301-0000, se bilaga "
                                       "till anställningsavtalet)"));
    testrecord::SetText(record->Area, QStringLiteral("Avdelning 3, Akutmottagningen, "
                                                     "Centralsjukhuset i Östra Götaland, "
                                                     "vårdenhet 12"));
    for (int d = 1; d <= 31; ++d) {
        store::DayRecord& day = Day(*record, d);
        day = Shift(Clock(13, 59), Clock(37, 59), Clock(0, 1));
        day.OvertimeSingle = Clock(22, 22);
        day.OvertimeQualified = Clock(11, 11);
        day.ObWeekday = Clock(4);
        day.ObNight = Clock(8);
        day.ObWeekend = Clock(12, 12);
        day.ObMajorHoliday = Clock(23, 23);
        testrecord::SetText(day.Note, QStringLiteral("Vikarierar för Wilhelmina Västerås-"
                                                     "Östergren på avdelning 7, byte enl."));
    }
    return record;
}

} // namespace reporttest
