#include "schedule/calendarbounds.h"

#include "schedule/schedule.h"

#include <libical/ical.h>

#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace schedule {

namespace {

// The name of a content line: the text before its first ";" or ":", as the parser takes it.
// The parser pushes a component on every BEGIN and pops one on every END, whatever name
// follows, so the depth it reaches is BEGINs less ENDs.
enum class LineKind { Begin, End, Other };

LineKind KindOf(const QByteArray& name) {
    if (name.compare("BEGIN", Qt::CaseInsensitive) == 0)
        return LineKind::Begin;
    if (name.compare("END", Qt::CaseInsensitive) == 0)
        return LineKind::End;
    return LineKind::Other;
}

QString Utf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

void Budget::CountRule(const QString& where) {
    if (++rules > kMostRules)
        throw BoundFault{
            where,
            QStringLiteral("filen har fler än %1 upprepade händelser (RRULE)").arg(kMostRules)};
}

void Budget::CountOccurrence(const QString& where) {
    if (++occurrences > kMostOccurrences)
        throw BoundFault{where, QStringLiteral("filen ger fler än %1 pass").arg(kMostOccurrences)};
}

// libical walks a rule step by step (second by second for FREQ=SECONDLY) until a step meets
// every BY-part, up to the year 2582: a rule that can never match (BYMONTHDAY=30 in February)
// or a fine frequency would keep it busy for hours inside one call. A work schedule repeats
// daily at the finest, and at that pace the walk ends within milliseconds.
void CheckFrequency(const icalrecurrencetype& rule, const QString& where) {
    const char* pace = nullptr;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        pace = "varje sekund";
        break;
    case ICAL_MINUTELY_RECURRENCE:
        pace = "varje minut";
        break;
    case ICAL_HOURLY_RECURRENCE:
        pace = "varje timme";
        break;
    default:
        return;
    }
    throw BoundFault{where,
                     QStringLiteral("upprepningsregeln (RRULE) upprepar %1: ett arbetsschema "
                                    "upprepas som tätast dagligen")
                         .arg(QString::fromUtf8(pace))};
}

namespace {

// The values of one BY-part, up to its end mark.
template <std::size_t N> std::vector<int> Values(const short (&part)[N]) {
    std::vector<int> values;
    for (std::size_t i = 0; i < N && part[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        values.push_back(part[i]);
    return values;
}

// A day number that counts from the end when negative (-1 is the last day).
bool Names(const std::vector<int>& values, int number, int count) {
    return std::any_of(values.begin(), values.end(),
                       [&](int v) { return v == number || v == number - count - 1; });
}

} // namespace

bool MayMatchBetween(const icalrecurrencetype& rule, const QDate& first, const QDate& last) {
    std::vector<int> months;
    for (const int m : Values(rule.by_month))
        months.push_back(icalrecurrencetype_month_month(static_cast<short>(m)));
    const std::vector<int> monthDays = Values(rule.by_month_day);
    const std::vector<int> yearDays = Values(rule.by_year_day);
    std::vector<int> weekdays; // 1 = Monday, as QDate counts
    for (const int d : Values(rule.by_day)) {
        const int sundayFirst = icalrecurrencetype_day_day_of_week(static_cast<short>(d));
        weekdays.push_back(sundayFirst == 1 ? 7 : sundayFirst - 1);
    }
    if (months.empty() && monthDays.empty() && yearDays.empty() && weekdays.empty())
        return true;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const bool month =
            months.empty() || std::find(months.begin(), months.end(), day.month()) != months.end();
        const bool weekday = weekdays.empty() || std::find(weekdays.begin(), weekdays.end(),
                                                           day.dayOfWeek()) != weekdays.end();
        if (month && weekday &&
            (monthDays.empty() || Names(monthDays, day.day(), day.daysInMonth())) &&
            (yearDays.empty() || Names(yearDays, day.dayOfYear(), day.daysInYear())))
            return true;
    }
    return false;
}

// A zone of the file is expanded by libical into its list of changes up to the years asked
// about: a STANDARD or DAYLIGHT rule other than yearly (one change a second) would make that
// list without end, and an offset beyond the world's widest moves shifts by days unnoticed.
void CheckZones(icalcomponent* calendar) {
    for (icalcomponent* zone =
             icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         zone != nullptr;
         zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const QString where =
            QStringLiteral("tidszonen \"%1\"")
                .arg(QuotedText(Utf8(tzid != nullptr ? icalproperty_get_tzid(tzid) : "")));
        int dates = 0;
        for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             part != nullptr; part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_ANY_PROPERTY);
                 p != nullptr; p = icalcomponent_get_next_property(part, ICAL_ANY_PROPERTY)) {
                int offset = 0;
                switch (icalproperty_isa(p)) {
                case ICAL_TZOFFSETFROM_PROPERTY:
                    offset = icalproperty_get_tzoffsetfrom(p);
                    break;
                case ICAL_TZOFFSETTO_PROPERTY:
                    offset = icalproperty_get_tzoffsetto(p);
                    break;
                case ICAL_RRULE_PROPERTY:
                    if (icalproperty_get_rrule(p).freq != ICAL_YEARLY_RECURRENCE)
                        throw BoundFault{where, QStringLiteral("en tidszon byter tid högst några "
                                                               "gånger om året (FREQ=YEARLY)")};
                    break;
                case ICAL_RDATE_PROPERTY:
                    if (++dates > kMostZoneDates)
                        throw BoundFault{where,
                                         QStringLiteral("fler än %1 datum för tidsbyten (RDATE)")
                                             .arg(kMostZoneDates)};
                    break;
                default:
                    break;
                }
                if (offset < -kWidestZoneOffset || offset > kWidestZoneOffset)
                    throw BoundFault{
                        where, QStringLiteral("förskjutningen %1%2:%3 ligger utanför ±14:00")
                                   .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                   .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                   .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'))};
            }
        }
    }
}

