#pragma once
// The day kind of a calendar date: its ISO weekday number, raised by the built-in calendar of
// Swedish public holidays, major holidays and their eves. The supplement split reads it (and
// the base kind beside it) to choose the unsocial-hours classes of a shift; the grid reads it
// to colour the day label.

#include <QDate>

#include <cstdint>

namespace rules {

// 1..7 are the ISO weekdays; 8..10 rank above every weekday, so the calendar can raise a day
// to them whatever weekday it falls on. Order matters: a larger kind always wins (see
// ApplyHolidayKind), whether or not it earns more supplement.
using DayKind = std::int32_t;

inline constexpr DayKind kMonday = 1;
inline constexpr DayKind kTuesday = 2;
inline constexpr DayKind kWednesday = 3;
inline constexpr DayKind kThursday = 4;
inline constexpr DayKind kFriday = 5;
inline constexpr DayKind kSaturday = 6;
inline constexpr DayKind kSunday = 7;
inline constexpr DayKind kHolidayEve = kFriday;    // paid like a Friday
inline constexpr DayKind kPublicHoliday = kSunday; // paid like a Sunday, red label
inline constexpr DayKind kMajorHolidayEve = 8;
inline constexpr DayKind kMajorHoliday = 9;
inline constexpr DayKind kDayAfterMajorHoliday = 10;

// What the supplement split needs to know of a date. `kind` is the day kind as the label and
// the major-holiday field go by. `baseKind` is what the day would be without its major-holiday
// entry: the weekday number raised only by public holidays and their eves (Easter Monday
// counts as a public holiday here). A day that is major holiday for only part of the clock
// (kinds 8 and 10) earns its base kind's classes on the rest of it; on every other day the two
// are equal or the base kind is not read.
struct DayKinds {
    DayKind kind;
    DayKind baseKind;

    friend bool operator==(const DayKinds&, const DayKinds&) = default;
};

// Easter Sunday of a Gregorian year (1583 on) by the anonymous Gregorian computus. An invalid
// QDate for years the computus does not cover.
QDate EasterSunday(std::int32_t year);

// Raises `kind` (the date's ISO weekday number on entry) to the code of every calendar entry
// that matches the date, and never lowers it. Every entry is placed by date and weekday, so
// the week number plays no part. A date that does not exist matches nothing; the routine
// cannot fail.
void ApplyHolidayKind(std::int32_t year, std::int32_t month, std::int32_t day, DayKind& kind);

// Both kinds of a date from one pass over the calendar: the weekday of the date, raised by the
// calendar as ApplyHolidayKind raises it, and the base kind beside it. Every path that splits
// a shift classifies its date here. Throws platform::DateError for a date that does not exist
// (day 31 of a 30-day month) and platform::RangeError for a part outside 0..65535.
DayKinds DayKindsOf(std::int32_t year, std::int32_t month, std::int32_t day);

// Whether a day's label is red: a holiday by the day's own date, paid as one beneath any
// major-holiday hours (base kind 7: Sundays, public holidays, Easter Monday, a Sunday after
// Midsummer Day or on 23 December) or a major holiday itself (kind 9).
constexpr bool IsRedDay(DayKinds kinds) {
    return kinds.baseKind == kPublicHoliday || kinds.kind == kMajorHoliday;
}

// The day kind alone, as DayKindsOf gives it; throws as DayKindsOf does.
DayKind DayKindOf(std::int32_t year, std::int32_t month, std::int32_t day);

} // namespace rules
