#pragma once
// Shifts from an iCalendar file (RFC 5545), as planning systems and calendar programs export
// them: events with their start and end in a time zone of the file (TZID with its VTIMEZONE),
// in UTC or floating, repeated by RRULE and RDATE, thinned by EXDATE, moved or cancelled one
// by one through RECURRENCE-ID.
//
// Every time becomes the clock of Sweden (Europe/Stockholm, from the system's zone data): the
// day the shift starts, its start as seconds after that midnight, and an end past 24:00 for a
// shift that runs past midnight.
//
// The two nights a year when the clock is changed are recorded as the hours actually worked:
// the start is the clock time of the schedule and the end is the start plus the time that
// really passed. The night shift 22:00-06:00 into summer time is 7 hours long and is recorded
// as 22:00-29:00 (the sheet shows 05:00), the same shift into normal time as 22:00-31:00, 9
// hours. The pay is for the hours worked, and the supplement split measures the same hours;
// the shift carries a remark that says so, for the preview and the command line.

#include "schedule/schedule.h"

#include <QByteArray>
#include <QString>

namespace schedule {

// `fileName` names the file in the messages. Events without a time of day (all-day events:
// leave, a day off) are listed as skipped, as are cancelled events and days outside
// 2018..2099.
ReadResult ReadICalendar(const QByteArray& bytes, const QString& fileName);

} // namespace schedule
