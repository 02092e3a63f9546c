#pragma once
// The clock the time sheet keeps: Sweden's (Europe/Stockholm, from the system's zone data).
//
// A worker's shift ends at a time on the clock. The nights the clock is changed, a shift from
// 22:00 to 06:00 lasts 7 hours into summer time and 9 hours out of it; the sheet stores the
// start as scheduled and the end as the start plus the hours that really passed (22:00-29:00,
// 22:00-31:00), so pay and supplements count the hours worked. Every reader of a schedule and
// the window's offer of a next-morning end go through these functions, so a calendar file, a
// CSV file and a night typed into the grid store the same night alike.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>

namespace rules {

const QTimeZone& SwedishZone();

// An instant as the Swedish clock shows it.
QDateTime SwedishTime(qint64 epoch);

// The Swedish clock reading of an instant, as seconds counted as if the clock never changed
// (its date and time read as UTC): two readings subtract to the clock's own difference.
qint64 ClockReading(qint64 epoch);
// The instant at which the Swedish clock shows `reading` (Qt's choice for a reading the
// clock skips or shows twice).
qint64 InstantOfReading(qint64 reading);

// The instant the Swedish clock shows `seconds` after midnight of `date` (past 86400: the
// following days).
qint64 InstantOfClock(const QDate& date, std::int32_t seconds);

// The end as the sheet stores it for a shift that starts `start` seconds after midnight of
// `date` and ends when the clock shows `clockEnd` seconds after that midnight (past 86400 for
// the next morning): the start plus the seconds that really pass.
std::int32_t WorkedEnd(const QDate& date, std::int32_t start, std::int32_t clockEnd);

// What the user should know of a shift across a clock change ("klockan ställdes fram under
// passet: 07.00 timmar arbetade, sluttiden skrivs 05:00 (klockan visade 06:00)"), or empty
// when the clock did not change during it.
QString ClockChangeRemark(qint64 startEpoch, qint64 duration, std::int32_t end);

// The same for a day of the sheet: a shift stored as `start` to `end` on `date`.
QString ClockChangeRemark(const QDate& date, std::int32_t start, std::int32_t end);

} // namespace rules
