// A data file of any length and content, loaded and shown as the window shows it: the file's
// own month first, then every month whose day entries the file fills, each one shown
// in the grid, painted, summed, printed to a recording canvas and copied back into the record.
//
// What must hold, besides no crash and no sanitizer report:
// - the file's bytes lie over the person's defaults, byte for byte;
// - a year outside 2018..2099 or a month outside 1..12 shows, paints, prints and stores
//   nothing and reports no error;
// - a damaged field may stop a handler only with the range or the overflow error;
// - showing a month and checking it back without an edit leaves the record byte for byte as
//   it was, damaged fields too: the window keeps no copy of the month to write back.

#include "fuzzcheck.h"
#include "windowharness.h"

#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "platform/canvas/recordingcanvas.h"
#include "platform/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/stringgrid.h"
#include "report/report.h"
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/persondata.h"
#include "support/silentdialogs.h"
#include "timetext/calendar.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using store::PersonRecord;

using testsupport::SilentDialogs;

struct Harness {
    QTemporaryDir dataHome;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<app::MainWindow> window;
    QStringList reported; // what the default error report would have shown
    // Kept for the whole run: a record is half a megabyte, and a fresh one per month costs
    // the sanitizers more than the month's painting.
    std::unique_ptr<PersonRecord> defaults = std::make_unique<PersonRecord>(); // person 0's
    std::unique_ptr<PersonRecord> before = std::make_unique<PersonRecord>();   // of a month
};

Harness* harness = nullptr;

const char* Bytes(const PersonRecord& record) {
    return reinterpret_cast<const char*>(&record);
}

PersonRecord& Record() {
    return harness->window->Document().Record();
}

platform::StringGrid& Grid() {
    return *harness->window->Controls().monthView;
}

// Where the month's first day entry lies in the file.
std::size_t MonthOffset(int year, int month) {
    const auto index =
        static_cast<std::size_t>((year - store::kFirstYear) * store::kMonthCount + month - 1);
    return offsetof(PersonRecord, Days) + index * store::kDaysPerMonth * sizeof(store::DayRecord);
}

// Whether the file's bytes of the month hold anything but zeros.
bool HoldsAValue(const std::uint8_t* data, std::size_t size, int year, int month) {
    const std::size_t begin = MonthOffset(year, month);
    const std::size_t end = std::min(size, begin + store::kDaysPerMonth * sizeof(store::DayRecord));
    return std::any_of(data + begin, data + end, [](std::uint8_t byte) { return byte != 0; });
}

