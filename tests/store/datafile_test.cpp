/*
 * Tests the store end to end on the real file system: loading and saving one person's fixed-size
 * record as pel_vik<n>.dat in a data folder found through XDG_DATA_HOME. Each test points
 * XDG_DATA_HOME at a fresh temporary tree, then builds one or more Runs, each standing for a
 * program start whose store sets up its data folder before any load or save. Tests load a person,
 * change the in-memory record, save, and compare raw bytes on disk and in memory against
 * helper-built expectations such as Defaults and Pattern. Failures and refusals are driven through
 * load and save filters, scratch mounts, permission changes and environment changes. Each test
 * checks the Swedish message, and that nothing stray is left in the folder.
 */
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/versions.h"

#include "platform/errors.h"
#include "support/failingdevice.h"
#include "support/scratchfilesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace store;

namespace {

// QByteArray sizes and offsets are qsizetype, so the record size is converted once here; the
// comparisons and arithmetic below then stay free of signed/unsigned mixing.
const qsizetype kSize = static_cast<qsizetype>(kPersonDataSize);

// Copies the record's raw object bytes, exactly kSize of them. This is how the tests compare a
// record in memory with a file on disk byte for byte, gaps and string tails included.
QByteArray Bytes(const PersonRecord& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), kSize);
}

// The bytes a freshly reset record holds for the given person: base defaults first, then that
// person's own defaults on top. Loads that find no usable file are expected to leave exactly these
// bytes in memory.
QByteArray Defaults(int person) {
    const auto record = std::make_unique<PersonRecord>();
    ResetToBaseDefaults(*record);
    ApplyPersonDefaults(*record, person);
    return Bytes(*record);
}

// Every byte non-zero and neighbours different, so gaps and string tails are all tested.
QByteArray Pattern(qsizetype size) {
    // Leaving the array uninitialized is fine, because the loop below writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // Each byte is (i*37+11) mod 255, plus 1, so values run from 1 to 255 and are never 0; for
    // example, i=0 gives 12 and i=1 gives 49. Neighbouring residues always differ by 37 modulo
    // 255, so no two neighbours are equal.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 37 + 11) % 255 + 1);
    return bytes;
}

// Creates or truncates the file and writes all bytes. ASSERT_* in a void helper only returns from
// the helper, so a failure here marks the test failed but lets the caller carry on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Returns the whole file, or the marker text when the file cannot be opened, so a missing file
// fails byte comparisons with a recognisable value.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Half a megabyte does not print well: name the first difference instead.
::testing::AssertionResult SameBytes(const QByteArray& actual, const QByteArray& expected) {
    // Size is checked first, so the byte loop below never indexes past the end of the shorter
    // array.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", expected " << expected.size();
    // Bytes are printed as 0 to 255 through unsigned char, since plain char may be signed.
    for (qsizetype i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int(static_cast<unsigned char>(actual[i]))
                   << ", expected " << int(static_cast<unsigned char>(expected[i]));
    return ::testing::AssertionSuccess();
}

// Permission bits of the path, with set-id and sticky bits kept by the 07777 mask. A path that
// cannot be stat'ed reads as 0, which matches none of the modes these tests expect.
unsigned Mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What lies in a folder beside the versions' folder, which versions_test.cpp looks into.
QStringList Entries(const QString& folder) {
    // Entries are sorted by name, and hidden and system entries are included so dot-files and odd
    // file types are not missed. The versions' subfolder is dropped so that what saves put there
    // does not change what these tests compare.
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    entries.removeAll(QString::fromLatin1(kVersionSubfolder));
    return entries;
}

// Fixture giving each test its own temporary home, its own XDG_DATA_HOME and a known umask, all
// put back in TearDown. HOME is not restored by the fixture, so tests that change HOME restore it
// themselves.
class DataFileTest : public ::testing::Test {
protected:
    // The temporary home must exist before any path is derived from it. The umask is set to 022
    // and the previous one is kept for TearDown.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // The previous value is kept so later tests in the same process see the environment as it
        // was.
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        // Not created beforehand: a first start on a fresh account must make it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(AppData()));
        savedUmask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(savedUmask_);
        qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    QString AppData() const { return home_.path() + "/share"; }
    // The trailing slash matters: DataFolder() is expected to return the folder in exactly this
    // form, and file paths below are built by appending a name directly.
    QString Folder() const { return AppData() + "/skiftora64/"; }

    // One program start: a fresh record and store, with the data folder set up.
    struct Run {
        // The record is heap-allocated so its address stays fixed for the store, which is built
        // from a reference to it. It is declared before store, so it already exists when store is
        // constructed.
        std::unique_ptr<PersonRecord> record = std::make_unique<PersonRecord>();
        DataStore store{*record};
        // Every Run sets up the data folder at construction, before the test loads or saves
        // anything.
        Run() { store.InitDataFolder(); }
    };

    // Removed with its contents when the fixture ends, so every test starts from an empty tree.
    QTemporaryDir home_;
    QByteArray savedDataHome_;
    mode_t savedUmask_ = 022;
};

// Two Runs in sequence stand for two program starts. The first finds no file and saves; the second
// must find the same folder and load that file back. The first Run sits in its own scope, so its
// store is gone before the second one starts.
TEST_F(DataFileTest, EveryStartUsesTheSameSubfolder) {
    {
        Run first;
        EXPECT_EQ(first.store.DataFolder(), Folder());
        EXPECT_EQ(first.store.LoadPerson(1).status, LoadStatus::NoFile);
        EXPECT_TRUE(Entries(Folder()).isEmpty()) << "no file before the first save";
        first.record->Name.Assign("Anna");
        ASSERT_TRUE(first.store.SavePerson().Ok());
    }
    Run second;
    EXPECT_EQ(second.store.DataFolder(), Folder());
    const LoadResult loaded = second.store.LoadPerson(1);
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.path, Folder() + "pel_vik1.dat");
    EXPECT_EQ(second.record->Name.View(), "Anna");
    // The shared application-data folder holds only the program's subfolder: nothing was written
    // beside it.
    EXPECT_EQ(Entries(AppData()), QStringList{"skiftora64"});
}

