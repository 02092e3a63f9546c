#include "store/datafile.h"

#include "store/defaults.h"
#include "store/privatefiles.h"
#include "store/versions.h"

#include "platform/datetime.h"

#include "platform/checked.h"
#include "platform/files.h"
#include "timetext/timetext.h"

#include "platform/systemreason.h"
#include "platform/wholewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace store {
namespace {

using platform::Shown;

// One byte more than a record: enough to tell a longer file from an exact one.
constexpr qint64 kMostRead = static_cast<qint64>(kPersonDataSize) + 1;

char* MutableBytes(PersonRecord& record) {
    return reinterpret_cast<char*>(&record);
}

const char* Bytes(const PersonRecord& record) {
    return reinterpret_cast<const char*>(&record);
}

// The bytes a look reads: up to a whole record into `record`, then one byte more into
// `extra`, enough to tell a longer file from an exact one.
struct ReadTarget {
    char* record; // kPersonDataSize bytes
    char* extra;  // one byte
};

// The fingerprint's hash only tells, beside the size and the time stamp to the nanosecond,
// whether a file changed, and it never leaves the process: Qt's own hash does that in a
// fraction of the time a cryptographic one took out of every start.
std::size_t HashOf(const char* record, qint64 read, char extra) {
    const qsizetype inRecord = static_cast<qsizetype>(std::min<qint64>(read, kPersonDataSize));
    const std::size_t hash = qHash(QByteArrayView(record, inRecord), 0);
    return read > static_cast<qint64>(kPersonDataSize) ? qHash(QByteArrayView(&extra, 1), hash)
                                                       : hash;
}

qint64 ModifiedNs(const struct stat& info) {
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// What was found in a data file's place. A load reads it once; the fingerprint is taken of
// the very bytes that were read.
struct FileLook {
    enum class Kind { Absent, Regular, NotRegular, Failed } kind = Kind::Absent;
    QString reason; // NotRegular and Failed: why, in Swedish
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 read = 0; // Regular: how many bytes were read, at most one record and one byte
};

FileLook Failed(QString reason) {
    return {FileLook::Kind::Failed, std::move(reason), 0, 0, 0};
}

// Looks at `path` without ever blocking: something that is no regular file (a folder, a named
// pipe, a device, also behind a symbolic link) is named and never read; opening a pipe or a
// device can hang or have effects of its own, so its type is tested before the open, and again
// on the open descriptor, in case it was swapped in between. The bytes go to `into`; none are
// read without it. `filter` lies between the file and the read, for tests.
FileLook LookAt(const QString& path, const DeviceFilter& filter, const ReadTarget* into) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        // A link whose target is gone is no missing file: a save would create the target,
        // wherever the link points, outside the data folder.
        if (error == ENOENT && ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return {FileLook::Kind::NotRegular,
                    QStringLiteral("det är en länk till en fil som inte finns"), 0, 0, 0};
        return error == ENOENT ? FileLook{} : Failed(platform::SystemReason(error));
    }
    if (!S_ISREG(info.st_mode))
        return {FileLook::Kind::NotRegular, platform::FileTypeReason(info.st_mode), 0, 0, 0};
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT ? FileLook{} : Failed(platform::SystemReason(errno));
    if (::fstat(fd.get(), &info) != 0)
        return Failed(platform::SystemReason(errno));
    if (!S_ISREG(info.st_mode))
        return {FileLook::Kind::NotRegular, platform::FileTypeReason(info.st_mode), 0, 0, 0};
    FileLook look{
        FileLook::Kind::Regular, {}, static_cast<qint64>(info.st_size), ModifiedNs(info), 0};
    if (into == nullptr)
        return look;

    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle))
        return Failed(platform::SystemReason(EIO));
    const std::unique_ptr<QIODevice> filtered = filter ? filter(file) : nullptr;
    QIODevice& device = filtered ? *filtered : file;
    constexpr qint64 kRecord = static_cast<qint64>(kPersonDataSize);
    qint64 got = 0;
    while (got < kMostRead) {
        errno = 0;
        const qint64 n = got < kRecord ? device.read(into->record + got, kRecord - got)
                                       : device.read(into->extra, 1);
        if (n < 0)
            return Failed(platform::SystemReason(errno != 0 ? errno : EIO));
        if (n == 0)
            break;
        got += n;
    }
    look.read = got;
    return look;
}

// A temporary file of QSaveFile for a data file or a file beside it (the settings, the
// payslips): its name and "." and six random characters.
const QRegularExpression& LeftoverDataFileWrite() {
    static const QRegularExpression leftover(QStringLiteral(
        "^pel_vik[0-9]((-[0-9]{4})?\\.dat|\\.ini|-lonebesked\\.csv)\\.[A-Za-z0-9]{6}$"));
    return leftover;
}

