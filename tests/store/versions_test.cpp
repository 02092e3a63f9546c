/*
 * Tests how saving a person's data file keeps its earlier content as a gzip-packed version in the
 * "versioner" folder beside it, and how versions are named, unpacked, listed and thinned. The name
 * tests round-trip VersionFileName through VersionOfName, and the packing tests check Compressed
 * and Decompressed against a real gunzip and against damaged streams. The fixture tests set a
 * fixed program clock with platform::SetClock, save through DataStore::SavePerson, then read back
 * VersionsOfPerson and ReadVersion to check each version's bytes, file mode and what a failed
 * write leaves behind. Write and read failures come from wrapping the file device in FailingDevice
 * through the store's filters, and a full disk from a ScratchFileSystem mounted over the versions'
 * folder.
 */
#include "store/versionindex.h"
#include "store/versions.h"

#include "store/datafile.h"
#include "store/defaults.h"
#include "store/persondata.h"

#include "platform/datetime.h"
#include "support/failingdevice.h"
#include "support/scratchfilesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

using namespace store;

namespace {

// The record's byte size as a qsizetype, so it can size and slice QByteArrays without casts.
const qsizetype kSize = static_cast<qsizetype>(kPersonDataSize);

// A copy of the record's raw memory, kSize bytes long; this is what the tests compare with data
// files and version bodies.
QByteArray Bytes(const PersonRecord& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), kSize);
}

// On an open failure this returns a marker rather than an empty array, so a comparison with
// expected bytes fails with a visible value instead of matching an empty expectation.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Sets only the modification time; UTIME_OMIT leaves the access time alone. Milliseconds are split
// into seconds and nanoseconds, e.g. 1700000000123 ms gives {1700000000, 123000000}. The
// five-saves and thinning tests use it to give a file the time its kept version then carries.
void SetModified(const QString& path, const QDateTime& at) {
    const qint64 ms = at.toMSecsSinceEpoch();
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Keeps the setuid, setgid and sticky bits as well as the permissions, so an extra bit makes a
// 0600 check fail; a path that cannot be stat'ed gives 0, which matches no expected mode.
unsigned Mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A QDateTime with no zone given, so it is in local time; noon unless an hour is passed.
QDateTime At(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A person's record with one shift on each date given, whose start tells the records apart.
std::unique_ptr<PersonRecord> RecordWith(std::initializer_list<QDate> days, std::uint32_t start) {
    // Each listed day gets a shift from `start` to eight hours later on top of the base defaults,
    // so two records made with different starts differ in their bytes; the thinning test relies on
    // this to make every kept file distinct.
    auto record = std::make_unique<PersonRecord>();
    ResetToBaseDefaults(*record);
    for (const QDate& day : days) {
        DayRecord& entry = DayEntry(*record, day.year(), day.month(), day.day());
        entry.StartTime = start;
        entry.EndTime = start + 8 * 3600;
    }
    return record;
}

// File names only, without the folder, so they can be compared with VersionFileName results and
// printed readably on failure.
QStringList Names(const std::vector<Version>& versions) {
    QStringList names;
    for (const Version& version : versions)
        names << QFileInfo(version.path).fileName();
    return names;
}

// record_ is declared before store_ because members are built in declaration order, and store_
// binds to *record_ when it is constructed; swapping them would hand the store an empty pointer.
class VersionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        store_.SetDataFolder(Folder());
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    // Clearing the clock keeps a fixed time from leaking into later tests.
    void TearDown() override { platform::SetClock({}); }

    QString Folder() const { return home_.path() + "/data/"; }
    QString Versions() const { return Folder() + "versioner/"; }

    // One save of the record as it stands, at `at` on the program's clock.
    SaveResult SaveAt(const QDateTime& at, Overwrite overwrite = Overwrite::OnlyIfSafe,
                      Versioning versioning = Versioning::Keep) {
        // The lambda captures `at` by value, so the clock stays fixed after this call returns; the
        // version kept and any thinning during the save see this time.
        platform::SetClock([at] { return at; });
        return store_.SavePerson(overwrite, versioning);
    }

    QTemporaryDir home_;
    std::unique_ptr<PersonRecord> record_ = std::make_unique<PersonRecord>();
    DataStore store_{*record_};
};

TEST(VersionNames, CarryTheDataFileTheLocalTimeAndItsOffset) {
    const struct {
        const char* name;
        QDateTime savedAt;
        int copy;
        const char* file;
        const char* expected;
    } rows[] = {
        {"winter time", QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9, 123), QTimeZone(3600)), 1,
         "pel_vik3.dat", "pel_vik3.dat.2026-12-17T14-05-09.123+0100.gz"},
        {"summer time, an era file", QDateTime(QDate(2031, 6, 1), QTime(0, 0), QTimeZone(7200)), 1,
         "pel_vik0-2031.dat", "pel_vik0-2031.dat.2031-06-01T00-00-00.000+0200.gz"},
        {"west of UTC, a second copy",
         QDateTime(QDate(2027, 1, 2), QTime(23, 59, 59, 999), QTimeZone(-12600)), 2, "pel_vik9.dat",
         "pel_vik9.dat.2027-01-02T23-59-59.999-0330~2.gz"},
    };
    // Each row must survive a round trip: the name built, then parsed back into the data file, the
    // instant and the UTC offset.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy number of 1 adds nothing to the name, while 2 adds "~2" before ".gz", as the
        // third row shows.
        const QString name = VersionFileName(row.file, row.savedAt, row.copy);
        EXPECT_EQ(name.toStdString(), row.expected);
        const std::optional<Version> parsed = VersionOfName("/v/", name);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->dataFile, row.file);
        // QDateTime equality compares instants only, so the offset is checked on its own on the
        // next line.
        EXPECT_EQ(parsed->savedAt, row.savedAt);
        EXPECT_EQ(parsed->savedAt.offsetFromUtc(), row.savedAt.offsetFromUtc());
        EXPECT_EQ(parsed->path, "/v/" + name);
    }
    // Each of these must be refused: no ".gz", month 13, hour 25, a two-digit person number, and a
    // base name that is not a person's data file.
    for (const char* other : {"pel_vik3.dat", "pel_vik3.dat.2026-12-17T14-05-09.123+0100",
                              "pel_vik3.dat.2026-13-17T14-05-09.123+0100.gz",
                              "pel_vik3.dat.2026-12-17T25-05-09.123+0100.gz",
                              "pel_vik10.dat.2026-12-17T14-05-09.123+0100.gz",
                              "notes.txt.2026-12-17T14-05-09.123+0100.gz"}) {
        EXPECT_FALSE(VersionOfName("/v/", other)) << other;
    }
}

