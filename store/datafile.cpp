#include "store/datafile.h"

#include "store/defaults.h"

#include "platform/checked.h"
#include "timetext/calendar.h"
#include "timetext/timetext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <vector>

namespace store {
namespace {

// The files hold a personal identity number and pay rates: nobody but the owner reads them.
constexpr QFileDevice::Permissions kFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const char* Bytes(const TPersonData& record) {
    return reinterpret_cast<const char*>(&record);
}

// The fingerprint's hash only tells whether a file changed and never leaves the process. A load
// hashes the file once and a save twice, so the algorithm shows in both: Qt's BLAKE2b is as
// collision-resistant as its SHA-256 and hashes a data file about five times faster.
constexpr QCryptographicHash::Algorithm kFingerprintHash = QCryptographicHash::Blake2b_256;

QByteArray HashOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, kFingerprintHash);
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Creates `path` and any missing parents, each with mode 0700. mkdir masks the mode with
// the umask, which may strip even the owner's bits, so the mode is set again afterwards;
// that second step may fail on a file system without modes, which is no reason to give up
// the folder.
bool CreatePrivateFolder(const QString& path) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !timetext::FolderExists(parent) && !CreatePrivateFolder(parent))
        return false;
    if (!QDir().mkdir(path, kFolderMode))
        return timetext::FolderExists(path); // another copy of the program may have won
    QFile::setPermissions(path, kFolderMode);
    return true;
}

// QSaveFile names its temporary file after the target plus "." and six random characters.
// Such a file outlives a save only when the program was killed during the save; the data
// file next to it is still the previous, whole one.
void RemoveLeftoverTemporaryFiles(const QString& folder) {
    static const QRegularExpression leftover(
        QStringLiteral("^pel_vik[0-9]\\.dat\\.[A-Za-z0-9]{6}$"));
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (leftover.match(name).hasMatch())
            dir.remove(name);
    }
}

SaveResult Failure(const QString& path, const QString& reason) {
    return {SaveStatus::Failed,
            QStringLiteral("Kunde inte spara %1: %2. Den tidigare filen är oförändrad och "
                           "uppgifterna finns kvar i programmet.")
                .arg(Shown(path), reason)};
}

} // namespace

QString DataFileName(int person) {
    platform::CheckRange(person, 0, kPersonCount - 1);
    return QStringLiteral("pel_vik") +
           QString::fromStdString(timetext::IntToZeroPadded(person, 0)) + QStringLiteral(".dat");
}

TransferResult ReadRecordFrom(QIODevice& device, TPersonData& record) {
    // Read into a buffer first, so that a read failing half-way leaves the record as it was.
    std::vector<char> buffer(kPersonDataSize);
    TransferResult result;
    while (result.bytes < static_cast<qint64>(kPersonDataSize)) {
        const qint64 n = device.read(buffer.data() + result.bytes,
                                     static_cast<qint64>(kPersonDataSize) - result.bytes);
        if (n < 0) {
            result.deviceError = true;
            return result;
        }
        if (n == 0)
            break;
        result.bytes += n;
    }
    std::memcpy(static_cast<void*>(&record), buffer.data(), static_cast<std::size_t>(result.bytes));
    return result;
}

TransferResult WriteRecordTo(QIODevice& device, const TPersonData& record) {
    // One write, and anything less than all of it is a failure: on a full disk the file
    // engine returns the part it got down without flagging any error.
    const qint64 n = device.write(Bytes(record), static_cast<qint64>(kPersonDataSize));
    return n < 0 ? TransferResult{0, true} : TransferResult{n, false};
}

DataStore::Fingerprint DataStore::TakeFingerprint(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    Fingerprint fingerprint{true, info.size(), info.lastModified().toMSecsSinceEpoch(), {}};
    QFile file(path);
    QCryptographicHash hash(kFingerprintHash);
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        fingerprint.hash = hash.result();
    return fingerprint;
}

void DataStore::UseFolders(const QString& appData, bool subfolderUsable) {
    dataFolder_.clear();
    legacyFolder_.clear();
    if (appData.isEmpty())
        return;
    if (subfolderUsable) {
        dataFolder_ = appData + QLatin1Char('/') + QLatin1String(kDataSubfolder) + QLatin1Char('/');
        legacyFolder_ = appData + QLatin1Char('/');
    } else {
        dataFolder_ = appData + QLatin1Char('/');
    }
}

void DataStore::InitDataFolder() {
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString subfolder = appData + QLatin1Char('/') + QLatin1String(kDataSubfolder);
    UseFolders(appData, !appData.isEmpty() &&
                            (timetext::FolderExists(subfolder) || CreatePrivateFolder(subfolder)));
    RemoveLeftoverTemporaryFiles(dataFolder_);
    if (!legacyFolder_.isEmpty())
        RemoveLeftoverTemporaryFiles(legacyFolder_);
}

void DataStore::LocateDataFolder() {
    // A subfolder that does not exist yet holds no file, so loads fall through to the
    // application-data folder just as they do after InitDataFolder.
    UseFolders(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), true);
}

void DataStore::SetDataFolder(const QString& folder) {
    dataFolder_ =
        folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    legacyFolder_.clear();
    currentFileName_.clear();
    expected_ = {};
    unreadable_ = false;
}

