#pragma once
// The data folder and the person's data file: where the ten files live, and moving the
// record between memory and the file of the person on view.
//
// A save never destroys what is on disk without the user's say: it goes through a
// temporary file that replaces the old one only when every byte was written (and the folder
// is flushed after the replacement, so a power cut after "sparat" cannot bring the old file
// back); it refuses to replace a file that could not be read, that has the wrong size or that
// another copy of the program changed since it was loaded (until the user confirms), and every
// outcome comes back with a Swedish text for the window to show.
//
// Only regular files are data files. A load never blocks and never reads more than one
// record and one byte: a named pipe, a device or a folder in a data file's place is refused
// with a sentence, without reading it.

#include "platform/wholewrite.h"
#include "store/persondata.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace store {

// The subfolder of the application-data folder that holds the data files.
inline constexpr char kDataSubfolder[] = "skiftora64";

// "pel_vik3.dat" for person 3, and for a later era the first year of its span after a dash:
// "pel_vik3-2031.dat" for era 1. The person must lie in 0..9, the era in 0..kEraCount - 1.
QString DataFileName(int person, int era = 0);

enum class LoadStatus {
    Loaded,     // the file's bytes (one whole record) replace the defaults
    NoFile,     // the person has no file yet; the record holds the defaults
    WrongSize,  // the file is shorter or longer than one record: its first bytes (at most one
                // record) lie over the defaults; the next save needs Overwrite::Confirmed
    Unreadable, // something is in the file's place that could not be read or is no regular
                // file; the record holds the defaults and the next save needs
                // Overwrite::Confirmed
    NoFolder,   // there is no data folder at all; the record holds the defaults and no save
                // can happen
};

struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    QString path;        // the file read, or the file tried (empty for NoFile)
    QString message;     // for the user (Swedish, naming the file); empty for Loaded and NoFile
    QString reason;      // Unreadable: why, as a clause ("det är en mapp, inte en fil")
    qint64 fileSize = 0; // the file's size in bytes, for Loaded and WrongSize
};

// What the load found wrong, as one sentence without its full stop that names the file and
// the fault ("Datafilen …/pel_vik3.dat kunde inte läsas: det är en mapp, inte en fil"), for
// the window, the command line and the import to go on with what it means to each. The
// no-folder sentence for NoFolder; empty for Loaded and NoFile.
QString LoadProblem(const LoadResult& result);

enum class SaveStatus {
    Saved,
    Failed,           // nothing replaced: the old file is as it was, the record still in memory
    UnreadableFile,   // refused: the file could not be read at load; overwrite only if confirmed
    WrongSizeFile,    // refused: the file had the wrong size at load; overwrite only if confirmed
    ChangedOnDisk,    // refused: the file changed since load or last save; overwrite only if
                      // confirmed
    NoRoomForVersion, // refused: the disk is full, so the file to replace could not be kept
                      // as a version; save only if the user chooses Versioning::Skip
};

struct SaveResult {
    SaveResult(SaveStatus status_ = SaveStatus::Failed, QString message_ = {}, QString path_ = {},
               bool partly_ = false)
        : status(status_), message(std::move(message_)), path(std::move(path_)), partly(partly_) {}
    SaveStatus status;
    QString message; // for the user (Swedish): for a refusal, the question to confirm
    QString path;    // the file a refusal or failure is about (set by store::PersonBook)
    bool partly;     // Failed after other files of the person were written (PersonBook)
    QString cause;   // partly: the failed file's first sentence, why ("Kunde inte spara F: …"),
                     // for a caller that tells the rest in its own words
    bool Ok() const { return status == SaveStatus::Saved; }
    bool NeedsConfirmation() const {
        return status == SaveStatus::UnreadableFile || status == SaveStatus::WrongSizeFile ||
               status == SaveStatus::ChangedOnDisk;
    }
};

// Whether a save may replace a file that could not be read or that changed on disk. Only
// the user's explicit answer gives Confirmed.
enum class Overwrite { OnlyIfSafe, Confirmed };

// Whether a save keeps the file it replaces as a version first (store/versions.h). Only the
// user's explicit answer to NoRoomForVersion gives Skip.
enum class Versioning { Keep, Skip };

// How a transfer between the record and a device ended.
struct TransferResult {
    qint64 bytes = 0;         // bytes moved
    bool deviceError = false; // the device reported an error (read or write gave -1)
};

// Writes the record's 503,272 bytes. Complete only when `bytes` is the full size and there
// was no device error: a full disk makes a file accept part of a write without any error.
TransferResult WriteRecordTo(QIODevice& device, const PersonRecord& record);

// Wraps the open data file in another device; the store then reads or writes through the
// returned device, which must be open. Lets tests put a failing device in between.
using DeviceFilter = platform::DeviceFilter;

