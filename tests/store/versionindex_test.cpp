// The versions' log: what a listing and a thinning read instead of the versions' bodies,
// rebuilt from the bodies whenever it cannot be trusted.

#include "store/versionindex.h"

#include "platform/datetime.h"
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/persondata.h"
#include "store/versions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace store;

namespace {

const qsizetype kSize = static_cast<qsizetype>(kPersonDataSize);

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A stand-in for the working-time rule: ten seconds for each day with a start.
std::optional<qint64> TenPerDay(const DayRecord (&days)[kDaysPerMonth]) {
    qint64 seconds = 0;
    for (const DayRecord& day : days) {
        if (day.StartTime == 0xffffffffU)
            return std::nullopt; // "damaged"
        seconds += day.StartTime != 0 ? 10 : 0;
    }
    return seconds;
}

class VersionIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir().mkpath(Folder()));
        store_.SetDataFolder(Folder());
        ResetToBaseDefaults(*record_);
        store_.LoadPerson(3);
        CountVersionHoursWith(&TenPerDay);
    }
    void TearDown() override {
        CountVersionHoursWith(nullptr);
        platform::SetClock({});
    }
    QString Folder() const { return home_.path() + "/data/"; }
    QString Versions() const { return Folder() + "versioner/"; }

    // Saves with a start typed on 1 March 2026 + `days` days, at `hour` on the program's
    // clock; from the second save on, each keeps the one before as a version.
    void SaveWithDays(int days, int hour) {
        for (int d = 1; d <= days; ++d)
            DayEntry(*record_, 2026, 3, d).StartTime = 7 * 3600;
        DayEntry(*record_, 2019, 1 + days % 12, 1).StartTime = 3600; // a second month
        const QDateTime at(QDate(2026, 12, 10), QTime(hour, 0));
        platform::SetClock([at] { return at; });
        ASSERT_TRUE(store_.SavePerson().Ok());
    }

    // What every version's body holds, as the listing must tell it.
    static void ExpectListingMatchesBodies(const std::vector<IndexedVersion>& listed,
                                           std::size_t count) {
        ASSERT_EQ(listed.size(), count);
        for (const IndexedVersion& one : listed) {
            SCOPED_TRACE(one.version.path.toStdString());
            const Unpacked unpacked = ReadVersion(one.version); // none of a damaged body
            const VersionContent body =
                unpacked.bytes ? ContentOfBytes(*unpacked.bytes) : VersionContent{};
            EXPECT_EQ(one.content.whole, body.whole);
            EXPECT_EQ(one.content.withData, body.withData);
            for (std::size_t m = 0; m < body.marks.size(); ++m) {
                if (body.withData.test(m)) {
                    EXPECT_EQ(one.content.marks[m], body.marks[m]) << "month " << m;
                }
            }
        }
    }

    QTemporaryDir home_;
    std::unique_ptr<PersonRecord> record_ = std::make_unique<PersonRecord>();
    DataStore store_{*record_};
};

TEST_F(VersionIndexTest, ASaveDescribesTheVersionItKeepsSoNoListingUnpacksOne) {
    for (int save = 1; save <= 4; ++save)
        ASSERT_NO_FATAL_FAILURE(SaveWithDays(save, 8 + save));
    std::vector<IndexedVersion> listed = IndexedVersions(Folder());
    ASSERT_NO_FATAL_FAILURE(ExpectListingMatchesBodies(listed, 3));
    // The newest version is the third save: 1..3 March with starts, ten seconds each.
    const VersionContent& newest = listed.front().content;
    EXPECT_EQ(newest.marks[(2026 - 2018) * 12 + 2].seconds, 30);
    EXPECT_TRUE(newest.withData.test((2019 - 2018) * 12 + 3));
    EXPECT_FALSE(newest.withData.test((2019 - 2018) * 12 + 5));

    // Each body replaced in place by something no version is (the folder itself unchanged):
    // the listing and the thinning still tell what the log says, so neither read a body.
    for (const IndexedVersion& one : listed)
        WriteFile(one.version.path, "not gzip");
    const std::vector<IndexedVersion> again = IndexedVersions(Folder());
    ASSERT_EQ(again.size(), listed.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].version.path, listed[i].version.path);
        EXPECT_TRUE(again[i].content.whole);
        EXPECT_EQ(again[i].content.withData, listed[i].content.withData);
    }
}

