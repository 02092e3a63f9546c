#include "store/versionindex.h"

#include "platform/files.h"
#include "platform/wholewrite.h"
#include "store/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace store {
namespace {

using Marks = std::array<MonthMark, kSheetMonthCount>;

// The first line names the format; the second tells a person who opens the file what it is.
constexpr char kHeader[] = "# skiftora versioner 1\n";
constexpr char kHeaderNote[] =
    "# Vad varje version i mappen innehåller. Filen byggs upp igen ur versionerna om den tas "
    "bort eller skadas.\n";
// A log holding more removed versions than this beyond the live ones is written anew.
constexpr std::size_t kMostDeadLines = 256;

MonthSecondsRule& Rule() {
    static MonthSecondsRule rule = nullptr;
    return rule;
}

qint64 FolderStampNs(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

char Hex(unsigned value) {
    return "0123456789abcdef"[value & 15U];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A line's fields, split at single spaces, into `parts` (reused from line to line: a log of
// thousands of lines is read on every save of a process's first).
void SplitFields(std::string_view line, std::vector<std::string_view>& parts) {
    parts.clear();
    std::size_t from = 0;
    while (from <= line.size()) {
        const std::size_t space = line.find(' ', from);
        const std::size_t to = space == std::string_view::npos ? line.size() : space;
        parts.push_back(line.substr(from, to - from));
        from = to + 1;
    }
}

template <typename T> bool Number(std::string_view text, T& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

constexpr std::size_t kMonthDigits = (kSheetMonthCount + 3) / 4;

bool ParseMonths(std::string_view text, SheetMonths& months) {
    if (text.size() != kMonthDigits)
        return false;
    // Sixteen digits make a word of 64 months, the first digit the lowest four.
    constexpr std::size_t kWordDigits = 16;
    for (std::size_t first = 0; first < kMonthDigits; first += kWordDigits) {
        std::uint64_t word = 0;
        const std::size_t digits = std::min(kWordDigits, kMonthDigits - first);
        for (std::size_t digit = 0; digit < digits; ++digit) {
            const int value = HexValue(text[first + digit]);
            if (value < 0)
                return false;
            word |= static_cast<std::uint64_t>(value) << (4 * digit);
        }
        const std::size_t firstMonth = first * 4;
        if (firstMonth + 64 > months.size() && (word >> (months.size() - firstMonth)) != 0)
            return false; // a month past the sheet's last
        months |= SheetMonths(word) << firstMonth;
    }
    return true;
}

void AppendMonths(QByteArray& line, const SheetMonths& months) {
    for (std::size_t digit = 0; digit < kMonthDigits; ++digit) {
        unsigned value = 0;
        for (std::size_t bit = 0; bit < 4; ++bit) {
            const std::size_t month = digit * 4 + bit;
            if (month < months.size() && months.test(month))
                value |= 1U << bit;
        }
        line += Hex(value);
    }
}

// "12:0123456789abcdef:27000", seconds "x" when damaged, "?" when unknown.
bool ParseMark(std::string_view text, int& month, MonthMark& mark) {
    const std::size_t first = text.find(':');
    const std::size_t second = text.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos ||
        !Number(text.substr(0, first), month) || month < 0 || month >= kSheetMonthCount ||
        second - first - 1 != 16 || !Number(text.substr(first + 1, 16), mark.fingerprint, 16))
        return false;
    const std::string_view seconds = text.substr(second + 1);
    if (seconds == "x")
        mark.seconds = kDamagedSeconds;
    else if (seconds == "?")
        mark.seconds = kUnknownSeconds;
    else if (!Number(seconds, mark.seconds) || mark.seconds < 0)
        return false;
    return true;
}

void AppendMark(QByteArray& line, int month, const MonthMark& mark) {
    line += ' ';
    line += QByteArray::number(month);
    line += ':';
    for (int shift = 60; shift >= 0; shift -= 4)
        line += Hex(static_cast<unsigned>(mark.fingerprint >> shift));
    line += ':';
    if (mark.seconds == kDamagedSeconds)
        line += 'x';
    else if (mark.seconds == kUnknownSeconds)
        line += '?';
    else
        line += QByteArray::number(mark.seconds);
}

// The entry's marks, given the marks (and months with data) of the data file's entry before.
bool Replay(const VersionIndex::Entry& entry, Marks& marks, SheetMonths& known) {
    if (!entry.whole)
        return true; // no content: the chain goes on from the entry before
    SheetMonths given;
    for (const auto& [month, mark] : entry.changed) {
        marks[static_cast<std::size_t>(month)] = mark;
        given.set(static_cast<std::size_t>(month));
    }
    if ((entry.withData & ~given & ~known).any())
        return false; // a month whose mark no line gave
    // Marks of months without data mean nothing; they are cleared so contents compare alike.
    const SheetMonths emptied = known & ~entry.withData;
    for (std::size_t month = 0; emptied.any() && month < marks.size(); ++month)
        if (emptied.test(month))
            marks[month] = MonthMark{};
    known = entry.withData;
    return true;
}

} // namespace

void CountVersionHoursWith(MonthSecondsRule rule) {
    Rule() = rule;
}

quint64 MonthFingerprint(const DayRecord (&days)[kDaysPerMonth]) {
    // Two of zlib's checksums side by side: stable on every machine, unlike Qt's seeded hash.
    const auto* bytes = reinterpret_cast<const Bytef*>(days);
    const auto size = static_cast<uInt>(sizeof days);
    return static_cast<quint64>(crc32(0, bytes, size)) << 32 | adler32(1, bytes, size);
}

namespace {

// Marks month `month` (a sheet index) of `content` with what its days hold, if anything.
void MarkMonth(VersionContent& content, std::size_t month, const DayRecord (&days)[kDaysPerMonth]) {
    if (!MonthHoldsData(days))
        return;
    content.withData.set(month);
    MonthMark& mark = content.marks[month];
    mark.fingerprint = MonthFingerprint(days);
    if (Rule() != nullptr) {
        const std::optional<qint64> seconds = Rule()(days);
        mark.seconds = seconds ? *seconds : kDamagedSeconds;
    }
}

} // namespace

VersionContent ContentOf(const PersonRecord& record) {
    VersionContent content;
    content.whole = true;
    for (int y = 0; y < kYearCount; ++y)
        for (int m = 0; m < kMonthCount; ++m)
            MarkMonth(content, static_cast<std::size_t>(y * kMonthCount + m), record.Days[y][m]);
    return content;
}

VersionContent ContentOfBytes(QByteArrayView bytes) {
    if (bytes.size() != static_cast<qsizetype>(kPersonDataSize))
        return {};
    // A month at a time, copied out of the bytes where the record keeps it: a copy of the
    // whole record would be half a megabyte of fresh memory on every save.
    VersionContent content;
    content.whole = true;
    constexpr std::size_t kMonthBytes = sizeof(PersonRecord::Days[0][0]);
    const char* first = bytes.data() + offsetof(PersonRecord, Days);
    for (std::size_t month = 0; month < static_cast<std::size_t>(kSheetMonthCount); ++month) {
        DayRecord days[kDaysPerMonth];
        std::memcpy(static_cast<void*>(days), first + month * kMonthBytes, kMonthBytes);
        MarkMonth(content, month, days);
    }
    return content;
}

// The log as this process last read or wrote it, with the folder's time and the log's size
// then: while both are the same, no other process changed either, and the next save or
// listing takes it from here instead of reading the log again.
struct VersionIndex::Kept {
    QString folder;
    qint64 stamp = -1;
    qint64 logSize = -1;
    QByteArray text;
    std::vector<Entry> entries;
    QHash<QByteArray, std::size_t> byName;
    QHash<QByteArray, Chain> chains;
    std::size_t removedCount = 0;
    bool marksKept = false;
};

VersionIndex::Kept& VersionIndex::LastKept() {
    // Never destroyed: taking apart thousands of entries at exit would only delay the end of
    // a command that saved once.
    static Kept& kept = *new Kept;
    return kept;
}

namespace {

qint64 FileSize(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_size : -1;
}

} // namespace

VersionIndex::VersionIndex(const QString& versionFolder, Need need, const IndexProgress& progress)
    : folder_(versionFolder) {
    lockFd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ >= 0)
        ::flock(lockFd_, LOCK_EX);
    const QString logPath = folder_ + QLatin1String(kVersionIndexName);
    Kept& kept = LastKept();
    if (lockFd_ >= 0 && kept.folder == folder_ && kept.stamp == FolderStampNs(lockFd_) &&
        kept.logSize == FileSize(logPath) && (kept.marksKept || need == Need::Months)) {
        marksKept_ = kept.marksKept;
        text_ = std::move(kept.text);
        entries_ = std::move(kept.entries);
        byName_ = std::move(kept.byName);
        chains_ = std::move(kept.chains);
        removedCount_ = kept.removedCount;
        kept = Kept{};
        current_ = true;
        return;
    }
    kept = Kept{};
    const FileBytes log = ReadRegularFile(logPath, 64 << 20);
    if (log.kind == FileBytes::Kind::Read && Parse(log.bytes, need)) {
        current_ = true;
        return;
    }
    // A rebuild keeps what the log knew, so it is read whole for that.
    if (log.kind == FileBytes::Kind::Read && need == Need::Months)
        Parse(log.bytes, Need::Contents);
    Rebuild(progress);
}

VersionIndex::~VersionIndex() {
    if (current_ && pending_.isEmpty() && !rewrite_ && lockFd_ >= 0) {
        // Still under the lock: the log on disk is what this one holds.
        Kept& kept = LastKept();
        kept.folder = folder_;
        kept.stamp = FolderStampNs(lockFd_);
        kept.logSize = FileSize(folder_ + QLatin1String(kVersionIndexName));
        kept.text = std::move(text_);
        kept.entries = std::move(entries_);
        kept.byName = std::move(byName_);
        kept.chains = std::move(chains_);
        kept.removedCount = removedCount_;
        kept.marksKept = marksKept_;
    }
    if (lockFd_ >= 0)
        ::close(lockFd_); // and with it the lock
}

bool VersionIndex::Parse(const QByteArray& text, Need need) {
    entries_.clear();
    byName_.clear();
    chains_.clear();
    removedCount_ = 0;
    marksKept_ = need == Need::Contents;
    // The names read stay in the log's own bytes, which the index keeps: no copy of each.
    text_ = text;
    const std::string_view all(text_.constData(), static_cast<std::size_t>(text_.size()));
    if (!all.starts_with(kHeader) || !all.ends_with('\n'))
        return false;
    QHash<QByteArray, Chain>& chains = chains_;
    Chain* chain = nullptr; // of the line before, which is mostly this line's data file too
    QByteArray chainFile;
    entries_.reserve(static_cast<std::size_t>(text.size() / 96)); // about a line each
    std::vector<std::string_view> f;
    qint64 stamp = -1;
    std::size_t from = 0;
    while (from < all.size()) {
        const std::size_t end = all.find('\n', from);
        const std::string_view line = all.substr(from, end - from);
        from = end + 1;
        if (line.starts_with('#'))
            continue;
        SplitFields(line, f);
        stamp = -1;
        if (f[0] == "@" && f.size() == 2 && Number(f[1], stamp))
            continue;
        if (f[0] == "-" && f.size() == 2) {
            const auto found = byName_.constFind(
                QByteArray::fromRawData(f[1].data(), static_cast<qsizetype>(f[1].size())));
            if (found == byName_.constEnd())
                return false;
            entries_[*found].live = false;
            byName_.erase(found);
            ++removedCount_;
            continue;
        }
        if (f[0] != "+" || f.size() < 5)
            return false;
        Entry entry;
        entry.name = QByteArray::fromRawData(f[1].data(), static_cast<qsizetype>(f[1].size()));
        const QByteArrayView dataFile = DataFileOf(entry);
        if (!Number(f[2], entry.savedMs) || !Number(f[3], entry.offset) ||
            !entry.name.startsWith("pel_vik") || !entry.name.endsWith(".gz") || dataFile.isEmpty())
            return false;
        entry.whole = f[4] != "!";
        if (entry.whole && !ParseMonths(f[4], entry.withData))
            return false;
        for (std::size_t i = 5; i < f.size(); ++i) {
            int month = 0;
            MonthMark mark;
            if (!entry.whole || !ParseMark(f[i], month, mark) ||
                !entry.withData.test(static_cast<std::size_t>(month)))
                return false;
            entry.changed.emplace_back(month, mark);
        }
        if (chain == nullptr || dataFile != QByteArrayView(chainFile)) {
            chainFile = dataFile.toByteArray();
            chain = &chains[chainFile];
        }
        if (!Replay(entry, chain->marks, chain->known))
            return false;
        if (!marksKept_)
            entry.changed = {}; // the chain holds what a save writes against
        const qsizetype names = byName_.size();
        byName_.insert(entry.name, entries_.size());
        if (byName_.size() == names)
            return false; // a name logged twice
        entries_.push_back(std::move(entry));
    }
    // Only a log that ends with the folder's time as it is now tells the whole folder.
    return stamp >= 0 && stamp == FolderStampNs(lockFd_);
}

QByteArrayView VersionIndex::DataFileOf(const Entry& entry) {
    // The file kept ends in ".dat" or, for the payslips beside it, ".csv".
    qsizetype end = entry.name.indexOf(".dat.");
    if (end < 0)
        end = entry.name.indexOf(".csv.");
    return end < 0 ? QByteArrayView() : QByteArrayView(entry.name).first(end + 4);
}

std::vector<const VersionIndex::Entry*> VersionIndex::Live() const {
    std::vector<const Entry*> live;
    live.reserve(static_cast<std::size_t>(byName_.size()));
    for (const Entry& entry : entries_)
        if (entry.live)
            live.push_back(&entry);
    return live;
}

void VersionIndex::VisitLive(
    const std::function<void(const Entry&, const VersionContent&)>& visit) const {
    QHash<QByteArray, Chain> chains;
    VersionContent content;
    Chain* chain = nullptr;
    QByteArrayView chainFile;
    for (const Entry& entry : entries_) {
        if (chain == nullptr || DataFileOf(entry) != chainFile) {
            chainFile = DataFileOf(entry);
            chain = &chains[chainFile.toByteArray()];
        }
        Replay(entry, chain->marks, chain->known); // checked as the log was read
        if (!entry.live)
            continue;
        content.whole = entry.whole;
        content.withData = entry.whole ? entry.withData : SheetMonths();
        if (entry.whole)
            content.marks = chain->marks;
        visit(entry, content);
    }
}

std::vector<VersionContent> VersionIndex::LiveContents() const {
    std::vector<VersionContent> contents;
    VisitLive([&](const Entry&, const VersionContent& content) { contents.push_back(content); });
    return contents;
}

void VersionIndex::Rebuild(const IndexProgress& progress) {
    // What the log knew of versions that are still there stays; the rest is read from the
    // versions themselves.
    QHash<QByteArray, VersionContent> known;
    {
        const std::vector<const Entry*> live = Live();
        std::vector<VersionContent> contents = LiveContents();
        for (std::size_t i = 0; i < live.size(); ++i)
            known.insert(live[i]->name, std::move(contents[i]));
    }
    entries_.clear();
    byName_.clear();
    chains_.clear();
    removedCount_ = 0;
    rewrite_ = true;
    marksKept_ = true; // every entry is added anew, with its marks
    if (lockFd_ < 0)
        return; // no folder, no versions
    // A write killed half-way left its temporary file; nobody writes while the lock is held.
    RemoveLeftoverVersionWrites(folder_);
    QFile::remove(folder_ + QLatin1String(kVersionIndexTemporaryName));
    QFile::remove(folder_ + QLatin1String(kVersionTemporaryName));

    std::vector<IndexedVersion> found;
    std::vector<std::size_t> unknown;
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        std::optional<Version> version = VersionOfName(folder_, file.fileName());
        if (!version)
            continue;
        const QByteArray name = QFile::encodeName(file.fileName());
        const auto have = known.constFind(name);
        if (have != known.constEnd())
            found.push_back({std::move(*version), *have});
        else {
            unknown.push_back(found.size());
            found.push_back({std::move(*version), {}});
        }
    }
    int done = 0;
    for (const std::size_t i : unknown) {
        if (progress)
            progress(done, static_cast<int>(unknown.size()));
        const Unpacked unpacked = ReadVersion(found[i].version);
        if (unpacked.bytes)
            found[i].content = ContentOfBytes(*unpacked.bytes);
        ++done;
    }
    std::sort(found.begin(), found.end(), [](const IndexedVersion& a, const IndexedVersion& b) {
        return a.version.savedAt != b.version.savedAt ? a.version.savedAt < b.version.savedAt
                                                      : a.version.path < b.version.path;
    });
    for (const IndexedVersion& one : found)
        Added(one.version, one.content);
    pending_.clear();
}

