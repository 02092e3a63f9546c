#pragma once
// Person records for the summary and report tests: all zero, then a month and a few days.

#include "platform/codepage.h"
#include "rules/supplements.h"
#include "store/persondata.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace testrecord {

constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// Half a megabyte: on the heap, zeroed like a record the program creates.
inline std::unique_ptr<store::PersonRecord> Month(std::uint32_t year, std::uint32_t month) {
    auto record = std::make_unique<store::PersonRecord>();
    record->Year = year;
    record->Month = month;
    return record;
}

inline store::DayRecord& Day(store::PersonRecord& record, int day) {
    return store::DayEntry(record, static_cast<int>(record.Year), static_cast<int>(record.Month),
                           day);
}

inline void SetShift(store::PersonRecord& record, int day, std::uint32_t start, std::uint32_t end,
                     std::uint32_t breakTime) {
    store::DayRecord& entry = Day(record, day);
    entry.StartTime = start;
    entry.EndTime = end;
    entry.BreakTime = breakTime;
}

// A shift on any date of the record, split into supplements as the window splits a typed one.
inline void SetSplitShift(store::PersonRecord& record, int year, int month, int day,
                          std::uint32_t start, std::uint32_t end, std::uint32_t breakTime) {
    store::DayRecord& entry = store::DayEntry(record, year, month, day);
    entry.StartTime = start;
    entry.EndTime = end;
    entry.BreakTime = breakTime;
    rules::SplitDayOf(year, month, day, entry, rules::kBuiltInLimits);
}

// The rates the summary and year tests price with: wage 152.40, supplements 21.50 (weekday
// evening), 43.20 (night), 60.10 (weekend) and 120.70 (major holiday) kronor an hour.
inline void SetSampleRates(store::PersonRecord& record) {
    record.HourlyWage = store::Extended80::From(152.40L);
    record.ObWeekdayRate = store::Extended80::From(21.50L);
    record.ObNightRate = store::Extended80::From(43.20L);
    record.ObWeekendRate = store::Extended80::From(60.10L);
    record.ObMajorHolidayRate = store::Extended80::From(120.70L);
}

template <std::size_t N> void SetText(store::ShortString<N>& field, const QString& text) {
    field.Assign(platform::ToAnsi(text, N));
}

} // namespace testrecord
