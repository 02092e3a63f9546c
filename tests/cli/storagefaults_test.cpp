// The command line on storage that fails, as the real program: a full disk under every kind
// of output, an import that fills the disk half-way through its files, a file of a later
// year that may not be written, and names whose bytes are no text.

#include "cli/personfiles.h"
#include "runprogram.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "store/versions.h"
#include "support/scratchfilesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kHour = 3600;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A schedule of the given days, each 07:00-16:00.
QString WriteSchedule(const QString& path, const QStringList& days) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("datum,starttid,sluttid\n");
    for (const QString& day : days)
        file.write((day + QStringLiteral(",07:00,16:00\n")).toUtf8());
    return path;
}

bool HoldsShift(const QString& folder, const QDate& date) {
    store::PersonBook book(store::StoreUse::ReadOnly);
    book.SetDataFolder(folder);
    book.LoadPerson(0);
    const store::DayRecord& day = book.Day(date.year(), date.month(), date.day());
    return day.StartTime == 7 * kHour && day.EndTime == 16 * kHour;
}

class StorageFaults : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir().mkpath(Data()));
    }
    QString Data() const { return home_.filePath(QStringLiteral("data")); }
    QString Disk() const { return home_.filePath(QStringLiteral("disk")); }

    QTemporaryDir home_;
};

// Every output, written once while there is room and then again on the full disk: each
// refuses with "disken är full" and exit 2, and the file of the first run stays as it was.
TEST_F(StorageFaults, EveryOutputOnAFullDiskFailsAndLeavesTheEarlierFile) {
    ASSERT_NO_FATAL_FAILURE(WritePersonFile(Data(), 0, [](store::PersonRecord& record) {
        store::DayEntry(record, 2026, 6, 1).StartTime = 7 * kHour;
        store::DayEntry(record, 2026, 6, 1).EndTime = 16 * kHour;
    }));
    ScratchFileSystem disk(Disk(), "size=1m,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const QStringList month{"--year", "2026", "--month", "6"};
    const QStringList year{"--year", "2026"};
    const struct {
        const char* name;
        QStringList arguments;
        const char* file;
    } rows[] = {
        {"month csv", month + QStringList{"--csv"}, "juni.csv"},
        {"month pdf", month + QStringList{"--pdf"}, "juni.pdf"},
        {"year csv", year + QStringList{"--csv"}, "2026.csv"},
        {"year pdf", year + QStringList{"--pdf"}, "2026.pdf"},
    };
    const QStringList person{"--data-dir", Data(), "--person", "0"};
    QMap<QString, QByteArray> earlier;
    for (const auto& row : rows) {
        const QString path = Disk() + QLatin1Char('/') + QString::fromUtf8(row.file);
        const Outcome written = RunProgram(person + row.arguments + QStringList{path});
        ASSERT_EQ(written.exitCode, 0) << row.name << ": " << written.err.toStdString();
        earlier.insert(row.file, ReadFile(path));
        ASSERT_FALSE(earlier.value(row.file).isEmpty());
    }
    disk.FillLeaving(Disk() + QStringLiteral("/filler"), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = Disk() + QLatin1Char('/') + QString::fromUtf8(row.file);
        const Outcome full = RunProgram(person + row.arguments + QStringList{path});
        EXPECT_EQ(full.exitCode, 2);
        EXPECT_EQ(full.err, QStringLiteral("Kunde inte spara %1: disken är full.\n").arg(path));
        EXPECT_EQ(ReadFile(path), earlier.value(row.file)) << "the earlier file as it was";
    }
    QStringList left = Entries(Disk());
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList(earlier.keys())) << "no temporary file left";
}

// An import whose second file no longer fits: it names the days saved and those not, with
// their files, and running it again with room does the rest.
TEST_F(StorageFaults, AnImportThatFillsTheDiskHalfWaySaysWhatWasSavedAndRunsAgain) {
    ScratchFileSystem disk(Disk(), "size=800k,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const QString schedule =
        WriteSchedule(home_.filePath(QStringLiteral("schema.csv")),
                      {"2030-12-30", "2031-01-06", "2031-01-07", "2044-03-02"});
    const QStringList import{"--data-dir", Disk(), "--person", "0", "--import", schedule};

    // The eras go in order, the one on view last: 2031-2043 fits, 2044-2056 does not.
    const Outcome partly = RunProgram(import);
    EXPECT_EQ(partly.exitCode, 2);
    EXPECT_EQ(partly.out, QString());
    const QString folder = Disk() + QLatin1Char('/');
    EXPECT_TRUE(partly.err.startsWith(
        QStringLiteral(
            "Bara en del sparades: 2031-01-06–2031-01-07 (2 dagar) i %1pel_vik0-2031.dat "
            "sparades, men 2030-12-30 (1 dag) i %1pel_vik0.dat, 2044-03-02 (1 dag) i "
            "%1pel_vik0-2044.dat sparades inte (kunde inte spara %1pel_vik0-2044.dat: "
            "disken är full")
            .arg(folder)))
        << partly.err.toStdString();
    EXPECT_TRUE(partly.err.endsWith(QStringLiteral("Åtgärda felet och kör samma import igen; det "
                                                   "som redan sparades står då som oförändrat.\n")))
        << partly.err.toStdString();
    EXPECT_TRUE(HoldsShift(folder, QDate(2031, 1, 6)));
    EXPECT_EQ(Entries(folder), (QStringList{"pel_vik0-2031.dat", "pel_vik0.lock"}))
        << "nothing half written";

    ASSERT_TRUE(::mount(nullptr, QFile::encodeName(Disk()).constData(), nullptr, MS_REMOUNT,
                        "size=4m,mode=0700") == 0);
    const Outcome again = RunProgram(import);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("2031-01-06 oförändrad")))
        << again.out.toStdString();
    for (const QDate& date : {QDate(2030, 12, 30), QDate(2031, 1, 7), QDate(2044, 3, 2)})
        EXPECT_TRUE(HoldsShift(folder, date)) << date.toString(Qt::ISODate).toStdString();
}

