#include "store/versions.h"

#include "store/privatefiles.h"
#include "store/versionindex.h"

#include "platform/files.h"
#include "platform/systemreason.h"
#include "platform/wholewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace store {
namespace {

// The local date and time in a version's name; "-" between the clock's parts, which some file
// systems refuse as ":".
constexpr char kDateFormat[] = "yyyy-MM-dd";
constexpr char kTimeFormat[] = "HH-mm-ss.zzz";

// data file . local time . offset from UTC [~copy] .gz
constexpr char kVersionName[] =
    "(pel_vik[0-9](?:-[0-9]{4})?\\.dat|pel_vik[0-9]-lonebesked\\.csv)\\.([0-9]{4}-[0-9]{2}-[0-9]{2}"
    "T[0-9]{2}-[0-9]{2}-"
    "[0-9]{2}\\.[0-9]{3})([+-])([0-9]{2})([0-9]{2})(?:~([0-9]{1,3}))?\\.gz";

const QRegularExpression& VersionPattern() {
    static const QRegularExpression pattern(QLatin1Char('^') + QLatin1String(kVersionName) +
                                            QLatin1Char('$'));
    return pattern;
}

// The temporary file of a version write of earlier versions of the program (QSaveFile names
// it after the version), left by a write that was killed.
const QRegularExpression& LeftoverVersionWrite() {
    static const QRegularExpression pattern(QLatin1Char('^') + QLatin1String(kVersionName) +
                                            QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    return pattern;
}

constexpr qint64 kJulianDayOf1970 = 2'440'588;

bool IsNoRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// The offset from UTC as the name writes it: "+0100", "-0330".
QString OffsetText(int seconds) {
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = std::abs(seconds) / 60;
    return sign + QStringLiteral("%1%2")
                      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

KeepResult Refusal(int error) {
    return {IsNoRoom(error) ? KeepResult::Status::NoRoom : KeepResult::Status::Failed,
            platform::SystemReason(error != 0 ? error : EIO),
            {}};
}

// Writes `packed` as the version file `path`: all of it, synced, or nothing. The caller holds
// the folder's lock, so the one temporary name is this write's alone.
KeepResult WriteVersionFile(const QString& path, const QByteArray& packed,
                            const DeviceFilter& filter) {
    const platform::WholeWrite whole =
        platform::WriteWholeFile(path, packed, {filter, {}, QLatin1String(kVersionTemporaryName)});
    if (!whole.written)
        return Refusal(whole.error);
    return {KeepResult::Status::Kept, {}, path, true};
}

} // namespace

void RemoveLeftoverVersionWrites(const QString& versionFolder) {
    RemoveLeftoverTemporaryFiles(versionFolder, LeftoverVersionWrite());
}

QString VersionFolder(const QString& dataFolder) {
    return dataFolder + QLatin1String(kVersionSubfolder) + QLatin1Char('/');
}

namespace {

// What stands in the versions' folder's place, when it is no folder, as a clause; empty for a
// folder or nothing at all (`absent` then tells which).
QString NoFolderThere(const QString& folder, bool& absent) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    absent = false;
    if (::lstat(name.constData(), &info) != 0) {
        absent = errno == ENOENT;
        return absent ? QString() : platform::SystemReason(errno);
    }
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? QStringLiteral("det är en länk till en mapp som inte finns")
                               : platform::SystemReason(errno);
    if (S_ISDIR(info.st_mode))
        return {};
    return S_ISREG(info.st_mode) ? QStringLiteral("det är en fil, inte en mapp")
                                 : platform::FileTypeReason(info.st_mode);
}

QString AccessProblem(const QString& path, int mode) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0)
        return {};
    return platform::SystemReason(errno);
}

} // namespace

QString VersionFolderProblem(const QString& dataFolder) {
    const QString folder = VersionFolder(dataFolder).chopped(1);
    bool absent = false;
    if (const QString problem = NoFolderThere(folder, absent); !problem.isEmpty())
        return problem;
    return absent ? AccessProblem(dataFolder, W_OK | X_OK) : AccessProblem(folder, W_OK | X_OK);
}

QString VersionFolderReadProblem(const QString& dataFolder) {
    const QString folder = VersionFolder(dataFolder).chopped(1);
    bool absent = false;
    if (const QString problem = NoFolderThere(folder, absent); !problem.isEmpty() || absent)
        return problem;
    return AccessProblem(folder, R_OK | X_OK);
}

