// --versions and --restore, run as the real program on versions that saves made with the
// test's clock: the listing, a restore of the whole file and of one month, a restore taken
// back, and the refusals.

#include "platform/datetime.h"
#include "store/datafile.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/versions.h"

#include "runprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QDateTime At(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// "2026-12-03T09:00:00", the listing's time of a save.
QString Listed(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           at.toString(QStringLiteral("HH:mm:ss"));
}

class VersionsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_.SetDataFolder(Folder());
        ASSERT_EQ(store_.LoadPerson(3).status, store::LoadStatus::NoFile);
    }
    void TearDown() override { platform::SetClock({}); }

    QString Folder() const { return dir_.path() + QLatin1Char('/'); }
    QString DataFile() const { return Folder() + QStringLiteral("pel_vik3.dat"); }

    // Save i (0..5): day i of March and of December 2026 worked i + 1 hours, saved on
    // December i + 1 at 09:00 by the test's clock.
    void SaveSix() {
        for (int i = 0; i <= 5; ++i) {
            for (int month : {3, 12}) {
                store::DayRecord& day = store::DayEntry(*record_, 2026, month, i + 1);
                day.StartTime = 8 * 3600;
                day.EndTime = static_cast<std::uint32_t>((9 + i) * 3600);
            }
            times_.push_back(At(i + 1, 9));
            platform::SetClock([at = times_.back()] { return at; });
            ASSERT_TRUE(store_.SavePerson().Ok());
            saves_.push_back(ReadFile(DataFile()));
        }
    }

    Outcome Run(QStringList arguments) {
        return RunProgram(QStringList{"--data-dir", Folder(), "--person", "3"} + arguments);
    }

    QTemporaryDir dir_;
    std::unique_ptr<store::PersonRecord> record_ = std::make_unique<store::PersonRecord>();
    store::DataStore store_{*record_};
    std::vector<QDateTime> times_;
    std::vector<QByteArray> saves_;
};

