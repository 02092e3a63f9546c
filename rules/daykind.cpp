#include "rules/daykind.h"

#include "platform/checked.h"
#include "timetext/calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rules {

namespace {

// How an entry finds its day in a given year. Holidays that move (Midsummer, All Saints' Day)
// are "the <weekday> among the seven days from <date>", which is right in every year; a rule by
// ISO week number would put Midsummer Eve a week early in years like 2032.
enum class Placement {
    kDate,        // month/day
    kWeekdayFrom, // `weekday` within the seven days from month/day
    kEasterPlus,  // `offset` days after Easter Sunday
};

// `code` raises the day kind; `baseCode` raises the base kind. A public holiday or an eve
// raises both alike; a major-holiday entry leaves the base kind alone (0 raises nothing), so
// the base kind still says what the day earns outside the major holiday's hours.
struct CalendarEntry {
    Placement placement;
    std::int32_t month;
    std::int32_t day;
    DayKind weekday;
    std::int32_t offset;
    DayKind code;
    DayKind baseCode;
};

constexpr DayKind kRaisesNothing = 0;

constexpr DayKind BaseCodeOf(DayKind code) {
    return code <= kPublicHoliday ? code : kRaisesNothing;
}

constexpr CalendarEntry OnDate(std::int32_t month, std::int32_t day, DayKind code) {
    return {Placement::kDate, month, day, 0, 0, code, BaseCodeOf(code)};
}
constexpr CalendarEntry WeekdayFrom(DayKind weekday, std::int32_t month, std::int32_t day,
                                    DayKind code) {
    return {Placement::kWeekdayFrom, month, day, weekday, 0, code, BaseCodeOf(code)};
}
constexpr CalendarEntry EasterPlus(std::int32_t offset, DayKind code, DayKind baseCode) {
    return {Placement::kEasterPlus, 0, 0, 0, offset, code, baseCode};
}
constexpr CalendarEntry EasterPlus(std::int32_t offset, DayKind code) {
    return EasterPlus(offset, code, BaseCodeOf(code));
}

// The whole calendar. Whitsun has no entries: Whit Sunday is a Sunday anyway and Whit Monday
// is a working day in Sweden.
constexpr std::array kCalendar{
    OnDate(1, 1, kMajorHoliday),                          // New Year's Day
    OnDate(1, 2, kDayAfterMajorHoliday),                  // day after New Year's Day
    OnDate(1, 5, kHolidayEve),                            // Twelfth Night
    OnDate(1, 6, kPublicHoliday),                         // Epiphany
    EasterPlus(-3, kMajorHolidayEve),                     // Maundy Thursday
    EasterPlus(-2, kMajorHoliday),                        // Good Friday
    EasterPlus(-1, kMajorHoliday),                        // Holy Saturday
    EasterPlus(0, kMajorHoliday),                         // Easter Day
    EasterPlus(1, kDayAfterMajorHoliday, kPublicHoliday), // Easter Monday, a public holiday
    OnDate(4, 30, kHolidayEve),                           // Walpurgis Night
    OnDate(5, 1, kPublicHoliday),                         // May Day
    EasterPlus(38, kHolidayEve),                          // eve of Ascension Day
    EasterPlus(39, kPublicHoliday),                       // Ascension Day
    OnDate(6, 5, kHolidayEve),                            // eve of the National Day
    OnDate(6, 6, kPublicHoliday),                         // National Day
    WeekdayFrom(kThursday, 6, 18, kMajorHolidayEve),      // day before Midsummer Eve
    WeekdayFrom(kFriday, 6, 19, kMajorHoliday),           // Midsummer Eve
    WeekdayFrom(kSaturday, 6, 20, kMajorHoliday),         // Midsummer Day
    WeekdayFrom(kSunday, 6, 21, kDayAfterMajorHoliday),   // day after Midsummer Day
    WeekdayFrom(kSaturday, 10, 31, kPublicHoliday),       // All Saints' Day
    OnDate(12, 23, kMajorHolidayEve),                     // day before Christmas Eve
    OnDate(12, 24, kMajorHoliday),                        // Christmas Eve
    OnDate(12, 25, kMajorHoliday),                        // Christmas Day
    OnDate(12, 26, kMajorHoliday),                        // Boxing Day
    OnDate(12, 31, kMajorHoliday),                        // New Year's Eve
};

// `date` is valid. An entry whose month/day does not exist in the year matches nothing.
bool Matches(const CalendarEntry& entry, const QDate& date, const QDate& easter) {
    switch (entry.placement) {
    case Placement::kDate:
        return date.month() == entry.month && date.day() == entry.day;
    case Placement::kWeekdayFrom: {
        const QDate first(date.year(), entry.month, entry.day);
        const qint64 after = first.isValid() ? first.daysTo(date) : -1;
        return after >= 0 && after < 7 && date.dayOfWeek() == entry.weekday;
    }
    case Placement::kEasterPlus:
        // daysTo gives 0 for an invalid date, which would look like Easter Day itself.
        return easter.isValid() && easter.daysTo(date) == entry.offset;
    }
    return false;
}

// Raises both kinds by every entry that matches the date; an invalid date matches nothing.
// Every matching entry is applied, so the result does not hang on the order of the table where
// two entries meet (Ascension Day falls on 30 April when Easter is on 22 March).
void RaiseByCalendar(const QDate& date, DayKinds& kinds) {
    if (!date.isValid())
        return;
    const QDate easter = EasterSunday(date.year());
    for (const CalendarEntry& entry : kCalendar) {
        if (!Matches(entry, date, easter))
            continue;
        kinds.kind = std::max(kinds.kind, entry.code);
        kinds.baseKind = std::max(kinds.baseKind, entry.baseCode);
    }
}

// Narrows a date part to the calendar library's 16-bit parameter, as a checked conversion
// would.
std::uint16_t DatePart(std::int32_t value) {
    platform::CheckRange(value, 0, 65535);
    return static_cast<std::uint16_t>(value);
}

} // namespace