// A save reads what a version holds from the file's bytes, a month at a time: the same as
// from the record, at the first and last month of the record and between them.
TEST_F(VersionIndexTest, TheBytesOfARecordHoldWhatTheRecordHolds) {
    DayEntry(*record_, 2018, 1, 1).StartTime = 3600;
    DayEntry(*record_, 2018, 1, 31).EndTime = 7200;
    DayEntry(*record_, 2026, 7, 15).StartTime = 7 * 3600;
    DayEntry(*record_, 2026, 8, 2).StartTime = 0xffffffffU; // one the rule cannot count
    DayEntry(*record_, 2030, 12, 31).StartTime = 60;
    const QByteArray bytes(reinterpret_cast<const char*>(record_.get()), kSize);
    const VersionContent fromRecord = ContentOf(*record_);
    const VersionContent fromBytes = ContentOfBytes(bytes);
    EXPECT_TRUE(fromBytes.whole);
    EXPECT_EQ(fromBytes.withData, fromRecord.withData);
    EXPECT_EQ(fromBytes.withData.count(), 4u);
    for (std::size_t m = 0; m < fromRecord.marks.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(fromBytes.marks[m].fingerprint, fromRecord.marks[m].fingerprint);
        EXPECT_EQ(fromBytes.marks[m].seconds, fromRecord.marks[m].seconds);
    }
    const std::size_t last = fromRecord.marks.size() - 1;
    EXPECT_TRUE(fromBytes.withData.test(0));
    EXPECT_TRUE(fromBytes.withData.test(last));
    EXPECT_EQ(fromBytes.marks[0].seconds, 10);
    EXPECT_EQ(fromBytes.marks[(2026 - 2018) * 12 + 7].seconds, kDamagedSeconds);
    EXPECT_FALSE(ContentOfBytes(bytes.left(kSize - 1)).whole) << "not one record";
    EXPECT_FALSE(ContentOfBytes(bytes + '\0').whole);
}

