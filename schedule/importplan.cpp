#include "schedule/importplan.h"

#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "rules/damage.h"
#include "rules/supplements.h"
#include "timetext/exacttext.h"

#include <algorithm>

namespace schedule {

namespace {

// The one place the import runs the supplement split: the same day kind and the same split
// as the grid's edit of a start, end or break time, so an imported day holds what typing its
// times would have stored.
void ComputeAsTyped(const QDate& date, store::DayRecord& day, const rules::SplitLimits& limits) {
    rules::SplitDayOf(date.year(), date.month(), date.day(), day, limits);
}

// The values a user types into a day. The supplements are computed from the times, so they
// are not among them.
bool SameTyped(const store::DayRecord& a, const store::DayRecord& b) {
    return a.StartTime == b.StartTime && a.EndTime == b.EndTime && a.BreakTime == b.BreakTime &&
           a.OvertimeSingle == b.OvertimeSingle && a.OvertimeQualified == b.OvertimeQualified &&
           a.Note.View() == b.Note.View();
}

// Whether `after` would change a value someone typed into `before`. Filling an empty field is
// no such change; replacing a shift, or a break, note or overtime with another, is.
bool ChangesTyped(const store::DayRecord& before, const store::DayRecord& after) {
    const auto changes = [](std::uint32_t was, std::uint32_t will) {
        return was != 0 && was != will;
    };
    const bool shiftChanges =
        (before.StartTime != 0 || before.EndTime != 0) &&
        (before.StartTime != after.StartTime || before.EndTime != after.EndTime);
    return shiftChanges || changes(before.BreakTime, after.BreakTime) ||
           changes(before.OvertimeSingle, after.OvertimeSingle) ||
           changes(before.OvertimeQualified, after.OvertimeQualified) ||
           (!before.Note.View().empty() && before.Note.View() != after.Note.View());
}

store::DayRecord Imported(const store::DayRecord& before, const Shift& shift,
                          const rules::SplitLimits& limits) {
    store::DayRecord day = before;
    day.StartTime = platform::ToUnsigned(shift.start);
    day.EndTime = platform::ToUnsigned(shift.end);
    if (shift.breakTime)
        day.BreakTime = platform::ToUnsigned(*shift.breakTime);
    if (shift.overtimeSingle)
        day.OvertimeSingle = platform::ToUnsigned(*shift.overtimeSingle);
    if (shift.overtimeQualified)
        day.OvertimeQualified = platform::ToUnsigned(*shift.overtimeQualified);
    if (shift.note)
        day.Note.Assign(platform::ToAnsi(*shift.note, decltype(day.Note)::kCapacity));
    ComputeAsTyped(shift.date, day, limits);
    return day;
}

} // namespace

int ImportPlan::Count(DayStatus status) const {
    return static_cast<int>(std::count_if(
        days.begin(), days.end(), [status](const PlannedDay& d) { return d.status == status; }));
}

store::DayRecord& EntryOf(store::PersonBook& book, const QDate& date) {
    return book.Day(date.year(), date.month(), date.day());
}

ImportPlan PlanImport(store::PersonBook& book, Schedule schedule,
                      const rules::SplitLimits& limits) {
    ImportPlan plan;
    plan.skipped = std::move(schedule.skipped);
    plan.unusedLines = schedule.unusedLines;
    for (const Shift& shift : schedule.shifts) {
        // Whatever built the schedule, nothing that cannot be a day of the sheet is planned.
        if (const std::optional<QString> why = WhyNoShift(shift)) {
            plan.skipped.push_back(
                {shift.date, shift.source, *why + QStringLiteral(": importeras inte")});
            continue;
        }
        // A day the damage gate names is not computed over: its repair comes first.
        const store::DayRecord& stored = EntryOf(book, shift.date);
        if (const std::vector<rules::DamagedValue> damage =
                rules::DamagedValuesOfDay(stored, shift.date.day());
            !damage.empty()) {
            plan.skipped.push_back(
                {shift.date, shift.source,
                 QStringLiteral("dagen har ett skadat värde i kolumnen %1: välj ”rensa dagen” i "
                                "fönstret först")
                     .arg(QString::fromUtf8(damage.front().columnName))});
            continue;
        }
        PlannedDay day;
        day.shift = shift;
        day.before = stored;
        day.breakGiven = shift.breakTime.has_value();
        try {
            day.after = Imported(day.before, shift, limits);
        } catch (const platform::FrameworkError& e) {
            // Only times far beyond any shift get here (a working time beyond 32 bits).
            plan.skipped.push_back({shift.date, shift.source,
                                    QStringLiteral("tiderna går inte att räkna ut (%1): "
                                                   "importeras inte")
                                        .arg(QString::fromUtf8(e.what()))});
            continue;
        }
        day.status = SameTyped(day.before, day.after)      ? DayStatus::Unchanged
                     : ChangesTyped(day.before, day.after) ? DayStatus::Conflict
                                                           : DayStatus::New;
        plan.days.push_back(day);
    }
    std::stable_sort(plan.skipped.begin(), plan.skipped.end(), ListedBefore);
    return plan;
}

std::vector<DayWrite> WritesOf(const ImportPlan& plan,
                               const std::function<bool(const QDate&)>& replace) {
    std::vector<DayWrite> writes;
    for (const PlannedDay& day : plan.days) {
        if (day.status == DayStatus::New ||
            (day.status == DayStatus::Conflict && replace && replace(day.shift.date)))
            writes.push_back({day.shift.date, day.after});
    }
    return writes;
}

// A damaged stored value (2^31 or more) shows as a negative time rather than stopping a list.
QString DayText(const store::DayRecord& day) {
    const auto clock = [](std::uint32_t seconds) {
        return timetext::SecondsToExactClockText(static_cast<std::int32_t>(seconds));
    };
    QString text = QStringLiteral("%1–%2, rast %3")
                       .arg(clock(day.StartTime), clock(day.EndTime), clock(day.BreakTime));
    if (day.OvertimeSingle != 0 || day.OvertimeQualified != 0)
        text += QStringLiteral(", övertid %1 + %2 h")
                    .arg(timetext::SecondsToExactHoursText(
                             static_cast<std::int32_t>(day.OvertimeSingle)),
                         timetext::SecondsToExactHoursText(
                             static_cast<std::int32_t>(day.OvertimeQualified)));
    if (!day.Note.View().empty())
        text += QStringLiteral(", \"%1\"").arg(platform::FromAnsi(day.Note.View()));
    return text;
}

QString UnusedLinesText(int count) {
    if (count <= 0)
        return QString();
    return count == 1
               ? QStringLiteral("1 rad som importen inte använder hoppades över")
               : QStringLiteral("%1 rader som importen inte använder hoppades över").arg(count);
}

QString SkippedText(const Skipped& skipped) {
    const QString date =
        skipped.date.isValid() ? skipped.date.toString(Qt::ISODate) : QStringLiteral("----------");
    return QStringLiteral("%1 hoppas över: %2 – %3").arg(date, skipped.reason, skipped.source);
}

} // namespace schedule