// There is one data folder: when something stands in its place, the window and the readers
// alike refuse with the reason, and nothing lands in the shared folder around it.
TEST_F(DataFileTest, FileInTheDataFolderPlaceIsRefusedEverywhere) {
    // Both cases block folder creation: one puts a file where the subfolder goes, the other a file
    // where the application-data folder itself goes. The expected message names whichever path is
    // the file.
    const struct {
        const char* name;
        QString file;  // the file standing in the way
        QString named; // the folder the sentence names
    } cases[] = {
        {"a file named skiftora64", AppData() + "/skiftora64", AppData() + "/skiftora64"},
        {"a file in the application-data folder's place", AppData(), AppData()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty home, so the previous case's file or folder does not
        // interfere.
        ASSERT_TRUE(QDir(home_.path()).removeRecursively() && QDir().mkpath(home_.path()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.file).path()));
        WriteFile(c.file, "a file, not a folder");
        // Snapshot of the home tree, compared after both store kinds have tried, to show that
        // neither created anything.
        const QStringList before = Entries(home_.path());
        const QString reason =
            "kan inte skapa mappen " + c.named + ": där finns redan en fil med det namnet";
        // Edit stores set the folder up with InitDataFolder, while read-only stores only look it
        // up with LocateDataFolder. Both must report the same blocking file.
        for (const StoreUse use : {StoreUse::Edit, StoreUse::ReadOnly}) {
            auto record = std::make_unique<PersonRecord>();
            DataStore store(*record, use);
            if (use == StoreUse::Edit)
                store.InitDataFolder();
            else
                store.LocateDataFolder();
            // An empty folder name signals that no data folder was found.
            EXPECT_EQ(store.DataFolder(), QString());
            const LoadResult loaded = store.LoadPerson(0);
            EXPECT_EQ(loaded.status, LoadStatus::NoFolder);
            EXPECT_TRUE(loaded.message.contains(reason)) << loaded.message.toStdString();
            // Even a confirmed save must fail when there is no folder.
            const SaveResult saved = store.SavePerson(Overwrite::Confirmed);
            EXPECT_EQ(saved.status, SaveStatus::Failed);
            // Only the edit store is required to repeat the load's message; the read-only store is
            // checked only for failing.
            if (use == StoreUse::Edit) {
                EXPECT_EQ(saved.message, loaded.message);
            }
        }
        EXPECT_EQ(Entries(home_.path()), before) << "nothing written beside it";
        EXPECT_EQ(ReadFile(c.file), QByteArray("a file, not a folder"));
    }
}

