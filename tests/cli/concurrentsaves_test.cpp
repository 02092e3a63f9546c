// Two writers of one person's files at once, as real processes: two imports, an import
// against the window's save, and a writer that does not finish. Whatever a run reports saved
// is in the file afterwards; a run that could not save says so and changes nothing.

#include "cli/personfiles.h"
#include "runprogram.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/personlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kHour = 3600;

// A schedule of days of June 2026, each 07:00-16:00.
QString WriteSchedule(const QString& path, std::initializer_list<int> days) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("datum,starttid,sluttid\n");
    for (const int day : days)
        file.write(
            QStringLiteral("2026-06-%1,07:00,16:00\n").arg(day, 2, 10, QLatin1Char('0')).toUtf8());
    return path;
}

// Whether day `day` of June 2026 of person 0 in `folder` holds the schedule's shift.
bool HoldsShift(const QString& folder, int day) {
    store::PersonBook book(store::StoreUse::ReadOnly);
    book.SetDataFolder(folder);
    const store::LoadStatus status = book.LoadPerson(0).status;
    EXPECT_TRUE(status == store::LoadStatus::Loaded || status == store::LoadStatus::NoFile);
    const store::DayRecord& entry = book.Day(2026, 6, day);
    return entry.StartTime == 7 * kHour && entry.EndTime == 16 * kHour;
}

QProcess* StartImport(QObject* parent, const QString& folder, const QString& schedule) {
    auto* process = new QProcess(parent);
    process->start(QStringLiteral(SKIFTORA_BINARY),
                   {"--data-dir", folder, "--person", "0", "--import", schedule});
    return process;
}