TEST_F(VersionIndexTest, ALogThatCannotBeTrustedIsRebuiltFromTheBodiesAndNothingIsLost) {
    const QString log = Versions() + kVersionIndexName;
    const struct {
        const char* name;
        std::function<void(const QString& log, const QString& versions)> spoil;
        std::size_t versions;
    } rows[] = {
        {"the log removed", [](const QString& l, const QString&) { QFile::remove(l); }, 3},
        {"the log cut in the middle",
         [](const QString& l, const QString&) {
             const QByteArray text = ReadFile(l);
             WriteFile(l, text.first(text.size() / 2));
         },
         3},
        {"the log's closing time cut",
         [](const QString& l, const QString&) { WriteFile(l, ReadFile(l).chopped(1)); }, 3},
        {"a line of another program",
         [](const QString& l, const QString&) {
             QByteArray text = ReadFile(l);
             WriteFile(l, text.insert(text.lastIndexOf("\n@ ") + 1, "something else\n"));
         },
         3},
        {"a version's name damaged",
         [](const QString& l, const QString&) {
             WriteFile(l, ReadFile(l).replace("\n+ pel_vik3", "\n+ pel_vi"));
         },
         3},
        {"the log emptied", [](const QString& l, const QString&) { WriteFile(l, ""); }, 3},
        {"a version copied in by hand",
         [](const QString&, const QString& v) {
             const QString name =
                 VersionFileName("pel_vik3.dat", QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
             auto other = std::make_unique<PersonRecord>();
             DayEntry(*other, 2020, 2, 2).StartTime = 5 * 3600;
             WriteFile(v + name,
                       Compressed(QByteArrayView(reinterpret_cast<const char*>(other.get()), kSize),
                                  "pel_vik3.dat", {}));
         },
         4},
        {"a version removed by hand",
         [](const QString&, const QString& v) {
             const QStringList names =
                 QDir(v).entryList({"pel_vik3.dat.*.gz"}, QDir::Files, QDir::Name);
             QFile::remove(v + names.first());
         },
         2},
        {"a damaged version copied in by hand",
         [](const QString&, const QString& v) {
             WriteFile(
                 v + VersionFileName("pel_vik3.dat", QDateTime(QDate(2025, 1, 1), QTime(12, 0))),
                 "not gzip");
         },
         4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(Versions()).removeRecursively();
        QFile::remove(Folder() + "pel_vik3.dat");
        store_.LoadPerson(3);
        for (int save = 1; save <= 4; ++save)
            ASSERT_NO_FATAL_FAILURE(SaveWithDays(save, 8 + save));
        ASSERT_TRUE(QFile::exists(log));
        row.spoil(log, Versions());

        const std::vector<IndexedVersion> rebuilt = IndexedVersions(Folder());
        ASSERT_NO_FATAL_FAILURE(ExpectListingMatchesBodies(rebuilt, row.versions));
        // Written anew: the next listing reads the same from it.
        const std::vector<IndexedVersion> next = IndexedVersions(Folder());
        ASSERT_EQ(next.size(), rebuilt.size());
        for (std::size_t i = 0; i < next.size(); ++i) {
            EXPECT_EQ(next[i].version.path, rebuilt[i].version.path);
            EXPECT_EQ(next[i].content.withData, rebuilt[i].content.withData);
        }
        // And a save after it describes its version on top of the rebuilt log.
        ASSERT_NO_FATAL_FAILURE(SaveWithDays(5, 20));
        ASSERT_NO_FATAL_FAILURE(
            ExpectListingMatchesBodies(IndexedVersions(Folder()), row.versions + 1));
    }
}

TEST_F(VersionIndexTest, HoursAreWrittenWithTheRuleGivenAndLeftToTheReaderWithout) {
    DayEntry(*record_, 2026, 4, 1).StartTime = 0xffffffffU; // a day the rule cannot count
    ASSERT_NO_FATAL_FAILURE(SaveWithDays(2, 9));
    ASSERT_NO_FATAL_FAILURE(SaveWithDays(2, 10)); // keeps the first save, counted
    CountVersionHoursWith(nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveWithDays(3, 11)); // keeps the second, uncounted
    const std::vector<IndexedVersion> listed = IndexedVersions(Folder());
    ASSERT_EQ(listed.size(), 2u);
    const std::size_t march = (2026 - 2018) * 12 + 2, april = march + 1;
    EXPECT_EQ(listed[1].content.marks[march].seconds, 20);
    EXPECT_EQ(listed[1].content.marks[april].seconds, kDamagedSeconds);
    EXPECT_EQ(listed[0].content.marks[march].seconds, kUnknownSeconds);
    EXPECT_EQ(listed[0].content.marks[march].fingerprint,
              listed[1].content.marks[march].fingerprint)
        << "the same days, the same fingerprint";
}

TEST_F(VersionIndexTest, WhatAKilledVersionWriteLeftIsWrittenOverOrClearedNeverListed) {
    ASSERT_NO_FATAL_FAILURE(SaveWithDays(1, 9));
    ASSERT_NO_FATAL_FAILURE(SaveWithDays(2, 10));
    // A save killed while writing its version or rewriting the log, and one of an earlier
    // program's temporary names, left in the folder.
    const QString ours = Versions() + kVersionTemporaryName;
    const QString earlier =
        Versions() + VersionFileName("pel_vik3.dat", QDateTime(QDate(2026, 1, 1), QTime(8, 0))) +
        ".AbC123";
    WriteFile(ours, "half a vers");
    ::chmod(QFile::encodeName(ours).constData(), 0644);
    WriteFile(earlier, "half a vers");
    const QString log = Versions() + kVersionIndexTemporaryName; // a rewrite of the log killed
    WriteFile(log, "# skiftora versioner 1\n- pel_vik3");
    ASSERT_NO_FATAL_FAILURE(SaveWithDays(3, 11));
    EXPECT_FALSE(QFile::exists(ours));
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_FALSE(QFile::exists(earlier)) << "the folder changed behind the log: rebuilt, cleared";
    ASSERT_NO_FATAL_FAILURE(ExpectListingMatchesBodies(IndexedVersions(Folder()), 2));
    for (const IndexedVersion& one : IndexedVersions(Folder())) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(one.version.path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << one.version.path.toStdString();
    }
}

} // namespace
