#include "schedule/icalendar.h"

#include "schedule/calendarbounds.h"
#include "schedule/calendarevents.h"
#include "schedule/calendarzone.h"

#include "rules/swedishclock.h"
#include "store/persondata.h"
#include "timetext/exacttext.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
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

// A fault of the file, with the event or part it is about.
using Fault = BoundFault;

QString Utf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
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

    void AddTimed(const QString& label, const QString& title, qint64 startEpoch, qint64 duration,
                  const QString& eventRemark) {
        const QDateTime start = rules::SwedishTime(startEpoch);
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
        shift.title = title;
        shift.start = start.time().msecsSinceStartOfDay() / 1000;
        shift.end = static_cast<std::int32_t>(shift.start + duration);
        QStringList remarks{eventRemark, rules::ClockChangeRemark(startEpoch, duration, shift.end)};
        remarks.removeAll(QString());
        shift.remark = remarks.join(QStringLiteral("; "));
        schedule_.shifts.push_back(shift);
    }

    // Occurrences of an event outside the record's years that were counted, not walked;
    // `partly` when the file's steps for counting ran out, so there may be more.
    void AddOutside(const QString& label, int count, bool partly) {
        if (count > 0)
            CountOutside(label, count);
        if (count > 0 && partly)
            partly_.insert(label);
    }

    // One line per event for its occurrences outside the record's years.
    void Finish() {
        for (const auto& [label, count] : outside_)
            schedule_.skipped.push_back(
                {QDate(), label,
                 QStringLiteral("%1%2 %3 utanför åren %4–%5: importeras inte")
                     .arg(partly_.contains(label) ? QStringLiteral("minst ") : QString())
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
    void CountOutside(const QString& label, int count = 1) {
        const auto [it, added] = outsideIndex_.try_emplace(label, outside_.size());
        if (added)
            outside_.emplace_back(label, count);
        else
            outside_[it->second].second += count;
    }

    Schedule& schedule_;
    std::vector<std::pair<QString, int>> outside_; // in the order first met
    std::unordered_map<QString, std::size_t> outsideIndex_;
    std::set<QString> partly_; // counts the step budget cut short
};

// The properties the import reads. A line libical could not read (it leaves an X-LIC-ERROR
// in its place, and Thunderbird writes such lines into its exports) is a fault of the file
// only when it is one of these: an empty DESCRIPTION from Google, a Confluence SUBCALENDAR-ID
// or an RFC 9253 LINK changes no shift, and RFC 5545 asks a reader to pass over what it does
// not know.
bool ImportReads(const QString& name) {
    static const QStringList names = {
        QStringLiteral("BEGIN"),      QStringLiteral("END"),      QStringLiteral("DTSTART"),
        QStringLiteral("DTEND"),      QStringLiteral("DURATION"), QStringLiteral("RRULE"),
        QStringLiteral("RDATE"),      QStringLiteral("EXDATE"),   QStringLiteral("RECURRENCE-ID"),
        QStringLiteral("STATUS"),     QStringLiteral("TZID"),     QStringLiteral("TZOFFSETFROM"),
        QStringLiteral("TZOFFSETTO"), QStringLiteral("UID"),      QStringLiteral("METHOD"),
        QStringLiteral("RANGE"),
    };
    return names.contains(name.toUpper());
}

// The property an X-LIC-ERROR text is about: libical's sentences name it ("No value for
// DESCRIPTION property", "Can't parse as RECUR value in RRULE property", "Parse error in
// property name: LINK"), or quote the line it could not place ("... begin tag: DTEND 0700").
// Empty when the text names none.
QString NameInError(const QString& text) {
    static const QRegularExpression named(
        QStringLiteral("\\b(?:for|in) ([A-Za-z0-9-]+) property|property name: ?([A-Za-z0-9-]+)|"
                       "parameter name: ?([A-Za-z0-9-]+)|begin tag: ?([A-Za-z0-9-]+)"));
    const QRegularExpressionMatch match = named.match(text);
    for (int i = 1; i <= 4; ++i) {
        if (!match.captured(i).isEmpty())
            return match.captured(i);
    }
    return QString();
}

// Whether the import reads a component's lines: the calendar, its events and time zones.
// An alarm, a task or a journal entry changes no shift, whatever its lines hold.
bool ImportReads(icalcomponent* component) {
    switch (icalcomponent_isa(component)) {
    case ICAL_VCALENDAR_COMPONENT:
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VTIMEZONE_COMPONENT:
    case ICAL_XSTANDARD_COMPONENT:
    case ICAL_XDAYLIGHT_COMPONENT:
        return true;
    default:
        return false;
    }
}

// Every line libical could not read: a fault when the import reads it (or the text names no
// line), else passed over and counted in `unused`. Within a component the import does not
// read, nothing is read.
void CheckParseErrors(icalcomponent* component, const QString& where, int& unused,
                      bool withinRead = true) {
    const bool read = withinRead && ImportReads(component);
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const QString text = Utf8(icalproperty_get_xlicerror(p)).trimmed();
        const QString name = NameInError(text);
        if (!read || (!name.isEmpty() && !ImportReads(name))) {
            ++unused;
            continue;
        }
        throw Fault{where, QStringLiteral("en rad kunde inte tolkas (%1)").arg(QuotedText(text))};
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        CheckParseErrors(c, icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT ? EventLabel(c) : where,
                         unused, read);
}

// The text must begin and end with the calendar's own lines: a file cut off in transfer would
// otherwise read as a shorter schedule, and text that is no calendar never reaches the parser.
bool IsWholeCalendar(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    return !lines.isEmpty() &&
           lines.first().trimmed().toUpper() == QByteArrayLiteral("BEGIN:VCALENDAR") &&
           lines.last().trimmed().toUpper() == QByteArrayLiteral("END:VCALENDAR");
}

// An event that replaces occurrences of its series (RECURRENCE-ID): the one it names, or with
// RANGE=THISANDFUTURE that one and every later one, each moved by the same amount.
struct Override {
    icalcomponent* component = nullptr;
    icalproperty* recurrenceId = nullptr;
    bool thisAndFuture = false;
};

// The occurrences of one series that its overrides name, each looked up once.
class Series {
public:
    Series(const Event& master, const std::vector<Override>& overrides, CalendarZones& zones)
        : allDay_(master.start.IsDate()) {
        for (const Override& o : overrides) {
            const icaltimetype id = icalproperty_get_recurrenceid(o.recurrenceId);
            Id named{&o, DateOf(id), 0, id.is_date || allDay_};
            if (!named.byDate) {
                const QString label = EventLabel(o.component);
                named.instant = zones.ValueOf(o.recurrenceId, id, label).Epoch(label);
            }
            ids_.push_back(named);
        }
    }

    // Whether an override for that occurrence alone names `o`. A date names the occurrence on
    // that day, and so does any date-time for an all-day series, in whatever zone it is
    // written (Outlook writes RECURRENCE-ID;TZID=GMT Standard Time:...T000000 for all-day
    // events); otherwise the instants must meet.
    bool Replaced(const Occurrence& o) const {
        return std::any_of(ids_.begin(), ids_.end(), [&](const Id& id) {
            return !id.override->thisAndFuture &&
                   (id.byDate ? id.date == DateOf(o.wall) : id.instant == o.epoch);
        });
    }

    // The RANGE=THISANDFUTURE override that governs `o`: the last one at or before it.
    const Override* RangeOver(const Occurrence& o) const {
        const Override* found = nullptr;
        qint64 latest = 0;
        for (const Id& id : ids_) {
            if (!id.override->thisAndFuture)
                continue;
            const bool from = id.byDate ? DateOf(o.wall) >= id.date : o.epoch >= id.instant;
            const qint64 at = id.byDate ? id.date.toJulianDay() : id.instant;
            if (from && (found == nullptr || at >= latest)) {
                found = id.override;
                latest = at;
            }
        }
        return found;
    }

    // The instant a timed override names.
    qint64 Instant(const Override* override) const {
        for (const Id& id : ids_) {
            if (id.override == override)
                return id.instant;
        }
        return 0;
    }

private:
    struct Id {
        const Override* override;
        QDate date;
        qint64 instant;
        bool byDate;
    };
    bool allDay_;
    std::vector<Id> ids_;
};

void ReadCalendar(icalcomponent* calendar, Collector& collector, Budget& budget, int& unused) {
    CheckParseErrors(calendar, QStringLiteral("kalendern"), unused);
    CheckZones(calendar);
    CalendarZones zones(calendar);
    const bool calendarCancels = icalcomponent_get_method(calendar) == ICAL_METHOD_CANCEL;

    // The events of one UID: the series itself and the occurrences moved or cancelled.
    std::vector<icalcomponent*> masters;
    QHash<QString, std::vector<Override>> overrides; // by UID
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (id == nullptr) {
            masters.push_back(c);
            continue;
        }
        icalparameter* range = icalproperty_get_first_parameter(id, ICAL_RANGE_PARAMETER);
        overrides[Utf8(icalcomponent_get_uid(c))].push_back(
            {c, id,
             range != nullptr && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE});
    }

    const auto put = [&](const Event& event, const Occurrence& o) {
        const QDate date =
            event.start.IsDate() ? DateOf(o.wall) : rules::SwedishTime(o.epoch).date();
        QStringList remarks{event.remark, o.zoneNote};
        remarks.removeAll(QString());
        if (event.cancelled)
            collector.AddCancelled(event.label, date);
        else if (event.start.IsDate())
            collector.AddAllDay(event.label, date);
        else
            collector.AddTimed(event.label, event.title, o.epoch, o.end - o.epoch,
                               remarks.join(QStringLiteral("; ")));
    };
    const auto single = [&](const Event& event) {
        budget.CountOccurrence(event.label);
        const qint64 epoch = event.start.IsDate() ? 0 : event.start.Epoch(event.label);
        return Occurrence{event.start.wall, epoch, epoch + event.duration,
                          event.start.IsDate() ? QString()
                                               : event.start.zone.NoteFor(event.start.wall)};
    };

    std::set<icalcomponent*> handled; // overrides applied within their series
    for (icalcomponent* c : masters) {
        const Event event = ReadEvent(c, zones, calendarCancels);
        const Exclusions exdates = ExdatesOf(event, zones);
        const std::vector<Override>& own = overrides[Utf8(icalcomponent_get_uid(c))];
        const Series series(event, own, zones);
        int before = 0;
        const std::vector<Occurrence> occurrences =
            IsRecurring(c) ? OccurrencesOf(event, zones, budget, before)
                           : std::vector<Occurrence>{single(event)};
        collector.AddOutside(event.label, before, budget.stepsBefore > kMostOccurrences);
        std::map<const Override*, Event> moving; // the ranges' events, read once each
        for (const Override& o : own) {
            if (o.thisAndFuture) {
                moving.emplace(&o, ReadEvent(o.component, zones, calendarCancels));
                handled.insert(o.component);
            }
        }

        for (const Occurrence& o : occurrences) {
            if (exdates.Contain(o) || series.Replaced(o))
                continue;
            const Override* range = series.RangeOver(o);
            if (range == nullptr) {
                put(event, o);
                continue;
            }
            // Moved as the override moved its own occurrence, and as long as it on the clock.
            const Event& by = moving.at(range);
            if (by.start.IsDate() || event.start.IsDate()) {
                put(by, o);
                continue;
            }
            const qint64 byStart = by.start.Epoch(by.label);
            const qint64 shift =
                rules::ClockReading(byStart) - rules::ClockReading(series.Instant(range));
            const qint64 epoch = rules::InstantOfReading(rules::ClockReading(o.epoch) + shift);
            put(by, Occurrence{o.wall, epoch, EndOf(by, epoch, byStart), o.zoneNote});
        }
    }
    // An occurrence moved or cancelled one by one is an event of its own, at its own time.
    for (const auto& [uid, list] : overrides.asKeyValueRange()) {
        for (const Override& o : list) {
            if (handled.contains(o.component))
                continue;
            const Event event = ReadEvent(o.component, zones, calendarCancels);
            put(event, single(event));
        }
    }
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
    // recursively, the component count bounds the memory the parse takes, and BEGIN and END
    // must pair, as the parser pairs them blindly.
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
    if (!rules::SwedishZone().isValid())
        return Refused(fileName, {},
                       QStringLiteral("systemets tidszonsdata saknar Europe/Stockholm "
                                      "(installera paketet tzdata)"));

    Schedule schedule;
    try {
        Collector collector(schedule);
        Budget budget;
        for (icalcomponent* calendar : calendars)
            ReadCalendar(calendar, collector, budget, schedule.unusedLines);
        collector.Finish();
    } catch (const BoundFault& fault) {
        return Refused(fileName, fault.where, fault.reason);
    }
    KeepOneShiftPerDay(schedule);
    return {std::move(schedule), {}};
}

} // namespace schedule
