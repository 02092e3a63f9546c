#include "schedule/calendarbounds.h"

#include "schedule/schedule.h"

#include "store/persondata.h"

#include <libical/ical.h>

#include <QDate>

#include <algorithm>
#include <array>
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

namespace {

template <std::size_t N> qint64 CountOf(const short (&part)[N]) {
    return static_cast<qint64>(Values(part).size());
}

qint64 OrOne(qint64 count) {
    return count > 0 ? count : 1;
}

// The most days of one month that BYMONTHDAY can give, with BYDAY (without ordinals) as a
// filter: the older way to write "the last Sunday", BYMONTHDAY=25,...,31;BYDAY=SU, is one day,
// as seven days in a row hold each weekday once. Days of the same weekday lie 7 apart, so a
// weekday meets at most as many of the days as share one remainder of 7 (counted apart for
// days counted from the month's end).
qint64 MonthDays(const icalrecurrencetype& rule) {
    const std::vector<int> monthDays = Values(rule.by_month_day);
    const std::vector<int> weekdays = Values(rule.by_day);
    const bool ordinals = std::any_of(weekdays.begin(), weekdays.end(), [](int d) {
        return icalrecurrencetype_day_position(static_cast<short>(d)) != 0;
    });
    if (weekdays.empty() || ordinals)
        return static_cast<qint64>(monthDays.size());
    std::array<qint64, 7> fromStart{};
    std::array<qint64, 7> fromEnd{};
    for (const int d : monthDays)
        ++(d > 0 ? fromStart : fromEnd)[static_cast<std::size_t>(std::abs(d) % 7)];
    const qint64 perWeekday = *std::max_element(fromStart.begin(), fromStart.end()) +
                              *std::max_element(fromEnd.begin(), fromEnd.end());
    return std::min(static_cast<qint64>(monthDays.size()),
                    perWeekday * static_cast<qint64>(weekdays.size()));
}

} // namespace

qint64 TimesPerYear(const icalrecurrencetype& rule) {
    const qint64 months = CountOf(rule.by_month);
    // BYDAY: a weekday with an ordinal ("-1SU") names one day of its month or year, one
    // without names up to five a month or 53 a year.
    const auto byDay = [&](bool perMonth) {
        qint64 days = 0;
        for (const int d : Values(rule.by_day))
            days += icalrecurrencetype_day_position(static_cast<short>(d)) != 0 ? 1
                    : perMonth                                                  ? 5
                                                                                : 53;
        return days;
    };
    qint64 days = 1;
    qint64 periods = 1; // of FREQ in a year, for BYSETPOS
    switch (rule.freq) {
    case ICAL_YEARLY_RECURRENCE:
        if (CountOf(rule.by_year_day) > 0)
            days = CountOf(rule.by_year_day);
        else if (CountOf(rule.by_week_no) > 0)
            days = CountOf(rule.by_week_no) * OrOne(CountOf(rule.by_day) > 0 ? byDay(false) : 7);
        else if (CountOf(rule.by_month_day) > 0)
            days = (months > 0 ? months : 12) * MonthDays(rule);
        else if (CountOf(rule.by_day) > 0)
            days = months > 0 ? months * byDay(true) : byDay(false);
        else
            days = OrOne(months);
        break;
    case ICAL_MONTHLY_RECURRENCE:
        periods = 12;
        days = 12 * OrOne(CountOf(rule.by_month_day) > 0 ? MonthDays(rule) : byDay(true));
        break;
    case ICAL_WEEKLY_RECURRENCE:
        periods = 53;
        days = 53 * OrOne(CountOf(rule.by_day));
        break;
    default: // daily, and the finer paces CheckFrequency refuses
        periods = 366;
        days = 366;
        break;
    }
    qint64 times = days * OrOne(CountOf(rule.by_hour)) * OrOne(CountOf(rule.by_minute)) *
                   OrOne(CountOf(rule.by_second));
    if (CountOf(rule.by_set_pos) > 0)
        times = std::min(times, periods * CountOf(rule.by_set_pos));
    return times;
}

