#include "schedule/icalendar.h"

#include "schedule/calendarbounds.h"

#include "store/persondata.h"
#include "timetext/exacttext.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QStringList>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace schedule {

namespace {

const QTimeZone& Swedish() {
    static const QTimeZone zone(QByteArrayLiteral("Europe/Stockholm"));
    return zone;
}

// A fault of the file, with the event or part it is about.
struct Fault {
    QString where;
    QString reason;
};

QString Utf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// `händelsen "Nattpass" (UID 17@plan)`: enough to find the event in the file or the calendar.
QString EventLabel(icalcomponent* event) {
    const QString summary = QuotedText(Utf8(icalcomponent_get_summary(event)).simplified());
    const QString uid = QuotedText(Utf8(icalcomponent_get_uid(event)));
    QString label = summary.isEmpty() ? QStringLiteral("händelsen utan rubrik")
                                      : QStringLiteral("händelsen \"%1\"").arg(summary);
    if (!uid.isEmpty())
        label += QStringLiteral(" (UID %1)").arg(uid);
    return label;
}

QDate DateOf(const icaltimetype& t) {
    return QDate(t.year, t.month, t.day);
}

// How the wall-clock values of one property become instants: UTC ("Z"), a VTIMEZONE of the
// file, a zone of the system's zone data named by a TZID the file does not define, or
// floating, which is the clock of whoever reads it: here Sweden's.
class Zone {
public:
    static Zone Utc() { return Zone(Kind::Utc, nullptr, {}); }
    static Zone Floating() { return Zone(Kind::System, nullptr, Swedish()); }
    static Zone OfCalendar(icaltimezone* zone) { return Zone(Kind::Calendar, zone, {}); }
    static Zone OfSystem(const QTimeZone& zone) { return Zone(Kind::System, nullptr, zone); }

    // Seconds since 1970 of the wall time `t`; nullopt for a time that does not exist as a
    // calendar value (month 13, 25 o'clock).
    std::optional<qint64> ToEpoch(icaltimetype t) const {
        const QDate date = DateOf(t);
        const QTime time(t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
                         t.is_date ? 0 : t.second);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        switch (kind_) {
        case Kind::Utc:
            return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
        case Kind::System:
            return QDateTime(date, time, system_).toSecsSinceEpoch();
        case Kind::Calendar:
            t.is_date = 0;
            t.zone = nullptr;
            return static_cast<qint64>(icaltime_as_timet_with_zone(t, calendar_));
        }
        return std::nullopt;
    }

private:
    enum class Kind { Utc, Calendar, System };
    Zone(Kind kind, icaltimezone* calendar, QTimeZone system)
        : kind_(kind), calendar_(calendar), system_(std::move(system)) {}
    Kind kind_;
    icaltimezone* calendar_;
    QTimeZone system_;
};

// The zone of a date-time property's value.
Zone ZoneOf(icalproperty* property, const icaltimetype& value, icalcomponent* calendar,
            const QString& where) {
    if (icaltime_is_utc(value))
        return Zone::Utc();
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (parameter == nullptr)
        return Zone::Floating();
    const char* tzid = icalparameter_get_tzid(parameter);
    if (icaltimezone* zone = icalcomponent_get_timezone(calendar, tzid))
        return Zone::OfCalendar(zone);
    const QTimeZone system(QByteArray(tzid != nullptr ? tzid : ""));
    if (system.isValid())
        return Zone::OfSystem(system);
    throw Fault{where, QStringLiteral("tidszonen \"%1\" finns varken i filen (VTIMEZONE) eller "
                                      "bland systemets tidszoner")
                           .arg(Utf8(tzid))};
}

// A date or date-time value of one property, with its zone.
struct TimeValue {
    icaltimetype wall;
    Zone zone;

