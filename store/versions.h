#pragma once
// Versions of a person's data files. Every save keeps the file it replaces, compressed, in the
// data folder's "versioner/" (mode 0700, files 0600), so a month typed over, a wrong import
// saved or a file damaged by another program can be taken back days or months later.
//
// A version is a gzip file (zlib): "pel_vik3.dat.2026-12-17T14-05-09.123+0100.gz" keeps
// pel_vik3.dat as it was saved at 14:05:09.123 local time (UTC+1). The time is when the kept
// content was saved (the replaced file's modification time), so the list reads "the file as
// saved then", and restoring the version of the second save gives the second save's bytes.
// The gzip header carries the data file's name, so `gunzip -N` gives back a plain
// pel_vik3.dat for the earlier Windows version.
//
// Every data file of a person (pel_vik3.dat for 2018..2030 and each further era file such as
// pel_vik3-2031.dat) has versions of its own; nothing here knows more of a person than the
// file names. The payslip file beside them (pel_vik3-lonebesked.csv) is kept the same way
// when it is replaced; its versions are no records, so the lists of a person's versions leave
// them out and thinning never removes them (a few small files a year).
//
// Thinning keeps every version of the last 7 days, the newest of each day for 3 months, the
// newest of each calendar month before that, and never removes the newest version that holds
// data for a month of the time sheet (a month typed in and later erased stays recoverable).
// A version it cannot read is never removed.

#include "store/datafile.h"
#include "store/persondata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace store {

// The subfolder of the data folder that holds the versions.
inline constexpr char kVersionSubfolder[] = "versioner";

// A version holds at most this many bytes, packed or unpacked: many times a record, and a
// damaged or foreign file in the versions' folder cannot make a read take all memory.
inline constexpr qint64 kMostVersionBytes = 16 * 1024 * 1024;

struct Version {
    QString dataFile;  // the data file it keeps: "pel_vik3.dat", "pel_vik3-2031.dat"
    QDateTime savedAt; // when the kept content was saved, with its offset from UTC
    QString path;      // the version's own file
};

// The versions' folder of a data folder (which ends in "/"); ends in "/".
QString VersionFolder(const QString& dataFolder);

// Why no version could be written into the versions' folder of `dataFolder`, as a clause
// ("det är en fil, inte en mapp", "du saknar behörighet"), or empty when it can: the folder is
// there and writable, or it is not there and the data folder can take it.
QString VersionFolderProblem(const QString& dataFolder);

// Why the versions' folder of `dataFolder` cannot be read, as a clause, or empty when it can
// or is not there at all.
QString VersionFolderReadProblem(const QString& dataFolder);

// The name of a version of `dataFile` saved at `savedAt`, millisecond and offset from UTC
// included; `copy` 2, 3, ... tells apart different contents saved in the same millisecond.
QString VersionFileName(const QString& dataFile, const QDateTime& savedAt, int copy = 1);

// The version a file of `folder` named `name` is, or nullopt when the name is no version's.
std::optional<Version> VersionOfName(const QString& folder, const QString& name);

// True for "pel_vik3.dat" and the era files "pel_vik3-2031.dat", "pel_vik3-2044.dat", ...
// of person 3.
bool IsDataFileOfPerson(const QString& dataFile, int person);

// The first year a data file holds: 2018 for pel_vikN.dat, 2031 for pel_vikN-2031.dat.
int FirstYearOfDataFile(const QString& dataFile);

// gzip (RFC 1952) of `bytes`, whose header names `name` and `savedAt`, and back. A
// decompression refuses more than kMostVersionBytes and a damaged or cut stream.
QByteArray Compressed(QByteArrayView bytes, const QString& name, const QDateTime& savedAt);
struct Unpacked {
    std::optional<QByteArray> bytes;
    QString reason; // without bytes: why, as a Swedish clause
};
Unpacked Decompressed(QByteArrayView packed);

// Reads and unpacks a version.
Unpacked ReadVersion(const Version& version);

