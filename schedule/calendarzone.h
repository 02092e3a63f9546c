#pragma once
// How the date-time values of an iCalendar file become instants: UTC ("Z"), a VTIMEZONE of
// the file, a zone of the system's zone data named by a TZID the file does not define, or
// floating, which is the clock of whoever reads it: here Sweden's.
//
// Real files name zones in more ways than the standard's examples: Outlook and Exchange write
// Windows names ("W. Europe Standard Time") without a VTIMEZONE, others a globally unique
// TZID whose tail is the zone ("/freeassociation.sourceforge.net/Europe/Berlin"), and some
// write a VTIMEZONE whose rules cover only the years near their events. A name the system does
// not know is looked up as a Windows name and by its tail; an instant outside the years a
// file's VTIMEZONE covers takes the system zone of the same name, where there is one, and
// says so.

#include "schedule/calendarbounds.h"

#include <QString>
#include <QTimeZone>

#include <libical/ical.h>

#include <map>
#include <optional>

namespace schedule {

// The system zone a TZID names: as it stands, as a Windows name, or by the tail of a
// globally unique name; nullopt when none.
std::optional<QTimeZone> SystemZoneNamed(const QByteArray& tzid);

class Zone {
public:
    static Zone Utc();
    static Zone Floating();
    static Zone OfSystem(const QTimeZone& zone);
    // A VTIMEZONE of the file, used within the years [firstYear, lastYear] its rules cover,
    // and `fallback` (when valid) outside them.
    static Zone OfCalendar(icaltimezone* zone, const QString& name, int firstYear, int lastYear,
                           const QTimeZone& fallback);

    // Seconds since 1970 of the wall time `t`; nullopt for a time that does not exist as a
    // calendar value (month 13, 25 o'clock).
    std::optional<qint64> ToEpoch(icaltimetype t) const;
    // What the user should know of a time read with the system zone in place of the file's
    // ("tidszonen \"X\" i filen har inga regler för 2031: systemets tidszon X används"), or
    // empty.
    QString NoteFor(const icaltimetype& t) const;

private:
    enum class Kind { Utc, Calendar, System };
    Zone(Kind kind, icaltimezone* calendar, QTimeZone system)
        : kind_(kind), calendar_(calendar), system_(std::move(system)) {}
    bool Outside(const icaltimetype& t) const;

    Kind kind_;
    icaltimezone* calendar_;
    QTimeZone system_; // the zone itself, or a calendar zone's fallback
    QString name_;
    int firstYear_ = 0;
    int lastYear_ = 0;
};

// A date or date-time value of one property, with its zone.
struct TimeValue {
    icaltimetype wall;
    Zone zone;

    bool IsDate() const { return wall.is_date != 0; }
    // Throws BoundFault naming `where` for a time that does not exist.
    qint64 Epoch(const QString& where) const;
};

// The zones of one calendar, with the years each VTIMEZONE covers worked out once.
class CalendarZones {
public:
    explicit CalendarZones(icalcomponent* calendar) : calendar_(calendar) {}

    // The zone of a date-time property's value; throws BoundFault naming `where` for a TZID
    // that neither the file nor the system defines.
    Zone Of(icalproperty* property, const icaltimetype& value, const QString& where);
    TimeValue ValueOf(icalproperty* property, icaltimetype wall, const QString& where) {
        return {wall, Of(property, wall, where)};
    }

private:
    struct Years {
        int first;
        int last;
    };
    Years Covered(icaltimezone* zone);
    const std::optional<QTimeZone>& SystemZone(const QByteArray& tzid);

    icalcomponent* calendar_;
    std::map<icaltimezone*, Years> covered_;
    std::map<QByteArray, std::optional<QTimeZone>> system_; // by TZID, looked up once
};

} // namespace schedule
