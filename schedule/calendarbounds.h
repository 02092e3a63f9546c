#pragma once
// The limits within which an iCalendar file is read. A schedule comes from elsewhere (a
// planning system, a mail attachment), so its reader must end in bounded time and memory
// whatever the file holds: deep nesting would overflow the stack of any recursive walk (the
// parser's own clean-up recurses), an impossible or second-by-second repetition rule would
// keep the recurrence expansion busy for hours, and a time zone that changes its offset every
// second would fill the memory. Each limit exceeded refuses the whole file with a sentence
// naming the event or zone.
//
// The limits, far above any real schedule of the years the record holds (thirteen years of
// daily shifts are under 5,000 events):
// - file size: schedule::kLargestScheduleFile (schedulefile.h);
// - nesting depth of BEGIN/END: kDeepestNesting, checked on the text before it is parsed;
// - components (BEGIN lines): kMostComponents, checked on the text before it is parsed;
// - repetition: FREQ=DAILY at the finest (HOURLY, MINUTELY and SECONDLY are no work schedule);
//   at most kMostRules repeating events; at most kMostOccurrences occurrences in all; each
//   rule walked only to the end of the record's last year, and not at all when no day of the
//   record's years can meet it (MayMatchBetween); a rule whose BY-parts can give more than
//   kMostZoneDates times a year (BYHOUR=0..23 with BYMINUTE=0..59 is 1,440 a day) is refused
//   before it is walked, as a time sheet holds one shift a day;
// - time zones: offsets within ±14:00 (the widest the world's clocks use); their rules
//   FREQ=YEARLY only, with at most kMostZoneDates change dates per zone, counted from the
//   BY-parts of its rules and its RDATEs before libical expands it;
// - counting a series' occurrences before 2018 (for the list of what is not imported): at
//   most kMostOccurrences steps for the whole file.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

struct icalcomponent_impl;
struct icalrecurrencetype;

namespace schedule {

inline constexpr int kDeepestNesting = 32;
inline constexpr int kMostComponents = 20'000;
inline constexpr int kMostRules = 200;
inline constexpr int kMostOccurrences = 50'000;
inline constexpr int kMostZoneDates = 2'000;
inline constexpr int kWidestZoneOffset = 14 * 3600;

// A limit exceeded: where (the event or zone, or empty for the file as a whole) and why.
struct BoundFault {
    QString where;
    QString reason;
};

// Looks at the text as the parser will see it (folded lines joined) and names the first
// limit it exceeds: nesting deeper than kDeepestNesting or more than kMostComponents
// components. Linear in the size of the text; no recursion.
std::optional<BoundFault> CheckCalendarText(const QByteArray& bytes);

// The functions below throw BoundFault.

// What the whole file may still expand: repeating events and occurrences.
struct Budget {
    int rules = 0;
    int occurrences = 0;
    int stepsBefore = 0;

    void CountRule(const QString& where);
    void CountOccurrence(const QString& where);
    // One step of counting occurrences before the record's years; false once the file's
    // steps for that are spent.
    bool CountStepBefore() { return ++stepsBefore <= kMostOccurrences; }
};

// The most times a year a rule's BY-parts can give (an upper bound, worked out from the
// parts alone, without expanding anything).
qint64 TimesPerYear(const icalrecurrencetype& rule);

// Refuses an event's rule that can give more than kMostZoneDates times a year.
void CheckRuleTimes(const icalrecurrencetype& rule, const QString& where);

// Refuses a rule finer than daily (see the top of this file).
void CheckFrequency(const icalrecurrencetype& rule, const QString& where);

// Whether any day from `first` to `last` meets the rule's day parts (BYMONTH, BYMONTHDAY,
// BYYEARDAY, BYDAY without its ordinal): a necessary condition for an occurrence, tested in
// microseconds. libical walks a rule that can never match (BYMONTHDAY=30 with BYMONTH=2) month
// by month to the year 2582, half a second for each such rule; this test spares it.
bool MayMatchBetween(const icalrecurrencetype& rule, const QDate& first, const QDate& last);

// Refuses a time zone of the calendar whose expansion has no bound (a rule other than
// yearly, more than kMostZoneDates change dates from its rules and RDATEs up to the record's
// last year) or whose offset lies beyond ±14:00, naming the zone.
void CheckZones(icalcomponent_impl* calendar);

} // namespace schedule