// Shows the month on view as a change of year or month does, then checks it back.
void ShowMonth() {
    const bool inRange = harness->window->Document().HasMonthOnView();
    PersonRecord& before = *harness->before;
    before = Record();
    harness->reported.clear();

    const bool shown = fuzzsupport::Attempt([] { harness->window->ShowRecordInGrid(); });
    Grid().grab(); // paints every visible cell through the owner drawing
    fuzzsupport::Attempt([] { harness->window->OnSum(); });
    platform::RecordingCanvas canvas(4000, 2800);
    std::optional<bool> printed;
    fuzzsupport::Attempt([&] {
        printed = report::PrintReport(canvas, Record(), harness->window->Document().ViewYear(),
                                      harness->window->Document().ViewMonth());
    });
    const bool stored = fuzzsupport::Attempt([] { harness->window->CheckNoTextWaits(); });

    for (const QString& message : harness->reported)
        FUZZ_CHECK(message == "Range check error" || message == "Integer overflow",
                   "painting fails only on a damaged field");
    if (!inRange) {
        FUZZ_CHECK(shown && stored && printed == false, "an absent month raises nothing");
        FUZZ_CHECK(canvas.Items().empty(), "an absent month prints nothing");
        FUZZ_CHECK(harness->reported.isEmpty(), "an absent month paints no error");
        FUZZ_CHECK(Grid().RowCount() == 1, "an absent month shows no day");
        FUZZ_CHECK(std::memcmp(&Record(), &before, sizeof before) == 0,
                   "an absent month stores nothing");
        return;
    }
    if (shown && stored) {
        FUZZ_CHECK(std::memcmp(&Record(), &before, sizeof before) == 0,
                   "an unedited month goes back into the record unchanged");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    harness = new Harness;
    harness->application = fuzzsupport::StartWindowApplication(argc, argv, harness->dataHome);
    platform::SetErrorReporter([](const QString& message) { harness->reported << message; });
    fuzzsupport::MakePersonDefaults(*harness->defaults, 0);

    harness->window = std::make_unique<app::MainWindow>(std::make_unique<SilentDialogs>());
    // Large enough for the grid to show every cell of a 31-day month, so each gets painted.
    int width = 0, height = 0;
    for (int col = 0; col < Grid().ColCount(); ++col)
        width += Grid().ColWidth(col) + 1;
    height += Grid().horizontalHeader()->height() + 1;
    height += store::kDaysPerMonth * (Grid().verticalHeader()->defaultSectionSize() + 1);
    harness->window->resize(width + 100, height + 400);
    harness->window->show();
    QApplication::processEvents();
    FUZZ_CHECK(Grid().viewport()->rect().contains(
                   Grid().CellRect(Grid().ColCount() - 1, Grid().RowCount() - 1)),
               "the whole grid is on view");
    // Torn down while Qt is still whole: libFuzzer leaves through exit().
    std::atexit([] {
        harness->window.reset();
        harness->application.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile out(harness->window->Document().Book().DataFolder() + store::DataFileName(0));
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                           static_cast<qint64>(size),
                   "the harness can write its data file");
    }
    const store::LoadStatus status = harness->window->Document().Load(0).load.status;
    FUZZ_CHECK(status == store::LoadStatus::Loaded || status == store::LoadStatus::WrongSize,
               "any file's bytes load");
    const std::size_t read = std::min(size, sizeof(PersonRecord));
    // Year 2031..2099 in the first file is a year of a later file: the first file's record
    // shows no month then, so the window opens today's (the file keeps its bytes until saved).
    std::uint32_t fileYear = 0;
    std::memcpy(&fileYear, data, std::min(size, sizeof fileYear));
    const bool laterYear = size >= sizeof fileYear && fileYear > store::EraLastYear(0) &&
                           fileYear <= static_cast<std::uint32_t>(store::kLastYear);
    FUZZ_CHECK(laterYear ? Record().Year == 0
                         : std::memcmp(Bytes(Record()), data, std::min(read, sizeof fileYear)) == 0,
               "the file's year is the record's, or none for a later file's year");
    FUZZ_CHECK(read <= sizeof fileYear ||
                   std::memcmp(Bytes(Record()) + sizeof fileYear, data + sizeof fileYear,
                               read - sizeof fileYear) == 0,
               "the file's bytes are the record's");
    FUZZ_CHECK(std::memcmp(Bytes(Record()) + read, Bytes(*harness->defaults) + read,
                           sizeof(PersonRecord) - read) == 0,
               "the defaults stay behind a short file");

    const int ownYear = harness->window->Document().ViewYear();
    const int ownMonth = harness->window->Document().ViewMonth();
    ShowMonth();
    // Every month the file holds a day of, in the order the spins reach them. A month of zero
    // bytes shows as the defaults do, so over a whole file only the months with a value are
    // shown: as many as the input fills, which keeps a whole-file input fast.
    // The file is the first era's, 2018..2030.
    for (int year = store::kFirstYear; year <= store::EraLastYear(0); ++year) {
        for (int month = 1; month <= store::kMonthCount && MonthOffset(year, month) < size;
             ++month) {
            if (ownYear == year && ownMonth == month)
                continue;
            if (!HoldsAValue(data, size, year, month))
                continue;
            harness->window->Document().ShowMonth(year, month);
            ShowMonth();
        }
    }
    // What the program's event loop does between two user actions: posted updates and
    // deferred deletions, which would otherwise pile up over a long run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return 0;
}