QDate EasterSunday(std::int32_t year) {
    if (year < 1583)
        return {};
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher); every intermediate is far inside 32
    // bits for any 32-bit year.
    const std::int32_t a = year % 19;
    const std::int32_t b = year / 100;
    const std::int32_t c = year % 100;
    const std::int32_t d = b / 4;
    const std::int32_t e = b % 4;
    const std::int32_t f = (b + 8) / 25;
    const std::int32_t g = (b - f + 1) / 3;
    const std::int32_t h = (19 * a + b - d - g + 15) % 30;
    const std::int32_t i = c / 4;
    const std::int32_t k = c % 4;
    const std::int32_t l = (32 + 2 * e + 2 * i - h - k) % 7;
    const std::int32_t m = (a + 11 * h + 22 * l) / 451;
    const std::int32_t n = h + l - 7 * m + 114;
    return QDate(year, n / 31, n % 31 + 1);
}

void ApplyHolidayKind(std::int32_t year, std::int32_t month, std::int32_t day, DayKind& kind) {
    DayKinds kinds{kind, kind};
    RaiseByCalendar(QDate(year, month, day), kinds);
    kind = kinds.kind;
}

DayKinds DayKindsOf(std::int32_t year, std::int32_t month, std::int32_t day) {
    const platform::DateTime date =
        timetext::MakeDateTime(DatePart(year), DatePart(month), DatePart(day), 0, 0, 0, 0);
    const DayKind weekday = date.IsoWeekday();
    DayKinds kinds{weekday, weekday};
    RaiseByCalendar(QDate(year, month, day), kinds);
    return kinds;
}

DayKind DayKindOf(std::int32_t year, std::int32_t month, std::int32_t day) {
    return DayKindsOf(year, month, day).kind;
}

} // namespace rules