TEST_F(DataFileTest, FolderAndFilesArePrivateWhateverTheUmask) {
    // 0 would leave everything open to all; 0277 would strip even the owner's bits.
    for (mode_t mask : {mode_t{0}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        // The folder is deleted before each mask, so the new Run creates it again under that mask.
        ASSERT_TRUE(QDir(Folder()).removeRecursively());
        ::umask(mask);
        Run run;
        // The folder must be 0700 both when the mask would allow more and when it would deny the
        // owner.
        EXPECT_EQ(Mode(Folder()), 0700u);

        // Loading person 1 selects pel_vik1.dat as the save target; with no file there, the save
        // creates it.
        run.store.LoadPerson(1);
        ASSERT_TRUE(run.store.SavePerson().Ok());
        EXPECT_EQ(Mode(Folder() + "pel_vik1.dat"), 0600u) << "new file";

        // A replacement must not inherit a wider mode from the file it replaces.
        WriteFile(Folder() + "pel_vik2.dat", Defaults(2));
        // These four flags are 0644, so the old file is readable by group and others before it is
        // replaced.
        ASSERT_TRUE(QFile::setPermissions(Folder() + "pel_vik2.dat",
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
        run.store.LoadPerson(2);
        ASSERT_TRUE(run.store.SavePerson().Ok());
        EXPECT_EQ(Mode(Folder() + "pel_vik2.dat"), 0600u) << "replaced file";
    }
}

// A round trip through load and save must be byte-exact. This includes parts the program has no
// use for: gap fields filled with distinctive bytes, a string's leftover tail, and part of a day
// entry's gap.
TEST_F(DataFileTest, LoadAndSaveGiveBackTheSameBytes) {
    Run run;
    auto record = std::make_unique<PersonRecord>();
    ResetToBaseDefaults(*record);
    record->Name.Assign("Annika Andersson");
    record->Name.Assign("Bo"); // "nika Andersson" stays behind the new length
    std::memset(record->Gap18, 0xa5, sizeof record->Gap18);
    record->Gap323 = 0x5a;
    std::memset(record->Gap503268, 0xff, sizeof record->Gap503268);
    // A leap day, so the day lookup must accept 29 February of 2024.
    DayEntry(*record, 2024, 2, 29).StartTime = 25200;
    DayEntry(*record, 2024, 2, 29).Note.Assign("Kvällspass");
    std::memset(DayEntry(*record, 2024, 2, 29).Gap101, 0x77, 3);
    const QByteArray file = Bytes(*record);
    // Written straight into the data folder that the Run created at start.
    WriteFile(Folder() + "pel_vik4.dat", file);

    ASSERT_EQ(run.store.LoadPerson(4).status, LoadStatus::Loaded);
    // The loaded record must equal the file in every byte, not just in the fields the program
    // reads.
    EXPECT_TRUE(SameBytes(Bytes(*run.record), file));
    EXPECT_EQ(run.record->Name.View(), "Bo");
    ASSERT_TRUE(run.store.SavePerson().Ok());
    EXPECT_TRUE(SameBytes(ReadFile(Folder() + "pel_vik4.dat"), file));
}

// Files shorter or longer than one record load what fits and report WrongSize. A later save
// refuses until confirmed, after which the file is exactly one record long.
TEST_F(DataFileTest, FileOfTheWrongSizeIsAnnouncedAndReplacedOnlyWhenConfirmed) {
    const struct {
        const char* name;
        qsizetype size;
    } rows[] = {
        {"empty", 0},
        {"ten bytes: year, month, two bytes of the wage", 10},
        {"one byte short", kSize - 1},
        {"one byte long", kSize + 1},
        {"100,000 bytes long", kSize + 100'000},
    };
    Run run;
    const QString path = Folder() + "pel_vik3.dat";
    // The same Run is reused across rows, so each row also checks that a confirmation given for
    // the earlier file does not carry over to the next load.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(path, Pattern(row.size));
        QByteArray expected = Defaults(3);
        // Expected record: person 3's defaults with the file's leading bytes over them, up to one
        // record. For example, the ten-byte row gives 10 pattern bytes followed by defaults from
        // offset 10. The two long rows give the first kSize pattern bytes and drop the rest.
        expected.replace(0, std::min(row.size, kSize), Pattern(std::min(row.size, kSize)));

        const LoadResult loaded = run.store.LoadPerson(3);
        EXPECT_EQ(loaded.status, LoadStatus::WrongSize);
        EXPECT_EQ(loaded.fileSize, row.size);
        EXPECT_TRUE(loaded.message.contains(QDir::toNativeSeparators(path)))
            << loaded.message.toStdString();
        // The record size is formatted with Swedish digit grouping, the way the message is
        // expected to show it.
        EXPECT_TRUE(loaded.message.contains(QLocale(QLocale::Swedish).toString(kSize)))
            << loaded.message.toStdString();
        EXPECT_TRUE(SameBytes(Bytes(*run.record), expected));

        // The first save asks; not asked, nothing is cut or filled.
        const SaveResult refused = run.store.SavePerson();
        EXPECT_EQ(refused.status, SaveStatus::WrongSizeFile);
        EXPECT_TRUE(refused.NeedsConfirmation());
        // Only a longer file loses bytes. For example, the one-byte-long row must name 1, and the
        // longest row must name 100,000 as Swedish formatting writes it.
        if (row.size > kSize) {
            EXPECT_TRUE(
                refused.message.contains(QLocale(QLocale::Swedish).toString(row.size - kSize)))
                << "names what would be cut: " << refused.message.toStdString();
        }
        // The refused save left the file exactly as it was written.
        EXPECT_TRUE(SameBytes(ReadFile(path), Pattern(row.size)));

        ASSERT_TRUE(run.store.SavePerson(Overwrite::Confirmed).Ok());
        // After confirmation the file holds exactly the loaded record: short files are filled out
        // with defaults, and long ones are cut to kSize.
        EXPECT_TRUE(SameBytes(ReadFile(path), expected));
        EXPECT_TRUE(run.store.SavePerson().Ok()) << "one record now: no more questions";
    }
    // A file of exactly kSize bytes loads normally, covering the boundary that the one-byte rows
    // approach from either side.
    WriteFile(path, Pattern(kSize));
    EXPECT_EQ(run.store.LoadPerson(3).status, LoadStatus::Loaded) << "exact size";
}

// The file is three records long, and through the load filter the store reads via a CountingDevice
// tied to read. The total must be kSize+1: one record plus one byte. That is enough to tell the
// file is too long without reading the other two records.
TEST_F(DataFileTest, LoadReadsAtMostOneRecordAndOneByte) {
    Run run;
    WriteFile(Folder() + "pel_vik3.dat", Pattern(3 * kSize));
    qint64 read = 0;
    run.store.SetLoadFilter(
        [&read](QIODevice& file) { return std::make_unique<CountingDevice>(file, read); });
    EXPECT_EQ(run.store.LoadPerson(3).status, LoadStatus::WrongSize);
    EXPECT_EQ(read, kSize + 1);
}

// Loading another person must start from that person's defaults, not from whatever the previous
// load left in memory.
TEST_F(DataFileTest, LoadingResetsTheRecordFirst) {
    Run run;
    WriteFile(Folder() + "pel_vik2.dat", Pattern(kSize));
    ASSERT_EQ(run.store.LoadPerson(2).status, LoadStatus::Loaded);

    // No pel_vik5.dat exists, yet the current file name switches to it, so a later save would
    // create that file.
    EXPECT_EQ(run.store.LoadPerson(5).status, LoadStatus::NoFile);
    EXPECT_EQ(run.store.CurrentFileName(), "pel_vik5.dat");
    EXPECT_TRUE(SameBytes(Bytes(*run.record), Defaults(5))) << "nothing of person 2 remains";
}

// An invalid person number throws before anything changes. The record, with its unsaved edit, and
// the file name it will be saved under still belong together afterwards.
TEST_F(DataFileTest, RefusedPersonLeavesRecordAndFileNameTogether) {
    Run run;
    WriteFile(Folder() + "pel_vik2.dat", Pattern(kSize));
    // Both -1 and 10 make LoadPerson throw platform::RangeError.
    for (int person : {-1, 10}) {
        SCOPED_TRACE(person);
        ASSERT_EQ(run.store.LoadPerson(2).status, LoadStatus::Loaded);
        run.record->Name.Assign("typed");
        const QByteArray before = Bytes(*run.record);
        EXPECT_THROW(run.store.LoadPerson(person), platform::RangeError);
        EXPECT_TRUE(SameBytes(Bytes(*run.record), before)) << "still person 2, as typed";
        EXPECT_EQ(run.store.CurrentFileName(), "pel_vik2.dat");
        // Saving afterwards writes the edited person 2 back to its own file, showing the file name
        // was not switched.
        ASSERT_TRUE(run.store.SavePerson().Ok());
        EXPECT_TRUE(SameBytes(ReadFile(Folder() + "pel_vik2.dat"), before));
    }
}

// The shared application-data folder around the data folder is nobody's data folder: a data
// file there is neither read nor replaced.
TEST_F(DataFileTest, FileBesideTheDataFolderIsLeftAlone) {
    Run run;
    const QString beside = AppData() + "/pel_vik3.dat";
    WriteFile(beside, Pattern(kSize));

    // A file of the same name in the application-data folder is not found, because the lookup
    // happens only inside the subfolder.
    EXPECT_EQ(run.store.LoadPerson(3).status, LoadStatus::NoFile);
    EXPECT_TRUE(SameBytes(Bytes(*run.record), Defaults(3)));
    ASSERT_TRUE(run.store.SavePerson().Ok());
    // The save creates the file inside the subfolder and leaves the one beside it untouched.
    EXPECT_TRUE(SameBytes(ReadFile(Folder() + "pel_vik3.dat"), Defaults(3)));
    EXPECT_TRUE(SameBytes(ReadFile(beside), Pattern(kSize)));
}

// Saves go through a FailingDevice that stops after a given number of bytes, either short or with
// an error. Each must fail with the matching Swedish reason, leave the old file byte for byte,
// remove its temporary file, and keep the edit in memory for a retry.
TEST_F(DataFileTest, FailedWriteLeavesTheOldFileAndCanBeRetried) {
    const struct {
        const char* name;
        qint64 accepted;
        FailingDevice::Failure failure;
        const char* reason;
    } rows[] = {
        {"disk full half-way", kSize / 2, FailingDevice::Failure::Short, "disken är full"},
        {"disk full at once", 0, FailingDevice::Failure::Short, "disken är full"},
        {"write error half-way", kSize / 2, FailingDevice::Failure::Error, "skrivfel"},
        {"write error at once", 0, FailingDevice::Failure::Error, "skrivfel"},
    };
    Run run;
    const QString path = Folder() + "pel_vik6.dat";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(path, Pattern(kSize));
        // Each row reloads the freshly written pattern file, so the store knows the file as it now
        // is before the failing save.
        run.store.LoadPerson(6);
        run.record->Name.Assign("Ny");

        // row is captured by reference; it outlives the filter because the filter is cleared
        // within the same iteration.
        run.store.SetSaveFilter([&row](QIODevice& file) {
            return std::make_unique<FailingDevice>(file, row.accepted, row.failure);
        });
        const SaveResult failed = run.store.SavePerson();
        EXPECT_EQ(failed.status, SaveStatus::Failed);
        EXPECT_TRUE(failed.message.contains(QString::fromUtf8(row.reason)))
            << failed.message.toStdString();
        EXPECT_TRUE(SameBytes(ReadFile(path), Pattern(kSize)));
        EXPECT_EQ(Entries(Folder()), QStringList{"pel_vik6.dat"}) << "no temporary file left";
        EXPECT_EQ(run.record->Name.View(), "Ny") << "the record stays in memory";

        // The failed attempt changed nothing on disk, so it is no reason to refuse now.
        run.store.SetSaveFilter({});
        ASSERT_TRUE(run.store.SavePerson().Ok());
        // The retry writes the record as edited, so the file now equals the in-memory bytes.
        EXPECT_TRUE(SameBytes(ReadFile(path), Bytes(*run.record)));
    }
}

// A folder stands in the file's place. The save fails with a message mentioning a folder ("mapp"),
// and neither the folder's contents nor the data folder gain anything.
TEST_F(DataFileTest, SaveOntoAFolderFailsAndLeavesIt) {
    Run run;
    const QString path = Folder() + "pel_vik7.dat";
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    run.store.LoadPerson(7);

    const SaveResult result = run.store.SavePerson();
    EXPECT_EQ(result.status, SaveStatus::Failed);
    EXPECT_TRUE(result.message.contains("mapp")) << result.message.toStdString();
    EXPECT_EQ(Entries(path), QStringList{"inside"});
    EXPECT_EQ(Entries(Folder()), QStringList{"pel_vik7.dat"});
}

// A small scratch file system is mounted over the application-data folder. Where that is not
// possible, the test is skipped with the reason ScratchFileSystem gives.
TEST_F(DataFileTest, SaveOntoAFullFileSystemFailsAndLeavesTheOldFile) {
    ScratchFileSystem disk(AppData(), "size=1200k,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const struct {
        const char* name;
        bool oldFile;
    } rows[] = {{"replacing a file", true}, {"first save", false}};
    Run run;
    const QString path = Folder() + "pel_vik4.dat";
    const QString filler = AppData() + "/filler";
    // Both rows share one Run: one replaces an existing file, the other is a first save with no
    // file yet.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(path);
        if (row.oldFile)
            WriteFile(path, Pattern(kSize));
        run.store.LoadPerson(4);
        run.record->Name.Assign("Ny");
        // The filler leaves kSize/2 bytes free, less than one record, so the save runs out of room
        // partway.
        disk.FillLeaving(filler, kSize / 2);

        const SaveResult failed = run.store.SavePerson();
        EXPECT_EQ(failed.status, SaveStatus::Failed);
        EXPECT_TRUE(failed.message.contains(QString::fromUtf8("disken är full")))
            << failed.message.toStdString();
        if (row.oldFile) {
            EXPECT_TRUE(SameBytes(ReadFile(path), Pattern(kSize)));
        }
        EXPECT_EQ(Entries(Folder()), row.oldFile ? QStringList{"pel_vik4.dat"} : QStringList{})
            << "no temporary file left";

        ASSERT_TRUE(QFile::remove(filler));
        ASSERT_TRUE(run.store.SavePerson().Ok()) << "room again, and the failure is forgotten";
        // The file now holds the edited record, not the old pattern.
        EXPECT_TRUE(SameBytes(ReadFile(path), Bytes(*run.record)));
    }
}

// Three ways to make the target unwritable or unreplaceable on a scratch mount. Each must fail
// with its own reason, leave the old file, and succeed once unblocked.
TEST_F(DataFileTest, SaveToATargetThatCannotBeReplacedFailsAndLeavesTheOldFile) {
    ScratchFileSystem disk(AppData(), "size=4m,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    // The data file made a mount point of itself: it cannot be renamed over, and read-only
    // it cannot be written either.
    const auto bindOver = [](const QString& path, bool readOnly) {
        // Bind-mounting the file onto itself makes it a mount point. A read-only bind needs a
        // second remount call, since Linux ignores MS_RDONLY on the initial bind.
        const QByteArray target = QFile::encodeName(path);
        return ::mount(target, target, nullptr, MS_BIND, nullptr) == 0 &&
               (!readOnly ||
                ::mount(nullptr, target, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
    };
    // umount2 with no flags undoes the bind, so the file can be renamed over and written again.
    const auto unbind = [](const QString& path) {
        return ::umount2(QFile::encodeName(path), 0) == 0;
    };
    const struct {
        const char* name;
        std::function<bool(const QString&)> block, unblock;
        const char* reason;
    } rows[] = {
        // The version of the file it would replace is the first thing that cannot be written.
        {"read-only file system", [&](const QString&) { return disk.Remount(MS_RDONLY); },
         [&](const QString&) { return disk.Remount(0); },
         "/versioner/ (filsystemet är skrivskyddat)"},
        {"read-only data file", [&](const QString& path) { return bindOver(path, true); }, unbind,
         "kunde inte skapas (filsystemet är skrivskyddat)"},
        // Everything is written; only the final rename fails.
        {"data file that is a mount point",
         [&](const QString& path) { return bindOver(path, false); }, unbind,
         "kunde inte skrivas klart (filen används av systemet)"},
    };
    Run run;
    const QString path = Folder() + "pel_vik5.dat";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(path, Pattern(kSize));
        run.store.LoadPerson(5);
        run.record->Name.Assign("Ny");
        // Blocking happens after the load, so the store knew the file as it was, and the failure
        // comes from the save itself.
        ASSERT_TRUE(row.block(path)) << std::strerror(errno);

        const SaveResult failed = run.store.SavePerson();
        EXPECT_EQ(failed.status, SaveStatus::Failed);
        EXPECT_TRUE(failed.message.contains(QString::fromUtf8(row.reason)))
            << failed.message.toStdString();
        EXPECT_TRUE(SameBytes(ReadFile(path), Pattern(kSize)));
        EXPECT_EQ(Entries(Folder()), QStringList{"pel_vik5.dat"}) << "no temporary file left";

        // For the first row, unblocking remounts the file system writable; for the others, it
        // removes the bind.
        ASSERT_TRUE(row.unblock(path)) << std::strerror(errno);
        ASSERT_TRUE(run.store.SavePerson().Ok()) << "writable again, and the failure is forgotten";
        EXPECT_TRUE(SameBytes(ReadFile(path), Bytes(*run.record)));
    }
}

// A read error at load leaves defaults in memory and marks the file unreadable. Saving over it
// needs confirmation once, after which plain saves go through.
TEST_F(DataFileTest, UnreadableFileIsOverwrittenOnlyWhenConfirmed) {
    Run run;
    const QString path = Folder() + "pel_vik8.dat";
    WriteFile(path, Pattern(kSize));
    // The FailingDevice hands over 10 bytes and then reports an error, so the read fails partway.
    run.store.SetLoadFilter([](QIODevice& file) {
        return std::make_unique<FailingDevice>(file, 10, FailingDevice::Failure::Error);
    });

    const LoadResult loaded = run.store.LoadPerson(8);
    EXPECT_EQ(loaded.status, LoadStatus::Unreadable);
    EXPECT_TRUE(loaded.message.contains(QString::fromUtf8("kunde inte läsas")))
        << loaded.message.toStdString();
    EXPECT_TRUE(SameBytes(Bytes(*run.record), Defaults(8))) << "no bytes of a failed read";

    EXPECT_EQ(run.store.SavePerson().status, SaveStatus::UnreadableFile);
    EXPECT_TRUE(SameBytes(ReadFile(path), Pattern(kSize)));

    ASSERT_TRUE(run.store.SavePerson(Overwrite::Confirmed).Ok());
    // The confirmed save writes the defaults that stood in for the unread content.
    EXPECT_TRUE(SameBytes(ReadFile(path), Defaults(8)));
    EXPECT_TRUE(run.store.SavePerson().Ok()) << "confirmed once, the file is ours again";
}

// Four ways the file can change between load and save. Each must make a plain save refuse with
// ChangedOnDisk and keep the other writer's bytes; a confirmed save then replaces them.
TEST_F(DataFileTest, FileChangedOnDiskIsOverwrittenOnlyWhenConfirmed) {
    // Each change keeps the other two signs as they were, so each sign is tested alone.
    const auto keepTime = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is read before writing, since the writes would move it.
        const QDateTime time = file.fileTime(QFileDevice::FileModificationTime);
        file.resize(0);
        file.write(bytes);
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const struct {
        const char* name;
        bool fileAtLoad;
        std::function<void(const QString&)> change;
    } rows[] = {
        {"created by another copy", false,
         [](const QString& path) { WriteFile(path, Pattern(kSize)); }},
        {"same size, other content", true,
         [&](const QString& path) { keepTime(path, Pattern(kSize)); }},
        {"other size, same start", true,
         [&](const QString& path) { keepTime(path, Defaults(9) + "tail"); }},
        {"only the time stamp", true,
         [](const QString& path) {
             // Moves the modification time back an hour without touching content or size.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(
                 file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-3600),
                                  QFileDevice::FileModificationTime));
         }},
    };
    Run run;
    const QString path = Folder() + "pel_vik9.dat";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Removed first so the "created" row really starts with no file. The other rows write
        // person 9's defaults, which is also what the load then puts in memory.
        QFile::remove(path);
        if (row.fileAtLoad)
            WriteFile(path, Defaults(9));
        run.store.LoadPerson(9);
        run.record->Name.Assign("Ny");
        row.change(path);
        // What the other writer left, compared again after the refusal.
        const QByteArray theirs = ReadFile(path);

        const SaveResult refused = run.store.SavePerson();
        EXPECT_EQ(refused.status, SaveStatus::ChangedOnDisk);
        EXPECT_TRUE(refused.message.contains(QString::fromUtf8("har ändrats")))
            << refused.message.toStdString();
        EXPECT_TRUE(SameBytes(ReadFile(path), theirs));

        ASSERT_TRUE(run.store.SavePerson(Overwrite::Confirmed).Ok());
        EXPECT_TRUE(SameBytes(ReadFile(path), Bytes(*run.record)));
        // After a confirmed save, the store's knowledge of the file matches the file again, so a
        // plain save is not refused.
        EXPECT_TRUE(run.store.SavePerson().Ok()) << "our own save is no change";
    }
}