// A later year's file that may not be written stops the import before any file is written,
// and no version is left of a save that never happened.
TEST_F(StorageFaults, AFileThatMayNotBeWrittenStopsTheImportBeforeAnyWrite) {
    ASSERT_NO_FATAL_FAILURE(WritePersonFile(Data(), 0, [](store::PersonRecord&) {}));
    store::PersonBook book;
    book.SetDataFolder(Data());
    book.LoadPerson(0);
    // The files of 2031 and of 2044, this one on view: the import writes the others first.
    book.Day(2031, 5, 5).StartTime = 8 * kHour;
    book.ShowMonth(2044, 3);
    book.Day(2044, 3, 5).StartTime = 8 * kHour;
    ASSERT_TRUE(book.SavePerson().Ok());
    const QString folder = Data() + QLatin1Char('/');
    const QString locked = folder + QStringLiteral("pel_vik0-2031.dat");
    // Permission bits bind root only when the run is as somebody else: as root the program
    // runs as nobody, who owns the folder.
    const bool asRoot = ::geteuid() == 0;
    // Nobody may not reach the build's folder (a clone in a private folder), so nobody runs a
    // copy of the program in the test's own home.
    QString program = QStringLiteral(SKIFTORA_BINARY);
    if (asRoot) {
        const QString copy = home_.filePath(QStringLiteral("skiftora"));
        ASSERT_TRUE(QFile::copy(program, copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
        program = copy;
    }
    if (asRoot) {
        QStringList paths{home_.path(), Data()};
        QDirIterator all(Data(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            paths << all.next();
        for (const QString& path : paths)
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    const std::size_t versions = store::VersionsOfPerson(folder, 0).size();
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    const QByteArray first = ReadFile(folder + "pel_vik0.dat");
    const QString schedule = WriteSchedule(home_.filePath(QStringLiteral("schema.csv")),
                                           {"2030-06-03", "2031-06-03", "2044-06-03"});

    QProcess run;
    if (asRoot)
        run.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    run.start(program, {"--data-dir", Data(), "--person", "0", "--import", schedule});
    ASSERT_TRUE(run.waitForFinished(120'000)) << run.errorString().toStdString();
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 2) << err.toStdString();
    EXPECT_EQ(err.toStdString(),
              QStringLiteral("Kunde inte spara %1: filen kunde inte skapas (du saknar "
                             "behörighet), så inget importerades och datafilen är "
                             "oförändrad.\n")
                  .arg(locked)
                  .toStdString());
    EXPECT_EQ(ReadFile(folder + "pel_vik0.dat"), first) << "nothing written before the refusal";
    EXPECT_EQ(store::VersionsOfPerson(folder, 0).size(), versions)
        << "no version of a save not made";
    EXPECT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// A file name whose bytes are no UTF-8 would come back as another name; it is refused, and
// neither name is written.
TEST_F(StorageFaults, AnOutputNameThatIsNoTextIsRefusedNotRenamed) {
    ASSERT_NO_FATAL_FAILURE(WritePersonFile(Data(), 0, [](store::PersonRecord&) {}));
    const QString out = home_.filePath(QStringLiteral("ut"));
    ASSERT_TRUE(QDir().mkpath(out));
    const Outcome run =
        RunTool(QStringLiteral("/bin/sh"),
                {"-c",
                 "exec \"$0\" --data-dir \"$1\" --person 0 --year 2026 --month 6 --csv "
                 "\"$2/juni$(printf '\\377').csv\"",
                 QStringLiteral(SKIFTORA_BINARY), Data(), out});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("byte som inte är text"))) << run.err.toStdString();
    EXPECT_EQ(Entries(out), QStringList());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