// An era file's suffix is its first year; a plain data file starts in 2018, and a suffix of only
// two digits is not an era file of the person.
TEST(VersionNames, TellThePersonAndTheFirstYearOfEachDataFile) {
    EXPECT_TRUE(IsDataFileOfPerson("pel_vik3.dat", 3));
    EXPECT_TRUE(IsDataFileOfPerson("pel_vik3-2044.dat", 3));
    EXPECT_FALSE(IsDataFileOfPerson("pel_vik3.dat", 4));
    EXPECT_FALSE(IsDataFileOfPerson("pel_vik3-20.dat", 3));
    EXPECT_EQ(FirstYearOfDataFile("pel_vik3.dat"), 2018);
    EXPECT_EQ(FirstYearOfDataFile("pel_vik3-2031.dat"), 2031);
    EXPECT_EQ(FirstYearOfDataFile("pel_vik3-2044.dat"), 2044);
}

// A record that is mostly zeros must pack small and unpack to the very same bytes.
TEST(VersionPacking, IsPlainGzipThatRestoresTheDataFilesName) {
    const auto record = RecordWith({QDate(2026, 3, 2), QDate(2030, 12, 31)}, 7 * 3600);
    const QByteArray bytes = Bytes(*record);
    const QDateTime savedAt = At(2026, 12, 17);
    const QByteArray packed = Compressed(bytes, "pel_vik3.dat", savedAt);
    EXPECT_LT(packed.size(), 8 * 1024) << "a record of mostly zeros packs to a few kilobytes";
    const Unpacked back = Decompressed(packed);
    ASSERT_TRUE(back.bytes) << back.reason.toStdString();
    EXPECT_EQ(*back.bytes, bytes);

    // What the README tells a user to do for the earlier Windows version.
    QTemporaryDir dir;
    const QString gz = dir.path() + "/" + VersionFileName("pel_vik3.dat", savedAt);
    WriteFile(gz, packed);
    // gunzip runs in the temporary folder with -N, which takes the output name from the gzip
    // header, so the restored file is pel_vik3.dat and not the version's name without ".gz".
    QProcess gunzip;
    gunzip.setWorkingDirectory(dir.path());
    gunzip.start("gunzip", {"-N", gz});
    ASSERT_TRUE(gunzip.waitForFinished()) << "gunzip is part of every Debian system";
    EXPECT_EQ(gunzip.exitCode(), 0) << gunzip.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(dir.path() + "/pel_vik3.dat"), bytes);
}

