#pragma once
// The data folder and the person's data file: where the ten files live, and moving the
// record between memory and the file of the person on view.
//
// A save never destroys what is on disk without the user's say: it goes through a
// temporary file that replaces the old one only when every byte was written, it refuses to
// replace a file that could not be read or that another copy of the program changed since
// it was loaded (until the user confirms), and every outcome comes back with a Swedish
// text for the window to show.

#include "store/persondata.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace store {

// The subfolder of the application-data folder that holds the data files.
inline constexpr char kDataSubfolder[] = "skiftora64";

// "pel_vik3.dat" for person 3; the person must lie in 0..9.
QString DataFileName(int person);

enum class LoadStatus {
    Loaded,     // the file's bytes (up to one record) lie over the defaults
    NoFile,     // the person has no file yet; the record holds the defaults
    Unreadable, // a file exists but could not be read; the record holds the defaults and
                // the next save needs Overwrite::Confirmed
};

struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    QString path;    // the file read, or the file tried (empty for NoFile)
    QString message; // for the user; empty unless something went wrong
};

enum class SaveStatus {
    Saved,
    Failed,         // nothing replaced: the old file is as it was, the record still in memory
    UnreadableFile, // refused: the file could not be read at load; overwrite only if confirmed
    ChangedOnDisk,  // refused: the file changed since load or last save; overwrite only if
                    // confirmed
};

struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    QString message; // for the user (Swedish)
    bool Ok() const { return status == SaveStatus::Saved; }
};

// Whether a save may replace a file that could not be read or that changed on disk. Only
// the user's explicit answer gives Confirmed.
enum class Overwrite { OnlyIfSafe, Confirmed };

// How a transfer between the record and a device ended.
struct TransferResult {
    qint64 bytes = 0;         // bytes moved
    bool deviceError = false; // the device reported an error (read or write gave -1)
};

// Reads up to one record's worth of bytes from the device's current position. On success
// the bytes read replace the start of the record and the rest stays as it was (a short file
// keeps the defaults behind it; bytes past one record are not read). On a device error the
// record is untouched.
TransferResult ReadRecordFrom(QIODevice& device, TPersonData& record);

// Writes the record's 503,272 bytes. Complete only when `bytes` is the full size and there
// was no device error: a full disk makes a file accept part of a write without any error.
TransferResult WriteRecordTo(QIODevice& device, const TPersonData& record);

// Wraps the open data file in another device; the store then reads or writes through the
// returned device, which must be open. Lets tests put a failing device in between.
using DeviceFilter = std::function<std::unique_ptr<QIODevice>(QIODevice& file)>;

// The data folder, the file of the person on view and what is known of that file, for one
// record. The program has one, on PersonRecord(); tests make their own.
class DataStore {
public:
    explicit DataStore(TPersonData& record) : record_(record) {}

    // Finds or creates the data folder: the application-data folder + "skiftora64/", in
    // every run; the application-data folder itself only when the subfolder can neither be
    // found nor created. A new folder gets mode 0700. Removes temporary files that a save
    // killed half-way left behind.
    void InitDataFolder();

    // Points the store where InitDataFolder would, loads then finding the same files, but
    // creates and removes nothing: for readers that must leave the disk as they found it.
    void LocateDataFolder();

    // Points the store at `folder` alone (no earlier version's place beside it), creating
    // and removing nothing. Forgets the person loaded before, so no save can carry a record
    // from one folder into another without a new load.
    void SetDataFolder(const QString& folder);

    // Resets the record to the person's defaults and reads the person's file over it. A
    // file missing in the data folder but present in the application-data folder itself
    // (where an earlier version saved) is read from there; the next save goes to the data
    // folder. Throws platform::RangeError for a person outside 0..9, after the reset to the
    // base defaults and with CurrentFileName unchanged.
    LoadResult LoadPerson(int person);

    // Writes the record to DataFolder + CurrentFileName, all or nothing, with mode 0600.
    SaveResult SavePerson(Overwrite overwrite = Overwrite::OnlyIfSafe);

    // Empty (the current directory) or ending in "/".
    const QString& DataFolder() const { return dataFolder_; }
    const QString& CurrentFileName() const { return currentFileName_; }

    void SetLoadFilter(DeviceFilter filter) { loadFilter_ = std::move(filter); }
    void SetSaveFilter(DeviceFilter filter) { saveFilter_ = std::move(filter); }

private:
    // What the save target looked like, so a save can tell whether someone else wrote it.
    struct Fingerprint {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedMs = 0;
        QByteArray hash; // empty when the content could not be read
        bool operator==(const Fingerprint&) const = default;
    };
    static Fingerprint TakeFingerprint(const QString& path);
    // Points the store at <appData>/skiftora64/ (with the earlier version's place, appData
    // itself, beside it) or, when the subfolder is not usable, at appData alone.
    void UseFolders(const QString& appData, bool subfolderUsable);

    TPersonData& record_;
    QString dataFolder_;
    QString legacyFolder_; // the application-data folder itself, when it is not dataFolder_
    QString currentFileName_;
    Fingerprint expected_;    // the save target as of the last load or save
    bool unreadable_ = false; // the last load found a file it could not read
    DeviceFilter loadFilter_;
    DeviceFilter saveFilter_;
};

// The program's store, on PersonRecord(), and the operations the window calls on it.
DataStore& PersonStore();
void InitDataFolder();
LoadResult LoadPerson(int person);
SaveResult SavePerson(Overwrite overwrite = Overwrite::OnlyIfSafe);
const QString& DataFolder();
const QString& CurrentFileName();

} // namespace store
