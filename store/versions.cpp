#include "store/versions.h"

#include "store/privatefiles.h"

#include "platform/systemreason.h"
#include "platform/wholewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bitset>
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
    "(pel_vik[0-9](?:-[0-9]{4})?\\.dat)\\.([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-"
    "[0-9]{2}\\.[0-9]{3})([+-])([0-9]{2})([0-9]{2})(?:~([0-9]{1,3}))?\\.gz";

const QRegularExpression& VersionPattern() {
    static const QRegularExpression pattern(QLatin1Char('^') + QLatin1String(kVersionName) +
                                            QLatin1Char('$'));
    return pattern;
}

// A version's temporary file of QSaveFile, left by a write that was killed.
const QRegularExpression& LeftoverVersionWrite() {
    static const QRegularExpression pattern(QLatin1Char('^') + QLatin1String(kVersionName) +
                                            QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    return pattern;
}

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

// The months of the time sheet a version holds data for, one bit each.
using SheetMonths = std::bitset<static_cast<std::size_t>(kYearCount* kMonthCount)>;

// A version never changes once written (its name is new each time), so what it holds is
// unpacked once per run: a version kept for a month it alone holds is looked at in every
// thinning.
std::optional<SheetMonths> MonthsWithData(const Version& version) {
    static QHash<QString, SheetMonths> known;
    if (const auto found = known.constFind(version.path); found != known.constEnd())
        return *found;
    const Unpacked unpacked = ReadVersion(version);
    const std::unique_ptr<PersonRecord> record =
        unpacked.bytes ? RecordOfBytes(*unpacked.bytes) : nullptr;
    if (!record)
        return std::nullopt;
    SheetMonths holds;
    for (int y = 0; y < kYearCount; ++y)
        for (int m = 0; m < kMonthCount; ++m)
            holds[static_cast<std::size_t>(y * kMonthCount + m)] = MonthHoldsData(*record, y, m);
    known.insert(version.path, holds);
    return holds;
}

KeepResult WriteVersionFile(const QString& path, const QByteArray& packed,
                            const DeviceFilter& filter) {
    const platform::WholeWrite written = platform::WriteWholeFile(path, packed, {filter, {}});
    if (written.written)
        return {KeepResult::Status::Kept, {}, path, true};
    return Refusal(written.error);
}

} // namespace

void RemoveLeftoverVersionWrites(const QString& dataFolder) {
    RemoveLeftoverTemporaryFiles(VersionFolder(dataFolder), LeftoverVersionWrite());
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

QByteArray Compressed(QByteArrayView bytes, const QString& name, const QDateTime& savedAt) {
    z_stream stream{};
    // 15 + 16: a window of 32 KB in a gzip wrapper, which every unpacking tool reads.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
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
                       const DeviceFilter& filter) {
    const FileBytes current = ReadRegularFile(dataFolder + dataFile, kMostVersionBytes);
    if (current.kind == FileBytes::Kind::Absent)
        return {KeepResult::Status::NothingToKeep, {}, {}};
    if (current.kind != FileBytes::Kind::Read)
        return {KeepResult::Status::Unreadable,
                QStringLiteral("%1 kunde inte läsas (%2)").arg(dataFile, current.reason),
                {}};
    const QString folder = VersionFolder(dataFolder);
    // A file or a dangling link in the folder's place is named as what it is.
    if (const QString problem = VersionFolderProblem(dataFolder); !problem.isEmpty())
        return {KeepResult::Status::Failed, problem, {}};
    errno = 0;
    if (!CreatePrivateFolder(folder.chopped(1)))
        return Refusal(errno);
    const QByteArray packed = Compressed(current.bytes, dataFile, current.modified);
    // Another content saved in the same millisecond gets a name of its own; the same content
    // is kept already.
    for (int copy = 1; copy < 1000; ++copy) {
        const QString path = folder + VersionFileName(dataFile, current.modified, copy);
        if (!QFile::exists(path))
            return WriteVersionFile(path, packed, filter);
        const Unpacked there = ReadVersion(*VersionOfName(folder, path.mid(folder.size())));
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
    std::vector<Version> versions;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (std::optional<Version> version = VersionOfName(folder, name))
            versions.push_back(std::move(*version));
    }
    std::stable_sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
        return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.path > b.path;
    });
    return versions;
}

std::vector<Version> VersionsOfPerson(const QString& dataFolder, int person) {
    std::vector<Version> versions = ListVersions(dataFolder);
    std::erase_if(versions, [&](const Version& version) {
        return !IsDataFileOfPerson(version.dataFile, person);
    });
    return versions;
}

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
    std::vector<Version> versions = ListVersions(dataFolder);
    std::erase_if(versions, [&](const Version& version) { return version.dataFile != dataFile; });

    // By age: each version of the last 7 days is a bucket of its own; then the newest of each
    // day (3 months back), then the newest of each month. Newest first, so the first of a
    // bucket is the one kept.
    const QDateTime local = now.toLocalTime();
    const QDateTime week = local.addDays(-7);
    const QDate quarter = local.date().addMonths(-3);
    QSet<QString> buckets;
    std::vector<bool> keep(versions.size());
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const QDateTime at = versions[i].savedAt.toLocalTime();
        if (at >= week) {
            keep[i] = true;
            continue;
        }
        const QString bucket = at.date() >= quarter ? at.date().toString(Qt::ISODate)
                                                    : at.date().toString(QStringLiteral("yyyy-MM"));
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
        const std::optional<SheetMonths> months = MonthsWithData(versions[i]);
        if (!months) {
            keep[i] = true; // what cannot be read is never removed
            continue;
        }
        const SheetMonths& holds = *months;
        if ((holds & ~covered).any())
            keep[i] = true;
        covered |= holds;
        if (!keep[i] && QFile::remove(versions[i].path))
            removed << QFileInfo(versions[i].path).fileName();
    }
    if (!removed.isEmpty())
        FlushFolder(VersionFolder(dataFolder));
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

bool MonthHoldsData(const PersonRecord& record, int yearIndex, int monthIndex) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.Days[yearIndex][monthIndex]);
    return std::any_of(bytes, bytes + sizeof record.Days[yearIndex][monthIndex],
                       [](unsigned char byte) { return byte != 0; });
}

void CopyMonth(PersonRecord& into, const PersonRecord& from, int yearIndex, int monthIndex) {
    std::memcpy(into.Days[yearIndex][monthIndex], from.Days[yearIndex][monthIndex],
                sizeof into.Days[yearIndex][monthIndex]);
}

} // namespace store