// The user's application-data folder, or empty when the system names none. A relative
// XDG_DATA_HOME is invalid by the XDG rules and ignored, leaving the default under HOME (Qt
// would take it as relative to the current directory); without an absolute HOME there is no
// place of the user's where the files would be found again (Qt would take the root folder).
QString ApplicationDataLocation() {
    if (QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME"))) {
        const QString location =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return QDir::isAbsolutePath(location) ? location : QString();
    }
    const QString home = qEnvironmentVariable("HOME");
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home + QStringLiteral("/.local/share"))
                                      : QString();
}

// "Now" from the program's one clock, which tests set.
QDateTime NowAsDateTime() {
    const platform::DateTime now = platform::Now();
    return QDateTime(QDate(now.Year(), now.Month(), now.Day()),
                     QTime(now.Hour(), now.Minute(), now.Second(), now.Millisecond()));
}

SaveResult Failure(const QString& path, const QString& reason) {
    return {SaveStatus::Failed,
            QStringLiteral("Kunde inte spara %1: %2. Den tidigare filen är oförändrad och "
                           "uppgifterna finns kvar i programmet. Åtgärda felet och spara igen.")
                .arg(Shown(path), reason)};
}

SaveResult VersionFailure(const QString& path, const QString& dataFolder, const QString& reason) {
    return {SaveStatus::Failed,
            QStringLiteral("Sparade inte %1: den tidigare filen kunde inte sparas som version i "
                           "%2 (%3). Den tidigare filen är oförändrad och uppgifterna finns kvar "
                           "i programmet. Åtgärda felet och spara igen.")
                .arg(Shown(path), Shown(VersionFolder(dataFolder)), reason)};
}

QString WrongSizeNotice(const QString& path, qint64 size) {
    const QString start =
        LoadProblem({LoadStatus::WrongSize, path, {}, {}, size}) + QStringLiteral(". ");
    if (size < static_cast<qint64>(kPersonDataSize))
        return start + QStringLiteral("Det som fattas visas som standardvärden. Programmet "
                                      "frågar dig innan filen skrivs över.");
    return start + QStringLiteral("Bara de första %1 byten visas; resten finns kvar i filen, "
                                  "och programmet frågar dig innan filen skrivs över. Ta en "
                                  "kopia av filen om du vill behålla resten.")
                       .arg(platform::ByteCount(kPersonDataSize));
}

QString WrongSizeQuestion(const QString& path, qint64 size) {
    const QString start =
        QStringLiteral("Datafilen %1 var %2 byte när den lästes in, inte %3. ")
            .arg(Shown(path), platform::ByteCount(size), platform::ByteCount(kPersonDataSize));
    if (size < static_cast<qint64>(kPersonDataSize))
        return start + QStringLiteral("Sparar du blir den %1 byte, och det som fattades "
                                      "får värdena som visas. Vill du spara ändå?")
                           .arg(platform::ByteCount(kPersonDataSize));
    return start + QStringLiteral("Sparar du blir den %1 byte, och de sista %2 byten i filen "
                                  "försvinner. Vill du spara ändå?")
                       .arg(platform::ByteCount(kPersonDataSize),
                            platform::ByteCount(size - kPersonDataSize));
}

} // namespace

QString LoadProblem(const LoadResult& result) {
    switch (result.status) {
    case LoadStatus::Loaded:
    case LoadStatus::NoFile:
        break;
    case LoadStatus::NoFolder:
        return result.message;
    case LoadStatus::Unreadable:
        return QStringLiteral("Datafilen %1 kunde inte läsas: %2")
            .arg(Shown(result.path), result.reason);
    case LoadStatus::WrongSize:
        return QStringLiteral("Datafilen %1 är %2 byte, men en datafil ska vara %3 byte")
            .arg(Shown(result.path), platform::ByteCount(result.fileSize),
                 platform::ByteCount(kPersonDataSize));
    }
    return {};
}

QString DataFileName(int person, int era) {
    platform::CheckRange(person, 0, kPersonCount - 1);
    platform::CheckRange(era, 0, kEraCount - 1);
    const QString span =
        era == 0 ? QString()
                 : QLatin1Char('-') +
                       QString::fromStdString(timetext::IntToZeroPadded(EraFirstYear(era), 4));
    return QStringLiteral("pel_vik") +
           QString::fromStdString(timetext::IntToZeroPadded(person, 0)) + span +
           QStringLiteral(".dat");
}

