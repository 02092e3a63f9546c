#include "schedule/calendarevents.h"

#include "schedule/schedule.h"

#include "rules/swedishclock.h"
#include "store/persondata.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <memory>

namespace schedule {

namespace {

using Fault = BoundFault;

QString Utf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

QString Summary(icalcomponent* event) {
    return QuotedText(Utf8(icalcomponent_get_summary(event)).simplified());
}

// The seconds of a DURATION value, counted wide: a value beyond any shift must read as long,
// not wrap round to a negative length.
qint64 SecondsOf(const icaldurationtype& d) {
    const qint64 seconds = (qint64{d.weeks} * 7 + d.days) * 86'400 + qint64{d.hours} * 3600 +
                           qint64{d.minutes} * 60 + d.seconds;
    return d.is_neg ? -seconds : seconds;
}

// The end of a rule: UNTIL compared as an instant, so a UTC limit meets a start given in a
// time zone at the same moment (UNTIL of a date value: the whole of that day).
struct Until {
    std::optional<qint64> instant;
    std::optional<QDate> lastDate;

    bool Passed(const Occurrence& occurrence) const {
        return (instant && occurrence.epoch > *instant) ||
               (lastDate && DateOf(occurrence.wall) > *lastDate);
    }
};

// The occurrences of a series before the record's first year, which the walk skips: counted,
// so the list says how many were left out, within a budget of steps for the whole file.
int CountBeforeRecord(const icalrecurrencetype& rule, const icaltimetype& first, const Until& until,
                      const Zone& zone, Budget& budget) {
    const std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> iterator(
        icalrecur_iterator_new(rule, first), &icalrecur_iterator_free);
    int count = 0;
    while (iterator) {
        const icaltimetype wall = icalrecur_iterator_next(iterator.get());
        if (icaltime_is_null_time(wall) || wall.year >= store::kFirstYear)
            break;
        const std::optional<qint64> epoch = zone.ToEpoch(wall);
        if (!epoch || until.Passed(Occurrence{wall, *epoch, *epoch, {}}))
            break;
        if (!budget.CountStepBefore())
            break;
        if (icaltime_compare(wall, first) != 0)
            ++count;
    }
    return count;
}

} // namespace

QString EventTitle(icalcomponent* event) {
    const QString summary = Summary(event);
    return summary.isEmpty() ? QStringLiteral("utan rubrik") : summary;
}

QString EventLabel(icalcomponent* event) {
    const QString summary = Summary(event);
    const QString uid = QuotedText(Utf8(icalcomponent_get_uid(event)));
    QString label = summary.isEmpty() ? QStringLiteral("händelsen utan rubrik")
                                      : QStringLiteral("händelsen ”%1”").arg(summary);
    if (!uid.isEmpty())
        label += QStringLiteral(" (UID %1)").arg(uid);
    return label;
}

QDate DateOf(const icaltimetype& t) {
    return QDate(t.year, t.month, t.day);
}

Event ReadEvent(icalcomponent* component, CalendarZones& zones, bool calendarCancels) {
    Event event;
    event.component = component;
    event.label = EventLabel(component);
    event.title = EventTitle(component);
    icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (dtstart == nullptr)
        throw Fault{event.label, QStringLiteral("starttiden (DTSTART) saknas")};
    event.start = zones.ValueOf(dtstart, icalproperty_get_dtstart(dtstart), event.label);
    event.cancelled =
        calendarCancels || icalcomponent_get_status(component) == ICAL_STATUS_CANCELLED;
    if (event.start.IsDate())
        return event; // all-day: no times to look at

    const qint64 startEpoch = event.start.Epoch(event.label);
    if (icalproperty* dtend = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        TimeValue end = zones.ValueOf(dtend, icalproperty_get_dtend(dtend), event.label);
        event.duration = end.Epoch(event.label) - startEpoch;
        if (event.duration < 0 && !end.IsDate() && DateOf(end.wall) == DateOf(event.start.wall)) {
            // "22:00-06:00" written on the shift's first day, as some planning systems do:
            // the end is that clock time the next morning, as the time sheet reads it.
            const QString written = QStringLiteral("%1:%2")
                                        .arg(end.wall.hour, 2, 10, QLatin1Char('0'))
                                        .arg(end.wall.minute, 2, 10, QLatin1Char('0'));
            icaltime_adjust(&end.wall, 1, 0, 0, 0);
            event.duration = end.Epoch(event.label) - startEpoch;
            event.remark = QStringLiteral("sluttiden %1 ligger före starttiden: passet slutar "
                                          "nästa morgon")
                               .arg(written);
        }
    } else if (icalproperty* duration =
                   icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        event.duration = SecondsOf(icalproperty_get_duration(duration));
    } // neither: a date-time event ends where it starts (RFC 5545, 3.6.1)
    if (event.duration < 0)
        throw Fault{event.label, QStringLiteral("sluttiden ligger före starttiden")};
    event.clockLength =
        event.duration > kLongestShift
            ? event.duration
            : rules::ClockReading(startEpoch + event.duration) - rules::ClockReading(startEpoch);
    return event;
}

bool IsRecurring(icalcomponent* component) {
    return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) != nullptr ||
           icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY) != nullptr;
}

qint64 EndOf(const Event& event, qint64 epoch, qint64 firstEpoch) {
    if (epoch == firstEpoch || event.duration > kLongestShift)
        return epoch + event.duration;
    return rules::InstantOfReading(rules::ClockReading(epoch) + event.clockLength);
}