    bool IsDate() const { return wall.is_date != 0; }
    qint64 Epoch(const QString& where) const {
        const std::optional<qint64> epoch = zone.ToEpoch(wall);
        if (!epoch)
            throw Fault{
                where,
                QStringLiteral("tiden %1 finns inte").arg(Utf8(icaltime_as_ical_string(wall)))};
        return *epoch;
    }
};

TimeValue ValueOf(icalproperty* property, icaltimetype wall, icalcomponent* calendar,
                  const QString& where) {
    return {wall, ZoneOf(property, wall, calendar, where)};
}

// One VEVENT: its first start, how long it lasts, and what it says about its recurrences.
struct Event {
    icalcomponent* component = nullptr;
    QString label;
    TimeValue start{icaltime_null_time(), Zone::Utc()};
    qint64 duration = 0; // seconds; the same exact duration for every occurrence
    bool cancelled = false;
    QString remark; // what the import made of the event's times, for every occurrence
};

Event ReadEvent(icalcomponent* component, icalcomponent* calendar, bool calendarCancels) {
    Event event;
    event.component = component;
    event.label = EventLabel(component);
    icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (dtstart == nullptr)
        throw Fault{event.label, QStringLiteral("starttiden (DTSTART) saknas")};
    event.start = ValueOf(dtstart, icalproperty_get_dtstart(dtstart), calendar, event.label);
    event.cancelled =
        calendarCancels || icalcomponent_get_status(component) == ICAL_STATUS_CANCELLED;
    if (event.start.IsDate())
        return event; // all-day: no times to look at

    const qint64 startEpoch = event.start.Epoch(event.label);
    if (icalproperty* dtend = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        TimeValue end = ValueOf(dtend, icalproperty_get_dtend(dtend), calendar, event.label);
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
        event.duration = icaldurationtype_as_int(icalproperty_get_duration(duration));
    } // neither: a date-time event ends where it starts (RFC 5545, 3.6.1)
    if (event.duration < 0)
        throw Fault{event.label, QStringLiteral("sluttiden ligger före starttiden")};
    return event;
}

bool IsRecurring(icalcomponent* component) {
    return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) != nullptr ||
           icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY) != nullptr;
}

// One occurrence of an event: its wall-clock start in the event's zone and the instant.
struct Occurrence {
    icaltimetype wall;
    qint64 epoch = 0;
};

// What removes an occurrence: EXDATE values and the RECURRENCE-IDs of the events that
// replace single occurrences. Date values remove every occurrence on that day.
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

Exclusions ExdatesOf(const Event& event, icalcomponent* calendar) {
    Exclusions exclusions;
    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_EXDATE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(event.component, ICAL_EXDATE_PROPERTY))
        exclusions.Add(ValueOf(p, icalproperty_get_exdate(p), calendar, event.label), event.label);
    return exclusions;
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

