#include "cli/versionscommand.h"

#include "pay/versiondiff.h"
#include "platform/files.h"
#include "platform/quotedtext.h"
#include "store/datafile.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/personlock.h"
#include "store/versions.h"
#include "timetext/calendar.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace cli {
namespace {

using platform::Shown;

VersionsOutcome Failed(const QString& sentence) {
    return {QString(), sentence};
}

// The local time of a version to the millisecond, "2026-12-17T14:05:09.123": what a TIME
// given to --restore is the start of.
QString FullTime(const store::Version& version) {
    // From the numbers: a listing of thousands of versions spent most of its time in the
    // locale's date and time formatting.
    const QDateTime local = version.savedAt.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    QString text(23, QLatin1Char('-'));
    const auto put = [&text](qsizetype at, int value, int digits) {
        for (qsizetype i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = QLatin1Char(static_cast<char>('0' + value % 10));
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    text[10] = QLatin1Char('T');
    put(11, time.hour(), 2);
    text[13] = QLatin1Char(':');
    put(14, time.minute(), 2);
    text[16] = QLatin1Char(':');
    put(17, time.second(), 2);
    text[19] = QLatin1Char('.');
    put(20, time.msec(), 3);
    return text;
}

// The data folder the request names, or where the window keeps its files; empty with
// `problem` set when there is none.
QString FolderOf(const VersionsRequest& request, QString& problem) {
    if (request.dataFolder) {
        if (const QString why = platform::WhyNoFolder(*request.dataFolder); !why.isEmpty()) {
            problem = QStringLiteral("Datamappen %1 %2.").arg(Shown(*request.dataFolder), why);
            return {};
        }
        return request.dataFolder->endsWith(QLatin1Char('/'))
                   ? *request.dataFolder
                   : *request.dataFolder + QLatin1Char('/');
    }
    const auto unused = std::make_unique<store::PersonRecord>();
    store::DataStore locator(*unused, store::StoreUse::ReadOnly);
    locator.LocateDataFolder();
    problem = locator.NoFolderReason();
    return locator.DataFolder();
}

// The file as it is now, as a record; a missing file counts as one without any day.
std::unique_ptr<store::PersonRecord> CurrentRecord(const QString& path) {
    const store::Unpacked now = store::ReadDataFileBytes(path);
    if (!now.bytes)
        return now.reason.isEmpty() ? std::make_unique<store::PersonRecord>() : nullptr;
    return store::RecordOfBytes(*now.bytes);
}

// A data file as it is now, and what it holds, to compare the versions' logged content with.
struct Now {
    std::unique_ptr<store::PersonRecord> record; // null when it cannot be read
    store::VersionContent content;
};

// What a version changes against its file now, as --versions says it.
QString ChangesNow(const QString& folder, const store::IndexedVersion& version,
                   std::map<QString, Now>& current) {
    Now& now = current[version.version.dataFile];
    if (!now.record) {
        now.record = CurrentRecord(folder + version.version.dataFile);
        if (now.record)
            now.content = store::ContentOf(*now.record);
    }
    if (!version.content.whole) {
        // Rare: the log found no whole record in it; the version itself says why.
        const store::Unpacked kept = store::ReadVersion(version.version);
        return !kept.bytes
                   ? QStringLiteral("kan inte läsas: ") + kept.reason
                   : QStringLiteral("inte en hel datafil (%1 byte)").arg(kept.bytes->size());
    }
    if (!now.record)
        return QStringLiteral("datafilen kan inte jämföras nu");
    return pay::ChangesText(pay::ChangesOf(version, *now.record, now.content));
}

VersionsOutcome ListVersions(const QString& folder, int person) {
    // A folder that cannot be read is no folder without versions.
    if (const QString problem = store::VersionFolderReadProblem(folder); !problem.isEmpty())
        return Failed(QStringLiteral("Versionerna i %1 kan inte läsas: %2.")
                          .arg(Shown(store::VersionFolder(folder)), problem));
    struct Line {
        store::Version version;
        QString fullTime;
        QString changes;
    };
    std::vector<Line> listed;
    std::map<QString, bool> persons; // a person has few data files, and versions many
    std::map<QString, Now> current;
    store::VisitVersions(folder, [&](const store::IndexedVersion& version) {
        const auto [at, added] = persons.try_emplace(version.version.dataFile, false);
        if (added)
            at->second = store::IsDataFileOfPerson(version.version.dataFile, person);
        if (at->second)
            listed.push_back(
                {version.version, FullTime(version.version), ChangesNow(folder, version, current)});
    });
    const QStringList unreadable = store::UnreadableVersionNames(folder, person);
    if (listed.empty() && unreadable.isEmpty())
        return {QStringLiteral("Person %1 har inga versioner i %2.\n")
                    .arg(person)
                    .arg(Shown(store::VersionFolder(folder))),
                {}};
    std::sort(listed.begin(), listed.end(),
              [](const Line& a, const Line& b) { return store::NewerFirst(a.version, b.version); });
    // Seconds suffice unless two versions of one file share them.
    std::map<QString, int> sameSecond;
    for (const Line& line : listed)
        ++sameSecond[line.version.dataFile + line.fullTime.left(19)];
    QString lines;
    for (const Line& line : listed) {
        const QString time = sameSecond[line.version.dataFile + line.fullTime.left(19)] > 1
                                 ? line.fullTime
                                 : line.fullTime.left(19);
        lines += time + QLatin1Char('\t') + line.version.dataFile + QLatin1Char('\t') +
                 line.changes + QLatin1Char('\n');
    }
    // Whatever they hold, they are the person's: left out, they would look lost.
    for (const QString& name : unreadable)
        lines += QStringLiteral("-\t%1\tkan inte läsas: namnet anger ingen tid som finns\n")
                     .arg(platform::QuotedText(name));
    return {lines, {}};
}

// Puts `version` (of any of the person's data files) back, whole or one month, with the safe save.
VersionsOutcome RestoreOne(const QString& folder, const VersionsRequest& request,
                           const store::Version& version, const QString& time) {
    const QString name = version.dataFile;
    const store::Unpacked kept = store::ReadVersion(version);
    if (!kept.bytes)
        return Failed(QStringLiteral("Versionen från %1 av %2 kunde inte läsas (%3), så inget "
                                     "återställdes.")
                          .arg(time, name, kept.reason));
    const std::unique_ptr<store::PersonRecord> then = store::RecordOfBytes(*kept.bytes);
    if (!then)
        return Failed(QStringLiteral("Versionen från %1 av %2 är %3 byte och inte en hel datafil, "
                                     "så den återställs inte; packa upp den med gunzip -N för "
                                     "att se den.")
                          .arg(time, name)
                          .arg(kept.bytes->size()));
    // The file's era, read with the person's other files: a save of one era checks and
    // keeps the others as they are.
    const int era = store::EraOf(store::FirstYearOfDataFile(name));
    store::PersonBook book;
    book.SetDataFolder(folder);
    const store::LoadResult loaded =
        book.LoadPerson(request.person, store::PersonBook::Reading::All);
    store::Overwrite overwrite = store::Overwrite::OnlyIfSafe;
    switch (loaded.status) {
    case store::LoadStatus::Loaded:
    case store::LoadStatus::NoFile:
        break;
    case store::LoadStatus::WrongSize:
        // The whole file is kept as a version before it is replaced: nothing of it is lost.
        overwrite = store::Overwrite::Confirmed;
        break;
    case store::LoadStatus::Unreadable:
    case store::LoadStatus::NoFolder:
        return Failed(loaded.message.section(QStringLiteral(". "), 0, 0) +
                      QStringLiteral(", så inget återställdes."));
    }
    store::PersonRecord& record = book.Era(era);
    if (request.month == 0) {
        std::memcpy(static_cast<void*>(&record), then.get(), store::kPersonDataSize);
    } else {
        const int first = store::FirstYearOfDataFile(name);
        store::CopyMonth(record, *then, request.year - first, request.month - 1);
    }
    const QString what = request.month == 0 ? Shown(folder + name)
                                            : QStringLiteral("%1-%2 i %3")
                                                  .arg(request.year)
                                                  .arg(request.month, 2, 10, QLatin1Char('0'))
                                                  .arg(Shown(folder + name));
    if (!book.ChangedEras()[static_cast<std::size_t>(era)])
        return {QStringLiteral("Inget att återställa: %1 är redan som versionen från %2.\n")
                    .arg(what, time),
                {}};
    const store::SaveResult saved = book.SaveChanged(overwrite);
    if (!saved.Ok())
        return Failed(saved.message.section(QStringLiteral(". "), 0, 0) +
                      QStringLiteral(", så inget återställdes."));
    return {QStringLiteral("Återställde %1 till versionen från %2. Filen som ersattes finns kvar "
                           "som version.\n")
                .arg(what, time),
            {}};
}

VersionsOutcome Restore(const QString& folder, const VersionsRequest& request) {
    static const QRegularExpression timePattern(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]{1,3})?)?$"));
    QString wanted = request.restoreTime->trimmed();
    if (!timePattern.match(wanted).hasMatch())
        return Failed(QStringLiteral("Tiden \"%1\" ska skrivas som i --versions, till exempel "
                                     "2026-12-17T14:05 eller 2026-12-17T14:05:09.")
                          .arg(*request.restoreTime));
    wanted[10] = QLatin1Char('T');

    std::map<QString, std::vector<store::Version>> matches; // by data file
    for (const store::Version& version : store::VersionsOfPerson(folder, request.person)) {
        const int first = store::FirstYearOfDataFile(version.dataFile);
        if (request.month != 0 &&
            (request.year < first || request.year >= first + store::kYearCount))
            continue;
        if (FullTime(version).startsWith(wanted))
            matches[version.dataFile].push_back(version);
    }
    if (matches.empty())
        return Failed(QStringLiteral("Person %1 har ingen version från %2%3; skiftora --person %1 "
                                     "--versions listar dem.")
                          .arg(request.person)
                          .arg(wanted)
                          .arg(request.month != 0
                                   ? QStringLiteral(" som rymmer år %1").arg(request.year)
                                   : QString()));
    for (const auto& [file, versions] : matches) {
        if (versions.size() > 1) {
            QStringList times;
            for (const store::Version& version : versions)
                times << FullTime(version);
            return Failed(QStringLiteral("%1 passar flera versioner av %2 (%3); ange tiden "
                                         "noggrannare.")
                              .arg(wanted, file, times.join(QStringLiteral(", "))));
        }
    }
    // Held from reading the person's files to the last rename (store/personlock.h).
    const store::PersonLock lock(folder, request.person);
    if (!lock.Held())
        return Failed(lock.Problem() + QStringLiteral(", så inget återställdes."));
    QString lines;
    for (const auto& [file, versions] : matches) {
        VersionsOutcome one =
            RestoreOne(folder, request, versions.front(), FullTime(versions.front()));
        if (one.failure) {
            one.lines = lines;
            return one;
        }
        lines += one.lines;
    }
    return {lines, {}};
}

} // namespace

VersionsOutcome RunVersions(const VersionsRequest& request) {
    QString problem;
    const QString folder = FolderOf(request, problem);
    if (folder.isEmpty())
        return Failed(problem);
    return request.restoreTime ? Restore(folder, request) : ListVersions(folder, request.person);
}

} // namespace cli
