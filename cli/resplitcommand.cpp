/*
 * Runs --resplit, in a fixed order: it picks the named data folder or the window's, takes the
 * person's lock, loads all of the person's files and the settings file, then plans the new split
 * from the given month with the settings' limits. After that it writes the changed days back and
 * saves. The result is either the listing for standard output or, on any refusal or failed save, a
 * single sentence for standard error with no listing.
 */
#include "cli/resplitcommand.h"

#include "platform/files.h"
#include "rules/resplit.h"
#include "settings/rulesfile.h"
#include "store/datafile.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/personlock.h"
#include "timetext/calendar.h"

#include <QDir>

namespace cli {

namespace {

// No listing; the sentence goes to standard error.
ImportOutcome Failed(const QString& sentence) {
    return {QString(), sentence};
}

} // namespace

ImportOutcome RunResplit(const ResplitRequest& request) {
    store::PersonBook store;
    if (request.dataFolder) {
        if (const QString why = platform::WhyNoFolder(*request.dataFolder); !why.isEmpty())
            return Failed(QStringLiteral("Datamappen %1 %2, så inget delades om.")
                              .arg(QDir::toNativeSeparators(*request.dataFolder), why));
        store.SetDataFolder(*request.dataFolder);
    } else {
        store.InitDataFolder();
    }
    // Held from reading the person's files to the last rename (store/personlock.h).
    const store::PersonLock lock(store.DataFolder(), request.person);
    // Taken before loading, so no other writer can change the files between this read and the
    // save.
    if (!lock.Held())
        return Failed(lock.Problem() + QStringLiteral(", så inget delades om."));
    const store::LoadResult loaded =
        store.LoadPerson(request.person, store::PersonBook::Reading::All);
    // Every sentence below names the first file's path, whichever era the plan touches.
    const QString path = QDir::toNativeSeparators(store.FilePath(0));
    switch (loaded.status) {
    case store::LoadStatus::Loaded:
        break;
    case store::LoadStatus::NoFile:
        return Failed(QStringLiteral("Person %1 har ingen datafil: %2 finns inte, så inget "
                                     "delades om.")
                          .arg(request.person)
                          .arg(path));
    case store::LoadStatus::Unreadable:
    case store::LoadStatus::WrongSize:
    case store::LoadStatus::NoFolder:
        // A record that is not the file's whole content would be saved over it.
        return Failed(loaded.message.section(QStringLiteral(". "), 0, 0) +
                      QStringLiteral(", så inget delades om."));
    }

    settings::RulesFile rulesFile;
    const settings::RulesLoad payRules = rulesFile.Load(store.DataFolder(), request.person);
    // Settings in any other state still supply limits for the plan.
    if (payRules.status == settings::RulesStatus::Damaged)
        return Failed(payRules.problem + QStringLiteral(", så inget delades om."));

    const rules::ResplitPlan plan =
        rules::PlanResplit(store, request.year, request.month, payRules.rules.limits);
    QString lines;
    for (const rules::ResplitDay& day : plan.changed)
        lines += rules::ResplitDayText(day) + QLatin1Char('\n');
    lines += rules::ResplitSummary(plan) + QLatin1Char('\n');
    if (plan.changed.empty())
        return {lines + QStringLiteral("Inget att spara: %1 är oförändrad.\n").arg(path), {}};

    // Writing into the loaded book marks the eras that SaveChanged then writes.
    for (const rules::ResplitDay& day : plan.changed)
        store.Day(day.year, day.month, day.day) = day.after;
    // Only the eras whose days changed are written; one that fails after another was written
    // is named, with the years saved and those not.
    const store::SaveResult saved = store.SaveChanged();
    if (saved.partly) {
        // Every changed day's date is passed, so the sentence can tell the saved years from the
        // unsaved ones.
        std::vector<QDate> dates;
        for (const rules::ResplitDay& day : plan.changed)
            dates.push_back(QDate(day.year, day.month, day.day));
        return Failed(PartlySavedSentence(store, dates, store.ChangedEras(), saved.cause,
                                          QStringLiteral("samma --resplit")));
    }
    if (!saved.Ok())
        return Failed(QStringLiteral("%1, så inget delades om och datafilen är oförändrad.")
                          .arg(saved.message.section(QStringLiteral(". "), 0, 0)));
    // On success the listing ends with the save's own message.
    return {lines + saved.message + QLatin1Char('\n'), {}};
}

} // namespace cli
