#include "store/personbook.h"

#include "platform/checked.h"
#include "platform/files.h"
#include "store/defaults.h"
#include "store/personlock.h"

#include <QFile>
#include <QHashFunctions>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace store {
namespace {

const char* Bytes(const PersonRecord& record) {
    return reinterpret_cast<const char*>(&record);
}

// What tells a changed era from a saved one: everything but Year and Month, which the view
// sets in every era it visits. Looking at another month changes nothing anyone typed; the
// month on view is written with the next save of the era on view.
std::size_t HashFrom(const PersonRecord& record) {
    return qHash(QByteArrayView(Bytes(record) + kSettingsFirst,
                                static_cast<qsizetype>(kPersonDataSize - kSettingsFirst)),
                 0);
}

// The time a file was last written, to the nanosecond the file system keeps.
qint64 ModifiedNs(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

} // namespace

// A record's Year says which span it answers for (store::DayEntry). A later era's file with
// a Year outside its span (no program writes one) is put on the span's first year. The first
// file's Year outside 2018..2030 is a month the file does not hold: a later year becomes 0,
// so that, like any other such Year, it is no month at all and the record still answers for
// 2018..2030; the window then names it (StrayMonth) and shows another month.
void PersonBook::KeepInSpan(int era) {
    PersonRecord& record = *eras_[static_cast<std::size_t>(era)];
    if (!HoldsYear(record, EraFirstYear(era)))
        record.Year = era != 0 ? static_cast<std::uint32_t>(EraFirstYear(era)) : 0;
}

QString EraYears(int era) {
    return QStringLiteral("%1–%2").arg(EraFirstYear(era)).arg(EraLastYear(era));
}

PersonBook::PersonBook(StoreUse use) : use_(use) {
    eras_[0] = std::make_unique<PersonRecord>();
    stores_[0] = std::make_unique<DataStore>(*eras_[0], use_);
}

void PersonBook::InitDataFolder() {
    stores_[0]->InitDataFolder();
    Forget();
}

void PersonBook::LocateDataFolder() {
    stores_[0]->LocateDataFolder();
    Forget();
}

void PersonBook::SetDataFolder(const QString& folder) {
    stores_[0]->SetDataFolder(folder);
    Forget();
}

QString PersonBook::NoFolderReason() const {
    return stores_[0]->NoFolderReason();
}

void PersonBook::ReadFileLeftForLater(int era) const {
    // Reading a file left for later changes what the book holds in memory, not what it
    // answers: the era's content was the file's all along. No book is defined const, so
    // the cast is sound.
    const_cast<PersonBook*>(this)->ReadLate(era);
}

void PersonBook::Forget() {
    // The records of the person left stay alive until the next change of person: a window
    // may paint from the one it showed until it shows the new person.
    retired_.clear();
    for (int era = 1; era < kEraCount; ++era) {
        if (eras_[static_cast<std::size_t>(era)])
            retired_.push_back(std::move(eras_[static_cast<std::size_t>(era)]));
        stores_[static_cast<std::size_t>(era)].reset();
    }
    onDisk_ = {};
    savedHash_ = {};
    loads_ = {};
    unread_ = {};
    lateProblems_.clear();
    current_ = 0;
}

void PersonBook::MakeEra(int era) {
    const auto e = static_cast<std::size_t>(era);
    eras_[e] = std::make_unique<PersonRecord>();
    stores_[e] = std::make_unique<DataStore>(*eras_[e], use_);
    stores_[e]->UseFoldersOf(*stores_[0]);
    stores_[e]->SetEra(era);
}

bool PersonBook::HasFileOf(int era) const {
    DataStore probe(*eras_[0], StoreUse::ReadOnly);
    probe.UseFoldersOf(*stores_[0]);
    probe.SetEra(era);
    return probe.HasFileFor(person_);
}

LoadResult PersonBook::ReadEra(int era) {
    const auto e = static_cast<std::size_t>(era);
    if (era != 0)
        MakeEra(era);
    unread_[e] = false;
    LoadResult result = stores_[e]->LoadPerson(person_);
    if (era == 0)
        firstFileMonth_ = {eras_[0]->Year, eras_[0]->Month};
    return result;
}

std::array<bool, kEraCount> PersonBook::StartLoad(int person) {
    platform::CheckRange(person, 0, kPersonCount - 1);
    Forget();
    person_ = person;
    std::array<bool, kEraCount> hasFile{};
    for (int era = 0; era < kEraCount && !DataFolder().isEmpty(); ++era)
        hasFile[static_cast<std::size_t>(era)] = HasFileOf(era);
    return hasFile;
}

LoadResult PersonBook::LoadPerson(int person, Reading reading) {
    const std::array<bool, kEraCount> hasFile = StartLoad(person);
    std::array<LoadResult, kEraCount> results{};
    std::array<bool, kEraCount> read{};
    const auto readEra = [&](int era) {
        results[static_cast<std::size_t>(era)] = ReadEra(era);
        read[static_cast<std::size_t>(era)] = true;
    };
    // The first era is read when it has no file (its record then holds the defaults) or
    // there is no folder at all (which only its load tells).
    if (!hasFile[0])
        readEra(0);
    if (reading == Reading::All) {
        for (int era = 0; era < kEraCount; ++era)
            if (hasFile[static_cast<std::size_t>(era)])
                readEra(era);
    } else {
        // The month on view is the file written last that can be read: the files are read
        // newest first until one is, as reading them all and choosing would find.
        std::vector<std::pair<qint64, int>> byTime;
        int newest = -1;
        for (int era = 0; era < kEraCount; ++era) {
            if (!hasFile[static_cast<std::size_t>(era)])
                continue;
            byTime.emplace_back(ModifiedNs(FilePath(era)), era);
            newest = era;
        }
        std::sort(byTime.rbegin(), byTime.rend());
        for (const auto& [written, era] : byTime) {
            readEra(era);
            if (results[static_cast<std::size_t>(era)].status == LoadStatus::Loaded)
                break;
        }
        if (newest >= 0 && !read[static_cast<std::size_t>(newest)])
            readEra(newest);
        for (std::size_t e = 0; e < unread_.size(); ++e)
            unread_[e] = hasFile[e] && !read[e];
    }
    return Settle(results);
}

LoadResult PersonBook::LoadPersonForYear(int person, int year) {
    platform::CheckRange(year, kFirstYear, kLastYear);
    const std::array<bool, kEraCount> hasFile = StartLoad(person);
    std::array<LoadResult, kEraCount> results{};
    // The year's own file, else the newest: its rates and texts are the person's, and the
    // year's era is made from them when first asked for.
    int era = EraOf(year);
    if (!hasFile[static_cast<std::size_t>(era)])
        for (int other = 0; other < kEraCount; ++other)
            if (hasFile[static_cast<std::size_t>(other)])
                era = other;
    if (!hasFile[0])
        results[0] = ReadEra(0); // the defaults, or no folder
    if (hasFile[static_cast<std::size_t>(era)])
        results[static_cast<std::size_t>(era)] = ReadEra(era);
    for (int other = 0; other < kEraCount; ++other) {
        const auto e = static_cast<std::size_t>(other);
        unread_[e] = hasFile[e] && other != era;
    }
    return Settle(results);
}

LoadResult PersonBook::Settle(const std::array<LoadResult, kEraCount>& results) {
    // The month each file names, before it is kept in the file's own years.
    std::array<StatedMonth, kEraCount> stated{};
    for (int era = 0; era < kEraCount; ++era) {
        const auto e = static_cast<std::size_t>(era);
        if (IsRead(era) && results[e].status == LoadStatus::Loaded)
            stated[e] = {era, eras_[e]->Year, eras_[e]->Month};
    }
    for (int era = 0; era < kEraCount; ++era) {
        const auto e = static_cast<std::size_t>(era);
        if (!IsRead(era))
            continue;
        KeepInSpan(era);
        onDisk_[e] =
            results[e].status != LoadStatus::NoFile && results[e].status != LoadStatus::NoFolder;
        savedHash_[e] = HashFrom(*eras_[e]);
    }

    loads_ = results;

    // The month on view: that of the era file written last (a save writes the era on view
    // last). When that file names a month outside its own years, its record names no month
    // at all, and the window shows another and says so (StrayMonth).
    int viewEra = -1;
    qint64 newest = 0;
    for (int era = 0; era < kEraCount; ++era) {
        const auto e = static_cast<std::size_t>(era);
        if (results[e].status != LoadStatus::Loaded)
            continue;
        const qint64 written = ModifiedNs(results[e].path);
        if (viewEra < 0 || written >= newest) {
            viewEra = era;
            newest = written;
        }
    }
    current_ = viewEra >= 0 ? viewEra : 0;
    strayMonth_ = {0, firstFileMonth_.first, firstFileMonth_.second};
    if (viewEra >= 0) {
        const StatedMonth& named = stated[static_cast<std::size_t>(viewEra)];
        const bool inSpan = named.year >= static_cast<std::uint32_t>(EraFirstYear(viewEra)) &&
                            named.year <= static_cast<std::uint32_t>(EraLastYear(viewEra)) &&
                            named.month >= 1 &&
                            named.month <= static_cast<std::uint32_t>(kMonthCount);
        if (!inSpan) {
            strayMonth_ = named;
            Current().Month = 0;
        }
    }

    for (const LoadResult& result : results)
        if (result.status == LoadStatus::Unreadable || result.status == LoadStatus::WrongSize ||
            result.status == LoadStatus::NoFolder)
            return result;
    if (results[0].status == LoadStatus::NoFile)
        for (const LoadResult& result : results)
            if (result.status == LoadStatus::Loaded)
                return result;
    return results[0];
}

void PersonBook::ReadLate(int era) {
    const auto e = static_cast<std::size_t>(era);
    // The era's file is read now: one not read at the load, or one that another copy of the
    // program wrote since, which is read rather than overwritten.
    const LoadResult loaded = ReadEra(era);
    PersonRecord& record = *eras_[e];
    loads_[e] = loaded;
    onDisk_[e] = loaded.status != LoadStatus::NoFile && loaded.status != LoadStatus::NoFolder;
    if (onDisk_[e]) {
        KeepInSpan(era);
    } else {
        int newest = 0;
        for (int other = 0; other < kEraCount; ++other)
            if (other != era && HasEra(other))
                newest = other;
        const PersonRecord& rates = Era(newest);
        std::memcpy(reinterpret_cast<char*>(&record) + kSettingsFirst,
                    Bytes(rates) + kSettingsFirst, kSettingsEnd - kSettingsFirst);
        record.Year = static_cast<std::uint32_t>(EraFirstYear(era));
        record.Month = 1;
    }
    savedHash_[e] = HashFrom(record);
    if (loaded.status == LoadStatus::Unreadable || loaded.status == LoadStatus::WrongSize)
        lateProblems_.push_back(loaded);
}

PersonRecord& PersonBook::Era(int era) {
    platform::CheckRange(era, 0, kEraCount - 1);
    if (!IsRead(era))
        ReadLate(era);
    return *eras_[static_cast<std::size_t>(era)];
}

std::vector<LoadResult> PersonBook::TakeLateProblems() {
    return std::exchange(lateProblems_, {});
}

const LoadResult& PersonBook::LoadOf(int era) const {
    platform::CheckRange(era, 0, kEraCount - 1);
    if (unread_[static_cast<std::size_t>(era)])
        ReadFileLeftForLater(era);
    return loads_[static_cast<std::size_t>(era)];
}

const PersonRecord& PersonBook::Era(int era) const {
    platform::CheckRange(era, 0, kEraCount - 1);
    if (unread_[static_cast<std::size_t>(era)])
        ReadFileLeftForLater(era);
    const auto& record = eras_[static_cast<std::size_t>(era)];
    if (!record)
        throw platform::RangeError();
    return *record;
}

DayRecord& PersonBook::Day(int year, int month, int day) {
    platform::CheckRange(year, kFirstYear, kLastYear);
    return DayEntry(RecordOf(year), year, month, day);
}

const DayRecord& PersonBook::Day(int year, int month, int day) const {
    platform::CheckRange(year, kFirstYear, kLastYear);
    return DayEntry(Era(EraOf(year)), year, month, day);
}

void PersonBook::ShowMonth(int year, int month) {
    if (year >= kFirstYear && year <= kLastYear) {
        Era(EraOf(year));
        current_ = EraOf(year);
    }
    Current().Year = static_cast<std::uint32_t>(year);
    Current().Month = static_cast<std::uint32_t>(month);
}

int PersonBook::EraHolding(const void* address) const {
    const auto* at = static_cast<const char*>(address);
    for (int era = 0; era < kEraCount; ++era) {
        const auto& record = eras_[static_cast<std::size_t>(era)];
        if (record && at >= Bytes(*record) && at < Bytes(*record) + kPersonDataSize)
            return era;
    }
    return -1;
}

std::size_t PersonBook::EraHash(int era) const {
    const auto e = static_cast<std::size_t>(era);
    return HashFrom(*eras_[e]);
}

std::array<bool, kEraCount> PersonBook::ChangedEras() const {
    std::array<bool, kEraCount> changed{};
    for (int era = 0; era < kEraCount; ++era)
        changed[static_cast<std::size_t>(era)] =
            IsRead(era) && EraHash(era) != savedHash_[static_cast<std::size_t>(era)];
    return changed;
}

bool PersonBook::HasChanges() const {
    for (int era = 0; era < kEraCount; ++era)
        if (IsRead(era) && EraHash(era) != savedHash_[static_cast<std::size_t>(era)])
            return true;
    return false;
}

QString PersonBook::CurrentFileName() const {
    return stores_[static_cast<std::size_t>(current_)]->CurrentFileName();
}

void PersonBook::SetSaveFilter(int era, DeviceFilter filter) {
    Era(era);
    stores_[static_cast<std::size_t>(era)]->SetSaveFilter(std::move(filter));
}

QString PersonBook::FilePath(int era) const {
    return DataFolder() + DataFileName(person_, era);
}

SaveResult PersonBook::SavePerson(Overwrite overwrite, Versioning versioning) {
    return Save(overwrite, versioning, true);
}

SaveResult PersonBook::SaveChanged(Overwrite overwrite, Versioning versioning) {
    return Save(overwrite, versioning, false);
}

SaveResult PersonBook::Save(Overwrite overwrite, Versioning versioning, bool withCurrent) {
    // The changed eras, and the era on view when it has a file or is the first one, so that
    // "spara" writes the month on view as it always did. The era on view goes last: the
    // next start shows the month of the file written last.
    const std::array<bool, kEraCount> changed = ChangedEras();
    std::vector<int> order;
    for (int era = 0; era < kEraCount; ++era)
        if (era != current_ && changed[static_cast<std::size_t>(era)])
            order.push_back(era);
    if (changed[static_cast<std::size_t>(current_)] ||
        (withCurrent && (onDisk_[static_cast<std::size_t>(current_)] || current_ == 0)))
        order.push_back(current_);

    // From the check that nothing changed on disk to the last rename, no other copy of the
    // program writes the person's files.
    // A store that only reads takes no lock: it never writes.
    std::optional<PersonLock> lock;
    if (use_ == StoreUse::Edit && !order.empty())
        lock.emplace(DataFolder(), person_);
    if (lock && !lock->Held())
        return {SaveStatus::Failed,
                QStringLiteral("%1; inget sparades. Uppgifterna finns kvar i programmet; spara "
                               "igen om en stund.")
                    .arg(lock->Problem())};

    // Whatever would stop one era stops them all, before anything is written.
    for (const int era : order) {
        SaveResult check = stores_[static_cast<std::size_t>(era)]->CheckSave(overwrite, versioning);
        if (!check.Ok()) {
            check.path = FilePath(era);
            return check;
        }
    }

    QStringList saved;
    QStringList savedYears;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int era = order[i];
        const auto e = static_cast<std::size_t>(era);
        SaveResult result = stores_[e]->SavePerson(overwrite, versioning);
        if (!result.Ok()) {
            result.path = FilePath(era);
            if (saved.isEmpty())
                return result;
            QStringList notSaved;
            for (std::size_t j = i; j < order.size(); ++j)
                notSaved << EraYears(order[j]);
            // The first sentence says why; the rest of the store's text speaks of one file.
            SaveResult partly{
                SaveStatus::Failed,
                QStringLiteral("Åren %1 sparades (%2), men åren %3 sparades inte: %4. Det "
                               "som inte sparades finns kvar i programmet; åtgärda felet "
                               "och spara igen.")
                    .arg(savedYears.join(QStringLiteral(", ")), saved.join(QStringLiteral(", ")),
                         notSaved.join(QStringLiteral(", ")),
                         result.message.section(QStringLiteral(". "), 0, 0)),
                FilePath(era), true};
            partly.cause = result.message.section(QStringLiteral(". "), 0, 0);
            return partly;
        }
        onDisk_[e] = true;
        savedHash_[e] = HashFrom(*eras_[e]);
        saved << platform::Shown(stores_[e]->DataFolder() + stores_[e]->CurrentFileName());
        savedYears << EraYears(era);
    }
    return {SaveStatus::Saved, QStringLiteral("Sparade %1.").arg(saved.join(QStringLiteral(", ")))};
}

int PersonBook::ViewYear() const {
    return static_cast<int>(
        std::min<std::uint32_t>(eras_[static_cast<std::size_t>(current_)]->Year, INT32_MAX));
}

int PersonBook::ViewMonth() const {
    return static_cast<int>(
        std::min<std::uint32_t>(eras_[static_cast<std::size_t>(current_)]->Month, INT32_MAX));
}

} // namespace store
