#pragma once
// The person record. This struct *is* the data file: 503,272 bytes, little-endian, no
// header, byte-compatible with the files of the earlier Windows version. Every field and gap
// is a member, and every offset is pinned below, so load and save can move the bytes as they
// are and gap bytes of an old file come back unchanged in the next save.

#include "store/extended80.h"
#include "store/shortstring.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace store {

inline constexpr int kFirstYear = 2018;
inline constexpr int kLastYear = 2030;
inline constexpr int kYearCount = kLastYear - kFirstYear + 1;
inline constexpr int kMonthCount = 12;
inline constexpr int kDaysPerMonth = 31; // every month has 31 entries, used or not

struct TDayEntry {
    std::uint32_t StartTime;         // seconds after midnight of the shift's first day
    std::uint32_t EndTime;           // may lie above 86400 for a shift past midnight
    std::uint32_t BreakTime;         // seconds
    std::uint32_t OvertimeSingle;    // seconds
    std::uint32_t OvertimeQualified; // seconds
    std::uint32_t ObWeekday;         // supplement seconds: weekday evening
    std::uint32_t ObNight;           // weekday night
    std::uint32_t ObWeekend;         // weekend
    std::uint32_t ObMajorHoliday;    // major holiday
    ShortString<64> Note;
    std::uint8_t Gap101[3];
};

struct TPersonData {
    std::uint32_t Year;
    std::uint32_t Month;
    Extended80 HourlyWage;
    std::uint8_t Gap18[6];
    Extended80 ObWeekdayRate;
    std::uint8_t Gap34[6];
    Extended80 ObNightRate;
    std::uint8_t Gap50[6];
    Extended80 ObWeekendRate;
    std::uint8_t Gap66[6];
    Extended80 ObMajorHolidayRate;
    ShortString<79> Name;
    ShortString<79> PersonalNumber;
    ShortString<79> Area;
    std::uint8_t TaxPercent;
    std::uint8_t Gap323;
    TDayEntry Days[kYearCount][kMonthCount][kDaysPerMonth];
    std::uint8_t Gap503268[4];
};

inline constexpr std::size_t kDayEntrySize = 104;
inline constexpr std::size_t kPersonDataSize = 503'272;

static_assert(std::is_standard_layout_v<TDayEntry> && std::is_trivially_copyable_v<TDayEntry>);
static_assert(std::is_standard_layout_v<TPersonData> && std::is_trivially_copyable_v<TPersonData>);
static_assert(sizeof(TDayEntry) == kDayEntrySize);
static_assert(offsetof(TDayEntry, StartTime) == 0);
static_assert(offsetof(TDayEntry, EndTime) == 4);
static_assert(offsetof(TDayEntry, BreakTime) == 8);
static_assert(offsetof(TDayEntry, OvertimeSingle) == 12);
static_assert(offsetof(TDayEntry, OvertimeQualified) == 16);
static_assert(offsetof(TDayEntry, ObWeekday) == 20);
static_assert(offsetof(TDayEntry, ObNight) == 24);
static_assert(offsetof(TDayEntry, ObWeekend) == 28);
static_assert(offsetof(TDayEntry, ObMajorHoliday) == 32);
static_assert(offsetof(TDayEntry, Note) == 36 && sizeof(TDayEntry::Note) == 65);
static_assert(offsetof(TDayEntry, Gap101) == 101);

static_assert(sizeof(TPersonData) == kPersonDataSize);
static_assert(offsetof(TPersonData, Year) == 0);
static_assert(offsetof(TPersonData, Month) == 4);
static_assert(offsetof(TPersonData, HourlyWage) == 8);
static_assert(offsetof(TPersonData, Gap18) == 18);
static_assert(offsetof(TPersonData, ObWeekdayRate) == 24);
static_assert(offsetof(TPersonData, Gap34) == 34);
static_assert(offsetof(TPersonData, ObNightRate) == 40);
static_assert(offsetof(TPersonData, Gap50) == 50);
static_assert(offsetof(TPersonData, ObWeekendRate) == 56);
static_assert(offsetof(TPersonData, Gap66) == 66);
static_assert(offsetof(TPersonData, ObMajorHolidayRate) == 72);
static_assert(offsetof(TPersonData, Name) == 82 && sizeof(TPersonData::Name) == 80);
static_assert(offsetof(TPersonData, PersonalNumber) == 162);
static_assert(offsetof(TPersonData, Area) == 242);
static_assert(offsetof(TPersonData, TaxPercent) == 322);
static_assert(offsetof(TPersonData, Gap323) == 323);
static_assert(offsetof(TPersonData, Days) == 324 && sizeof(TPersonData::Days) == 502'944);
static_assert(offsetof(TPersonData, Gap503268) == 503'268);

// The day entry of (year, month, day), at byte 324 + (year - 2018) * 38,688 +
// (month - 1) * 3,224 + (day - 1) * 104. The index tests come first: a year outside
// 2018..2030, a month outside 1..12 or a day outside 1..31 raises RangeError and touches
// nothing.
TDayEntry& DayEntry(TPersonData& record, int year, int month, int day);
const TDayEntry& DayEntry(const TPersonData& record, int year, int month, int day);

// The month on view exists in the record: Year 2018..2030 and Month 1..12. Every operation
// of the window on the record does nothing at all otherwise (a damaged file, or typed text in
// the month selector, leaves Month 0).
bool HasMonthInRange(const TPersonData& record);

// The one record of the process: the person on view.
TPersonData& PersonRecord();

} // namespace store
