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

// A person's years: 2018 to 2099. The first 13 years (one record, pel_vikN.dat) are the
// earlier Windows version's; each further span of 13 years is one more record of the same
// layout, an era (store/personbook.h). The last year is 2099 because the calendar's month
// lengths count every fourth year a leap year, which is right up to 2099 and wrong for 2100.
inline constexpr int kFirstYear = 2018;
inline constexpr int kLastYear = 2099;
inline constexpr int kYearCount = 13; // years one record holds
inline constexpr int kEraCount = (kLastYear - kFirstYear) / kYearCount + 1;
inline constexpr int kMonthCount = 12;

// The era (0 for 2018..2030, 1 for 2031..2043, ...) of a year of kFirstYear..kLastYear, and
// the first and last year of an era 0..kEraCount - 1.
constexpr int EraOf(int year) {
    return (year - kFirstYear) / kYearCount;
}
constexpr int EraFirstYear(int era) {
    return kFirstYear + era * kYearCount;
}
constexpr int EraLastYear(int era) {
    return EraFirstYear(era) + kYearCount - 1 < kLastYear ? EraFirstYear(era) + kYearCount - 1
                                                          : kLastYear;
}
inline constexpr int kDaysPerMonth = 31; // every month has 31 entries, used or not

struct DayRecord {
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

struct PersonRecord {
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
    DayRecord Days[kYearCount][kMonthCount][kDaysPerMonth];
    std::uint8_t Gap503268[4];
};

inline constexpr std::size_t kDayEntrySize = 104;
inline constexpr std::size_t kPersonDataSize = 503'272;

static_assert(std::is_standard_layout_v<DayRecord> && std::is_trivially_copyable_v<DayRecord>);
static_assert(std::is_standard_layout_v<PersonRecord> &&
              std::is_trivially_copyable_v<PersonRecord>);
static_assert(sizeof(DayRecord) == kDayEntrySize);
static_assert(offsetof(DayRecord, StartTime) == 0);
static_assert(offsetof(DayRecord, EndTime) == 4);
static_assert(offsetof(DayRecord, BreakTime) == 8);
static_assert(offsetof(DayRecord, OvertimeSingle) == 12);
static_assert(offsetof(DayRecord, OvertimeQualified) == 16);
static_assert(offsetof(DayRecord, ObWeekday) == 20);
static_assert(offsetof(DayRecord, ObNight) == 24);
static_assert(offsetof(DayRecord, ObWeekend) == 28);
static_assert(offsetof(DayRecord, ObMajorHoliday) == 32);
static_assert(offsetof(DayRecord, Note) == 36 && sizeof(DayRecord::Note) == 65);
static_assert(offsetof(DayRecord, Gap101) == 101);

static_assert(sizeof(PersonRecord) == kPersonDataSize);
static_assert(offsetof(PersonRecord, Year) == 0);
static_assert(offsetof(PersonRecord, Month) == 4);
static_assert(offsetof(PersonRecord, HourlyWage) == 8);
static_assert(offsetof(PersonRecord, Gap18) == 18);
static_assert(offsetof(PersonRecord, ObWeekdayRate) == 24);
static_assert(offsetof(PersonRecord, Gap34) == 34);
static_assert(offsetof(PersonRecord, ObNightRate) == 40);
static_assert(offsetof(PersonRecord, Gap50) == 50);
static_assert(offsetof(PersonRecord, ObWeekendRate) == 56);
static_assert(offsetof(PersonRecord, Gap66) == 66);
static_assert(offsetof(PersonRecord, ObMajorHolidayRate) == 72);
static_assert(offsetof(PersonRecord, Name) == 82 && sizeof(PersonRecord::Name) == 80);
static_assert(offsetof(PersonRecord, PersonalNumber) == 162);
static_assert(offsetof(PersonRecord, Area) == 242);
static_assert(offsetof(PersonRecord, TaxPercent) == 322);
static_assert(offsetof(PersonRecord, Gap323) == 323);
static_assert(offsetof(PersonRecord, Days) == 324 && sizeof(PersonRecord::Days) == 502'944);
static_assert(offsetof(PersonRecord, Gap503268) == 503'268);

// The person's settings: the rates, the three texts and the tax, with the gaps between them,
// from HourlyWage to the day entries. A new file takes them from the person's newest one, and
// an edit of them reaches every later file.
inline constexpr std::size_t kSettingsFirst = offsetof(PersonRecord, HourlyWage);
inline constexpr std::size_t kSettingsEnd = offsetof(PersonRecord, Days);

// The day entry of (year, month, day) in the record of the year's era, at byte 324 +
// (year - first year of the era) * 38,688 + (month - 1) * 3,224 + (day - 1) * 104. The index
// tests come first: a year outside 2018..2099, a month outside 1..12 or a day outside 1..31
// raises RangeError and touches nothing, and so does a year of another era than the one the
// record's own Year lies in (the first era when Year is no year of 2018..2099): the record of
// 2018..2030 never answers for 2031.
DayRecord& DayEntry(PersonRecord& record, int year, int month, int day);
const DayRecord& DayEntry(const PersonRecord& record, int year, int month, int day);

// Whether the record holds `year`: the year lies in 2018..2099 and in the era of the record's
// own Year (the first era when Year is no year of 2018..2099), as DayEntry addresses it.
bool HoldsYear(const PersonRecord& record, int year);

// The month on view exists in the record: Year 2018..2099 and Month 1..12. Every operation
// of the window on the record does nothing at all otherwise (a damaged file, or typed text in
// the month selector, leaves Month 0).
bool HasMonthInRange(const PersonRecord& record);

// (year, month) is a month of the book: 2018..2099 and 1..12.
constexpr bool IsMonthInRange(int year, int month) {
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= kMonthCount;
}

} // namespace store
