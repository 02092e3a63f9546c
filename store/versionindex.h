#pragma once
// What each version in the versions' folder holds, kept beside them in one file
// ("versioner/innehall.txt"), so a save, its thinning, `--versions` and the window's
// "versioner" list thousands of versions without unpacking one, and a start never reads the
// folder at all.
//
// The file is a log that saves append to: a line per version kept (its name, time, and per
// month of the time sheet with data a fingerprint of the month's 31 day entries and the
// seconds they count as worked), a line per version removed, and after each change the
// folder's modification time. A month's fingerprint and seconds are written only when they
// differ from the version of the same data file on the line before, so a version costs a
// line of its name and the month or two its save changed. Every change of the folder by
// this program happens under a lock on the folder and ends with that time; anything else
// (a version copied in or removed by hand, a save killed half-way, a cut or damaged log)
// leaves a time that no longer matches, and the next reader rebuilds the log from the
// versions' own bodies, keeping what it knows of the versions still there. Nothing a version
// holds is lost through the log: it only describes, and is rebuilt whenever in doubt.

#include "store/persondata.h"
#include "store/versions.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace store {

inline constexpr char kVersionIndexName[] = "innehall.txt";
// The log's temporary name when it is written anew, the same each time as the version
// write's: a kill may leave it, and the next save, finding the folder changed behind the log,
// rebuilds the log and clears it.
inline constexpr char kVersionIndexTemporaryName[] = "innehall.tmp";

inline constexpr int kSheetMonthCount = kYearCount * kMonthCount;
using SheetMonths = std::bitset<static_cast<std::size_t>(kSheetMonthCount)>;

// The seconds a month's days count as worked: kDamagedSeconds when a day cannot be counted,
// kUnknownSeconds when no rule was given (store::CountVersionHoursWith) as the version was
// described; a reader then counts them from the version's body.
inline constexpr qint64 kDamagedSeconds = -1;
inline constexpr qint64 kUnknownSeconds = -2;

struct MonthMark {
    quint64 fingerprint = 0; // of the month's 31 day entries
    qint64 seconds = kUnknownSeconds;
    bool operator==(const MonthMark&) const = default;
};

// What a version holds: the months of the time sheet with any byte of their days set, and a
// mark of each of them (index year * 12 + month, both from 0).
struct VersionContent {
    bool whole = false; // false: the version cannot be read, or is no whole record
    SheetMonths withData;
    std::array<MonthMark, static_cast<std::size_t>(kSheetMonthCount)> marks{};
};

// The working-time rule lies above the store; the program gives it here once at its start,
// so a save writes the hours of every month it keeps. nullopt: a day cannot be counted.
using MonthSecondsRule = std::optional<qint64> (*)(const DayRecord (&days)[kDaysPerMonth]);
void CountVersionHoursWith(MonthSecondsRule rule);

// The fingerprint of one month's 31 day entries: stable across machines and runs.
quint64 MonthFingerprint(const DayRecord (&days)[kDaysPerMonth]);

// The content of a record, and of a data file's or a version's unpacked bytes (not whole
// unless exactly one record).
VersionContent ContentOf(const PersonRecord& record);
VersionContent ContentOfBytes(QByteArrayView bytes);

struct IndexedVersion {
    Version version;
    VersionContent content;
};

// Reports a rebuild's progress: versions unpacked so far of `total`.
using IndexProgress = std::function<void(int done, int total)>;

// Every version in the data folder's versions' folder with its content, as the log tells
// (rebuilt first where it must be), in the order logged. What `visit` gets lives only during
// the call: a listing of thousands of versions holds one content at a time.
void VisitVersions(const QString& dataFolder,
                   const std::function<void(const IndexedVersion&)>& visit,
                   const IndexProgress& progress = {});
// All of them at once, newest first.
std::vector<IndexedVersion> IndexedVersions(const QString& dataFolder,
                                            const IndexProgress& progress = {});

// The log of one versions' folder, read under the folder's lock, which it holds while it
// lives. KeepVersion and ThinVersions change the folder only through it.
class VersionIndex {
public:
    // Locks and reads the log of `versionFolder` (which ends in "/" and exists), rebuilding
    // it in memory when it is missing, damaged or stale.
    // `need` Months: only the months with data and the marks of the last entry of each data
    // file (all a save and its thinning need) are kept in memory; Contents: every entry's.
    enum class Need { Months, Contents };
    explicit VersionIndex(const QString& versionFolder, Need need = Need::Contents,
                          const IndexProgress& progress = {});
    ~VersionIndex();
    VersionIndex(const VersionIndex&) = delete;
    VersionIndex& operator=(const VersionIndex&) = delete;

    struct Entry {
        QByteArray name;    // the version's file name
        qint64 savedMs = 0; // its time, milliseconds since 1970 UTC
        int offset = 0;     // its offset from UTC in seconds, as the name says
        bool whole = false;
        SheetMonths withData;
        // The marks that differ from the previous entry of the same data file, by month.
        std::vector<std::pair<int, MonthMark>> changed;
        bool live = true; // false once removed
    };

    // The entries of the versions still there, in the order they were logged.
    std::vector<const Entry*> Live() const;
    // The data file an entry's version keeps: "pel_vik3.dat".
    static QByteArrayView DataFileOf(const Entry& entry);
    // Each live entry with its content, in the order of Live().
    void VisitLive(const std::function<void(const Entry&, const VersionContent&)>& visit) const;
    std::vector<VersionContent> LiveContents() const;

    // The version `name`, just renamed into place, holds `content`.
    void Added(const Version& version, const VersionContent& content);
    // These versions were just removed.
    void Removed(const QStringList& names);
    // Writes what changed since it was read: appends to the log, or writes it anew after a
    // rebuild. A failure leaves a log that the next reader rebuilds.
    void Commit();

private:
    bool Parse(const QByteArray& text, Need need);
    void Rebuild(const IndexProgress& progress);
    static QByteArray Line(const Entry& entry);
    void WriteWhole();

    QString folder_;
    int lockFd_ = -1;
    QByteArray text_; // the log as read: the names of the entries read from it lie in it
    std::vector<Entry> entries_;
    QHash<QByteArray, std::size_t> byName_; // live entries
    // The marks of the last entry of each data file, which the next one is written against.
    struct Chain {
        std::array<MonthMark, kSheetMonthCount> marks{};
        SheetMonths known; // the months whose marks the chain holds
    };
    QHash<QByteArray, Chain> chains_;
    QByteArray pending_; // lines to append
    bool rewrite_ = false;
    bool current_ = false;  // the log on disk holds what this holds
    bool marksKept_ = true; // every entry's changed marks are in memory
    struct Kept;
    static Kept& LastKept();
    std::size_t removedCount_ = 0;
};

// The version an entry of the log of `versionFolder` names.
Version VersionOfEntry(const QString& versionFolder, const VersionIndex::Entry& entry);

} // namespace store
