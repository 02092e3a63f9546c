// The month's summary and printed report, and the data file's load and save.

#include "bench/benchenv.h"
#include "bench/durablefloor.h"
#include "bench/samplerecord.h"
#include "pay/summary.h"
#include "report/report.h"
#include "store/datafile.h"
#include "store/personbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<store::PersonRecord> SampleRecord() {
    auto record = std::make_unique<store::PersonRecord>();
    bench::FillSampleRecord(*record);
    return record;
}

void BM_ComputeSummary(benchmark::State& state) {
    const auto record = SampleRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pay::ComputeSummary(*record, bench::kSampleYear, bench::kSampleMonth, true, 30));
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
        if (!report::WriteReportPdf(path, *record, bench::kSampleYear, bench::kSampleMonth,
                                    &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_PrintReportToPdf)->Unit(benchmark::kMillisecond);

// The data file round trip of a change of person: the sample file read, then written back
// through a temporary file that replaces it.
void BM_LoadPersonSavePerson(benchmark::State& state) {
    auto record = std::make_unique<store::PersonRecord>();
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
    auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.SetDataFolder(bench::DataFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.LoadPerson(0));
}
BENCHMARK(BM_LoadPerson)->Unit(benchmark::kMicrosecond);

// A person with years in three files (2018..2030, 2031..2043, 2044..2056), each the full
// sample, read as the window reads a person: every file of the person, each checked whole.
void BM_LoadPersonOfThreeFiles(benchmark::State& state) {
    const QTemporaryDir folder;
    const auto record = SampleRecord();
    for (const int era : {0, 1, 2}) {
        store::PersonRecord copy = *record;
        if (era != 0)
            copy.Year = static_cast<std::uint32_t>(store::EraFirstYear(era));
        QFile file(folder.filePath(store::DataFileName(0, era)));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(&copy), sizeof copy) !=
                static_cast<qint64>(sizeof copy)) {
            state.SkipWithError("the sample files could not be written");
            return;
        }
    }
    store::PersonBook book(store::StoreUse::ReadOnly);
    book.SetDataFolder(folder.path() + QLatin1Char('/'));
    for (auto _ : state) {
        if (book.LoadPerson(0).status != store::LoadStatus::Loaded || !book.HasEra(2)) {
            state.SkipWithError("the three files did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadPersonOfThreeFiles)->Unit(benchmark::kMicrosecond);

void BM_SavePerson(benchmark::State& state) {
    auto record = std::make_unique<store::PersonRecord>();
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

// The floor of a durable save of the same file (read, write beside it, fdatasync, rename,
// fsync of the folder), in this process: the round trip's yardstick without any process
// start.
void BM_DurableRewrite(benchmark::State& state) {
    const std::string path =
        QFile::encodeName(bench::DataFolder() + QStringLiteral("pel_vik0.dat")).toStdString();
    for (auto _ : state) {
        if (!bench::DurableRewrite(path)) {
            state.SkipWithError("durable rewrite failed");
            break;
        }
    }
}
BENCHMARK(BM_DurableRewrite)->Unit(benchmark::kMicrosecond);

} // namespace