// What a store is for: the window edits and saves; a reader (the command line) only loads,
// so it takes no fingerprint and never saves.
enum class StoreUse { Edit, ReadOnly };

struct KeepResult; // store/versions.h

// The data folder, the file of the person on view and what is known of that file, for one
// record. A person book (store/personbook.h) has one for each era; tests make their own.
class DataStore {
public:
    explicit DataStore(PersonRecord& record, StoreUse use = StoreUse::Edit)
        : record_(record), use_(use) {}

    // Finds or creates the data folder, the application-data folder + "skiftora64/", with
    // any missing parents, each new one of mode 0700. There is no other place: when the
    // folder cannot be made (no application-data location, no right to create it, a file in
    // its place), there is no data folder and loads and saves refuse with the reason
    // (NoFolderReason()). Removes temporary files that a killed save left behind, but only
    // those no running copy of the program is still writing (a save holds a lock on its
    // temporary file).
    void InitDataFolder();

    // Points the store at the folder InitDataFolder would use, loads then finding the same
    // files, but creates and removes nothing: for readers that must leave the disk as they
    // found it. A folder not made yet holds no file; something else in its place is no
    // data folder.
    void LocateDataFolder();

    // Points the store at the folders `other` uses, creating and removing nothing: the eras
    // of one person share them.
    void UseFoldersOf(const DataStore& other);

    // Which era's file this store reads and writes (0, pel_vikN.dat, unless set).
    void SetEra(int era) { era_ = era; }

    // Whether the person has something in the place of this era's file.
    bool HasFileFor(int person) const;

    // Points the store at `folder`, creating and removing nothing. Forgets the person loaded
    // before, so no save can carry a record from one folder into another without a new load.
    // An empty `folder` is no folder: it never means the current directory.
    void SetDataFolder(const QString& folder);

    // Why there is no data folder (a Swedish sentence), or empty when there is one.
    QString NoFolderReason() const;

    // Resets the record to the person's defaults and reads the person's file over it. Throws
    // platform::RangeError for a person outside 0..9 before anything changes: the record and
    // CurrentFileName still belong to the person loaded before.
    LoadResult LoadPerson(int person);

    // Writes the record to DataFolder + CurrentFileName, all or nothing, with mode 0600.
    // The file it replaces is first kept as a version, written and synced; when that fails
    // nothing is replaced. Afterwards the file's versions are thinned as of platform::Now().
    // Refused for a read-only store.
    SaveResult SavePerson(Overwrite overwrite = Overwrite::OnlyIfSafe,
                          Versioning versioning = Versioning::Keep);

    // What SavePerson would refuse, without writing anything: Saved when it would go ahead.
    // Besides the questions, whether the file, its folder and (unless `versioning` says
    // Skip) the versions' folder can be written at all.
    SaveResult CheckSave(Overwrite overwrite = Overwrite::OnlyIfSafe,
                         Versioning versioning = Versioning::Keep);

    // Ends in "/"; empty only when there is no data folder.
    const QString& DataFolder() const { return dataFolder_; }
    const QString& CurrentFileName() const { return currentFileName_; }

    void SetLoadFilter(DeviceFilter filter) { loadFilter_ = std::move(filter); }
    void SetSaveFilter(DeviceFilter filter) { saveFilter_ = std::move(filter); }
    void SetVersionFilter(DeviceFilter filter) { versionFilter_ = std::move(filter); }

    // What the save target looked like, so a save can tell whether someone else wrote it:
    // its size and time stamp, and a hash of its first record and one byte, the most a
    // load reads.
    struct Fingerprint {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        std::size_t hash = 0;
        bool operator==(const Fingerprint&) const = default;
    };

private:
    // Points the store at <appData>/skiftora64/, creating it when `create`; without a
    // usable folder there, at none, with the reason kept for NoFolderReason().
    void UseDataFolderIn(const QString& appData, bool create);

    // Keeps the file at `path` as a version before a save replaces it, telling in `kept` what
    // was done. A message means the save must not go on.
    SaveResult KeepReplacedFile(const QString& path, Overwrite overwrite, KeepResult& kept);

    PersonRecord& record_;
    StoreUse use_;
    int era_ = 0;
    QString dataFolder_;
    QString folderProblem_; // why there is no data folder, when the system names a place
    QString currentFileName_;
    Fingerprint expected_;         // the save target as of the last load or save
    bool unreadable_ = false;      // the last load found something it could not read
    qint64 wrongSize_ = -1;        // the size of the file the last load found, when not one record
    std::vector<char> lookBuffer_; // the save target's bytes, read before a save; kept
    // The save target as the check before a save read it, when it read the whole file: the
    // version keeps those bytes instead of reading the file again.
    qint64 lookWholeSize_ = -1;
    qint64 lookModifiedNs_ = 0;
    DeviceFilter loadFilter_;
    DeviceFilter saveFilter_;
    DeviceFilter versionFilter_;
};

} // namespace store
