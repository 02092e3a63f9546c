/*
 * Links the damage checks of rules to the window. MonthIsSound and ReportMonthOnView both find a
 * month's damaged values with rules::MonthDamage and hand them to OfferRepair. OfferRepair shows
 * the sentence and, when the damage has a repair name, asks the user and writes the repair through
 * the document. ReportMonthOnView remembers which months were told and whether a rate was; Forget
 * clears that memory but not a waiting offer.
 */
#include "app/damagenotice.h"

#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "store/personbook.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace app {

DamageNotice::DamageNotice(PersonDocument& document, UserDialogs& dialogs, QWidget& window)
    : document_(document), dialogs_(dialogs), window_(window) {}

bool DamageNotice::MonthIsSound(int year, int month) {
    const std::vector<rules::DamagedValue> damage =
        rules::MonthDamage(document_.Record(), year, month);
    if (damage.empty())
        return true;
    OfferRepair(year, month, damage);
    return false;
}

void DamageNotice::OfferRepair(int year, int month,
                               const std::vector<rules::DamagedValue>& damage) {
    const QString sentence =
        rules::DamageSentence(document_.Book().DataFolder() + document_.Book().CurrentFileName(),
                              year, month, damage) +
        QLatin1Char('.');
    const QString repair = rules::RepairName(damage);
    // An empty repair name means this damage has no repair, so only the problem is shown.
    if (repair.isEmpty()) {
        dialogs_.ShowProblem(&window_, sentence);
        return;
    }
    if (dialogs_.OfferRepair(&window_, sentence, repair))
        RepairMonth(year, month, repair);
}

void DamageNotice::RepairMonth(int year, int month, const QString& repair) {
    std::vector<DayEntryChange> changes;
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        const store::DayRecord& entry = store::DayEntry(document_.Record(), year, month, day);
        const store::DayRecord repaired = rules::Repaired(entry, year, month, day);
        // Only days whose bytes change become entries, so the undo step holds just the repaired
        // days.
        if (std::memcmp(&entry, &repaired, sizeof entry) != 0)
            changes.push_back({year, month, day, repaired});
    }
    document_.PushDays(
        QStringLiteral("%1 %2-%3").arg(repair).arg(year).arg(month, 2, 10, QLatin1Char('0')),
        changes);
}

void DamageNotice::ReportMonthOnView() {
    const int year = document_.ViewYear();
    const int month = document_.ViewMonth();
    // Told once per month for each person loaded: showing the month again says nothing new.
    const std::pair<int, int> shown{year, month};
    if (std::find(reportedMonths_.begin(), reportedMonths_.end(), shown) != reportedMonths_.end())
        return;
    const std::vector<rules::DamagedValue> damage =
        rules::MonthDamage(document_.Record(), year, month);
    // A damaged rate belongs to every month: told once, not again with each month shown.
    const auto isRate = [](const rules::DamagedValue& d) {
        return d.kind == rules::DamageKind::Rate;
    };
    const bool onlyRates = std::all_of(damage.begin(), damage.end(), isRate);
    // std::all_of is true for an empty list, so empty damage is tested here too; a month whose
    // only damage is rates is skipped once any rate has been told.
    if (damage.empty() || (onlyRates && ratesReported_))
        return;
    // Before the window is on screen the offer waits for it.
    waiting_ = !window_.isVisible();
    // This returns before the month is recorded, so ReportWaiting runs the whole check again once
    // the window is visible.
    if (waiting_)
        return;
    reportedMonths_.push_back(shown);
    ratesReported_ = ratesReported_ || std::any_of(damage.begin(), damage.end(), isRate);
    OfferRepair(year, month, damage);
}

void DamageNotice::ReportWaiting() {
    // The flag is cleared before the rerun, so a window that is still hidden sets it again.
    if (std::exchange(waiting_, false))
        ReportMonthOnView();
}

void DamageNotice::Forget() {
    reportedMonths_.clear();
    ratesReported_ = false;
}

} // namespace app