// A second start sweeps leftover temporary save files from the data folder. It keeps data files,
// other files, a temporary file someone holds an flock on, and anything in the application-data
// folder.
TEST_F(DataFileTest, StartRemovesOnlyTemporaryFilesNoRunningSaveHolds) {
    Run first;
    const QStringList kept = {"notes.txt", "pel_vik3.dat", "pel_vik3.dat.bak",
                              "pel_vik4.dat.InUse1"};
    // The two extra names look like unlocked temporary files of a save, and they are expected to
    // disappear.
    for (const QString& name : kept + QStringList{"pel_vik3.dat.AbCdEf", "pel_vik0.dat.x1Y2z3"})
        WriteFile(Folder() + name, "x");
    WriteFile(AppData() + "/pel_vik5.dat.QwErTy", "x");
    // Another copy of the program in the middle of its save holds its temporary file locked.
    const int writer = ::open(QFile::encodeName(Folder() + "pel_vik4.dat.InUse1"), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    Run second;
    // Exactly the kept names remain, in the name order that Entries sorts them into.
    EXPECT_EQ(Entries(Folder()), kept);
    EXPECT_EQ(Entries(AppData()), (QStringList{"pel_vik5.dat.QwErTy", "skiftora64"}))
        << "the shared folder around the data folder is not the program's to clean";
    ::close(writer);
}

// Alarms end a test that hangs instead of letting it block the whole run.
class Deadline {
public:
    // alarm replaces any pending alarm. SIGALRM's default action ends the process, so a hang
    // becomes a crash of the test binary rather than a stuck run.
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    // Cancels the alarm when the test finishes in time.
    ~Deadline() { ::alarm(0); }
};

// Each non-regular entry at the data file's path must load as Unreadable, naming the kind of thing
// found. No save, confirmed or not, may replace it or write through it.
TEST_F(DataFileTest, OnlyRegularFilesAreReadAndNothingElseIsReplaced) {
    const Deadline deadline(20); // a pipe opened for reading would wait for a writer forever
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* reason;
    } rows[] = {
        {"named pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
         "FIFO"},
        {"link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); },
         "enhetsfil"},
        {"folder", [](const QString& p) { return QDir().mkpath(p + "/inne"); }, "en mapp"},
        {"link to a folder",
         [this](const QString& p) {
             // The target folder lies outside the data folder, so following the link would leave
             // that folder.
             return QDir().mkpath(home_.path() + "/elsewhere") &&
                    QFile::link(home_.path() + "/elsewhere", p);
         },
         "en mapp"},
        // A save would otherwise create the link's target, wherever it points.
        {"link to nowhere",
         [this](const QString& p) { return QFile::link(home_.path() + "/utanfor.dat", p); },
         "länk till en fil som inte finns"},
    };
    Run run;
    const QString path = Folder() + "pel_vik1.dat";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Made fresh in each row; the previous row's entry is removed at the end of the loop.
        ASSERT_TRUE(row.make(path));

        const LoadResult loaded = run.store.LoadPerson(1);
        EXPECT_EQ(loaded.status, LoadStatus::Unreadable) << "not \"no file\"";
        EXPECT_TRUE(loaded.message.contains(QDir::toNativeSeparators(path)))
            << loaded.message.toStdString();
        EXPECT_TRUE(loaded.message.contains(QString::fromUtf8(row.reason)))
            << loaded.message.toStdString();
        // The record stays at person 1's defaults, since nothing was read.
        EXPECT_TRUE(SameBytes(Bytes(*run.record), Defaults(1)));

        EXPECT_EQ(run.store.SavePerson().status, SaveStatus::Failed);
        const SaveResult confirmed = run.store.SavePerson(Overwrite::Confirmed);
        EXPECT_EQ(confirmed.status, SaveStatus::Failed) << "never replaced, even when confirmed";
        EXPECT_TRUE(confirmed.message.contains(QString::fromUtf8(row.reason)))
            << confirmed.message.toStdString();
        const QFileInfo after(path);
        // For links, the link itself is still there; a pipe or a folder is still not a regular
        // file.
        EXPECT_TRUE(after.isSymLink() || !after.isFile()) << "still there as it was";
        EXPECT_EQ(Entries(Folder()), QStringList{"pel_vik1.dat"}) << "no temporary file left";
        // Checked in every row, though only the dangling link could have created it.
        EXPECT_FALSE(QFile::exists(home_.path() + "/utanfor.dat")) << "nothing outside the folder";

        // A real folder needs recursive removal. Links, including the link to a folder, and the
        // pipe are removed as entries, leaving their targets alone.
        if (after.isDir() && !after.isSymLink())
            ASSERT_TRUE(QDir(path).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(path));
    }
}

