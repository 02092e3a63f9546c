// The main window's grid handlers, on a real window on the offscreen platform showing the
// sample person: a month shown and stored back, and one keystroke typed into a start time,
// through real key events and with the repaint of its row.

#include "app/gridcolumns.h"
#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "bench/samplerecord.h"
#include "platform/widgets/stringgrid.h"
#include "store/persondata.h"
#include "support/silentdialogs.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::SilentDialogs;

// The window on person 0 of the benchmarks' data folder, shown and exposed. Deleted without
// closing: closing would ask about the changes the benchmarks made.
std::unique_ptr<app::MainWindow> OpenWindow() {
    auto window = std::make_unique<app::MainWindow>(std::make_unique<SilentDialogs>());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// A month change: the months alternate between the sample month and the next (30 and 31
// days), so every cell text and the row count really change.
void BM_ShowRecordInGrid(benchmark::State& state) {
    const auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("window not exposed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        window->Document().ShowMonth(bench::kSampleYear, bench::kSampleMonth + (i++ & 1));
        window->ShowRecordInGrid();
        // Deferred layout and paint belong to the event loop, not to the handler.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowRecordInGrid)->Unit(benchmark::kMicrosecond);

// The check before every save, month change and close: every edit is in the record already,
// so only the texts that could not be stored are looked at.
void BM_CheckNoTextWaits(benchmark::State& state) {
    const auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("window not exposed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(window->CheckNoTextWaits(false));
}
BENCHMARK(BM_CheckNoTextWaits)->Unit(benchmark::kMicrosecond);

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the smallest sample with at least p of all samples at or below it.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

// One digit typed into the start time of a day through QTest's key events (press and
// release, through every event filter), then that day's row painted: the cell handler
// re-splits the day and rewrites its computed cells, the row is repainted at once, and any
// event the keystroke left pending (updates, layout) is handled before the clock stops.
// Each keystroke is timed on its own, for the median and the 99th percentile.
void BM_Keystroke_StartTime(benchmark::State& state) {
    const auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("window not exposed");
        return;
    }
    platform::StringGrid& grid = *window->Controls().monthView;
    constexpr int kRow = 8;
    grid.scrollTo(grid.model()->index(kRow - 1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, kRow).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor == nullptr) {
        state.SkipWithError("no editor on the start time");
        return;
    }
    QCoreApplication::processEvents();
    const QRect rowRect(0, grid.rowViewportPosition(kRow - 1), grid.viewport()->width(),
                        grid.rowHeight(kRow - 1));

    // Four times of four digits each, typed over the cell's whole text: the first digit
    // replaces it, and every keystroke changes the text ("0730" is 07:30 once typed).
    constexpr std::array<char, 16> kKeys = {'0', '7', '3', '0', '1', '4', '1', '5',
                                            '2', '2', '0', '0', '1', '8', '4', '5'};
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t i = 0;
    for (auto _ : state) {
        const char key = kKeys[i % kKeys.size()];
        if (i % 4 == 0) // the whole text selected; not part of the keystroke measured
            editor->selectAll();
        ++i;
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(editor, key);
        grid.viewport()->repaint(rowRect);
        QCoreApplication::processEvents();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds.push_back(elapsed.count());
    }
    // The record must hold what the editor shows, or the keys never reached the handler.
    const std::uint32_t stored =
        store::DayEntry(window->Document().Record(), bench::kSampleYear, bench::kSampleMonth, kRow)
            .StartTime;
    const std::string shown = editor->text().toStdString();
    // Read as the grid reads what a person types into a start ("1845" is 18:45).
    const app::CellInput typed =
        app::ReadCellInput(1, editor->text(),
                           store::DayEntry(window->Document().Record(), bench::kSampleYear,
                                           bench::kSampleMonth, kRow));
    if (typed.state != app::CellInput::State::Value || stored != typed.seconds) {
        static std::string problem;
        problem = "the keystrokes did not reach the record (editor shows \"" + shown.substr(0, 40) +
                  "\")";
        state.SkipWithError(problem.c_str());
        return;
    }
    state.counters["median_ms"] = Percentile(seconds, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(seconds, 0.99) * 1e3;
    state.counters["max_ms"] = Percentile(seconds, 1.0) * 1e3;
}
// One long run rather than repetitions: the percentiles come from all keystrokes at once.
BENCHMARK(BM_Keystroke_StartTime)
    ->UseManualTime()
    ->Iterations(10000)
    ->Repetitions(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