// The occurrences of an event up to the end of the record's last year, in order.
std::vector<Occurrence> OccurrencesOf(const Event& event, icalcomponent* calendar, Budget& budget) {
    const Zone& zone = event.start.zone;
    const auto occurrence = [&](icaltimetype wall) {
        const std::optional<qint64> epoch = zone.ToEpoch(wall);
        if (!epoch)
            throw Fault{event.label, QStringLiteral("en upprepning hamnar på en tid som inte "
                                                    "finns")};
        return Occurrence{wall, *epoch};
    };
    std::map<qint64, Occurrence> found; // by instant: one rule and RDATE may name the same
    icaltimetype first = event.start.wall;
    first.zone = nullptr;
    found.emplace(occurrence(first).epoch, occurrence(first));

    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_RRULE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(event.component, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (rule.freq == ICAL_NO_RECURRENCE)
            throw Fault{event.label, QStringLiteral("upprepningsregeln (RRULE) kunde inte tolkas")};
        CheckFrequency(rule, event.label);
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
            throw Fault{event.label, QStringLiteral("upprepningsregeln (RRULE) kunde inte tolkas")};
        // The walk starts at the record's first year: a series begun long before would
        // otherwise spend its steps, and the file's budget, on years nobody imports. A rule
        // with COUNT must be counted from its own start, which libical insists on.
        if (first.year < store::kFirstYear && rule.count == 0) {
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
        const icaltimetype wall =
            icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        const TimeValue value = ValueOf(p, wall, calendar, event.label);
        const qint64 epoch = value.Epoch(event.label);
        // The wall time in the event's own zone, for the date tests of the exclusions.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(epoch, Swedish());
        icaltimetype shown = wall;
        shown.year = local.date().year();
        shown.month = local.date().month();
        shown.day = local.date().day();
        found.emplace(epoch, Occurrence{shown, epoch});
    }
    std::vector<Occurrence> ordered;
    for (const auto& [epoch, o] : found)
        ordered.push_back(o);
    return ordered;
}

// Collects what the events become.
class Collector {
public:
    explicit Collector(Schedule& schedule) : schedule_(schedule) {}

    void AddAllDay(const QString& label, const QDate& date) {
        if (!InRecordYears(date))
            return CountOutside(label);
        schedule_.skipped.push_back(
            {date, label, QStringLiteral("heldagshändelse, inget pass: importeras inte")});
    }

    void AddCancelled(const QString& label, const QDate& date) {
        if (!InRecordYears(date))
            return CountOutside(label);
        schedule_.skipped.push_back({date, label, QStringLiteral("inställd: importeras inte")});
    }

    void AddTimed(const QString& label, qint64 startEpoch, qint64 duration,
                  const QString& eventRemark) {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(startEpoch, Swedish());
        if (!InRecordYears(start.date()))
            return CountOutside(label);
        if (duration == 0) {
            schedule_.skipped.push_back(
                {start.date(), label, QStringLiteral("slutar när den börjar: inget pass")});
            return;
        }
        if (duration > kLongestShift) {
            schedule_.skipped.push_back(
                {start.date(), label,
                 QStringLiteral("längre än ett dygn: tidrapporten rymmer inte passet")});
            return;
        }
        Shift shift;
        shift.date = start.date();
        shift.source = label;
        shift.start = start.time().msecsSinceStartOfDay() / 1000;
        shift.end = static_cast<std::int32_t>(shift.start + duration);
        QStringList remarks{eventRemark, ClockChangeRemark(startEpoch, duration, shift.end)};
        remarks.removeAll(QString());
        shift.remark = remarks.join(QStringLiteral("; "));
        schedule_.shifts.push_back(shift);
    }

    // One line per event for its occurrences outside the record's years.
    void Finish() {
        for (const auto& [label, count] : outside_)
            schedule_.skipped.push_back(
                {QDate(), label,
                 QStringLiteral("%1 %2 utanför åren %3–%4: importeras inte")
                     .arg(count)
                     .arg(count == 1 ? QStringLiteral("dag") : QStringLiteral("dagar"))
                     .arg(store::kFirstYear)
                     .arg(store::kLastYear)});
    }

private:
    static bool InRecordYears(const QDate& date) {
        return date.year() >= store::kFirstYear && date.year() <= store::kLastYear;
    }
    // By label through an index: a file of many events outside the years must not cost a
    // search through all the others for each.
    void CountOutside(const QString& label) {
        const auto [it, added] = outsideIndex_.try_emplace(label, outside_.size());
        if (added)
            outside_.emplace_back(label, 1);
        else
            ++outside_[it->second].second;
    }

    // A shift across a clock change lasts an hour more or less than its clock times say.
    static QString ClockChangeRemark(qint64 startEpoch, qint64 duration, std::int32_t end) {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(startEpoch, Swedish());
        const QDateTime finish = QDateTime::fromSecsSinceEpoch(startEpoch + duration, Swedish());
        const int change = finish.offsetFromUtc() - start.offsetFromUtc();
        if (change == 0)
            return QString();
        const std::int32_t shownEnd = end % 86'400;
        return QStringLiteral("klockan ställdes %1 under passet: %2 timmar arbetade, sluttiden "
                              "skrivs %3 (klockan visade %4)")
            .arg(change > 0 ? QStringLiteral("fram") : QStringLiteral("tillbaka"),
                 timetext::SecondsToExactHoursText(static_cast<std::int32_t>(duration)),
                 timetext::SecondsToExactClockText(shownEnd),
                 finish.time().toString(QStringLiteral("HH:mm")));
    }

    Schedule& schedule_;
    std::vector<std::pair<QString, int>> outside_; // in the order first met
    std::unordered_map<QString, std::size_t> outsideIndex_;
};

// Every property libical could not read, as a fault: a file with a broken line imports
// nothing rather than a guess of what the line meant.
void CheckParseErrors(icalcomponent* component, const QString& where) {
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
        throw Fault{where, QStringLiteral("en rad kunde inte tolkas (%1)")
                               .arg(QuotedText(Utf8(icalproperty_get_xlicerror(p)).trimmed()))};
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        CheckParseErrors(c, icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT ? EventLabel(c) : where);
}

// The text must begin and end with the calendar's own lines: a file cut off in transfer would
// otherwise read as a shorter schedule, and text that is no calendar never reaches the parser.
bool IsWholeCalendar(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    return !lines.isEmpty() &&
           lines.first().trimmed().toUpper() == QByteArrayLiteral("BEGIN:VCALENDAR") &&
           lines.last().trimmed().toUpper() == QByteArrayLiteral("END:VCALENDAR");
}

void ReadCalendar(icalcomponent* calendar, Collector& collector, Budget& budget) {
    CheckParseErrors(calendar, QStringLiteral("kalendern"));
    CheckZones(calendar);
    const bool calendarCancels = icalcomponent_get_method(calendar) == ICAL_METHOD_CANCEL;

    // The events of one UID: the series itself and the occurrences moved or cancelled one by one.
    std::vector<icalcomponent*> masters;
    std::vector<icalcomponent*> moved;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const bool isMove = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        (isMove ? moved : masters).push_back(c);
    }
    QHash<QString, Exclusions> replaced; // by UID
    for (icalcomponent* c : moved) {
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        const QString label = EventLabel(c);
        replaced[Utf8(icalcomponent_get_uid(c))].Add(
            ValueOf(p, icalproperty_get_recurrenceid(p), calendar, label), label);
    }

    const auto addEvent = [&](icalcomponent* component, const Exclusions* exclusions) {
        const Event event = ReadEvent(component, calendar, calendarCancels);
        std::vector<Occurrence> occurrences;
        if (IsRecurring(component) && exclusions != nullptr)
            occurrences = OccurrencesOf(event, calendar, budget);
        else {
            budget.CountOccurrence(event.label);
            occurrences.push_back(
                {event.start.wall, event.start.IsDate() ? 0 : event.start.Epoch(event.label)});
        }
        for (const Occurrence& o : occurrences) {
            if (exclusions != nullptr && exclusions->Contain(o))
                continue;
            const QDate date = event.start.IsDate()
                                   ? DateOf(o.wall)
                                   : QDateTime::fromSecsSinceEpoch(o.epoch, Swedish()).date();
            if (event.cancelled)
                collector.AddCancelled(event.label, date);
            else if (event.start.IsDate())
                collector.AddAllDay(event.label, date);
            else
                collector.AddTimed(event.label, o.epoch, event.duration, event.remark);
        }
    };
    for (icalcomponent* c : masters) {
        Exclusions exclusions = ExdatesOf(ReadEvent(c, calendar, calendarCancels), calendar);
        const auto it = replaced.constFind(Utf8(icalcomponent_get_uid(c)));
        if (it != replaced.cend()) {
            exclusions.instants.insert(it->instants.begin(), it->instants.end());
            exclusions.dates.insert(it->dates.begin(), it->dates.end());
        }
        addEvent(c, &exclusions);
    }
    // A moved occurrence is an event of its own, at its own time (or cancelled).
    for (icalcomponent* c : moved)
        addEvent(c, nullptr);
}