std::optional<BoundFault> CheckCalendarText(const QByteArray& bytes) {
    int depth = 0;
    int components = 0;
    int line = 0;
    int logicalLine = 0; // where the content line being read began
    QByteArray name;     // its name so far (a folded line may split it)
    bool nameDone = true;
    bool inLine = false;

    const auto endLine = [&]() -> std::optional<BoundFault> {
        if (!inLine)
            return std::nullopt;
        inLine = false;
        switch (KindOf(name)) {
        case LineKind::Begin:
            ++components;
            if (++depth > kDeepestNesting)
                return BoundFault{
                    QStringLiteral("rad %1").arg(logicalLine),
                    QStringLiteral("komponenterna (BEGIN) är nästlade djupare än %1 nivåer")
                        .arg(kDeepestNesting)};
            if (components > kMostComponents)
                return BoundFault{QStringLiteral("rad %1").arg(logicalLine),
                                  QStringLiteral("filen har fler än %1 komponenter (BEGIN)")
                                      .arg(kMostComponents)};
            break;
        case LineKind::End:
            depth = std::max(0, depth - 1);
            break;
        case LineKind::Other:
            break;
        }
        return std::nullopt;
    };

    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype next = bytes.indexOf('\n', at);
        if (next < 0)
            next = bytes.size();
        ++line;
        QByteArrayView physical(bytes.constData() + at, next - at);
        if (physical.endsWith('\r'))
            physical.chop(1);
        const bool folded = !physical.empty() && (physical[0] == ' ' || physical[0] == '\t');
        if (folded) {
            physical = physical.sliced(1);
        } else {
            if (const std::optional<BoundFault> fault = endLine())
                return fault;
            inLine = true;
            logicalLine = line;
            name.clear();
            nameDone = false;
        }
        // Only the name's first characters matter: BEGIN and END are five and three long.
        for (qsizetype i = 0; !nameDone && i < physical.size(); ++i) {
            const char c = physical[i];
            if (c == ':' || c == ';' || name.size() > 8)
                nameDone = true;
            else
                name += c;
        }
        at = next + 1;
    }
    return endLine();
}

} // namespace schedule
