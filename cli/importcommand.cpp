#include "cli/importcommand.h"

#include "platform/counttext.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "rules/daycolumns.h"
#include "schedule/importplan.h"
#include "schedule/schedulefile.h"
#include "settings/rulesfile.h"
#include "store/datafile.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/personlock.h"
#include "timetext/exacttext.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>

namespace cli {

namespace {

using platform::Shown;

QString Hours(std::uint32_t seconds) {
    return timetext::SecondsToExactHoursText(static_cast<std::int32_t>(seconds));
}

// The computed part of an imported day, named as the grid's columns: the working time, then
// the four supplements.
QString ComputedText(const store::DayRecord& day) {
    const std::int64_t working = std::int64_t{day.EndTime} - day.StartTime - day.BreakTime;
    QStringList parts;
    for (int col = 0; col < rules::kDayColumnCount; ++col) {
        const rules::DayColumn& column = rules::kDayColumns[static_cast<std::size_t>(col)];
        const QString name = QString::fromUtf8(column.name);
        if (column.kind == rules::DayColumnKind::WorkingTime)
            parts << name + QLatin1Char(' ') +
                         timetext::SecondsToExactHoursText(
                             static_cast<std::int32_t>(std::max<std::int64_t>(working, 0)));
        else if (column.kind == rules::DayColumnKind::Supplement)
            parts << name + QLatin1Char(' ') + Hours(day.*column.field);
    }
    return parts.join(QStringLiteral(", "));
}

QString DayLine(const schedule::PlannedDay& day, bool replace) {
    const QString date = day.shift.date.toString(Qt::ISODate);
    QString line;
    switch (day.status) {
    case schedule::DayStatus::New:
        line = QStringLiteral("%1 importerad: %2; %3")
                   .arg(date, schedule::DayText(day.after), ComputedText(day.after));
        break;
    case schedule::DayStatus::Conflict:
        line = replace
                   ? QStringLiteral("%1 ersatt: %2 (var %3); %4")
                         .arg(date, schedule::DayText(day.after), schedule::DayText(day.before),
                              ComputedText(day.after))
                   : QStringLiteral("%1 hoppas över: dagen har redan %2; --replace ersätter "
                                    "den med %3")
                         .arg(date, schedule::DayText(day.before), schedule::DayText(day.after));
        break;
    case schedule::DayStatus::Unchanged:
        line = QStringLiteral("%1 oförändrad: %2 finns redan")
                   .arg(date, schedule::DayText(day.before));
        break;
    }
    if (!day.breakGiven && day.status != schedule::DayStatus::Unchanged &&
        day.before.BreakTime != 0)
        line += QStringLiteral(" (dagens rast behålls)");
    if (!day.shift.remark.isEmpty())
        line += QStringLiteral("; ") + day.shift.remark;
    return line + QStringLiteral(" – ") + day.shift.source;
}

// Days and skipped events in date order; events without a single day last (the plan lists
// them so).
void Listing(const schedule::ImportPlan& plan, bool replace, const LineSink& print) {
    std::size_t s = 0;
    const auto skippedBefore = [&](const QDate& date) {
        while (s < plan.skipped.size() && plan.skipped[s].date.isValid() &&
               (!date.isValid() || plan.skipped[s].date <= date))
            print(schedule::SkippedText(plan.skipped[s++]));
    };
    for (const schedule::PlannedDay& day : plan.days) {
        skippedBefore(day.shift.date);
        print(DayLine(day, replace));
    }
    skippedBefore(QDate());
    for (; s < plan.skipped.size(); ++s)
        print(schedule::SkippedText(plan.skipped[s]));
}

// The last line: what happened, then the lines of the file that were passed over.
QString LastLine(const QString& sentence, const schedule::ImportPlan& plan) {
    const QString unused = schedule::UnusedLinesText(plan.unusedLines);
    return sentence + (unused.isEmpty() ? QString() : QStringLiteral("; ") + unused) +
           QStringLiteral(".\n");
}

// A file the import makes names its first imported month for the view, not the month a new
// record begins with (September 2018), so the window opens where the schedule begins. When
// the person had no file at all, the earliest of them is the month on view, and its file is
// written last, as the next load expects of the month on view. A file that exists keeps the
// month its owner left on view.
void NameFirstImportedMonths(store::PersonBook& book,
                             const std::vector<schedule::DayWrite>& writes) {
    std::array<QDate, store::kEraCount> first{};
    bool anyFile = false;
    for (int era = 0; era < store::kEraCount; ++era)
        anyFile = anyFile || book.OnDisk(era);
    for (const schedule::DayWrite& write : writes) {
        QDate& date = first[static_cast<std::size_t>(store::EraOf(write.date.year()))];
        if (!date.isValid() || write.date < date)
            date = write.date;
    }
    QDate earliest;
    for (int era = 0; era < store::kEraCount; ++era) {
        const QDate& date = first[static_cast<std::size_t>(era)];
        if (!date.isValid() || book.OnDisk(era))
            continue;
        book.Era(era).Year = static_cast<std::uint32_t>(date.year());
        book.Era(era).Month = static_cast<std::uint32_t>(date.month());
        if (!earliest.isValid())
            earliest = date;
    }
    if (!anyFile && earliest.isValid())
        book.ShowMonth(earliest.year(), earliest.month());
}

ImportOutcome Failed(const QString& sentence) {
    return {QString(), sentence};
}

} // namespace

QString PartlySavedSentence(const store::PersonBook& book, const std::vector<QDate>& days,
                            const std::array<bool, store::kEraCount>& unsaved, const QString& cause,
                            const QString& command) {
    // The days of each file: first, last and how many.
    std::array<std::vector<QDate>, store::kEraCount> byEra;
    for (const QDate& day : days)
        byEra[static_cast<std::size_t>(store::EraOf(day.year()))].push_back(day);
    QStringList saved;
    QStringList notSaved;
    for (int era = 0; era < store::kEraCount; ++era) {
        std::vector<QDate>& dates = byEra[static_cast<std::size_t>(era)];
        if (dates.empty())
            continue;
        std::sort(dates.begin(), dates.end());
        const QString count =
            platform::CountText(static_cast<qsizetype>(dates.size()), "dag", "dagar");
        const QString span = dates.size() == 1
                                 ? dates.front().toString(Qt::ISODate)
                                 : dates.front().toString(Qt::ISODate) + QStringLiteral("–") +
                                       dates.back().toString(Qt::ISODate);
        (unsaved[static_cast<std::size_t>(era)] ? notSaved : saved)
            << QStringLiteral("%1 (%2) i %3").arg(span, count, Shown(book.FilePath(era)));
    }
    QString why = cause;
    if (!why.isEmpty())
        why[0] = why[0].toLower();
    return QStringLiteral("Bara en del sparades: %1 sparades, men %2 sparades inte (%3). "
                          "Åtgärda felet och kör %4 igen; det som redan sparades står då som "
                          "oförändrat")
        .arg(saved.join(QStringLiteral(", ")), notSaved.join(QStringLiteral(", ")), why, command);
}

ImportOutcome RunImport(const ImportRequest& request, const LineSink& print) {
    // The schedule first: a file that does not read leaves the data folder untouched.
    schedule::ReadResult read = schedule::ReadScheduleFile(request.file);
    if (!read.schedule)
        return Failed(read.error);

    store::PersonBook store;
    if (request.dataFolder) {
        if (const QString why = platform::WhyNoFolder(*request.dataFolder); !why.isEmpty())
            return Failed(QStringLiteral("Datamappen %1 %2, så inget importerades.")
                              .arg(Shown(*request.dataFolder), why));
        store.SetDataFolder(*request.dataFolder);
    } else {
        store.InitDataFolder(); // the import saves, as the window does
    }
    // Held from reading the person's files to the last rename: another import or a save in
    // the window waits, and then reads what this one wrote.
    const store::PersonLock lock(store.DataFolder(), request.person);
    if (!lock.Held())
        return Failed(lock.Problem() +
                      QStringLiteral(", så inget importerades. Kör importen igen om en stund."));
    const store::LoadResult loaded =
        store.LoadPerson(request.person, store::PersonBook::Reading::All);
    switch (loaded.status) {
    case store::LoadStatus::Loaded:
    case store::LoadStatus::NoFile:
        break;
    case store::LoadStatus::Unreadable:
        return Failed(store::LoadProblem(loaded) + QStringLiteral("; inget importerades."));
    case store::LoadStatus::WrongSize:
        // A file that is not one whole record would be cut or padded by the save.
        return Failed(store::LoadProblem(loaded) +
                      QStringLiteral("; inget importerades. Öppna personen i fönstret först."));
    case store::LoadStatus::NoFolder:
        return Failed(loaded.message);
    }

    // The days are split on the person's own clock limits. Imported days would keep the
    // built-in rule's split for good, so a rules file that cannot be read stops the import.
    settings::RulesFile rulesFile;
    const settings::RulesLoad payRules = rulesFile.Load(store.DataFolder(), request.person);
    if (payRules.status == settings::RulesStatus::Damaged)
        return Failed(payRules.problem +
                      QStringLiteral(", så inget importerades. Rätta filen eller ta bort den "
                                     "(då gäller de inbyggda reglerna)."));
    const schedule::ImportPlan plan =
        schedule::PlanImport(store, std::move(*read.schedule), payRules.rules.limits);
    const std::vector<schedule::DayWrite> writes =
        schedule::WritesOf(plan, [&](const QDate&) { return request.replace; });
    if (writes.empty()) {
        bool anyFile = false;
        for (int era = 0; era < store::kEraCount; ++era)
            anyFile = anyFile || store.OnDisk(era);
        // Nothing to write to a person without a file: none is made, and none is named.
        Listing(plan, request.replace, print);
        if (!anyFile)
            return {LastLine(QStringLiteral("Ingen dag att importera; ingen datafil "
                                            "skapades"),
                             plan),
                    {}};
        return {
            LastLine(
                QStringLiteral("Inget att spara: %1 är oförändrad").arg(Shown(store.FilePath(0))),
                plan),
            {}};
    }

    for (const schedule::DayWrite& write : writes)
        schedule::EntryOf(store, write.date) = write.entry;
    NameFirstImportedMonths(store, writes);
    // The eras the days went into; each one's file is written, and no other.
    const std::array<bool, store::kEraCount> changed = store.ChangedEras();
    QStringList paths;
    int created = 0; // files made by this import
    for (int era = 0; era < store::kEraCount; ++era) {
        if (!changed[static_cast<std::size_t>(era)])
            continue;
        paths << Shown(store.FilePath(era));
        created += store.OnDisk(era) ? 0 : 1;
    }
    const store::SaveResult saved = store.SaveChanged();
    switch (saved.status) {
    case store::SaveStatus::Saved:
        break;
    case store::SaveStatus::ChangedOnDisk:
        return Failed(QStringLiteral("Inget importerades: %1 ändrades medan schemat lades in, "
                                     "kanske av programmets fönster, och skrivs inte över; spara "
                                     "i fönstret och kör importen igen.")
                          .arg(Shown(saved.path)));
    case store::SaveStatus::UnreadableFile:
    case store::SaveStatus::WrongSizeFile:
    case store::SaveStatus::NoRoomForVersion:
    case store::SaveStatus::Failed:
        // Some files saved and others not: which days are where, and how to do the rest.
        if (saved.partly) {
            std::vector<QDate> dates;
            for (const schedule::DayWrite& write : writes)
                dates.push_back(write.date);
            return Failed(PartlySavedSentence(store, dates, store.ChangedEras(), saved.cause,
                                              QStringLiteral("samma import")));
        }
        // The store's first sentence says why; the rest of its text speaks to the window.
        return Failed(QStringLiteral("%1, så inget importerades och datafilen är oförändrad.")
                          .arg(saved.message.section(QStringLiteral(". "), 0, 0)));
    }
    const int replaced = request.replace ? plan.Count(schedule::DayStatus::Conflict) : 0;
    const int imported = static_cast<int>(writes.size()) - replaced;
    QString last = QStringLiteral("Sparade %1: %2")
                       .arg(paths.join(QStringLiteral(", ")),
                            platform::CountText(imported, "dag importerad", "dagar importerade"));
    if (replaced > 0)
        last += QStringLiteral(", ") + platform::CountText(replaced, "ersatt", "ersatta");
    if (created > 0)
        last += created == 1 ? QStringLiteral(" (ny datafil)") : QStringLiteral(" (nya datafiler)");
    Listing(plan, request.replace, print);
    return {LastLine(last, plan), {}};
}

} // namespace cli
