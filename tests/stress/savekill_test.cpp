// Kills the save killer with SIGKILL at random moments of its save loop and checks what a
// crash leaves: the data file is always one whole version, byte for byte, never older than the
// last save reported done, and the next start of the program clears away whatever a save left
// half-done. STRESS_KILLS sets the number of kills (300 unless given).

#include "versions.h"

#include "store/datafile.h"
#include "store/versionindex.h"
#include "store/versions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

int Kills() {
    const QByteArray given = qgetenv("STRESS_KILLS");
    return given.isEmpty() ? 300 : std::max(1, given.toInt());
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The data folder's entries beside the versions' folder, and in that folder whatever is no
// version and not the versions' log: each is a temporary file that a kill left behind. The
// one temporary names of the version write and of the log's rewrite are no leftovers: a start
// does not read the versions' folder, and the next save writes over or clears them.
QStringList Leftovers(const QString& folder) {
    QStringList entries = Entries(folder);
    entries.removeAll(QString::fromLatin1(store::kVersionSubfolder));
    const QString versions = store::VersionFolder(folder);
    for (const QString& name : Entries(versions))
        if (!store::VersionOfName(versions, name) &&
            name != QLatin1String(store::kVersionIndexName) &&
            name != QLatin1String(store::kVersionTemporaryName) &&
            name != QLatin1String(store::kVersionIndexTemporaryName))
            entries << QStringLiteral("versioner/") + name;
    return entries;
}

// The version numbers of the "saved N" lines of the child's output.
std::vector<std::uint64_t> ReportedSaves(const QByteArray& output) {
    std::vector<std::uint64_t> saves;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("saved "))
            saves.push_back(line.mid(6).toULongLong());
    return saves;
}

// Reads the child's output up to its `saves`-th "saved" line (0: up to "ready"); returns the
// number of saves it reported, or -1 when it said nothing for too long.
int WaitForSaves(QProcess& child, int saves, QByteArray& output) {
    const auto reported = [&] { return static_cast<int>(ReportedSaves(output).size()); };
    while (!output.contains("ready\n") || reported() < saves) {
        if (!child.waitForReadyRead(30000))
            return -1;
        output += child.readAllStandardOutput();
    }
    return reported();
}

TEST(SaveKill, EveryKillLeavesTheLastReportedVersionOrANewerOneAndNoTemporaryFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString folder = home.path() + "/skiftora64/";
    const QString path = folder + store::DataFileName(0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.path());

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    // How long one save takes, learnt as the loop runs, so the kills spread over whole saves
    // on a fast machine and on a slow one alike.
    double saveMicroseconds = 5000;
    int found[3] = {};              // absent, the last version reported, the one after it
    std::uint64_t lastReported = 0; // 0: no save of the file now on disk was reported
    int leftovers = 0;
    const int kills = Kills();
    QElapsedTimer total;
    total.start();
    for (int kill = 0; kill < kills; ++kill) {
        // Mostly a save over an existing file; now and then the very first save.
        if (kill % 10 == 0) {
            QFile::remove(path);
            lastReported = 0;
        }
        const bool fileAtStart = QFile::exists(path);

        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(SAVEKILLER_PATH, QStringList());
        ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
        // Taken now: once the child is gone processId() gives 0, and kill(0) would hit this
        // test's own process group.
        const auto pid = static_cast<pid_t>(child.processId());
        ASSERT_GT(pid, 0);
        QByteArray output;
        ASSERT_GE(WaitForSaves(child, 0, output), 0)
            << "the save killer did not start: " << child.readAllStandardError().toStdString();
        const int wanted = std::uniform_int_distribution(0, 2)(random);
        QElapsedTimer timer;
        timer.start();
        const int before = WaitForSaves(child, wanted, output);
        ASSERT_GE(before, 0) << "the save killer stopped talking: "
                             << child.readAllStandardError().toStdString();
        if (wanted > 0)
            saveMicroseconds = 0.8 * saveMicroseconds +
                               0.2 * (static_cast<double>(timer.nsecsElapsed()) / 1000 / wanted);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(
            std::uniform_real_distribution(0.0, 1.5 * saveMicroseconds)(random))));
        ::kill(pid, SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the save killer ended on its own: " << child.readAllStandardError().toStdString();

        // Whatever the kill interrupted: the output of a save reported just before it.
        output += child.readAllStandardOutput();
        const std::vector<std::uint64_t> saves = ReportedSaves(output);
        if (!saves.empty())
            lastReported = saves.back();

        QFile file(path);
        if (!file.exists()) {
            ASSERT_FALSE(fileAtStart) << "kill " << kill << ": the data file vanished";
            ASSERT_EQ(lastReported, 0u) << "kill " << kill << ": a reported save is missing";
            ++found[0];
        } else {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const std::uint64_t version = stress::VersionNumberOf(bytes);
            ASSERT_EQ(bytes, stress::Version(version))
                << "kill " << kill << ": the data file is no whole version (" << bytes.size()
                << " bytes)";
            ASSERT_GE(version, lastReported)
                << "kill " << kill << ": version " << lastReported
                << " was reported saved, but the file went back to " << version;
            ASSERT_LE(version, lastReported + 1)
                << "kill " << kill << ": a version nobody saved yet";
            ++found[version == lastReported ? 1 : 2];
            lastReported = version; // the next child starts from the file it finds
        }
        if (Leftovers(folder).size() > (file.exists() ? 1 : 0))
            ++leftovers;

        // The next start.
        const auto record = std::make_unique<store::PersonRecord>();
        store::DataStore(*record).InitDataFolder();
        ASSERT_EQ(Leftovers(folder),
                  file.exists() ? QStringList{store::DataFileName(0)} : QStringList{})
            << "kill " << kill << ": the next start left a temporary file";
    }
    // Figures for the reader of the log, not conditions: how the kills fell.
    std::printf("%d kills in %.1f s (one save about %.1f ms): file absent %d, the last reported "
                "version %d, the save in flight completed %d; temporary files left by a kill "
                "and removed at the next start: %d\n",
                kills, static_cast<double>(total.elapsed()) / 1000, saveMicroseconds / 1000,
                found[0], found[1], found[2], leftovers);

    // What the last kill left of a version write, the next save writes over.
    {
        const auto record = std::make_unique<store::PersonRecord>();
        store::DataStore store(*record);
        store.InitDataFolder();
        store.LoadPerson(0);
        ASSERT_TRUE(store.SavePerson(store::Overwrite::Confirmed).Ok());
        EXPECT_FALSE(QFile::exists(store::VersionFolder(folder) +
                                   QLatin1String(store::kVersionTemporaryName)));
    }
    qputenv("XDG_DATA_HOME", savedDataHome);
}

} // namespace