// The time sheet holds one shift a day. The same shift twice (a calendar exported with a
// copy of an event) is one; two different shifts on one day cannot both go in, and neither
// is taken: which one is right is the user's call.
void KeepOneShiftPerDay(Schedule& schedule) {
    std::stable_sort(schedule.shifts.begin(), schedule.shifts.end(),
                     [](const Shift& a, const Shift& b) { return a.date < b.date; });
    std::vector<Shift> kept;
    for (std::size_t i = 0; i < schedule.shifts.size();) {
        std::size_t j = i + 1;
        bool differ = false;
        while (j < schedule.shifts.size() && schedule.shifts[j].date == schedule.shifts[i].date) {
            differ = differ || schedule.shifts[j].start != schedule.shifts[i].start ||
                     schedule.shifts[j].end != schedule.shifts[i].end;
            ++j;
        }
        if (!differ) {
            kept.push_back(schedule.shifts[i]);
        } else {
            for (std::size_t k = i; k < j; ++k)
                schedule.skipped.push_back(
                    {schedule.shifts[k].date, schedule.shifts[k].source,
                     QStringLiteral("flera olika pass samma dag (%1–%2): dagen rymmer ett pass, "
                                    "skriv in den för hand")
                         .arg(timetext::SecondsToExactClockText(schedule.shifts[k].start),
                              timetext::SecondsToExactClockText(schedule.shifts[k].end))});
        }
        i = j;
    }
    schedule.shifts = std::move(kept);
    std::stable_sort(schedule.skipped.begin(), schedule.skipped.end(), ListedBefore);
}

} // namespace

