/*
 * Plans a new split of stored shifts under new clock limits and describes that plan in Swedish,
 * without writing to the book. PlanResplit walks each day from the chosen month to the end of the
 * newest era held. For every day with a time it splits a copy, and it collects the days whose
 * record changes together with per-column totals in seconds. Days whose split throws a framework
 * error are kept aside as damaged. The two text functions rely on SupplementColumns giving the
 * same column order in which plan.change was filled.
 */
#include "rules/resplit.h"

#include "platform/codepage.h"
#include "platform/counttext.h"
#include "platform/errors.h"
#include "rules/daycolumns.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"

#include <QDate>

#include <cstring>

namespace rules {

namespace {

// The supplement columns of a day, in grid order, with the names the grid gives them.
std::vector<const DayColumn*> SupplementColumns() {
    // The order follows kDayColumns, and plan.change is indexed in this order; with more than four
    // supplement columns, .at throws.
    std::vector<const DayColumn*> columns;
    for (const DayColumn& column : kDayColumns)
        if (column.kind == DayColumnKind::Supplement)
            columns.push_back(&column);
    return columns;
}

// A day whose three times are all zero counts as empty and is never split.
bool HoldsAShift(const store::DayRecord& day) {
    return day.StartTime != 0 || day.EndTime != 0 || day.BreakTime != 0;
}

// Hours with two decimals and a decimal comma; with a sign when asked.
QString Hours(long double seconds, bool signed_) {
    // 5400 seconds gives "1.50", then "1,50", or "+1,50" when signed; −10800 gives "−3,00" with a
    // true minus sign.
    QString text = QString::number(static_cast<double>(seconds / 3600.0L), 'f', 2);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, QStringLiteral("−"));
    else if (signed_)
        text.prepend(QLatin1Char('+'));
    return text;
}

QString DateText(const ResplitDay& day) {
    return QDate(day.year, day.month, day.day).toString(Qt::ISODate);
}

} // namespace

ResplitPlan PlanResplit(const store::PersonBook& book, int fromYear, int fromMonth,
                        const SplitLimits& limits) {
    // The range is checked before any field of the plan is set.
    if (!store::IsMonthInRange(fromYear, fromMonth))
        throw platform::RangeError();
    ResplitPlan plan;
    plan.fromYear = fromYear;
    plan.fromMonth = fromMonth;
    // To the end of the newest era the book holds; an era without a record holds no shift.
    int lastEra = store::EraOf(fromYear);
    // lastEra starts at the first month's era, so the plan reaches at least that era's last year
    // even when no later era is held.
    for (int era = lastEra + 1; era < store::kEraCount; ++era)
        if (book.HasEra(era))
            lastEra = era;
    plan.toYear = store::EraLastYear(lastEra);
    plan.toMonth = store::kMonthCount;
    const std::vector<const DayColumn*> columns = SupplementColumns();
    for (int year = fromYear; year <= plan.toYear; ++year) {
        // Whole years whose era the book lacks are skipped.
        if (!book.HasEra(store::EraOf(year)))
            continue;
        // Only the first year starts partway through; every later year starts in January.
        for (int month = year == fromYear ? fromMonth : 1; month <= store::kMonthCount; ++month) {
            const int days = timetext::DaysInMonth(static_cast<std::uint16_t>(year),
                                                   static_cast<std::uint16_t>(month));
            for (int d = 1; d <= days; ++d) {
                const store::DayRecord& stored = book.Day(year, month, d);
                if (!HoldsAShift(stored))
                    continue;
                // Both copies start as the stored record, and only after is split; the book itself
                // is never written.
                ResplitDay day{year, month, d, stored, stored};
                try {
                    SplitDayOf(year, month, d, day.after, limits);
                } catch (const platform::FrameworkError&) {
                    plan.damaged.push_back(day);
                    continue;
                }
                // The whole record is compared byte for byte, so a day lands in changed only when
                // some byte differs.
                if (std::memcmp(&day.before, &day.after, sizeof day.after) == 0)
                    continue;
                std::size_t f = 0;
                for (const DayColumn* column : columns)
                    plan.change.at(f++) += static_cast<std::int64_t>(day.after.*column->field) -
                                           static_cast<std::int64_t>(day.before.*column->field);
                plan.changed.push_back(day);
            }
        }
    }
    return plan;
}

QString ResplitSummary(const ResplitPlan& plan) {
    const QString span = QStringLiteral("från %1 till %2")
                             .arg(timetext::MonthInWords(plan.fromYear, plan.fromMonth),
                                  timetext::MonthInWords(plan.toYear, plan.toMonth));
    QString text;
    if (plan.changed.empty()) {
        text = QStringLiteral("Inga dagar %1 ändras.").arg(span);
    } else {
        QStringList parts;
        std::size_t f = 0;
        for (const DayColumn* column : SupplementColumns()) {
            const std::int64_t change = plan.change.at(f++);
            // Columns whose net change is zero are left out; when all of them net to zero, the
            // text says the hours only moved within the days.
            if (change != 0)
                parts << QStringLiteral("%1 %2 timmar")
                             .arg(QString::fromUtf8(column->name),
                                  Hours(static_cast<long double>(change), true));
        }
        text = QStringLiteral("%1 %2 ändras")
                   .arg(platform::CountText(static_cast<qsizetype>(plan.changed.size()), "dag",
                                            "dagar"),
                        span);
        text += parts.isEmpty()
                    ? QStringLiteral(" (timmarna flyttas inom dagarna, summan är "
                                     "densamma).")
                    : QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    // The first damaged day is the earliest one, since the walk runs by date.
    if (!plan.damaged.empty())
        text += QStringLiteral(" %1 har skadade tider och behåller sina värden (först den %2).")
                    .arg(platform::CountText(static_cast<qsizetype>(plan.damaged.size()), "dag",
                                             "dagar"),
                         DateText(plan.damaged.front()));
    return text;
}

QString ResplitDayText(const ResplitDay& day) {
    QStringList parts;
    for (const DayColumn* column : SupplementColumns()) {
        const std::uint32_t before = day.before.*column->field;
        const std::uint32_t after = day.after.*column->field;
        // Only fields that differ are listed, unsigned, as before → after.
        if (before != after)
            parts << QStringLiteral("%1 %2 → %3")
                         .arg(QString::fromUtf8(column->name), Hours(before, false),
                              Hours(after, false));
    }
    return DateText(day) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

} // namespace rules