QString VersionFileName(const QString& dataFile, const QDateTime& savedAt, int copy) {
    return dataFile + QLatin1Char('.') + savedAt.date().toString(QLatin1String(kDateFormat)) +
           QLatin1Char('T') + savedAt.time().toString(QLatin1String(kTimeFormat)) +
           OffsetText(savedAt.offsetFromUtc()) +
           (copy > 1 ? QStringLiteral("~%1").arg(copy) : QString()) + QStringLiteral(".gz");
}

std::optional<Version> VersionOfName(const QString& folder, const QString& name) {
    const QRegularExpressionMatch match = VersionPattern().match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString stamp = match.captured(2);
    const QDate date = QDate::fromString(stamp.left(10), QLatin1String(kDateFormat));
    const QTime time = QTime::fromString(stamp.mid(11), QLatin1String(kTimeFormat));
    const int offset = (match.captured(3) == QLatin1String("-") ? -60 : 60) *
                       (match.captured(4).toInt() * 60 + match.captured(5).toInt());
    if (!date.isValid() || !time.isValid() || std::abs(offset) > 18 * 3600)
        return std::nullopt;
    const QDateTime savedAt(date, time, QTimeZone(offset));
    return Version{match.captured(1), savedAt, folder + name};
}

bool IsDataFileOfPerson(const QString& dataFile, int person) {
    static const QRegularExpression pattern(QStringLiteral("^pel_vik([0-9])(?:-[0-9]{4})?\\.dat$"));
    const QRegularExpressionMatch match = pattern.match(dataFile);
    return match.hasMatch() && match.captured(1).toInt() == person;
}

int FirstYearOfDataFile(const QString& dataFile) {
    static const QRegularExpression pattern(QStringLiteral("^pel_vik[0-9]-([0-9]{4})\\.dat$"));
    const QRegularExpressionMatch match = pattern.match(dataFile);
    return match.hasMatch() ? match.captured(1).toInt() : kFirstYear;
}

// zlib's level 3, as fast as its fastest and smaller, with its default memory: a record with
// two years of entries packs to 4.7 kB (every year full: 14.8 kB) in 0.5 ms, against 2.0 kB
// (8.1 kB) in 1.2 ms at the default level 6, and the save waits for it. More memory for the
// matcher packs no smaller and costs the save 100 fresh pages of memory.
constexpr int kVersionLevel = 3;
constexpr int kVersionMemoryLevel = 8;

QByteArray Compressed(QByteArrayView bytes, const QString& name, const QDateTime& savedAt) {
    z_stream stream{};
    // 15 + 16: a window of 32 KB in a gzip wrapper, which every unpacking tool reads.
    if (deflateInit2(&stream, kVersionLevel, Z_DEFLATED, 15 + 16, kVersionMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    QByteArray headerName = QFile::encodeName(name);
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(headerName.data()); // zero-terminated by QByteArray
    header.time = static_cast<uLong>(std::max<qint64>(savedAt.toSecsSinceEpoch(), 0));
    header.os = 3; // Unix
    deflateSetHeader(&stream, &header);
    QByteArray packed(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))) +
            headerName.size() + 64,
        Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype size = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) // the bound is zlib's own promise
        throw std::bad_alloc();
    packed.truncate(size);
    return packed;
}