void CheckRuleTimes(const icalrecurrencetype& rule, const QString& where) {
    const qint64 times = TimesPerYear(rule);
    if (times > kMostZoneDates)
        throw BoundFault{where, QStringLiteral("upprepningsregeln (RRULE) kan ge %1 tider om året, "
                                               "fler än %2 (ett arbetsschema har ett pass om "
                                               "dagen)")
                                    .arg(times)
                                    .arg(kMostZoneDates)};
}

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
        qint64 dates = 0;
        const auto countDates = [&](qint64 more, const char* from) {
            dates += more;
            if (dates > kMostZoneDates)
                throw BoundFault{where, QStringLiteral("fler än %1 datum för tidsbyten (%2)")
                                            .arg(kMostZoneDates)
                                            .arg(QString::fromUtf8(from))};
        };
        for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             part != nullptr; part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            const int firstYear = icalcomponent_get_dtstart(part).year;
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
                case ICAL_RRULE_PROPERTY: {
                    const icalrecurrencetype rule = icalproperty_get_rrule(p);
                    if (rule.freq != ICAL_YEARLY_RECURRENCE)
                        throw BoundFault{where, QStringLiteral("en tidszon byter tid högst några "
                                                               "gånger om året (FREQ=YEARLY)")};
                    // libical lists every change from the rule's start up to the years asked
                    // about: the BY-parts' times a year over that many years.
                    const int lastYear =
                        icaltime_is_null_time(rule.until)
                            ? store::kLastYear
                            : std::min(rule.until.year, static_cast<int>(store::kLastYear));
                    qint64 changes = std::max(1, lastYear - firstYear + 1) * TimesPerYear(rule);
                    if (rule.count > 0)
                        changes = std::min<qint64>(changes, rule.count);
                    countDates(changes, "RRULE");
                    break;
                }
                case ICAL_RDATE_PROPERTY:
                    countDates(1, "RDATE");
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
    // The parser pairs an END with whatever is open: a stray END:VALARM closes the event
    // around it, and the rest of the file lands elsewhere or nowhere, without a word. So
    // every END must close the BEGIN of its own name, and every BEGIN must be closed.
    struct Open {
        QByteArray name;
        int line;
    };
    std::vector<Open> open;
    int components = 0;
    int line = 0;
    int logicalLine = 0; // where the content line being read began
    QByteArray head;     // its first characters (a folded line may split them)
    bool inLine = false;
    constexpr qsizetype kHead = 80; // "BEGIN:" and the longest component name a file uses

    const auto shown = [](const QByteArray& text) { return QuotedText(QString::fromUtf8(text)); };
    const auto endLine = [&]() -> std::optional<BoundFault> {
        if (!inLine)
            return std::nullopt;
        inLine = false;
        const qsizetype colon = head.indexOf(':');
        qsizetype nameEnd = colon < 0 ? head.size() : colon;
        if (const qsizetype semicolon = head.indexOf(';'); semicolon >= 0 && semicolon < nameEnd)
            nameEnd = semicolon;
        const QByteArray value = colon < 0 ? QByteArray() : head.mid(colon + 1).trimmed().toUpper();
        const QString where = QStringLiteral("rad %1").arg(logicalLine);
        switch (KindOf(head.left(nameEnd).trimmed())) {
        case LineKind::Begin:
            ++components;
            open.push_back({value, logicalLine});
            if (static_cast<int>(open.size()) > kDeepestNesting)
                return BoundFault{
                    where, QStringLiteral("komponenterna (BEGIN) är nästlade djupare än %1 nivåer")
                               .arg(kDeepestNesting)};
            if (components > kMostComponents)
                return BoundFault{where, QStringLiteral("filen har fler än %1 komponenter (BEGIN)")
                                             .arg(kMostComponents)};
            break;
        case LineKind::End:
            if (open.empty())
                return BoundFault{where, QStringLiteral("END:%1 avslutar inget (BEGIN:%1 saknas "
                                                        "före)")
                                             .arg(shown(value))};
            if (open.back().name != value)
                return BoundFault{where,
                                  QStringLiteral("END:%1 passar inte till BEGIN:%2 på rad %3 "
                                                 "(BEGIN och END går inte jämnt upp)")
                                      .arg(shown(value), shown(open.back().name))
                                      .arg(open.back().line)};
            open.pop_back();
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
            inLine = !physical.trimmed().empty();
            logicalLine = line;
            head.clear();
        }
        if (head.size() < kHead)
            head += physical.first(std::min(physical.size(), kHead - head.size()));
        at = next + 1;
    }
    if (const std::optional<BoundFault> fault = endLine())
        return fault;
    if (!open.empty())
        return BoundFault{QStringLiteral("rad %1").arg(open.back().line),
                          QStringLiteral("BEGIN:%1 avslutas aldrig (END:%1 saknas)")
                              .arg(shown(open.back().name))};
    return std::nullopt;
}

} // namespace schedule