void VersionIndex::Added(const Version& version, const VersionContent& content) {
    Entry entry;
    entry.name = QFile::encodeName(QFileInfo(version.path).fileName());
    entry.savedMs = version.savedAt.toMSecsSinceEpoch();
    entry.offset = version.savedAt.offsetFromUtc();
    entry.whole = content.whole;
    entry.withData = content.withData;
    if (content.whole) {
        // Against the data file's previous entry: months it held alike are left out.
        Chain& chain = chains_[DataFileOf(entry).toByteArray()];
        for (std::size_t month = 0; month < content.marks.size(); ++month) {
            if (content.withData.test(month) &&
                (!chain.known.test(month) || !(chain.marks[month] == content.marks[month])))
                entry.changed.emplace_back(static_cast<int>(month), content.marks[month]);
        }
        chain.marks = content.marks;
        chain.known = content.withData;
    }
    pending_ += Line(entry);
    byName_.insert(entry.name, entries_.size());
    entries_.push_back(std::move(entry));
}

QByteArray VersionIndex::Line(const Entry& entry) {
    QByteArray line = "+ " + entry.name + ' ' + QByteArray::number(entry.savedMs) + ' ' +
                      QByteArray::number(entry.offset) + ' ';
    if (!entry.whole)
        line += '!';
    else
        AppendMonths(line, entry.withData);
    for (const auto& [month, mark] : entry.changed)
        AppendMark(line, month, mark);
    line += '\n';
    return line;
}