ReadResult ReadICalendar(const QByteArray& file, const QString& fileName) {
    const QByteArray bytes = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    if (bytes.contains('\0'))
        return Refused(fileName, {}, QStringLiteral("filen är ingen textfil"));
    if (!IsWholeCalendar(bytes))
        return Refused(fileName, {},
                       QStringLiteral("filen börjar inte med BEGIN:VCALENDAR och slutar med "
                                      "END:VCALENDAR (avklippt, eller ingen iCalendar-fil)"));
    // Before the parser sees it: the parser's clean-up and the checks below walk the nesting
    // recursively, and the component count bounds the memory the parse takes.
    if (const std::optional<BoundFault> fault = CheckCalendarText(bytes))
        return Refused(fileName, fault->where, fault->reason);
    // The library's default is to abort the process on an error; a bad file is no reason.
    icalerror_set_errors_are_fatal(0);
    const std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> root(
        icalparser_parse_string(bytes.constData()), &icalcomponent_free);
    icalerror_clear_errno();
    if (!root)
        return Refused(fileName, {}, QStringLiteral("ingen iCalendar-kalender hittades"));

    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c != nullptr;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty())
        return Refused(fileName, {}, QStringLiteral("ingen kalender (BEGIN:VCALENDAR) hittades"));
    // Without the zone every time would be converted wrong, and nobody would see it.
    if (!Swedish().isValid())
        return Refused(fileName, {},
                       QStringLiteral("systemets tidszonsdata saknar Europe/Stockholm "
                                      "(installera paketet tzdata)"));

    Schedule schedule;
    try {
        Collector collector(schedule);
        Budget budget;
        for (icalcomponent* calendar : calendars)
            ReadCalendar(calendar, collector, budget);
        collector.Finish();
    } catch (const Fault& fault) {
        return Refused(fileName, fault.where, fault.reason);
    } catch (const BoundFault& fault) {
        return Refused(fileName, fault.where, fault.reason);
    }
    KeepOneShiftPerDay(schedule);
    return {std::move(schedule), {}};
}

} // namespace schedule