void DataStore::UseFoldersOf(const DataStore& other) {
    dataFolder_ = other.dataFolder_;
    folderProblem_ = other.folderProblem_;
}

bool DataStore::HasFileFor(int person) const {
    const QString name = DataFileName(person, era_);
    struct stat info {};
    return !dataFolder_.isEmpty() &&
           ::lstat(QFile::encodeName(dataFolder_ + name).constData(), &info) == 0;
}

TransferResult WriteRecordTo(QIODevice& device, const PersonRecord& record) {
    // One write, and anything less than all of it is a failure: on a full disk the file
    // engine returns the part it got down without flagging any error.
    const qint64 n = device.write(Bytes(record), static_cast<qint64>(kPersonDataSize));
    return n < 0 ? TransferResult{0, true} : TransferResult{n, false};
}

namespace {

// The outermost of `folder` and its parents that is no folder (yet): the one whose creation
// decides, ~/.local of a missing ~/.local/share/skiftora64.
QString FirstMissingFolder(const QString& folder) {
    QString missing = folder;
    for (QString parent = QFileInfo(missing).absolutePath();
         parent != missing && !platform::FolderExists(parent);
         parent = QFileInfo(missing).absolutePath())
        missing = parent;
    return missing;
}

// Why `folder` cannot be the data folder: a file stands where it or one of its parents
// belongs. Empty when the folder is there or can be tried.
QString NotAFolderReason(const QString& folder) {
    if (platform::FolderExists(folder))
        return {};
    const QString missing = FirstMissingFolder(folder);
    struct stat info {};
    if (::stat(QFile::encodeName(missing).constData(), &info) != 0)
        return {};
    return QStringLiteral("kan inte skapa mappen %1: där finns redan en fil med det namnet")
        .arg(Shown(missing));
}

// Why `folder` could not be created, naming the folder whose creation failed.
QString CreationFailure(const QString& folder, int errorNumber) {
    const QString inTheWay = NotAFolderReason(folder);
    if (!inTheWay.isEmpty())
        return inTheWay;
    return QStringLiteral("kan inte skapa mappen %1: %2")
        .arg(Shown(FirstMissingFolder(folder)), platform::SystemReason(errorNumber));
}

} // namespace

void DataStore::UseDataFolderIn(const QString& appData, bool create) {
    dataFolder_.clear();
    folderProblem_.clear();
    if (appData.isEmpty())
        return;
    const QString folder = appData + QLatin1Char('/') + QLatin1String(kDataSubfolder);
    folderProblem_ = NotAFolderReason(folder);
    if (folderProblem_.isEmpty() && create && !platform::FolderExists(folder) &&
        !CreatePrivateFolder(folder))
        folderProblem_ = CreationFailure(folder, errno);
    if (folderProblem_.isEmpty())
        dataFolder_ = folder + QLatin1Char('/');
}

void DataStore::InitDataFolder() {
    UseDataFolderIn(ApplicationDataLocation(), true);
    // The versions' folder is not read here: it may hold thousands of versions, and what a
    // killed version write left there the next save writes over (store/versions.h).
    if (!dataFolder_.isEmpty())
        RemoveLeftoverTemporaryFiles(dataFolder_, LeftoverDataFileWrite());
}

void DataStore::LocateDataFolder() {
    UseDataFolderIn(ApplicationDataLocation(), false);
}

void DataStore::SetDataFolder(const QString& folder) {
    dataFolder_ =
        folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    folderProblem_.clear();
    currentFileName_.clear();
    expected_ = {};
    unreadable_ = false;
    wrongSize_ = -1;
}

QString DataStore::NoFolderReason() const {
    if (!dataFolder_.isEmpty())
        return {};
    if (!folderProblem_.isEmpty())
        return QStringLiteral("Det finns ingen datamapp: %1. Rätta det och starta programmet "
                              "igen; ingenting läses eller sparas förrän dess.")
            .arg(folderProblem_);
    // Files in whatever the current directory happens to be would be lost from view at the
    // next start.
    return QStringLiteral("Det finns ingen datamapp: systemet anger ingen mapp för programdata "
                          "(XDG_DATA_HOME eller HOME). Ange en sådan mapp och starta programmet "
                          "igen; ingenting läses eller sparas förrän dess.");
}

