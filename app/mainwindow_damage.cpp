// The main window's side of the damage gate: a damaged month is named with the one sentence
// the command line gives too, its repair is offered, and nothing turns it into figures or
// pages until it is repaired.

#include "app/mainwindow.h"
#include "app/persondocument.h"

#include "platform/datetime.h"
#include "rules/damage.h"
#include "store/datafile.h"
#include "store/personbook.h"
#include "ui_mainwindow.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace app {

namespace {

QString DataFilePath() {
    return store::DataFolder() + store::CurrentFileName();
}

} // namespace

bool MainWindow::MonthIsSound(int year, int month) {
    const std::vector<rules::DamagedValue> damage =
        rules::MonthDamage(document_->Record(), year, month);
    if (damage.empty())
        return true;
    OfferRepair(year, month, damage);
    return false;
}

void MainWindow::OfferRepair(int year, int month, const std::vector<rules::DamagedValue>& damage) {
    const QString sentence =
        rules::DamageSentence(DataFilePath(), year, month, damage) + QLatin1Char('.');
    const QString repair = rules::RepairName(damage);
    if (repair.isEmpty()) {
        dialogs_->ShowProblem(this, sentence);
        return;
    }
    if (dialogs_->OfferRepair(this, sentence, repair))
        RepairMonth(year, month, repair);
}

void MainWindow::RepairMonth(int year, int month, const QString& repair) {
    std::vector<app::DayEntryChange> changes;
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        const store::DayRecord& entry = store::DayEntry(document_->Record(), year, month, day);
        const store::DayRecord repaired = rules::Repaired(entry, year, month, day);
        if (std::memcmp(&entry, &repaired, sizeof entry) != 0)
            changes.push_back({year, month, day, repaired});
    }
    ApplyDayEntries(
        QStringLiteral("%1 %2-%3").arg(repair).arg(year).arg(month, 2, 10, QLatin1Char('0')),
        changes);
}

void MainWindow::ReportDamage() {
    const int year = static_cast<int>(document_->Record().Year);
    const int month = static_cast<int>(document_->Record().Month);
    // Told once per month for each person loaded: showing the month again says nothing new.
    const std::pair<int, int> shown{year, month};
    if (std::find(reportedMonths_.begin(), reportedMonths_.end(), shown) != reportedMonths_.end())
        return;
    const std::vector<rules::DamagedValue> damage =
        rules::MonthDamage(document_->Record(), year, month);
    // A damaged rate belongs to every month: told once, not again with each month shown.
    const bool onlyRates = std::all_of(damage.begin(), damage.end(), [](const auto& d) {
        return d.kind == rules::DamageKind::Rate;
    });
    if (damage.empty() || (onlyRates && ratesReported_))
        return;
    // Before the window is on screen the offer waits for it (showEvent).
    damageWaiting_ = !isVisible();
    if (damageWaiting_)
        return;
    reportedMonths_.push_back(shown);
    ratesReported_ = ratesReported_ || std::any_of(damage.begin(), damage.end(), [](const auto& d) {
                         return d.kind == rules::DamageKind::Rate;
                     });
    OfferRepair(year, month, damage);
}

void MainWindow::OpenOnAMonthTheFileHolds(const QString& file) {
    store::PersonRecord& record = document_->Record();
    if (store::HasMonthInRange(record))
        return;
    const platform::DateTime now = platform::Now();
    // The file that decides the month on view names one outside its own years; the month
    // shown instead is today's, or the last one that file holds when today is in no file.
    const bool nowHeld = now.Year() >= store::kFirstYear && now.Year() <= store::kLastYear;
    const store::StatedMonth stray = document_->Book().StrayMonth();
    const QString before = QStringLiteral("%1-%2").arg(stray.year).arg(stray.month);
    const int year = nowHeld ? now.Year() : store::EraLastYear(stray.era);
    const int month = nowHeld ? now.Month() : 12;
    document_->Book().ShowMonth(year, month);
    Notify(QStringLiteral("Datafilen %1 anger månaden %2, som inte finns i filen (den rymmer "
                          "åren %3–%4); i stället visas %5-%6. Inget annat i filen ändras.")
               .arg(QDir::toNativeSeparators(file), before)
               .arg(store::EraFirstYear(stray.era))
               .arg(store::EraLastYear(stray.era))
               .arg(year)
               .arg(month, 2, 10, QLatin1Char('0')));
}

} // namespace app