// The run's outcome and what it said agree, and what it reported saved is on disk.
void ExpectReportedIsOnDisk(QProcess& run, const QString& folder, std::initializer_list<int> days) {
    // Only a guard against a hang; nothing here depends on how long a run takes.
    ASSERT_TRUE(run.waitForFinished(120'000));
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    if (run.exitCode() == 0) {
        EXPECT_TRUE(out.contains(QStringLiteral("Sparade "))) << out.toStdString();
        EXPECT_EQ(err, QString());
        for (const int day : days)
            EXPECT_TRUE(HoldsShift(folder, day)) << "reported saved, but day " << day << " lost";
    } else {
        EXPECT_EQ(run.exitCode(), 2);
        EXPECT_FALSE(out.contains(QStringLiteral("Sparade "))) << out.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << "one sentence: " << err.toStdString();
    }
}

// Nothing but the person's file, its lock and the versions' folder: no temporary file.
void ExpectOnlyThePersonsFiles(const QString& folder) {
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.removeAll(QStringLiteral("pel_vik0.dat"));
    entries.removeAll(QStringLiteral("pel_vik0.lock"));
    entries.removeAll(QStringLiteral("pel_vik0.ini"));
    entries.removeAll(QStringLiteral("versioner"));
    EXPECT_EQ(entries, QStringList());
}

class ConcurrentSaves : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(ConcurrentSaves, TwoImportsAtOnceLoseNeitherTheDaysTheyReportSaved) {
    const QString first = WriteSchedule(Path("first.csv"), {1, 2});
    const QString second = WriteSchedule(Path("second.csv"), {3, 4});
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const QString folder = Path(QStringLiteral("data%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Half the rounds start from a person's file, half make it.
        if (round % 2 == 1) {
            ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 0, [](store::PersonRecord&) {}));
        }
        QObject parent;
        QProcess* a = StartImport(&parent, folder, first);
        QProcess* b = StartImport(&parent, folder, second);
        ASSERT_NO_FATAL_FAILURE(ExpectReportedIsOnDisk(*a, folder, {1, 2}));
        ASSERT_NO_FATAL_FAILURE(ExpectReportedIsOnDisk(*b, folder, {3, 4}));
        ExpectOnlyThePersonsFiles(folder);
    }
}

// The window's own save (the program's book) while an import runs: neither loses what it
// reports saved, and the window never replaces the file the import wrote unasked.
TEST_F(ConcurrentSaves, TheWindowsSaveAndAnImportAtOnceLoseNothingTheyReportSaved) {
    const QString schedule = WriteSchedule(Path("schema.csv"), {1, 2});
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString folder = Path(QStringLiteral("window%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 0, [](store::PersonRecord&) {}));
        store::PersonBook window;
        window.SetDataFolder(folder);
        ASSERT_EQ(window.LoadPerson(0).status, store::LoadStatus::Loaded);
        store::DayRecord& typed = window.Day(2026, 6, 10);
        typed.StartTime = 10 * kHour;
        typed.EndTime = 14 * kHour;

        QObject parent;
        QProcess* import = StartImport(&parent, folder, schedule);
        const store::SaveResult saved = window.SavePerson();
        ASSERT_NO_FATAL_FAILURE(ExpectReportedIsOnDisk(*import, folder, {1, 2}));
        if (saved.Ok()) {
            store::PersonBook after(store::StoreUse::ReadOnly);
            after.SetDataFolder(folder);
            after.LoadPerson(0);
            EXPECT_EQ(after.Day(2026, 6, 10).StartTime, 10 * kHour) << "the window's day lost";
        } else {
            EXPECT_EQ(saved.status, store::SaveStatus::ChangedOnDisk)
                << saved.message.toStdString();
        }
        ExpectOnlyThePersonsFiles(folder);
    }
}

// Another copy that holds the lock and does not let go: each command waits a few seconds,
// then refuses with a sentence, exit 2, and writes nothing; once it is let go, it runs.
TEST_F(ConcurrentSaves, AWriterThatDoesNotFinishMakesACommandRefuseAndWriteNothing) {
    const QString folder = Path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 0, [](store::PersonRecord& record) {
        store::DayEntry(record, 2026, 3, 2).StartTime = 17 * kHour;
        store::DayEntry(record, 2026, 3, 2).EndTime = 23 * kHour;
    }));
    QFile rules(folder + QStringLiteral("/pel_vik0.ini"));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    rules.write("format = 1\nöt enkel = 0\nöt kval = 0\nkväll från = 19:00\nnatt från = 22:00\n"
                "måndag morgon till = 07:00\nafton (dagtyp 5) från = 18:00\n"
                "storhelgsafton (dagtyp 8) från = 18:00\n"
                "dagen efter storhelg (dagtyp 10) till = 07:00\nsemesterlön = 12,39536\n");
    rules.close();
    const QString schedule = WriteSchedule(Path("schema.csv"), {1, 2});
    const struct {
        const char* name;
        QStringList arguments;
        const char* consequence;
    } rows[] = {
        {"import", {"--import", schedule}, "så inget importerades"},
        {"re-split", {"--resplit", "2026-01"}, "så inget delades om"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile data(folder + QStringLiteral("/pel_vik0.dat"));
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        const QByteArray before = data.readAll();
        data.close();
        const QStringList arguments =
            QStringList{"--data-dir", folder, "--person", "0"} + row.arguments;
        {
            const int held = ::open(QFile::encodeName(folder + "/" + store::LockFileName(0)),
                                    O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            const Outcome refused = RunProgram(arguments);
            ::close(held);
            EXPECT_EQ(refused.exitCode, 2);
            EXPECT_EQ(refused.out, QString());
            EXPECT_TRUE(refused.err.startsWith(QStringLiteral(
                "Person 0:s filer sparas just nu av en annan körning av programmet")))
                << refused.err.toStdString();
            EXPECT_TRUE(refused.err.contains(QString::fromUtf8(row.consequence)))
                << refused.err.toStdString();
            ASSERT_TRUE(data.open(QIODevice::ReadOnly));
            EXPECT_EQ(data.readAll(), before) << "nothing written";
            data.close();
            ExpectOnlyThePersonsFiles(folder);
        }
        const Outcome ran = RunProgram(arguments);
        EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
