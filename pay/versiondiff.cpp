#include "pay/versiondiff.h"

#include "pay/summary.h"
#include "platform/errors.h"
#include "rules/supplements.h"

#include <QStringList>

namespace pay {
namespace {

std::optional<long double> HoursOf(const store::PersonRecord& record, int yearIndex,
                                   int monthIndex) {
    long double seconds = 0;
    try {
        for (const store::DayRecord& day : record.Days[yearIndex][monthIndex])
            seconds += rules::CountedWorkingTime(day);
    } catch (const platform::FrameworkError&) {
        return std::nullopt;
    }
    return seconds / 3600.0L;
}

QString HoursText(const std::optional<long double>& hours) {
    return hours ? FigureText(*hours) + QStringLiteral(" h") : QStringLiteral("skadad");
}

} // namespace

std::vector<MonthChange> ChangesOf(const store::PersonRecord& version,
                                   const store::PersonRecord& current, int firstYear) {
    std::vector<MonthChange> changes;
    for (const store::SheetMonth& month : store::ChangedMonths(version, current, firstYear)) {
        const int y = month.year - firstYear;
        const int m = month.month - 1;
        changes.push_back({month, HoursOf(version, y, m), HoursOf(current, y, m)});
    }
    return changes;
}

QString MonthChangeText(const MonthChange& change) {
    return QStringLiteral("%1-%2: %3 då, %4 nu")
        .arg(change.month.year)
        .arg(change.month.month, 2, 10, QLatin1Char('0'))
        .arg(HoursText(change.hoursThen), HoursText(change.hoursNow));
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