Unpacked Decompressed(QByteArrayView packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {std::nullopt, QStringLiteral("minnet räckte inte")};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    QByteArray bytes;
    int result = Z_OK;
    while (result == Z_OK) {
        const qsizetype had = bytes.size();
        if (had >= kMostVersionBytes) {
            inflateEnd(&stream);
            return {
                std::nullopt,
                QStringLiteral("versionen packas upp till mer än %1 byte").arg(kMostVersionBytes)};
        }
        const qsizetype chunk = std::min<qsizetype>(256 * 1024, kMostVersionBytes - had + 1);
        bytes.resize(had + chunk);
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + had);
        stream.avail_out = static_cast<uInt>(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        bytes.truncate(had + chunk - static_cast<qsizetype>(stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_out != 0)
            break; // the input ended before the stream did
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole || bytes.size() > kMostVersionBytes)
        return {std::nullopt, QStringLiteral("versionsfilen är skadad eller avkortad")};
    return {bytes, {}};
}

Unpacked ReadVersion(const Version& version) {
    const FileBytes file = ReadRegularFile(version.path, kMostVersionBytes);
    switch (file.kind) {
    case FileBytes::Kind::Absent:
        return {std::nullopt, QStringLiteral("versionen finns inte längre")};
    case FileBytes::Kind::Failed:
    case FileBytes::Kind::TooLarge:
        return {std::nullopt, file.reason};
    case FileBytes::Kind::Read:
        break;
    }
    return Decompressed(file.bytes);
}

Unpacked ReadDataFileBytes(const QString& path) {
    FileBytes file = ReadRegularFile(path, kMostVersionBytes);
    if (file.kind == FileBytes::Kind::Read)
        return {std::move(file.bytes), {}};
    return {std::nullopt, file.reason};
}

KeepResult KeepVersion(const QString& dataFolder, const QString& dataFile,
                       const DeviceFilter& filter, const std::optional<FileAsRead>& asRead) {
    FileBytes read;
    if (!asRead) {
        read = ReadRegularFile(dataFolder + dataFile, kMostVersionBytes);
        if (read.kind == FileBytes::Kind::Absent)
            return {KeepResult::Status::NothingToKeep, {}, {}};
        if (read.kind != FileBytes::Kind::Read)
            return {KeepResult::Status::Unreadable,
                    QStringLiteral("%1 kunde inte läsas (%2)").arg(dataFile, read.reason),
                    {}};
    }
    const FileAsRead current = asRead ? *asRead : FileAsRead{read.bytes, read.modified};
    const QString folder = VersionFolder(dataFolder);
    // A file or a dangling link in the folder's place is named as what it is.
    if (const QString problem = VersionFolderProblem(dataFolder); !problem.isEmpty())
        return {KeepResult::Status::Failed, problem, {}};
    errno = 0;
    if (!CreatePrivateFolder(folder.chopped(1)))
        return Refusal(errno);
    const QByteArray packed = Compressed(current.bytes, dataFile, current.modified);
    VersionIndex index(folder, VersionIndex::Need::Months);
    // Another content saved in the same millisecond gets a name of its own; the same content
    // is kept already.
    for (int copy = 1; copy < 1000; ++copy) {
        const QString path = folder + VersionFileName(dataFile, current.modified, copy);
        const Version version = *VersionOfName(folder, path.mid(folder.size()));
        if (!QFile::exists(path)) {
            KeepResult kept = WriteVersionFile(path, packed, filter);
            if (kept.status == KeepResult::Status::Kept) {
                index.Added(version, ContentOfBytes(current.bytes));
                index.Commit();
            }
            return kept;
        }
        const Unpacked there = ReadVersion(version);
        if (there.bytes && *there.bytes == current.bytes)
            return {KeepResult::Status::Kept, {}, path};
    }
    return {KeepResult::Status::Failed,
            QStringLiteral("för många versioner med samma tid i %1").arg(folder),
            {}};
}

void TakeBackVersion(const KeepResult& kept) {
    if (kept.status == KeepResult::Status::Kept && kept.written && QFile::remove(kept.path))
        FlushFolder(QFileInfo(kept.path).absolutePath());
}

std::vector<Version> ListVersions(const QString& dataFolder) {
    const QString folder = VersionFolder(dataFolder);
    if (!platform::FolderExists(folder))
        return {};
    VersionIndex index(folder, VersionIndex::Need::Months);
    index.Commit(); // a rebuilt log is written for the next reader
    std::vector<Version> versions;
    for (const VersionIndex::Entry* entry : index.Live())
        versions.push_back(VersionOfEntry(folder, *entry));
    std::sort(versions.begin(), versions.end(), NewerFirst);
    return versions;
}

bool NewerFirst(const Version& a, const Version& b) {
    return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.path > b.path;
}

std::vector<Version> VersionsOfPerson(const QString& dataFolder, int person) {
    std::vector<Version> versions = ListVersions(dataFolder);
    std::erase_if(versions, [&](const Version& version) {
        return !IsDataFileOfPerson(version.dataFile, person);
    });
    return versions;
}

namespace {

// A date as the days since 1970-01-01, and a calendar month as one number.
qint64 DayNumber(qint64 wallMs) {
    return wallMs >= 0 ? wallMs / 86'400'000 : -((-wallMs + 86'399'999) / 86'400'000);
}

} // namespace

QStringList UnreadableVersionNames(const QString& dataFolder, int person) {
    const QRegularExpression ofPerson(
        QStringLiteral("^pel_vik%1(?:-[0-9]{4})?\\.dat\\.").arg(person));
    const QString folder = VersionFolder(dataFolder);
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (ofPerson.match(name).hasMatch() && !VersionOfName(folder, name) &&
            !LeftoverVersionWrite().match(name).hasMatch())
            names << name;
    }
    return names;
}

