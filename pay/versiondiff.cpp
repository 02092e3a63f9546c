/*
 * Finds the months whose days differ between a stored version and the file now, with the hours
 * worked then and now, and turns the changes into text. ChangesOf compares each month's data flag
 * and fingerprint from the versions' log. Hours come from the seconds logged with each mark. The
 * version's body is read and parsed only when a changed month's log holds kUnknownSeconds, and at
 * most once per call. WorkedSecondsOfMonth turns a FrameworkError from any day into nullopt, which
 * reads as "skadad". HoursText keeps a cache of formatted figures for each thread.
 */
#include "pay/versiondiff.h"

#include "pay/summary.h"
#include "platform/counttext.h"
#include "platform/errors.h"
#include "rules/daycolumns.h"
#include "rules/supplements.h"

#include <QStringList>

#include <map>
#include <memory>

namespace pay {
namespace {

// Takes zero-based indices into record.Days. The result is nullopt when a day of the month cannot
// be counted.
std::optional<long double> HoursOf(const store::PersonRecord& record, int yearIndex,
                                   int monthIndex) {
    const std::optional<qint64> seconds = WorkedSecondsOfMonth(record.Days[yearIndex][monthIndex]);
    return seconds ? std::optional<long double>(static_cast<long double>(*seconds) / 3600.0L)
                   : std::nullopt;
}

QString HoursText(const std::optional<long double>& hours) {
    if (!hours)
        return QStringLiteral("skadad");
    // A listing of thousands of versions shows the same few figures again and again (every
    // version's "now"), and a figure's text is a decimal expansion.
    thread_local std::map<long double, QString> known;
    const auto found = known.find(*hours);
    if (found != known.end())
        return found->second;
    // Once the map passes 4096 entries it is emptied whole, which bounds its memory. Later lookups
    // fill it again.
    if (known.size() > 4096)
        known.clear();
    return known.emplace(*hours, FigureText(*hours) + QStringLiteral(" h")).first->second;
}

} // namespace

std::optional<qint64> WorkedSecondsOfMonth(const store::DayRecord (&days)[store::kDaysPerMonth]) {
    qint64 seconds = 0;
    // The first day that throws discards the partial sum, and the whole month becomes nullopt.
    try {
        for (const store::DayRecord& day : days)
            seconds += rules::CountedWorkingTime(day);
    } catch (const platform::FrameworkError&) {
        return std::nullopt;
    }
    return seconds;
}

std::vector<MonthChange> ChangesOf(const store::IndexedVersion& version,
                                   const store::PersonRecord& current,
                                   const store::VersionContent& now) {
    const store::VersionContent& then = version.content;
    const int firstYear = store::FirstYearOfDataFile(version.version.dataFile);
    // Starts out null and is filled lazily.
    std::unique_ptr<store::PersonRecord> body; // read only for hours the log lacks
    std::vector<MonthChange> changes;
    // Slot i stands for year index i / kMonthCount and month index i % kMonthCount, both
    // zero-based.
    for (std::size_t i = 0; i < then.marks.size(); ++i) {
        const bool had = then.withData.test(i);
        // A month is skipped when its presence is the same in both and, if present, its
        // fingerprint matches. A month that appears or vanishes is always listed.
        if (had == now.withData.test(i) &&
            (!had || then.marks[i].fingerprint == now.marks[i].fingerprint))
            continue;
        const int y = static_cast<int>(i) / store::kMonthCount;
        const int m = static_cast<int>(i) % store::kMonthCount;
        // Stays 0 hours when the version had no data for the month.
        std::optional<long double> hoursThen = 0.0L;
        if (had && then.marks[i].seconds == store::kUnknownSeconds) {
            // Read on the first month that needs it. Missing bytes become an empty array, and a
            // null record then makes this and later hours nullopt.
            if (!body)
                body = store::RecordOfBytes(
                    store::ReadVersion(version.version).bytes.value_or(QByteArray()));
            hoursThen = body ? HoursOf(*body, y, m) : std::nullopt;
        } else if (had) {
            // A damaged mark counts as uncountable. Any other logged value is converted from
            // seconds.
            hoursThen = then.marks[i].seconds == store::kDamagedSeconds
                            ? std::nullopt
                            : std::optional<long double>(
                                  static_cast<long double>(then.marks[i].seconds) / 3600.0L);
        }
        // The record now was described with the rule when the program gave it one.
        std::optional<long double> hoursNow = 0.0L;
        // Any negative logged value for now falls back to counting the current record's days.
        if (now.withData.test(i) && now.marks[i].seconds >= 0)
            hoursNow = static_cast<long double>(now.marks[i].seconds) / 3600.0L;
        else if (now.withData.test(i))
            hoursNow = HoursOf(current, y, m);
        // The year is offset from the data file's first year, and the month becomes 1-based.
        changes.push_back({{firstYear + y, m + 1}, hoursThen, hoursNow});
    }
    return changes;
}

QString MonthChangeText(const MonthChange& change) {
    // Put together piece by piece: a listing writes one or two for each of thousands of
    // versions.
    const QString month = QString::number(change.month.year) +
                          (change.month.month < 10 ? QStringLiteral("-0") : QStringLiteral("-")) +
                          QString::number(change.month.month);
    return month + QStringLiteral(": ") + HoursChangeText(change);
}

QString HoursChangeText(const MonthChange& change) {
    // Counts as the same only when both sides are countable and exactly equal.
    if (change.hoursThen && change.hoursNow && *change.hoursThen == *change.hoursNow)
        return QStringLiteral("samma timmar (") + HoursText(change.hoursNow) + QLatin1Char(')');
    return HoursText(change.hoursThen) + QStringLiteral(" då, ") + HoursText(change.hoursNow) +
           QStringLiteral(" nu");
}

QString DayDifferencesText(const store::DayRecord (&then)[store::kDaysPerMonth],
                           const store::DayRecord (&now)[store::kDaysPerMonth]) {
    QStringList parts;
    for (const rules::DayColumn& column : rules::kDayColumns) {
        if (column.field == nullptr && column.kind != rules::DayColumnKind::Note)
            continue; // the day's label and the working time are no stored values
        int days = 0;
        for (int d = 0; d < store::kDaysPerMonth; ++d) {
            const store::DayRecord& a = then[d];
            const store::DayRecord& b = now[d];
            // column.field is a pointer to a DayRecord member, so one loop compares any stored
            // column.
            const bool differs = column.field != nullptr ? a.*column.field != b.*column.field
                                                         : a.Note.View() != b.Note.View();
            // Counts days that differ in this column, not the individual values.
            days += differs ? 1 : 0;
        }
        if (days > 0)
            parts << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(column.name),
                                                   platform::CountText(days, "dag", "dagar"));
    }
    return parts.join(QStringLiteral(", "));
}

QString ChangesText(const std::vector<MonthChange>& changes) {
    if (changes.empty())
        return QStringLiteral("inga dagar skiljer från nu");
    QStringList texts;
    for (const MonthChange& change : changes)
        texts << MonthChangeText(change);
    return texts.join(QStringLiteral("; "));
}

} // namespace pay