// Runs a part of a test as the unprivileged user "nobody" when the test runs as root, so that
// permission bits apply; as another user the bits apply anyway.
class WithoutPrivileges {
public:
    // Only root drops privileges. The group is changed first, because once the uid is no longer
    // root, setegid would not be allowed.
    WithoutPrivileges() {
        if (::geteuid() == 0)
            dropped_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    // Restores the uid first, since regaining gid 0 needs root. The results are ignored because a
    // destructor cannot report them.
    ~WithoutPrivileges() {
        if (dropped_) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    WithoutPrivileges(const WithoutPrivileges&) = delete;
    WithoutPrivileges& operator=(const WithoutPrivileges&) = delete;
    // True when permission bits will be enforced: either the drop worked or the process was never
    // root.
    bool Applies() const { return dropped_ || ::geteuid() != 0; }

private:
    // True only when both calls succeeded; the destructor restores ids only then.
    bool dropped_ = false;
};

// An unreadable data file and an unwritable data folder must give the Swedish permission reason
// for both the load and the confirmed save, with no English system text.
TEST_F(DataFileTest, PermissionProblemsAreNamedInSwedish) {
    Run run;
    const QString path = Folder() + "pel_vik2.dat";
    const bool asRoot = ::geteuid() == 0;
    WriteFile(path, Pattern(kSize));
    // Everyone may pass through to the data folder, which only its owner may change, and the
    // data file only its owner may read.
    for (QString dir = AppData(); dir.startsWith(home_.path()); dir = QFileInfo(dir).path())
        ASSERT_EQ(::chmod(QFile::encodeName(dir), 0755), 0);
    // At 0755, others such as nobody can enter the folder and read its listing but cannot create
    // files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path), 0600), 0);
    // A non-root owner must also remove its own read bit, because the file belongs to it. As root,
    // the file is root's, and 0600 already shuts nobody out.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path), 0000), 0); // the owner's own bits
    }
    {
        // From here until the block ends the process may run as nobody. GTEST_SKIP returns from
        // the test body, and the destructor still restores root.
        WithoutPrivileges nobody;
        if (!nobody.Applies())
            GTEST_SKIP() << "running as root and cannot become nobody";
        // A non-root run cannot rely on ownership to stop writes to its own folder, so the folder
        // is made 0555.
        if (!asRoot) {
            ASSERT_EQ(::chmod(QFile::encodeName(Folder()), 0555), 0);
        }

        const LoadResult loaded = run.store.LoadPerson(2);
        EXPECT_EQ(loaded.status, LoadStatus::Unreadable);
        EXPECT_TRUE(loaded.message.contains(QString::fromUtf8("du saknar behörighet")))
            << loaded.message.toStdString();
        const SaveResult saved = run.store.SavePerson(Overwrite::Confirmed);
        EXPECT_EQ(saved.status, SaveStatus::Failed);
        EXPECT_TRUE(saved.message.contains(QString::fromUtf8("du saknar behörighet")))
            << saved.message.toStdString();
        EXPECT_FALSE(saved.message.contains("denied")) << "no English reason";
        // Write access is given back before leaving the block, so the temporary home can be
        // cleaned up.
        if (!asRoot) {
            ASSERT_EQ(::chmod(QFile::encodeName(Folder()), 0700), 0);
        }
    }
    // Readable again so the check below can compare contents; the file must be unchanged by the
    // failed load and save.
    ASSERT_EQ(::chmod(QFile::encodeName(path), 0600), 0);
    EXPECT_TRUE(SameBytes(ReadFile(path), Pattern(kSize)));
}

// A home folder nobody may write to: the folder whose creation failed and why, at the start
// (the load) and at every save, instead of a file that never existed.
TEST_F(DataFileTest, DataFolderThatCannotBeCreatedIsNamedWithTheReason) {
    // TearDown does not restore HOME, so it is saved here and put back on every exit, including
    // the skip.
    const QByteArray savedHome = qgetenv("HOME");
    const QString closed = home_.path() + "/stangd";
    ASSERT_TRUE(QDir().mkpath(closed));
    // The home at 0755 lets nobody reach the closed folder, and at 0555 the closed folder accepts
    // no new entries from anyone but root.
    ASSERT_EQ(::chmod(QFile::encodeName(home_.path()), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed), 0555), 0);
    // With XDG_DATA_HOME unset, the default under HOME applies. The message must name HOME/.local,
    // the first level that could not be created.
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(closed));
    {
        WithoutPrivileges nobody;
        if (!nobody.Applies()) {
            qputenv("HOME", savedHome);
            GTEST_SKIP() << "running as root and cannot become nobody";
        }
        Run run;
        EXPECT_EQ(run.store.DataFolder(), QString());
        const LoadResult loaded = run.store.LoadPerson(0);
        EXPECT_EQ(loaded.status, LoadStatus::NoFolder);
        EXPECT_TRUE(loaded.message.startsWith(
            QString::fromUtf8(
                "Det finns ingen datamapp: kan inte skapa mappen %1/.local: du saknar behörighet")
                .arg(closed)))
            << loaded.message.toStdString();
        // A confirmed save repeats the same message instead of trying some other path.
        EXPECT_EQ(run.store.SavePerson(Overwrite::Confirmed).message, loaded.message);
    }
    qputenv("HOME", savedHome);
    ASSERT_EQ(::chmod(QFile::encodeName(closed), 0755), 0);
    // Made writable again so the temporary home can be removed; it must still be empty.
    EXPECT_EQ(Entries(closed), QStringList());
}