// The bytes of a data file as they are now (at most kMostVersionBytes), without blocking on
// anything that is no regular file; nullopt bytes and an empty reason when there is no file.
Unpacked ReadDataFileBytes(const QString& path);

struct KeepResult {
    enum class Status {
        Kept,          // the version is written and synced (or was there already)
        NothingToKeep, // no file to replace
        NoRoom,        // the disk (or the user's quota) is full: no version was written
        Unreadable,    // the file to keep could not be read: no version was written
        Failed,        // no version was written, for `reason`
    };
    Status status = Status::Failed;
    QString reason;       // NoRoom and Failed: why, as a Swedish clause
    QString path;         // Kept: the version
    bool written = false; // Kept: this call wrote the version (it was not there before)
};

// The data file as a save has just read it, holding the person's lock: all its bytes, and
// when it was last written.
struct FileAsRead {
    QByteArrayView bytes;
    QDateTime modified;
};

// Keeps the data file `dataFolder` + `dataFile` as a version, written and synced to disk
// (the folder too) before this returns, so a save may replace the file afterwards. `filter`
// lies between the version's file and the write, for tests. `asRead`, when given, is the
// file's content (a save has read it already to see that nobody changed it); else the file
// is read here.
KeepResult KeepVersion(const QString& dataFolder, const QString& dataFile,
                       const DeviceFilter& filter = {},
                       const std::optional<FileAsRead>& asRead = std::nullopt);

// A version is written under this name in the versions' folder and renamed into place; the
// folder's lock (store/versionindex.h) lets one save at a time write it, so what a killed
// save left there is simply written over by the next one, and a start never looks for it.
inline constexpr char kVersionTemporaryName[] = "ny-version.tmp";

// Takes back a version that `kept` wrote, when the save it was kept for did not replace the
// file after all: the file it holds is still in place, so it would be a version of nothing.
void TakeBackVersion(const KeepResult& kept);

// Removes the temporary files that earlier versions of the program, writing each version
// under a name of its own, left in `versionFolder` when killed (never one that a running save
// still holds).
void RemoveLeftoverVersionWrites(const QString& versionFolder);

// Every version in the data folder's versions' folder, newest first, as its log
// (store/versionindex.h) tells; files whose names are no version's are left out.
std::vector<Version> ListVersions(const QString& dataFolder);
// The order of every list of versions: the newer first, and of one millisecond the later name.
bool NewerFirst(const Version& a, const Version& b);
std::vector<Version> VersionsOfPerson(const QString& dataFolder, int person);
// The files of the versions' folder whose names begin as a version of one of `person`'s data
// files but do not read as one (a time that does not exist, a name cut or garbled), by name.
// A version write in progress or left by a kill is none of them.
QStringList UnreadableVersionNames(const QString& dataFolder, int person);

// Removes the versions of `dataFile` that the thinning rule lets go, as of `now`; returns the
// names removed. A failed removal is no error: the version just stays.
QStringList ThinVersions(const QString& dataFolder, const QString& dataFile, const QDateTime& now);

// The record a version's bytes form, or nullptr when they are not exactly one record.
std::unique_ptr<PersonRecord> RecordOfBytes(QByteArrayView bytes);

// A month of the time sheet, as the file's day addressing gives it.
struct SheetMonth {
    int year = 0; // the calendar year: the file's first year + the year index
    int month = 0;
    bool operator==(const SheetMonth&) const = default;
};

// The months whose 31 day entries differ between `a` and `b`, two records of the data file
// whose first year is `firstYear`, in calendar order.
std::vector<SheetMonth> ChangedMonths(const PersonRecord& a, const PersonRecord& b, int firstYear);

// Whether any byte of the month's 31 day entries is set.
bool MonthHoldsData(const DayRecord (&days)[kDaysPerMonth]);
bool MonthHoldsData(const PersonRecord& record, int yearIndex, int monthIndex);

// Puts one month's 31 day entries of `from` into `into`; nothing else changes.
void CopyMonth(PersonRecord& into, const PersonRecord& from, int yearIndex, int monthIndex);

} // namespace store
