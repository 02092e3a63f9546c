/*
 * Turns the date and date-time values of an iCalendar file into seconds since 1970. A Zone is one
 * of three kinds: UTC, a system QTimeZone (which also serves floating times, read on Sweden's
 * clock), or one of the file's VTIMEZONEs with an optional system fallback for the years its rules
 * do not cover. CalendarZones picks a property's zone and caches, once per VTIMEZONE, the years it
 * covers, and once per TZID, the system zone that name finds. TimeValue::Epoch turns a time that
 * does not exist into a BoundFault naming the place.
 */
#include "schedule/calendarzone.h"

#include "schedule/schedule.h"

#include "rules/swedishclock.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace schedule {

namespace {

QString Utf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

QDate DateOf(const icaltimetype& t) {
    return QDate(t.year, t.month, t.day);
}

} // namespace

std::optional<QTimeZone> SystemZoneNamed(const QByteArray& tzid) {
    const auto valid = [](const QByteArray& name) -> std::optional<QTimeZone> {
        if (name.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(name))
            return std::nullopt;
        return QTimeZone(name);
    };
    if (std::optional<QTimeZone> zone = valid(tzid))
        return zone;
    // An id that is no Windows name maps to an empty name, which valid() rejects, so the search
    // goes on.
    if (std::optional<QTimeZone> zone = valid(QTimeZone::windowsIdToDefaultIanaId(tzid)))
        return zone;
    // "/freeassociation.sourceforge.net/Europe/Berlin", "/mozilla.org/20050126_1/Europe/Berlin":
    // the longest tail that is a zone.
    if (tzid.startsWith('/')) {
        // "/mozilla.org/20050126_1/Europe/Berlin" splits into mozilla.org, 20050126_1, Europe,
        // Berlin. Starting at i = 1 skips the first part alone, and the tails are tried longest
        // first: "20050126_1/Europe/Berlin" fails, then "Europe/Berlin" is found.
        const QList<QByteArray> parts = tzid.mid(1).split('/');
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (std::optional<QTimeZone> zone = valid(parts.mid(i).join('/')))
                return zone;
        }
    }
    return std::nullopt;
}

Zone Zone::Utc() {
    return Zone(Kind::Utc, nullptr, {});
}

Zone Zone::Floating() {
    return Zone(Kind::System, nullptr, rules::SwedishZone());
}

Zone Zone::OfSystem(const QTimeZone& zone) {
    return Zone(Kind::System, nullptr, zone);
}

Zone Zone::OfCalendar(icaltimezone* zone, const QString& name, int firstYear, int lastYear,
                      const QTimeZone& fallback) {
    Zone made(Kind::Calendar, zone, fallback);
    made.name_ = name;
    made.firstYear_ = firstYear;
    made.lastYear_ = lastYear;
    return made;
}

bool Zone::Outside(const icaltimetype& t) const {
    // Without a valid fallback the VTIMEZONE is used for every year, covered or not.
    return kind_ == Kind::Calendar && system_.isValid() &&
           (t.year < firstYear_ || t.year > lastYear_);
}