TEST_F(VersionsCommandTest, FiveSavesListedAndTheSecondRestoredAndThatRestoreTakenBack) {
    ASSERT_NO_FATAL_FAILURE(SaveSix()); // the first makes the file, each further keeps one

    const Outcome listed = Run({"--versions"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << listed.out.toStdString();
    // Newest first: the fifth save's file, kept by the sixth; its December 5 and March 5 had
    // no shift yet, 6 hours now.
    EXPECT_EQ(lines[0].toStdString(),
              (Listed(times_[4]) + "\tpel_vik3.dat\t2026-03: 15.00 h då, 21.00 h nu; "
                                   "2026-12: 15.00 h då, 21.00 h nu")
                  .toStdString());
    EXPECT_TRUE(lines[4].startsWith(Listed(times_[0]) + "\tpel_vik3.dat\t2026-03: 1.00 h då"))
        << lines[4].toStdString();

    const QByteArray before = ReadFile(Folder() + "pel_vik3.dat");
    const Outcome restored = Run({"--restore", Listed(times_[1])});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.out.startsWith(QString::fromUtf8("Återställde ")))
        << restored.out.toStdString();
    EXPECT_EQ(ReadFile(DataFile()), saves_[1]) << "byte for byte the second save";

    // The file the restore replaced (the sixth save) is a version of its own now.
    const Outcome again = Run({"--versions"});
    EXPECT_EQ(again.out.count('\n'), 6);
    EXPECT_TRUE(again.out.startsWith(Listed(times_[5]))) << again.out.toStdString();
    const Outcome back = Run({"--restore", Listed(times_[5]).left(16)}); // to the minute
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_EQ(ReadFile(DataFile()), before);
    EXPECT_EQ(ReadFile(DataFile()), saves_[5]);
}

TEST_F(VersionsCommandTest, AMonthRestoredChangesOnlyThatMonthsDays) {
    ASSERT_NO_FATAL_FAILURE(SaveSix());
    const QByteArray before = ReadFile(DataFile());
    const Outcome restored =
        Run({"--restore", Listed(times_[1]), "--year", "2026", "--month", "12"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    const QByteArray after = ReadFile(DataFile());
    ASSERT_EQ(after.size(), before.size());
    const qsizetype start = 324 + (2026 - 2018) * 38'688 + 11 * 3'224;
    int changed = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            ++changed;
            EXPECT_TRUE(i >= start && i < start + 3'224) << "byte " << i << " outside December";
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(after.mid(start, 3'224), saves_[1].mid(start, 3'224));
    EXPECT_EQ(after.first(8), before.first(8)) << "Year and Month as they were";

    const Outcome same = Run({"--restore", Listed(times_[1]), "--year", "2026", "--month", "12"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(same.out.startsWith("Inget att återställa")) << same.out.toStdString();
}

// A later file's versions are restored into that file; the first file stays as it is.
TEST_F(VersionsCommandTest, AVersionOfALaterFileIsRestoredIntoThatFile) {
    store::PersonBook book;
    book.SetDataFolder(Folder());
    ASSERT_EQ(book.LoadPerson(3).status, store::LoadStatus::NoFile);
    book.Day(2026, 5, 4).StartTime = 7 * 3600;
    book.Day(2026, 5, 4).EndTime = 15 * 3600;
    std::vector<QByteArray> later;
    for (int i = 0; i < 3; ++i) {
        book.Day(2031, 1, 5).StartTime = 7 * 3600;
        book.Day(2031, 1, 5).EndTime = static_cast<std::uint32_t>((12 + i) * 3600);
        platform::SetClock([at = At(i + 1, 9)] { return at; });
        ASSERT_TRUE(book.SavePerson().Ok());
        later.push_back(ReadFile(Folder() + "pel_vik3-2031.dat"));
    }
    const QByteArray first = ReadFile(DataFile());
    ASSERT_EQ(first.size(), static_cast<qsizetype>(store::kPersonDataSize));

    const Outcome restored = Run({"--restore", Listed(At(1, 9)), "--year", "2031", "--month", "1"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.out.contains("pel_vik3-2031.dat")) << restored.out.toStdString();
    const QByteArray after = ReadFile(Folder() + "pel_vik3-2031.dat");
    EXPECT_EQ(after.mid(8), later[0].mid(8)) << "January 2031 as the first save left it";
    EXPECT_EQ(ReadFile(DataFile()), first) << "the first file is not touched";

    // Each save wrote both files, so the whole restore puts both back as they were then.
    const Outcome whole = Run({"--restore", Listed(At(2, 9))});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(ReadFile(Folder() + "pel_vik3-2031.dat"), later[1]);
    EXPECT_EQ(ReadFile(DataFile()).mid(8), first.mid(8));
}

TEST_F(VersionsCommandTest, RefusalsSayWhyAndChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(SaveSix());
    // Two versions saved within one minute (kept by the second and third save here): the
    // minute alone does not tell them apart.
    for (int second : {30, 40, 50}) {
        platform::SetClock([second] { return At(9, 9, 0).addSecs(second); });
        store::DayEntry(*record_, 2026, 1, 1).StartTime = static_cast<std::uint32_t>(second);
        ASSERT_TRUE(store_.SavePerson().Ok());
    }
    const QByteArray file = ReadFile(DataFile());
    const QString damaged =
        store::VersionFolder(Folder()) + store::VersionFileName("pel_vik3.dat", At(20, 8));
    {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(store::Compressed(QByteArray(100, 'x'), "pel_vik3.dat", At(20, 8)));
    }
    const struct {
        const char* name;
        QStringList arguments;
        const char* sentence;
    } rows[] = {
        {"no such time", {"--restore", "2026-12-24T15:00"}, "har ingen version från"},
        {"a time too short", {"--restore", "2026-12-02"}, "ska skrivas som i --versions"},
        {"two versions in the minute", {"--restore", "2026-12-09T09:00"}, "passar flera versioner"},
        {"not a whole record", {"--restore", Listed(At(20, 8))}, "inte en hel datafil"},
        {"a year without a month",
         {"--restore", Listed(times_[1]), "--year", "2026"},
         "både --year"},
        {"a year before the first",
         {"--restore", Listed(times_[1]), "--year", "2017", "--month", "1"},
         "Året måste"},
        {"both modes", {"--versions", "--restore", Listed(times_[1])}, "bara ett av"},
        {"another mode's option", {"--versions", "--summary"}, "--summary hör inte till"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome refused = Run(row.arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(row.sentence)))
            << refused.err.toStdString();
        EXPECT_EQ(ReadFile(DataFile()), file);
    }
    const Outcome listed = Run({"--versions"});
    EXPECT_TRUE(
        listed.out.contains(Listed(At(20, 8)) + "\tpel_vik3.dat\tinte en hel datafil (100 byte)"))
        << listed.out.toStdString();

    const Outcome none = RunProgram({"--data-dir", Folder(), "--person", "4", "--versions"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.startsWith("Person 4 har inga versioner")) << none.out.toStdString();
}

// A version whose name reads as no time is the person's all the same: listed, as not
// readable, never left out.
TEST_F(VersionsCommandTest, AVersionWhoseNameIsNoTimeIsListedAsNotReadable) {
    ASSERT_NO_FATAL_FAILURE(SaveSix());
    const QString odd = "pel_vik3.dat.2026-13-45T25-00-00.000+0100.gz";
    ASSERT_TRUE(QFile::copy(store::VersionsOfPerson(Folder(), 3).front().path,
                            store::VersionFolder(Folder()) + odd));
    const Outcome listed = Run({"--versions"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out.count('\n'), 6);
    EXPECT_TRUE(listed.out.endsWith("-\t" + odd +
                                    "\tkan inte läsas: namnet anger ingen tid som "
                                    "finns\n"))
        << listed.out.toStdString();
}

// A versions' folder that cannot be read is said to be so, not taken for one without
// versions.
TEST_F(VersionsCommandTest, AVersionsFolderThatCannotBeReadIsNamed) {
    ASSERT_TRUE(QFile::link(Folder() + "borta", Folder() + "versioner"));
    const Outcome listed = Run({"--versions"});
    EXPECT_EQ(listed.exitCode, 2);
    EXPECT_EQ(listed.err, "Versionerna i " + Folder() +
                              "versioner/ kan inte läsas: det är en länk till en mapp som inte "
                              "finns.\n");
}

} // namespace