TEST(VersionPacking, RefusesDamagedCutAndOversizedStreams) {
    // Bytes that vary, as a record's do: a damaged run of one byte repeated may unpack to
    // the very same bytes, which no check could tell.
    QByteArray bytes(kSize, '\0');
    // Gives each byte a value from 0 to 250 that shifts along the array, so a corrupted stream
    // cannot unpack to identical bytes by chance.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 997) % 251);
    const QByteArray packed = Compressed(bytes, "pel_vik1.dat", At(2026, 1, 1));
    QByteArray flipped = packed;
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
    // A gzip stream ends with a four-byte CRC32 and a four-byte length, so the byte at size - 6
    // lies inside the CRC; flipping its low bit leaves the data intact and only the checksum
    // wrong.
    QByteArray badCrc = packed;
    badCrc[packed.size() - 6] = static_cast<char>(badCrc[packed.size() - 6] ^ 1);
    // One byte over the limit, all zeros: it packs to very little, so the refusal must come from
    // the unpacked size and not from the packed one.
    const QByteArray tooBig = Compressed(QByteArray(kMostVersionBytes + 1, '\0'), "x", {});
    const struct {
        const char* name;
        QByteArray packed;
        const char* reason;
    } rows[] = {
        {"cut in the middle", packed.first(packed.size() / 2), "skadad eller avkortad"},
        {"a flipped byte", flipped, "skadad eller avkortad"},
        {"a wrong checksum", badCrc, "skadad eller avkortad"},
        {"trailing bytes", packed + "x", "skadad eller avkortad"},
        {"not gzip at all", QByteArray("pel_vik1.dat"), "skadad eller avkortad"},
        {"more than a version may hold", tooBig, "mer än"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every bad stream gives no bytes, and a reason that contains the row's sentence.
        const Unpacked back = Decompressed(row.packed);
        EXPECT_FALSE(back.bytes);
        EXPECT_TRUE(back.reason.contains(QString::fromUtf8(row.reason)))
            << back.reason.toStdString();
    }
}

// Five saves keep five versions: the first keeps the file as the earlier program left it, stamped
// with its modification time, and each later save keeps the one before. The fifth save's bytes
// stay only in the data file.
TEST_F(VersionsTest, FiveSavesKeepFiveVersionsEachTheBytesOfItsSave) {
    // The person's file as an earlier program left it, saved a week before.
    const auto first = RecordWith({QDate(2026, 11, 2)}, 6 * 3600);
    WriteFile(Folder() + "pel_vik3.dat", Bytes(*first));
    SetModified(Folder() + "pel_vik3.dat", At(2026, 12, 1, 9));
    ASSERT_EQ(store_.LoadPerson(3).status, LoadStatus::Loaded);

    // Keys are the ISO text of each save's local time, the same text produced from a version's
    // time on the way back.
    std::map<QString, QByteArray> saved; // by the time of the save, as listed
    saved[At(2026, 12, 1, 9).toString(Qt::ISODate)] = Bytes(*first);
    for (int i = 1; i <= 5; ++i) {
        DayEntry(*record_, 2026, 12, i).StartTime = static_cast<std::uint32_t>(i * 3600);
        // Save i runs at 8 + i o'clock, minute i, so the fourth save runs at 12:04, which is the
        // newest version after the fifth.
        const QDateTime at = At(2026, 12, 10, 8 + i, i);
        ASSERT_TRUE(SaveAt(at).Ok());
        saved[at.toString(Qt::ISODate)] = Bytes(*record_);
    }

    const std::vector<Version> versions = VersionsOfPerson(Folder(), 3);
    ASSERT_EQ(versions.size(), 5u) << Names(versions).join(' ').toStdString();
    EXPECT_EQ(Names(versions).first(), VersionFileName("pel_vik3.dat", At(2026, 12, 10, 12, 4)))
        << "newest first: the file as the fourth save left it";
    for (const Version& version : versions) {
        SCOPED_TRACE(version.path.toStdString());
        const Unpacked kept = ReadVersion(version);
        ASSERT_TRUE(kept.bytes) << kept.reason.toStdString();
        // The name carries an offset, so the parsed time is turned back into local time to produce
        // the same text as the map's keys.
        const QString time = version.savedAt.toLocalTime().toString(Qt::ISODate);
        ASSERT_EQ(saved.count(time), 1u) << time.toStdString();
        EXPECT_EQ(*kept.bytes, saved[time]) << "a version holds what was saved at its time";
        EXPECT_EQ(Mode(version.path), 0600u);
    }
    EXPECT_EQ(Mode(Folder() + "versioner"), 0700u);
    EXPECT_EQ(ReadFile(Folder() + "pel_vik3.dat"), Bytes(*record_)) << "the fifth save";
    EXPECT_TRUE(VersionsOfPerson(Folder(), 4).empty());
}

// Save one has no earlier file to keep; save two keeps save one at `at`; save three would keep the
// same bytes at the same millisecond, so nothing new is added.
TEST_F(VersionsTest, TheSameContentSavedInTheSameMillisecondIsKeptOnce) {
    store_.LoadPerson(2);
    const QDateTime at = At(2026, 12, 10, 9);
    ASSERT_TRUE(SaveAt(at).Ok());
    ASSERT_TRUE(SaveAt(at).Ok()); // keeps the first save's file, saved at `at`
    ASSERT_TRUE(SaveAt(at).Ok()); // the same bytes again, at the same time
    EXPECT_EQ(VersionsOfPerson(Folder(), 2).size(), 1u);

    record_->TaxPercent = 31;
    ASSERT_TRUE(SaveAt(at).Ok()); // keeps the third save's file, still the same
    record_->TaxPercent = 32;
    // Save five keeps the tax-31 file, whose bytes differ from the first version but share its
    // millisecond, so it becomes a second copy whose name ends in "~2"; being newest, it is listed
    // first.
    ASSERT_TRUE(SaveAt(at).Ok()); // keeps the tax of 31: other bytes, the same millisecond
    const std::vector<Version> versions = VersionsOfPerson(Folder(), 2);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_TRUE(versions[0].path.endsWith("~2.gz")) << versions[0].path.toStdString();
    EXPECT_EQ(RecordOfBytes(*ReadVersion(versions[0]).bytes)->TaxPercent, 31);
}

// A version write failing after 500 bytes or at once: a plain error fails the save, while a short
// write (disk full) asks whether to save without a version. Neither replaces the file or leaves
// anything, not even a hidden temporary file.
TEST_F(VersionsTest, AFailedVersionWriteStopsTheSaveAndLeavesTheFile) {
    const auto before = RecordWith({QDate(2026, 5, 4)}, 7 * 3600);
    const QString path = Folder() + "pel_vik6.dat";
    const struct {
        const char* name;
        qint64 accepted;
        FailingDevice::Failure failure;
        SaveStatus status;
        const char* sentence;
    } rows[] = {
        {"write error half-way", 500, FailingDevice::Failure::Error, SaveStatus::Failed,
         "kunde inte sparas som version"},
        {"write error at once", 0, FailingDevice::Failure::Error, SaveStatus::Failed,
         "Den tidigare filen är oförändrad"},
        {"disk full half-way", 500, FailingDevice::Failure::Short, SaveStatus::NoRoomForVersion,
         "Vill du spara utan version?"},
        {"disk full at once", 0, FailingDevice::Failure::Short, SaveStatus::NoRoomForVersion,
         "Disken är full"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with an empty versions folder and the file as before, so the counts
        // below belong to this row alone.
        QDir(Versions()).removeRecursively();
        WriteFile(path, Bytes(*before));
        ASSERT_EQ(store_.LoadPerson(6).status, LoadStatus::Loaded);
        DayEntry(*record_, 2026, 5, 4).StartTime = 9 * 3600;
        // rows outlives the loop, so capturing the row by reference is sound; the filter is
        // cleared at the end of each row.
        store_.SetVersionFilter([&row](QIODevice& file) {
            return std::make_unique<FailingDevice>(file, row.accepted, row.failure);
        });

        const SaveResult refused = SaveAt(At(2026, 6, 1));
        EXPECT_EQ(refused.status, row.status);
        EXPECT_TRUE(refused.message.contains(QString::fromUtf8(row.sentence)))
            << refused.message.toStdString();
        EXPECT_EQ(ReadFile(path), Bytes(*before)) << "nothing replaced";
        EXPECT_EQ(QDir(Versions()).entryList(QDir::Files | QDir::Hidden), QStringList{})
            << "no version and no temporary file left";
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"pel_vik6.dat"});

        if (row.status == SaveStatus::NoRoomForVersion) {
            // The user's choice: save without a version.
            ASSERT_TRUE(SaveAt(At(2026, 6, 1), Overwrite::OnlyIfSafe, Versioning::Skip).Ok());
            EXPECT_EQ(ReadFile(path), Bytes(*record_));
            EXPECT_TRUE(VersionsOfPerson(Folder(), 6).empty());
        } else {
            store_.SetVersionFilter({});
            // The earlier refusal leaves no state behind: with the filter gone, the same save
            // succeeds and keeps exactly the one version of the file as before.
            ASSERT_TRUE(SaveAt(At(2026, 6, 1)).Ok()) << "the failure is forgotten";
            EXPECT_EQ(VersionsOfPerson(Folder(), 6).size(), 1u);
        }
        store_.SetVersionFilter({});
    }
}

