// The month's summary and printed report, and the data file's load and save.

#include "app/report.h"
#include "app/summary.h"
#include "bench/benchenv.h"
#include "bench/samplerecord.h"
#include "store/datafile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

std::unique_ptr<store::TPersonData> SampleRecord() {
    auto record = std::make_unique<store::TPersonData>();
    bench::FillSampleRecord(*record);
    return record;
}

void BM_ComputeSummary(benchmark::State& state) {
    const auto record = SampleRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(app::ComputeSummary(*record, true, 30));
}
BENCHMARK(BM_ComputeSummary);

// The whole "pdf" button after its dialog: the page drawn into a new PDF file that replaces
// the old one.
void BM_PrintReportToPdf(benchmark::State& state) {
    const auto record = SampleRecord();
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tidrapport.pdf"));
    QString error;
    for (auto _ : state) {
        if (!app::WriteReportPdf(path, *record, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_PrintReportToPdf)->Unit(benchmark::kMillisecond);

// The data file round trip of a change of person: the sample file read, then written back
// through a temporary file that replaces it.
void BM_LoadPersonSavePerson(benchmark::State& state) {
    auto record = std::make_unique<store::TPersonData>();
    store::DataStore store(*record);
    store.SetDataFolder(bench::DataFolder());
    for (auto _ : state) {
        if (store.LoadPerson(0).status != store::LoadStatus::Loaded || !store.SavePerson().Ok()) {
            state.SkipWithError("load or save failed");
            break;
        }
    }
}
BENCHMARK(BM_LoadPersonSavePerson)->Unit(benchmark::kMicrosecond);

// The two halves apart, to tell where the round trip's time goes.
void BM_LoadPerson(benchmark::State& state) {
    auto record = std::make_unique<store::TPersonData>();
    store::DataStore store(*record);
    store.SetDataFolder(bench::DataFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.LoadPerson(0));
}
BENCHMARK(BM_LoadPerson)->Unit(benchmark::kMicrosecond);

void BM_SavePerson(benchmark::State& state) {
    auto record = std::make_unique<store::TPersonData>();
    store::DataStore store(*record);
    store.SetDataFolder(bench::DataFolder());
    store.LoadPerson(0);
    for (auto _ : state) {
        if (!store.SavePerson().Ok()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SavePerson)->Unit(benchmark::kMicrosecond);

// What cp (coreutils 9) does with the same file, in this process: open both, the target
// truncated, and let the kernel copy the bytes (copy_file_range). The round trip's yardstick
// without any process start.
void BM_CopyFileInProcess(benchmark::State& state) {
    const QByteArray source =
        QFile::encodeName(bench::DataFolder() + QStringLiteral("pel_vik0.dat"));
    const QByteArray target = QFile::encodeName(bench::DataFolder() + QStringLiteral("copy.dat"));
    for (auto _ : state) {
        const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ssize_t copied = 0;
        if (in >= 0 && out >= 0) {
            ssize_t n = 0;
            while ((n = ::copy_file_range(in, nullptr, out, nullptr, store::kPersonDataSize, 0)) >
                   0)
                copied += n;
        }
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        if (copied != static_cast<ssize_t>(store::kPersonDataSize)) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    ::unlink(target.constData());
}
BENCHMARK(BM_CopyFileInProcess)->Unit(benchmark::kMicrosecond);

} // namespace