QStringList ThinVersions(const QString& dataFolder, const QString& dataFile, const QDateTime& now) {
    const QString folder = VersionFolder(dataFolder);
    if (!platform::FolderExists(folder))
        return {};
    VersionIndex index(folder, VersionIndex::Need::Months);
    const QByteArray file = QFile::encodeName(dataFile);
    std::vector<const VersionIndex::Entry*> versions = index.Live();
    std::erase_if(versions, [&](const VersionIndex::Entry* entry) {
        return VersionIndex::DataFileOf(*entry) != QByteArrayView(file);
    });
    // Newest first, as the name orders the same millisecond.
    std::sort(versions.begin(), versions.end(), [](const auto* a, const auto* b) {
        return a->savedMs != b->savedMs ? a->savedMs > b->savedMs : a->name > b->name;
    });

    // By age: each version of the last 7 days is a bucket of its own; then the newest of each
    // day (3 months back), then the newest of each month, each by the local date its name
    // gives. Newest first, so the first of a bucket is the one kept.
    const QDateTime local = now.toLocalTime();
    const qint64 week = local.addDays(-7).toMSecsSinceEpoch();
    const qint64 quarter = local.date().addMonths(-3).toJulianDay() - kJulianDayOf1970;
    QSet<qint64> buckets;
    std::vector<bool> keep(versions.size());
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const VersionIndex::Entry& version = *versions[i];
        if (version.savedMs >= week) {
            keep[i] = true;
            continue;
        }
        const qint64 day = DayNumber(version.savedMs + qint64{version.offset} * 1000);
        qint64 bucket = day;
        if (day < quarter) {
            const QDate date = QDate::fromJulianDay(day + kJulianDayOf1970);
            bucket = -(date.year() * 12 + date.month()); // below every day of the era
        }
        keep[i] = !buckets.contains(bucket);
        buckets.insert(bucket);
    }
    const auto oldestCandidate = std::find(keep.rbegin(), keep.rend(), false);
    if (oldestCandidate == keep.rend())
        return {};

    // The newest version that holds data for a month of the time sheet stays, whatever its
    // age: the months newer versions hold are covered already.
    SheetMonths covered;
    const std::size_t last = static_cast<std::size_t>(keep.rend() - oldestCandidate) - 1;
    QStringList removed;
    for (std::size_t i = 0; i <= last; ++i) {
        const VersionIndex::Entry& version = *versions[i];
        if (!version.whole) {
            keep[i] = true; // what cannot be read is never removed
            continue;
        }
        if ((version.withData & ~covered).any())
            keep[i] = true;
        covered |= version.withData;
        const QString name = QFile::decodeName(version.name);
        if (!keep[i] && QFile::remove(folder + name))
            removed << name;
    }
    if (!removed.isEmpty()) {
        FlushFolder(folder);
        index.Removed(removed);
        index.Commit();
    }
    return removed;
}

std::unique_ptr<PersonRecord> RecordOfBytes(QByteArrayView bytes) {
    if (bytes.size() != static_cast<qsizetype>(kPersonDataSize))
        return nullptr;
    auto record = std::make_unique<PersonRecord>();
    std::memcpy(static_cast<void*>(record.get()), bytes.data(), kPersonDataSize);
    return record;
}

std::vector<SheetMonth> ChangedMonths(const PersonRecord& a, const PersonRecord& b, int firstYear) {
    std::vector<SheetMonth> months;
    for (int y = 0; y < kYearCount; ++y)
        for (int m = 0; m < kMonthCount; ++m)
            if (std::memcmp(a.Days[y][m], b.Days[y][m], sizeof a.Days[y][m]) != 0)
                months.push_back({firstYear + y, m + 1});
    return months;
}

bool MonthHoldsData(const DayRecord (&days)[kDaysPerMonth]) {
    // Compared as a block, not byte by byte: most months of a record are empty, and a save
    // looks at every one.
    static const DayRecord kEmpty[kDaysPerMonth]{};
    return std::memcmp(days, kEmpty, sizeof days) != 0;
}

bool MonthHoldsData(const PersonRecord& record, int yearIndex, int monthIndex) {
    return MonthHoldsData(record.Days[yearIndex][monthIndex]);
}

void CopyMonth(PersonRecord& into, const PersonRecord& from, int yearIndex, int monthIndex) {
    std::memcpy(into.Days[yearIndex][monthIndex], from.Days[yearIndex][monthIndex],
                sizeof into.Days[yearIndex][monthIndex]);
}

} // namespace store