void VersionIndex::Removed(const QStringList& names) {
    for (const QString& name : names) {
        const QByteArray key = QFile::encodeName(name);
        const auto found = byName_.constFind(key);
        if (found == byName_.constEnd())
            continue;
        entries_[*found].live = false;
        byName_.erase(found);
        ++removedCount_;
        pending_ += "- " + key + '\n';
    }
}

void VersionIndex::Commit() {
    if (lockFd_ < 0)
        return;
    // Written anew after a rebuild, or to drop many removed versions' lines when every
    // entry's marks are at hand.
    if (rewrite_ ||
        (marksKept_ && removedCount_ > kMostDeadLines + static_cast<std::size_t>(byName_.size()))) {
        WriteWhole();
        return;
    }
    if (pending_.isEmpty())
        return;
    const Descriptor log(::open(QFile::encodeName(folder_ + QLatin1String(kVersionIndexName)),
                                O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
    // One write: a cut one leaves a log without its closing time, which is rebuilt.
    const QByteArray lines = pending_ + "@ " + QByteArray::number(FolderStampNs(lockFd_)) + '\n';
    if (log.get() < 0 ||
        ::write(log.get(), lines.constData(), static_cast<size_t>(lines.size())) != lines.size()) {
        current_ = false;
        return;
    }
    pending_.clear();
}

void VersionIndex::WriteWhole() {
    // The live entries anew, each written against the data file's live entry before it.
    QByteArray text = QByteArray(kHeader) + kHeaderNote;
    const std::vector<VersionContent> contents = LiveContents();
    std::vector<Entry> live;
    for (Entry& entry : entries_)
        if (entry.live)
            live.push_back(std::move(entry));
    entries_.clear();
    byName_.clear();
    chains_.clear();
    removedCount_ = 0;
    pending_.clear(); // every line is written from the entries
    for (std::size_t i = 0; i < live.size(); ++i)
        Added(VersionOfEntry(folder_, live[i]), contents[i]);
    text += pending_;
    pending_.clear();
    rewrite_ = false;
    // A failed write leaves the old log, whose closing time no longer matches the folder: the
    // next reader rebuilds it, so nothing is lost through it.
    if (!platform::WriteWholeFile(folder_ + QLatin1String(kVersionIndexName), text,
                                  {{}, {}, QLatin1String(kVersionIndexTemporaryName)})
             .written) {
        current_ = false;
        return;
    }
    // The rename changed the folder's time: the closing time comes after it.
    pending_.clear();
    const qint64 stamp = FolderStampNs(lockFd_);
    const Descriptor log(::open(QFile::encodeName(folder_ + QLatin1String(kVersionIndexName)),
                                O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
    const QByteArray closing = "@ " + QByteArray::number(stamp) + '\n';
    // A log left without its closing time is rebuilt by the next reader: nothing is lost.
    current_ = log.get() >= 0 && ::write(log.get(), closing.constData(),
                                         static_cast<size_t>(closing.size())) == closing.size();
}

void VisitVersions(const QString& dataFolder,
                   const std::function<void(const IndexedVersion&)>& visit,
                   const IndexProgress& progress) {
    const QString folder = VersionFolder(dataFolder);
    if (!platform::FolderExists(folder))
        return;
    VersionIndex index(folder, VersionIndex::Need::Contents, progress);
    index.Commit(); // a rebuilt log is written for the next reader
    IndexedVersion one;
    index.VisitLive([&](const VersionIndex::Entry& entry, const VersionContent& content) {
        one.version = VersionOfEntry(folder, entry);
        one.content = content;
        visit(one);
    });
}

std::vector<IndexedVersion> IndexedVersions(const QString& dataFolder,
                                            const IndexProgress& progress) {
    std::vector<IndexedVersion> versions;
    VisitVersions(
        dataFolder, [&](const IndexedVersion& one) { versions.push_back(one); }, progress);
    std::sort(versions.begin(), versions.end(),
              [](const IndexedVersion& a, const IndexedVersion& b) {
                  return NewerFirst(a.version, b.version);
              });
    return versions;
}

Version VersionOfEntry(const QString& versionFolder, const VersionIndex::Entry& entry) {
    // One time zone per offset: making one is the dearest part of a version's time.
    static thread_local QHash<int, QTimeZone> zones;
    auto zone = zones.constFind(entry.offset);
    if (zone == zones.constEnd())
        zone = zones.insert(entry.offset, QTimeZone(entry.offset));
    return {QString::fromLatin1(VersionIndex::DataFileOf(entry)),
            QDateTime::fromMSecsSinceEpoch(entry.savedMs, *zone),
            versionFolder + QFile::decodeName(entry.name)};
}

} // namespace store