std::optional<qint64> Zone::ToEpoch(icaltimetype t) const {
    const QDate date = DateOf(t);
    // A date value counts from midnight of its day.
    const QTime time(t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute, t.is_date ? 0 : t.second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    switch (kind_) {
    case Kind::Utc:
        return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
    case Kind::System:
        return QDateTime(date, time, system_).toSecsSinceEpoch();
    case Kind::Calendar:
        // Outside the covered years the fallback system zone reads the same wall time.
        if (Outside(t))
            return QDateTime(date, time, system_).toSecsSinceEpoch();
        // Cleared on this copy only, so that libical reads it as a date-time in calendar_ alone.
        t.is_date = 0;
        t.zone = nullptr;
        return static_cast<qint64>(icaltime_as_timet_with_zone(t, calendar_));
    }
    return std::nullopt;
}

QString Zone::NoteFor(const icaltimetype& t) const {
    // An empty note means the file's own zone, or no calendar zone at all, was used.
    if (!Outside(t))
        return QString();
    return QStringLiteral("tidszonen \"%1\" i filen har inga regler för %2: systemets tidszon "
                          "%3 används")
        .arg(QuotedText(name_))
        .arg(t.year)
        .arg(QString::fromUtf8(system_.id()));
}

qint64 TimeValue::Epoch(const QString& where) const {
    const std::optional<qint64> epoch = zone.ToEpoch(wall);
    if (!epoch)
        throw BoundFault{
            where, QStringLiteral("tiden %1 finns inte").arg(Utf8(icaltime_as_ical_string(wall)))};
    return *epoch;
}

// The years a VTIMEZONE's rules cover: from its first observance to the last change it lists,
// or without end when a rule repeats without end or the zone keeps one offset throughout.
CalendarZones::Years CalendarZones::Covered(icaltimezone* zone) {
    if (const auto it = covered_.find(zone); it != covered_.end())
        return it->second;
    // Starts inverted so that the first observance's year sets both ends.
    Years years{INT_MAX, INT_MIN};
    bool endless = false;
    int observances = 0;
    bool changes = false;
    icalcomponent* component = icaltimezone_get_component(zone);
    for (icalcomponent* part = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         part != nullptr; part = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        ++observances;
        // Each observance's own start year widens the range, whatever its rules say.
        const int start = icalcomponent_get_dtstart(part).year;
        years.first = std::min(years.first, start);
        years.last = std::max(years.last, start);
        for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_ANY_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(part, ICAL_ANY_PROPERTY)) {
            if (icalproperty_isa(p) == ICAL_RRULE_PROPERTY) {
                changes = true;
                const icalrecurrencetype rule = icalproperty_get_rrule(p);
                if (!icaltime_is_null_time(rule.until))
                    years.last = std::max(years.last, rule.until.year);
                else if (rule.count > 0)
                    years.last = std::max(years.last, start + rule.count - 1);
                else
                    endless = true;
            } else if (icalproperty_isa(p) == ICAL_RDATE_PROPERTY) {
                changes = true;
                const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
                const icaltimetype t =
                    icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
                years.last = std::max(years.last, t.year);
            }
        }
    }
    // A VTIMEZONE with no observances is read as covering every year, and a single observance with
    // no RRULE or RDATE as one fixed offset with no end.
    if (observances == 0)
        years = {INT_MIN, INT_MAX};
    else if (endless || (observances == 1 && !changes))
        years.last = INT_MAX;
    // Cached per zone pointer, so each VTIMEZONE is walked once however many properties name it.
    covered_.emplace(zone, years);
    return years;
}

const std::optional<QTimeZone>& CalendarZones::SystemZone(const QByteArray& tzid) {
    auto it = system_.find(tzid);
    if (it == system_.end())
        it = system_.emplace(tzid, SystemZoneNamed(tzid)).first;
    return it->second;
}

Zone CalendarZones::Of(icalproperty* property, const icaltimetype& value, const QString& where) {
    // A value in UTC ignores any TZID parameter on the property.
    if (icaltime_is_utc(value))
        return Zone::Utc();
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (parameter == nullptr)
        return Zone::Floating();
    const char* tzid = icalparameter_get_tzid(parameter);
    const QByteArray name(tzid != nullptr ? tzid : "");
    // Looked up before the file's zone is checked, because a file's VTIMEZONE takes the system
    // zone of the same name as its fallback.
    const std::optional<QTimeZone>& system = SystemZone(name);
    if (icaltimezone* zone = icalcomponent_get_timezone(calendar_, tzid)) {
        const Years years = Covered(zone);
        return Zone::OfCalendar(zone, QString::fromUtf8(name), years.first, years.last,
                                system.value_or(QTimeZone()));
    }
    if (system)
        return Zone::OfSystem(*system);
    // Reached only when the TZID is in neither the file nor the system's zone data.
    throw BoundFault{where, QStringLiteral("tidszonen \"%1\" finns varken i filen (VTIMEZONE) "
                                           "eller bland systemets tidszoner")
                                .arg(QuotedText(QString::fromUtf8(name)))};
}

} // namespace schedule