// The version is written before the file is replaced; when the file's own write then fails,
// the file is what it was, and a version of it would be a version of no save.
TEST_F(VersionsTest, AVersionKeptForASaveThatFailsIsTakenBack) {
    const QString path = Folder() + "pel_vik6.dat";
    WriteFile(path, Bytes(*RecordWith({QDate(2026, 5, 4)}, 7 * 3600)));
    ASSERT_EQ(store_.LoadPerson(6).status, LoadStatus::Loaded);
    DayEntry(*record_, 2026, 5, 4).StartTime = 9 * 3600;
    // The save's own write fails after 1000 bytes, either short or with an error; both end as a
    // plain failure.
    for (const FailingDevice::Failure failure :
         {FailingDevice::Failure::Short, FailingDevice::Failure::Error}) {
        store_.SetSaveFilter([failure](QIODevice& file) {
            return std::make_unique<FailingDevice>(file, 1000, failure);
        });
        EXPECT_EQ(SaveAt(At(2026, 6, 1)).status, SaveStatus::Failed);
        EXPECT_EQ(Names(VersionsOfPerson(Folder(), 6)), QStringList());
        // Nothing is left but the versions' log, which no longer lists it.
        QStringList left = QDir(Versions()).entryList(QDir::Files | QDir::Hidden);
        // The log may remain, since it still exists after the version is taken back; every other
        // file must be gone.
        left.removeAll(QString::fromLatin1(store::kVersionIndexName));
        EXPECT_EQ(left, QStringList());
    }
    store_.SetSaveFilter({});
    // The same change saved without the filter keeps one version, so the failed attempts did not
    // block later saves.
    ASSERT_TRUE(SaveAt(At(2026, 6, 1)).Ok());
    EXPECT_EQ(VersionsOfPerson(Folder(), 6).size(), 1u);
}