// With the data folder cleared, a file in the current directory must be neither read nor written,
// so relative paths never act as a fallback.
TEST_F(DataFileTest, NoDataFolderMeansNoLoadAndNoSaveNotTheCurrentDirectory) {
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    WriteFile(current.filePath("pel_vik0.dat"), Pattern(kSize));

    Run run;
    // An empty folder name makes the store behave as if no folder had been found.
    run.store.SetDataFolder(QString());
    const LoadResult loaded = run.store.LoadPerson(0);
    EXPECT_EQ(loaded.status, LoadStatus::NoFolder);
    EXPECT_TRUE(loaded.message.contains("datamapp")) << loaded.message.toStdString();
    EXPECT_TRUE(SameBytes(Bytes(*run.record), Defaults(0))) << "nothing read from here";
    const SaveResult saved = run.store.SavePerson(Overwrite::Confirmed);
    EXPECT_EQ(saved.status, SaveStatus::Failed);
    EXPECT_EQ(saved.message, loaded.message);
    EXPECT_TRUE(SameBytes(ReadFile(current.filePath("pel_vik0.dat")), Pattern(kSize)));
    EXPECT_EQ(Entries(current.path()), QStringList{"pel_vik0.dat"});
    QDir::setCurrent(previous);
}

// The XDG rules: a relative XDG_DATA_HOME is invalid and ignored, so the folder is the default
// under HOME, wherever the program was started; without HOME there is none.
TEST_F(DataFileTest, RelativeDataHomeIsIgnoredForTheDefaultUnderHome) {
    const QByteArray savedHome = qgetenv("HOME");
    const QString home = home_.path();
    // The "absolute" case passes nullptr, so the fixture's absolute AppData path is used. A
    // relative value falls back to HOME/.local/share, and without HOME the folder is empty.
    const struct {
        const char* name;
        const char* dataHome;
        bool hasHome;
        QString folder;
    } cases[] = {
        {"relative", "share", true, home + "/.local/share/skiftora64/"},
        {"dotted", "./data/share", true, home + "/.local/share/skiftora64/"},
        {"absolute", nullptr, true, Folder()},
        {"relative without HOME", "share", false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_DATA_HOME",
                c.dataHome != nullptr ? QByteArray(c.dataHome) : QFile::encodeName(AppData()));
        if (c.hasHome)
            qputenv("HOME", QFile::encodeName(home));
        else
            qunsetenv("HOME");
        auto record = std::make_unique<PersonRecord>();
        DataStore reader(*record, StoreUse::ReadOnly);
        reader.LocateDataFolder();
        EXPECT_EQ(reader.DataFolder(), c.folder);
    }
    // XDG_DATA_HOME is put back by TearDown, but HOME must be restored here.
    qputenv("HOME", savedHome);
}