LoadResult DataStore::LoadPerson(int person) {
    ResetToBaseDefaults(record_);
    ApplyPersonDefaults(record_, person); // throws before the file name changes
    currentFileName_ = DataFileName(person);

    // Taken before reading: should the file change in between, the next save sees a
    // difference and asks, rather than missing one and overwriting.
    const QString target = dataFolder_ + currentFileName_;
    expected_ = TakeFingerprint(target);
    unreadable_ = false;

    QString source = target;
    if (!timetext::FileExistsAt(source)) {
        if (legacyFolder_.isEmpty() || !timetext::FileExistsAt(legacyFolder_ + currentFileName_))
            return {LoadStatus::NoFile, {}, {}};
        source = legacyFolder_ + currentFileName_;
    }

    // Read-only: a data file the user marked read-only still loads.
    QFile file(source);
    QString reason;
    if (file.open(QIODevice::ReadOnly)) {
        const std::unique_ptr<QIODevice> filtered = loadFilter_ ? loadFilter_(file) : nullptr;
        QIODevice& device = filtered ? *filtered : file;
        if (!ReadRecordFrom(device, record_).deviceError)
            return {LoadStatus::Loaded, source, {}};
        reason = device.errorString();
    } else {
        reason = file.errorString();
    }

    // Loading the defaults quietly would let the next save put them over the person's data.
    unreadable_ = true;
    return {LoadStatus::Unreadable, source,
            QStringLiteral("Filen %1 finns men kunde inte läsas (%2). Standardvärdena visas; "
                           "filen skrivs inte över om du inte bekräftar det.")
                .arg(Shown(source), reason)};
}

SaveResult DataStore::SavePerson(Overwrite overwrite) {
    if (currentFileName_.isEmpty())
        return {SaveStatus::Failed, QStringLiteral("Kunde inte spara: ingen person är inläst.")};
    const QString path = dataFolder_ + currentFileName_;

    if (overwrite != Overwrite::Confirmed) {
        if (unreadable_)
            return {SaveStatus::UnreadableFile,
                    QStringLiteral("Sparade inte: filen %1 gick inte att läsa när personen "
                                   "öppnades, och det som visas nu är standardvärden. Vill du "
                                   "skriva över filen?")
                        .arg(Shown(path))};
        const Fingerprint now = TakeFingerprint(path);
        if (now.exists && now != expected_)
            return {SaveStatus::ChangedOnDisk,
                    QStringLiteral("Sparade inte: filen %1 har ändrats sedan den lästes in, "
                                   "kanske av ett annat fönster av programmet. Vill du skriva "
                                   "över den med det som visas?")
                        .arg(Shown(path))};
    }

    if (timetext::FolderExists(path))
        return Failure(path, QStringLiteral("det finns en mapp med samma namn"));

    // The new content goes to a temporary file that replaces the old one only at commit(),
    // so a crash or a kill leaves the previous file whole. The direct-write fallback stays
    // off: it would write in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(path,
                       QStringLiteral("filen kunde inte skapas (%1)").arg(file.errorString()));
    // Before any byte goes in: QSaveFile gives a new file the umask's mode and a
    // replacement the old file's mode. A file system without modes may refuse; the data
    // matters more.
    file.setPermissions(kFileMode);

    std::unique_ptr<QIODevice> filtered = saveFilter_ ? saveFilter_(file) : nullptr;
    QIODevice& device = filtered ? *filtered : file;
    const TransferResult written = WriteRecordTo(device, record_);
    if (written.deviceError || written.bytes != static_cast<qint64>(kPersonDataSize)) {
        const QString reason =
            written.deviceError
                ? QStringLiteral("skrivfel (%1)").arg(device.errorString())
                : QStringLiteral("disken är full (bara %1 av %2 byte kunde skrivas)")
                      .arg(written.bytes)
                      .arg(kPersonDataSize);
        filtered.reset();
        file.cancelWriting(); // commit() would otherwise put the partial file in place
        return Failure(path, reason);
    }
    filtered.reset();
    if (!file.commit())
        return Failure(
            path, QStringLiteral("filen kunde inte skrivas klart (%1)").arg(file.errorString()));

    // The hash of what was written rather than of a new read: another copy saving right
    // after this commit must still show up as a change.
    const QFileInfo info(path);
    expected_ = {true, info.size(), info.lastModified().toMSecsSinceEpoch(),
                 HashOf(QByteArrayView(Bytes(record_), static_cast<qsizetype>(kPersonDataSize)))};
    unreadable_ = false;
    return {SaveStatus::Saved, QStringLiteral("Sparade %1.").arg(Shown(path))};
}

DataStore& PersonStore() {
    static DataStore store(PersonRecord());
    return store;
}

void InitDataFolder() {
    PersonStore().InitDataFolder();
}
LoadResult LoadPerson(int person) {
    return PersonStore().LoadPerson(person);
}
SaveResult SavePerson(Overwrite overwrite) {
    return PersonStore().SavePerson(overwrite);
}
const QString& DataFolder() {
    return PersonStore().DataFolder();
}
const QString& CurrentFileName() {
    return PersonStore().CurrentFileName();
}

} // namespace store