// Something other than a folder where the versions go is named for what it is, before
// anything is written.
TEST_F(VersionsTest, WhatStandsInTheVersionsFoldersPlaceIsNamed) {
    const QString path = Folder() + "pel_vik6.dat";
    const auto before = RecordWith({QDate(2026, 5, 4)}, 7 * 3600);
    const struct {
        const char* name;
        std::function<bool()> make;
        const char* reason;
    } rows[] = {
        {"a plain file",
         [&] {
             WriteFile(Folder() + "versioner", "x");
             return true;
         },
         "(det är en fil, inte en mapp)"},
        {"a link to nothing",
         [&] { return QFile::link(Folder() + "borta", Folder() + "versioner"); },
         "(det är en länk till en mapp som inte finns)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(path, Bytes(*before));
        ASSERT_TRUE(row.make());
        ASSERT_EQ(store_.LoadPerson(6).status, LoadStatus::Loaded);
        DayEntry(*record_, 2026, 5, 4).StartTime = 9 * 3600;
        const SaveResult refused = SaveAt(At(2026, 6, 1));
        EXPECT_EQ(refused.status, SaveStatus::Failed);
        // The message names the folder's full path followed by the row's reason.
        EXPECT_TRUE(refused.message.contains(QStringLiteral("kunde inte sparas som version i ") +
                                             Versions() + QStringLiteral(" ") +
                                             QString::fromUtf8(row.reason)))
            << refused.message.toStdString();
        EXPECT_EQ(ReadFile(path), Bytes(*before));
        ASSERT_TRUE(QFile::remove(Folder() + "versioner"));
    }
}

TEST_F(VersionsTest, AFullDiskUnderTheVersionsStopsTheSaveUntilTheUserChooses) {
    // The versions' folder on a file system of its own, full to the last byte.
    ASSERT_TRUE(QDir().mkpath(Versions()));
    // The scratch file system is mounted over the versions' folder with the given size and mode;
    // where it cannot be mounted, the test is skipped with the stated reason.
    ScratchFileSystem disk(Versions(), "size=64k,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    // Fills the file system, leaving zero bytes free, so any version write runs out of room.
    disk.FillLeaving(Versions() + "filler", 0);
    const auto before = RecordWith({QDate(2025, 1, 1)}, 8 * 3600);
    const QString path = Folder() + "pel_vik1.dat";
    WriteFile(path, Bytes(*before));
    ASSERT_EQ(store_.LoadPerson(1).status, LoadStatus::Loaded);
    // A change to the record, so the save has new content to write.
    record_->Name.Assign("Ny");

    const SaveResult refused = SaveAt(At(2026, 2, 2));
    EXPECT_EQ(refused.status, SaveStatus::NoRoomForVersion) << refused.message.toStdString();
    EXPECT_EQ(ReadFile(path), Bytes(*before));
    EXPECT_TRUE(VersionsOfPerson(Folder(), 1).empty());

    ASSERT_TRUE(SaveAt(At(2026, 2, 2), Overwrite::OnlyIfSafe, Versioning::Skip).Ok());
    EXPECT_EQ(ReadFile(path), Bytes(*record_));
}

// The load filter fails after 10 bytes, so the load reports the file unreadable while the file on
// disk stays whole.
TEST_F(VersionsTest, AFileThatCannotBeReadIsReplacedOnlyAfterTheUserConfirmedItsLoss) {
    const QString path = Folder() + "pel_vik5.dat";
    WriteFile(path, QByteArray(kSize, '\x22'));
    store_.SetLoadFilter([](QIODevice& file) {
        return std::make_unique<FailingDevice>(file, 10, FailingDevice::Failure::Error);
    });
    ASSERT_EQ(store_.LoadPerson(5).status, LoadStatus::Unreadable);
    // A version is kept where the file can still be read now.
    ASSERT_TRUE(store_.SavePerson(Overwrite::Confirmed).Ok());
    ASSERT_EQ(VersionsOfPerson(Folder(), 5).size(), 1u);
    EXPECT_EQ(*ReadVersion(VersionsOfPerson(Folder(), 5).front()).bytes, QByteArray(kSize, '\x22'));
}

// Two years of versions, thinned as of 17 December 2026 noon on the program's clock: every
// version of the last 7 days, the newest of each day for 3 months, then the newest of each
// month, and the newest version holding data of each month of the time sheet.
TEST_F(VersionsTest, ThinningKeepsTheRuleAndTheNewestVersionOfEveryMonthWithData) {
    // Each row's record is written to the data file with the row's time as its modification time,
    // then kept as a version.
    const QString path = Folder() + "pel_vik7.dat";
    // This month is held by every version, so it never decides which versions survive.
    const QDate always(2026, 1, 15); // a month every version holds
    const QDate erased(2019, 5, 6);  // typed in March 2025, erased the same month
    const struct {
        QDateTime savedAt;
        bool holdsErased;
        bool survives;
        const char* why;
    } rows[] = {
        {At(2025, 1, 5, 10), false, false, "an older one of January 2025"},
        {At(2025, 1, 20, 10), false, true, "the newest of January 2025"},
        {At(2025, 2, 3, 9), false, false, "an older one of February 2025"},
        {At(2025, 2, 3, 15), false, true, "the newest of February 2025"},
        {At(2025, 3, 5, 10), false, false, "an older one of March 2025"},
        {At(2025, 3, 12, 10), true, true, "the newest holding 6 May 2019"},
        {At(2025, 3, 20, 10), false, true, "the newest of March 2025"},
        {At(2025, 6, 10, 10), false, false, "an older one of June 2025"},
        {At(2025, 6, 30, 22), false, true, "the newest of June 2025"},
        {At(2025, 12, 31, 23, 59), false, true, "the only one of December 2025"},
        {At(2026, 9, 16, 10), false, false, "an older one of September 2026, months back"},
        {At(2026, 9, 16, 18), false, true, "the newest of September 2026"},
        {At(2026, 9, 18, 10), false, true, "the only one of its day, within 3 months"},
        {At(2026, 10, 1, 8), false, false, "an older one of 1 October 2026"},
        {At(2026, 10, 1, 17), false, true, "the newest of 1 October 2026"},
        {At(2026, 11, 11, 10), false, true, "the only one of 11 November 2026"},
        {At(2026, 12, 10, 9), false, false, "an older one of 10 December, 7 days back"},
        {At(2026, 12, 10, 11), false, true, "the newest of 10 December"},
        {At(2026, 12, 10, 12, 30), false, true, "within 7 days"},
        {At(2026, 12, 11, 9), false, true, "within 7 days"},
        {At(2026, 12, 11, 10), false, true, "within 7 days"},
        {At(2026, 12, 16, 23, 59), false, true, "within 7 days"},
    };
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // The start grows by a minute for each row, so every kept version has distinct bytes.
    std::uint32_t start = 3600;
    for (const auto& row : rows) {
        const auto record =
            row.holdsErased ? RecordWith({always, erased}, start) : RecordWith({always}, start);
        start += 60;
        WriteFile(path, Bytes(*record));
        SetModified(path, row.savedAt);
        ASSERT_EQ(KeepVersion(Folder(), "pel_vik7.dat").status, KeepResult::Status::Kept);
    }
    // Another person's and another era's versions are not this file's to thin.
    for (int day = 1; day <= 2; ++day) {
        WriteFile(Folder() + "pel_vik7-2031.dat", Bytes(*RecordWith({}, day)));
        SetModified(Folder() + "pel_vik7-2031.dat", At(2025, 1, day));
        ASSERT_EQ(KeepVersion(Folder(), "pel_vik7-2031.dat").status, KeepResult::Status::Kept);
    }
    // A file in the folder that is not a version, which thinning must leave alone.
    WriteFile(Versions() + "notes.txt", "not a version");

    // A save at noon on 17 December keeps the file as saved 16 December 23:59, then thins.
    ASSERT_EQ(store_.LoadPerson(7).status, LoadStatus::Loaded);
    record_->TaxPercent = 12;
    ASSERT_TRUE(SaveAt(At(2026, 12, 17, 12)).Ok());

    std::vector<Version> left = VersionsOfPerson(Folder(), 7);
    std::erase_if(left, [](const Version& v) { return v.dataFile != "pel_vik7.dat"; });
    // Survivors in reverse order of the rows, since listings come newest first.
    QStringList expected;
    for (auto row = std::rbegin(rows); row != std::rend(rows); ++row)
        if (row->survives)
            expected << VersionFileName("pel_vik7.dat", row->savedAt);
    EXPECT_EQ(Names(left).join('\n').toStdString(), expected.join('\n').toStdString());
    // As of 17 December noon, seven days back is 10 December noon: 12:30 that day is within it,
    // while of 9:00 and 11:00 only the day's newest stays. In March 2025, 12 March outlives 20
    // March's rule only because it is the newest holding 6 May 2019.
    for (const auto& row : rows) {
        EXPECT_EQ(QFile::exists(Versions() + VersionFileName("pel_vik7.dat", row.savedAt)),
                  row.survives)
            << row.savedAt.toString(Qt::ISODate).toStdString() << ": " << row.why;
    }
    // The person's listing also holds the era file's two versions, which the era filter removed
    // from `left`.
    EXPECT_EQ(VersionsOfPerson(Folder(), 7).size(), left.size() + 2) << "the era's two stay";
    EXPECT_TRUE(QFile::exists(Versions() + "notes.txt"));

    // Every month of the time sheet that any version held data for is still in the newest
    // version that held it.
    bool erasedKept = false;
    // Bodies are read to check that May 2019 (year index 1, month index 4) is still held by some
    // surviving version.
    for (const Version& version : left)
        erasedKept = erasedKept ||
                     MonthHoldsData(*RecordOfBytes(*ReadVersion(version).bytes), 2019 - 2018, 4);
    EXPECT_TRUE(erasedKept);
}

TEST_F(VersionsTest, ThinningNeverRemovesAVersionItCannotRead) {
    ASSERT_TRUE(QDir().mkpath(Versions()));
    // Three versions of one day two years back: only the newest of the day and month would stay,
    // and the one that cannot be unpacked must not be removed either.
    const QString damaged = Versions() + VersionFileName("pel_vik8.dat", At(2024, 12, 1, 8));
    WriteFile(damaged, "not gzip");
    const QString older = Versions() + VersionFileName("pel_vik8.dat", At(2024, 12, 1, 9));
    WriteFile(older, Compressed(Bytes(*RecordWith({}, 0)), "pel_vik8.dat", {}));
    const QString newest = Versions() + VersionFileName("pel_vik8.dat", At(2024, 12, 1, 10));
    WriteFile(newest, Compressed(Bytes(*RecordWith({}, 0)), "pel_vik8.dat", {}));
    // ThinVersions returns the names it removed, so only the readable older one may be listed.
    const QStringList removed = ThinVersions(Folder(), "pel_vik8.dat", At(2026, 12, 17));
    EXPECT_EQ(removed, QStringList{QFileInfo(older).fileName()});
    EXPECT_TRUE(QFile::exists(damaged));
    EXPECT_TRUE(QFile::exists(newest));
}

TEST(VersionMonths, ChangedMonthsAndCopyMonthTouchOnlyTheMonthsEntries) {
    const auto a = RecordWith({QDate(2026, 3, 2), QDate(2020, 1, 31)}, 7 * 3600);
    const auto b = RecordWith({QDate(2026, 3, 2), QDate(2030, 12, 1)}, 7 * 3600);
    DayEntry(*b, 2026, 3, 31).Note.Assign("x"); // a day March lacks is part of the month too
    b->Name.Assign("Someone");
    // March 2026 changes only through the note on the 31st, and January 2020 and December 2030
    // each hold a shift in one record only; the name change is not a month and adds nothing.
    const std::vector<SheetMonth> changed = ChangedMonths(*a, *b, 2018);
    EXPECT_EQ(changed, (std::vector<SheetMonth>{{2020, 1}, {2026, 3}, {2030, 12}}));
    // The first year shifts the result: January 2020 is year index 2 counted from 2018, so counted
    // from 2031 it becomes January 2033.
    EXPECT_EQ(ChangedMonths(*a, *b, 2031).front(), (SheetMonth{2033, 1}));

    auto into = std::make_unique<PersonRecord>(*a);
    // Year index 8 and month index 2 select March 2026 to copy from b into a copy of a.
    CopyMonth(*into, *b, 2026 - 2018, 2);
    const QByteArray before = Bytes(*a), after = Bytes(*into);
    // The byte offset the test takes for March 2026's entries; bytes outside the 3'224 bytes from
    // there must not differ.
    const qsizetype start = 324 + (2026 - 2018) * 38'688 + 2 * 3'224;
    for (qsizetype i = 0; i < kSize; ++i) {
        if (before[i] != after[i]) {
            EXPECT_TRUE(i >= start && i < start + 3'224) << "byte " << i;
        }
    }
    EXPECT_EQ(after.mid(start, 3'224), Bytes(*b).mid(start, 3'224));
    EXPECT_NE(before, after);
    // Month indices start at 0: January 2020 holds the shift on the 31st, and February holds
    // nothing.
    EXPECT_TRUE(MonthHoldsData(*a, 2020 - 2018, 0));
    EXPECT_FALSE(MonthHoldsData(*a, 2020 - 2018, 1));
}

} // namespace