// A ReadOnly store loads the same file as an edit store would, but refuses even a confirmed save,
// leaving the file as it was.
TEST_F(DataFileTest, ReadOnlyStoreLoadsButNeverSaves) {
    // The edit Run creates the folder; the reader then only locates it.
    Run edit;
    WriteFile(Folder() + "pel_vik6.dat", Pattern(kSize));
    auto record = std::make_unique<PersonRecord>();
    DataStore reader(*record, StoreUse::ReadOnly);
    reader.LocateDataFolder();
    ASSERT_EQ(reader.LoadPerson(6).status, LoadStatus::Loaded);
    EXPECT_TRUE(SameBytes(Bytes(*record), Pattern(kSize)));
    EXPECT_EQ(reader.SavePerson(Overwrite::Confirmed).status, SaveStatus::Failed);
    EXPECT_TRUE(SameBytes(ReadFile(Folder() + "pel_vik6.dat"), Pattern(kSize)));
}

// PersonBook offers the same folder, load and save calls as a store and keeps its own record,
// reached through Current(). The saved file must equal that record byte for byte.
TEST_F(DataFileTest, APersonBookWorksOnItsRecordOnView) {
    PersonBook book;
    book.InitDataFolder();
    EXPECT_EQ(book.DataFolder(), Folder());
    EXPECT_EQ(book.LoadPerson(0).status, LoadStatus::NoFile);
    EXPECT_EQ(book.CurrentFileName(), "pel_vik0.dat");
    book.Current().Name.Assign("Eva");
    ASSERT_TRUE(book.SavePerson().Ok());
    EXPECT_TRUE(SameBytes(ReadFile(Folder() + "pel_vik0.dat"), Bytes(book.Current())));
}

} // namespace
