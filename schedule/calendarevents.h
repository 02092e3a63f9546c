#pragma once
// The events of an iCalendar file as the import reads them: a VEVENT's first start and its
// length, and the occurrences its RRULE and RDATE give up to the record's last year, each with
// the instants it starts and ends.
//
// A worker's shift ends at a time on the clock. Every occurrence of a series keeps the
// schedule's clock times, and its hours are the hours actually worked: a weekly night
// 22:00-06:00 is 8 hours on ordinary nights, 7 into summer time and 9 out of it, whichever
// night the series began on. RFC 5545 gives every occurrence the first one's exact duration
// instead (a series begun on the autumn night would make every night 22:00-07:00); that
// would pay hours nobody worked, so this reader departs from it on purpose. The same holds
// for times in a zone, in UTC and floating: the length is measured on the Swedish clock.

#include "schedule/calendarbounds.h"
#include "schedule/calendarzone.h"

#include <QDate>
#include <QString>

#include <libical/ical.h>

#include <set>
#include <vector>

namespace schedule {

// `händelsen "Nattpass" (UID 17@plan)`: enough to find the event in the file or the calendar.
QString EventLabel(icalcomponent* event);
// The event's summary as the user named it ("Nattpass"), or "utan rubrik".
QString EventTitle(icalcomponent* event);

QDate DateOf(const icaltimetype& t);

// One VEVENT: its first start, how long it lasts, and what it says about its recurrences.
struct Event {
    icalcomponent* component = nullptr;
    QString label;
    QString title; // EventTitle
    TimeValue start{icaltime_null_time(), Zone::Utc()};
    qint64 duration = 0; // seconds the first occurrence really lasts
    // How far the Swedish clock moves from the first start to its end: every later occurrence
    // ends when the clock has moved as far from its own start.
    qint64 clockLength = 0;
    bool cancelled = false;
    QString remark; // what the import made of the event's times, for every occurrence
};

// Throws BoundFault naming the event for a start missing or an end before the start.
Event ReadEvent(icalcomponent* component, CalendarZones& zones, bool calendarCancels);

bool IsRecurring(icalcomponent* component);

// One occurrence of an event: its wall-clock start in the event's zone, the instants it
// starts and ends, and what the user should know of its zone.
struct Occurrence {
    icaltimetype wall;
    qint64 epoch = 0;
    qint64 end = 0;
    QString zoneNote;
};

// The end of an occurrence that starts at `epoch`: the first occurrence lasts as the event
// says, every other one until the clock has moved the event's clock length.
qint64 EndOf(const Event& event, qint64 epoch, qint64 firstEpoch);

// What removes an occurrence: EXDATE values. Date values remove every occurrence on that day.
struct Exclusions {
    std::set<qint64> instants;
    std::set<QDate> dates;

    void Add(const TimeValue& value, const QString& where) {
        if (value.IsDate())
            dates.insert(DateOf(value.wall));
        else
            instants.insert(value.Epoch(where));
    }
    bool Contain(const Occurrence& occurrence) const {
        return instants.contains(occurrence.epoch) || dates.contains(DateOf(occurrence.wall));
    }
};

Exclusions ExdatesOf(const Event& event, CalendarZones& zones);

// The occurrences of an event up to the end of the record's last year, in order. A period
// (RDATE;VALUE=PERIOD) ends where it says. `before` grows by the occurrences before the
// record's first year that the walk skipped. Throws BoundFault past a limit of the file.
std::vector<Occurrence> OccurrencesOf(const Event& event, CalendarZones& zones, Budget& budget,
                                      int& before);

} // namespace schedule
