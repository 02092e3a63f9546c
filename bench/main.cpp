// The hot-path benchmarks: one binary, on the offscreen platform, with a throw-away data
// folder, so a run never touches anyone's data and needs no display.

#include "bench/benchenv.h"
#include "bench/samplerecord.h"
#include "platform/widgets/guard.h"
#include "store/datafile.h"
#include "timetext/calendar.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace bench {
namespace {

// Set once by main before any benchmark runs and read through DataFolder(). It ends in a slash, so
// file names such as "pel_vik0.dat" are appended to it directly.
QString dataFolder;
// Raised by the reporter that main installs. Any count above zero after the run makes main return
// 1.
int errorReports = 0;

// Writes person 0's sample file into folder and reports whether the confirmed overwrite saved. The
// record is filled only after LoadPerson(0) has pointed the store at person 0, so the bytes saved
// are the sample and not what the load put in the same record.
bool WriteSampleFile(const QString& folder) {
    auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.SetDataFolder(folder);
    store.LoadPerson(0);
    FillSampleRecord(*record);
    return store.SavePerson(store::Overwrite::Confirmed).Ok();
}

} // namespace

QString DataFolder() {
    return dataFolder;
}

int ErrorReports() {
    return errorReports;
}

} // namespace bench

int main(int argc, char** argv) {
    // Must be set before QApplication is built, or Qt would look for a real display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skiftora"));

    const QTemporaryDir dataHome;
    if (!dataHome.isValid())
        return 1;
    // Anything resolved under the user's data home now lands in the temporary folder. That folder
    // is removed when dataHome goes out of scope on every return from main.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    bench::dataFolder = dataHome.path() + QStringLiteral("/skiftora64/");
    if (!QDir().mkpath(bench::dataFolder) || !bench::WriteSampleFile(bench::dataFolder)) {
        std::fprintf(stderr, "could not write the sample data file\n");
        return 1;
    }
    // Installed only after the sample file exists, so each report counted here comes from
    // benchmark setup or runs.
    platform::SetErrorReporter([](const QString& message) {
        ++bench::errorReports;
        std::fprintf(stderr, "error report: %s\n", qPrintable(message));
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Emptied before the count is read and before the application and temporary folder are torn
    // down.
    platform::SetErrorReporter({});
    if (bench::ErrorReports() > 0) {
        std::fprintf(stderr, "%d error reports: the figures above measured an error path\n",
                     bench::ErrorReports());
        return 1;
    }
    return 0;
}