LoadResult DataStore::LoadPerson(int person) {
    // Before anything changes: a refused person leaves the record and the file name of the
    // person loaded before, which still belong together.
    platform::CheckRange(person, 0, kPersonCount - 1);
    ResetToBaseDefaults(record_);
    ApplyPersonDefaults(record_, person);
    currentFileName_ = DataFileName(person, era_);
    expected_ = {};
    unreadable_ = false;
    wrongSize_ = -1;
    if (dataFolder_.isEmpty()) {
        unreadable_ = true;
        return {LoadStatus::NoFolder, {}, NoFolderReason(), {}, 0};
    }

    // Straight into the record, which holds the defaults for whatever the file lacks: a copy
    // of half a megabyte costs a start more than its reading, in fresh memory pages.
    char extra = 0;
    const ReadTarget into{MutableBytes(record_), &extra};
    const QString source = dataFolder_ + currentFileName_;
    const FileLook look = LookAt(source, loadFilter_, &into);
    if (use_ == StoreUse::Edit && look.kind == FileLook::Kind::Regular) {
        // The fingerprint of the bytes just read, not of a second read: a change in between
        // shows up at the next save instead of slipping through.
        expected_ = {true, look.size, look.modifiedNs, HashOf(Bytes(record_), look.read, extra)};
    }

    switch (look.kind) {
    case FileLook::Kind::Absent:
        return {LoadStatus::NoFile, {}, {}, {}, 0};
    case FileLook::Kind::NotRegular:
    case FileLook::Kind::Failed:
        // A read that failed half-way leaves none of its bytes behind. Loading the defaults
        // quietly would let the next save put them over the person's data.
        ResetToBaseDefaults(record_);
        ApplyPersonDefaults(record_, person);
        unreadable_ = true;
        return {LoadStatus::Unreadable, source,
                LoadProblem({LoadStatus::Unreadable, source, {}, look.reason, 0}) +
                    QStringLiteral(". Standardvärdena visas, och filen skrivs inte över utan att "
                                   "du bekräftar det. Rätta till filen och välj personen igen."),
                look.reason};
    case FileLook::Kind::Regular:
        break;
    }
    if (look.size == static_cast<qint64>(kPersonDataSize) && look.read == look.size)
        return {LoadStatus::Loaded, source, {}, {}, look.size};
    // The size on disk, not the bytes read: a longer file is read only to one byte past the
    // record.
    const qint64 size = std::max<qint64>(look.size, look.read);
    wrongSize_ = size;
    return {LoadStatus::WrongSize, source, WrongSizeNotice(source, size), {}, size};
}

SaveResult DataStore::CheckSave(Overwrite overwrite, Versioning versioning) {
    if (use_ == StoreUse::ReadOnly)
        return {SaveStatus::Failed,
                QStringLiteral("Kunde inte spara: programmet läser bara datafilerna här.")};
    if (dataFolder_.isEmpty())
        return {SaveStatus::Failed, NoFolderReason()};
    if (currentFileName_.isEmpty())
        return {SaveStatus::Failed, QStringLiteral("Kunde inte spara: ingen person är inläst. "
                                                   "Välj en person och försök igen.")};
    const QString path = dataFolder_ + currentFileName_;

    // Whatever the user confirmed: a folder, a pipe or a device is never replaced by a file.
    lookBuffer_.resize(static_cast<std::size_t>(kMostRead));
    const ReadTarget into{lookBuffer_.data(), lookBuffer_.data() + kPersonDataSize};
    const FileLook target = LookAt(path, {}, overwrite != Overwrite::Confirmed ? &into : nullptr);
    const bool readWhole = target.kind == FileLook::Kind::Regular &&
                           overwrite != Overwrite::Confirmed && target.read == target.size;
    lookWholeSize_ = readWhole ? target.size : -1;
    lookModifiedNs_ = target.modifiedNs;
    if (target.kind == FileLook::Kind::NotRegular)
        return Failure(path, target.reason + QStringLiteral("; ta bort den eller byt namn på den"));

    if (overwrite != Overwrite::Confirmed) {
        if (unreadable_)
            return {SaveStatus::UnreadableFile,
                    QStringLiteral("Sparade inte: datafilen %1 gick inte att läsa när personen "
                                   "öppnades, och det som visas nu är standardvärden. Sparar du "
                                   "försvinner det som fanns i filen. Vill du skriva över filen?")
                        .arg(Shown(path))};
        if (wrongSize_ >= 0)
            return {SaveStatus::WrongSizeFile, WrongSizeQuestion(path, wrongSize_)};
        // A file that cannot be read now cannot be compared; the save itself will say why.
        if (target.kind == FileLook::Kind::Regular &&
            Fingerprint{true, target.size, target.modifiedNs,
                        HashOf(lookBuffer_.data(), target.read, *into.extra)} != expected_)
            return {SaveStatus::ChangedOnDisk,
                    QStringLiteral("Sparade inte: datafilen %1 har ändrats sedan den lästes in, "
                                   "kanske av ett annat fönster av programmet. Sparar du "
                                   "försvinner de ändringarna. Vill du skriva över filen med "
                                   "det som visas?")
                        .arg(Shown(path))};
    }
    // What would stop the writes themselves, before any of them: a save of several files
    // then writes all of them or none.
    if (target.kind == FileLook::Kind::Regular && versioning == Versioning::Keep) {
        if (const QString problem = VersionFolderProblem(dataFolder_); !problem.isEmpty())
            return VersionFailure(path, dataFolder_, problem);
    }
    const auto unwritable = [](const QString& place, int mode) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(place).constData(), mode, AT_EACCESS) != 0;
    };
    if ((target.kind == FileLook::Kind::Regular && unwritable(path, W_OK)) ||
        unwritable(dataFolder_, W_OK | X_OK))
        return Failure(
            path,
            QStringLiteral("filen kunde inte skapas (%1)").arg(platform::SystemReason(errno)));
    return {SaveStatus::Saved, {}};
}