Exclusions ExdatesOf(const Event& event, CalendarZones& zones) {
    Exclusions exclusions;
    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_EXDATE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(event.component, ICAL_EXDATE_PROPERTY))
        exclusions.Add(zones.ValueOf(p, icalproperty_get_exdate(p), event.label), event.label);
    return exclusions;
}

std::vector<Occurrence> OccurrencesOf(const Event& event, CalendarZones& zones, Budget& budget,
                                      int& before) {
    const Zone& zone = event.start.zone;
    icaltimetype first = event.start.wall;
    first.zone = nullptr;
    const qint64 firstEpoch = event.start.Epoch(event.label);
    const auto occurrence = [&](icaltimetype wall) {
        const std::optional<qint64> epoch = zone.ToEpoch(wall);
        if (!epoch)
            throw Fault{event.label, QStringLiteral("en upprepning hamnar på en tid som inte "
                                                    "finns")};
        return Occurrence{wall, *epoch, EndOf(event, *epoch, firstEpoch), zone.NoteFor(wall)};
    };
    std::map<qint64, Occurrence> found; // by instant: one rule and RDATE may name the same
    found.emplace(firstEpoch, occurrence(first));

    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_RRULE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(event.component, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (rule.freq == ICAL_NO_RECURRENCE)
            throw Fault{event.label, QStringLiteral("upprepningsregeln (RRULE) kunde inte tolkas")};
        CheckFrequency(rule, event.label);
        CheckRuleTimes(rule, event.label);
        budget.CountRule(event.label);
        // Only the first start counts for a rule no day of the record's years can meet.
        if (!MayMatchBetween(rule, std::max(DateOf(first), QDate(store::kFirstYear, 1, 1)),
                             QDate(store::kLastYear + 1, 1, 1)))
            continue;
        Until until;
        if (!icaltime_is_null_time(rule.until)) {
            if (rule.until.is_date)
                until.lastDate = DateOf(rule.until);
            else
                until.instant =
                    TimeValue{rule.until, icaltime_is_utc(rule.until) ? Zone::Utc() : zone}.Epoch(
                        event.label);
        }
        // An endless series (no UNTIL, no COUNT) ends with the last year of the data file its
        // first day falls in, as it always ended with 2030 in the first one: a weekly shift
        // would otherwise fill every file to 2099, days nobody planned.
        const bool endless = icaltime_is_null_time(rule.until) && rule.count == 0;
        const int lastYear =
            endless ? store::EraLastYear(store::EraOf(std::max(first.year, store::kFirstYear)))
                    : store::kLastYear;
        // The walk ends with that year: libical looks at UNTIL at every step, so a rule that
        // stops matching no longer walks on to the year 2582. The rule's own UNTIL is
        // compared above as an instant, in its zone.
        rule.until = icaltime_null_time();
        if (rule.count == 0) {
            rule.until.year = lastYear + 1;
            rule.until.month = 1;
            rule.until.day = 2;
        }
        const std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> iterator(
            icalrecur_iterator_new(rule, first), &icalrecur_iterator_free);
        if (!iterator)
            throw Fault{event.label,
                        QStringLiteral("upprepningsregeln (RRULE) %1 följer standarden, men "
                                       "kalenderbiblioteket (libical) kan inte räkna ut den; "
                                       "skriv in de passen för hand")
                            .arg(QuotedText(Utf8(icalrecurrencetype_as_string(&rule))))};
        // The walk starts at the record's first year: a series begun long before would
        // otherwise spend its steps, and the file's budget, on years nobody imports. Those
        // years' occurrences are counted apart, for the list. A rule with COUNT must be
        // counted from its own start, which libical insists on.
        if (first.year < store::kFirstYear && rule.count == 0) {
            before += CountBeforeRecord(rule, first, until, zone, budget);
            icaltimetype windowStart = first;
            windowStart.year = store::kFirstYear;
            windowStart.month = 1;
            windowStart.day = 1;
            icalrecur_iterator_set_start(iterator.get(), windowStart);
        }
        for (;;) {
            const icaltimetype wall = icalrecur_iterator_next(iterator.get());
            if (icaltime_is_null_time(wall) || wall.year > lastYear)
                break;
            budget.CountOccurrence(event.label);
            const Occurrence o = occurrence(wall);
            if (until.Passed(o))
                break;
            found.emplace(o.epoch, o);
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_RDATE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(event.component, ICAL_RDATE_PROPERTY)) {
        budget.CountOccurrence(event.label);
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const bool period = icaltime_is_null_time(rdate.time);
        const icaltimetype wall = period ? rdate.period.start : rdate.time;
        const TimeValue value = zones.ValueOf(p, wall, event.label);
        const qint64 epoch = value.Epoch(event.label);
        // The wall time in the event's own zone, for the date tests of the exclusions.
        const QDateTime local = rules::SwedishTime(epoch);
        icaltimetype shown = wall;
        shown.year = local.date().year();
        shown.month = local.date().month();
        shown.day = local.date().day();
        Occurrence o{shown, epoch, EndOf(event, epoch, firstEpoch), value.zone.NoteFor(wall)};
        // A period names its own end (RFC 5545, 3.8.5.2): "07:00/15:00" or "07:00/PT8H".
        if (period) {
            if (!icaltime_is_null_time(rdate.period.end))
                o.end = TimeValue{rdate.period.end, value.zone}.Epoch(event.label);
            else
                o.end = epoch + SecondsOf(rdate.period.duration);
            if (o.end < epoch)
                throw Fault{event.label, QStringLiteral("en period (RDATE) slutar före sin "
                                                        "början")};
        }
        found.insert_or_assign(epoch, o);
    }
    std::vector<Occurrence> ordered;
    for (const auto& [epoch, o] : found)
        ordered.push_back(o);
    return ordered;
}

} // namespace schedule