SaveResult DataStore::SavePerson(Overwrite overwrite, Versioning versioning) {
    const SaveResult check = CheckSave(overwrite, versioning);
    if (!check.Ok())
        return check;
    const QString path = dataFolder_ + currentFileName_;

    KeepResult kept;
    if (versioning == Versioning::Keep) {
        if (SaveResult refused = KeepReplacedFile(path, overwrite, kept);
            !refused.message.isEmpty())
            return refused;
    }

    // The file's time is the save's, from the program's one clock: the version that keeps
    // this content when it is replaced is named by it. Size and time are taken of the very
    // file that replaces the old one; the rename keeps both.
    struct stat ours {};
    bool known = false;
    platform::WholeWriteSteps steps;
    steps.filter = saveFilter_;
    steps.beforeReplacing = [&ours, &known](int descriptor) {
        const qint64 savedMs = NowAsDateTime().toMSecsSinceEpoch();
        const struct timespec times[2] = {
            {0, UTIME_OMIT},
            {static_cast<time_t>(savedMs / 1000), static_cast<long>(savedMs % 1000) * 1'000'000}};
        ::futimens(descriptor, times);
        known = ::fstat(descriptor, &ours) == 0;
    };
    const QByteArray bytes =
        QByteArray::fromRawData(Bytes(record_), static_cast<qsizetype>(kPersonDataSize));
    const platform::WholeWrite written = platform::WriteWholeFile(path, bytes, steps);
    if (!written.written) {
        TakeBackVersion(kept);
        return Failure(path, written.reason);
    }

    expected_ = {true, known ? static_cast<qint64>(ours.st_size) : -1,
                 known ? ModifiedNs(ours) : -1,
                 HashOf(Bytes(record_), static_cast<qint64>(kPersonDataSize), 0)};
    unreadable_ = false;
    wrongSize_ = -1;
    ThinVersions(dataFolder_, currentFileName_, NowAsDateTime());
    return {SaveStatus::Saved, QStringLiteral("Sparade %1.").arg(Shown(path))};
}

SaveResult DataStore::KeepReplacedFile(const QString& path, Overwrite overwrite, KeepResult& kept) {
    std::optional<FileAsRead> asRead;
    if (lookWholeSize_ >= 0)
        asRead = FileAsRead{QByteArrayView(lookBuffer_.data(), lookWholeSize_),
                            FileTime(lookModifiedNs_)};
    kept = KeepVersion(dataFolder_, currentFileName_, versionFilter_, asRead);
    const QString folder = Shown(VersionFolder(dataFolder_));
    switch (kept.status) {
    case KeepResult::Status::Kept:
    case KeepResult::Status::NothingToKeep:
        return {SaveStatus::Saved, {}};
    case KeepResult::Status::Unreadable:
        // The user has confirmed that what the file held is lost: there is nothing to keep.
        if (overwrite == Overwrite::Confirmed)
            return {SaveStatus::Saved, {}};
        break;
    case KeepResult::Status::NoRoom:
        return {SaveStatus::NoRoomForVersion,
                QStringLiteral("Disken är full, så den tidigare datafilen %1 kunde inte sparas "
                               "som version i %2. Sparar du ändå ersätts filen utan att den "
                               "tidigare går att ta tillbaka. Vill du spara utan version?")
                    .arg(Shown(path), folder)};
    case KeepResult::Status::Failed:
        break;
    }
    return VersionFailure(path, dataFolder_, kept.reason);
}

} // namespace store
