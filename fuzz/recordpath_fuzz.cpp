// The record's way through the program, fast: a data file of any length and content is loaded
// by the store, shown in the window's grid and edits, copied back and saved, with one window
// for every input and nothing painted. Before each input the window shows another person's
// month, so whatever the input's month fails to overwrite would travel into its save.
//
// An input describes its data file rather than being it, so inputs stay a few bytes long and
// the fuzzer's time goes to the program instead of to copying half a megabyte per run: byte 0
// picks a whole record to start from (person 0's defaults, or a record with every month
// holding days and a filled April 2026 on view), byte 1 the file's length (one record, shorter,
// or a few bytes longer), and the rest are patches that reach every byte of the record: a
// 3-byte offset (little-endian, taken modulo the record's size), a count, and that many bytes.
//
// What must hold, besides no crash and no sanitizer report:
// - the file's bytes (at most one record) lie over the person's defaults, byte for byte;
// - no edit, the same bytes: the saved record is the loaded one, but for the few repairs of
//   damaged fields that copying back makes (a text's length byte above its capacity, a tax
//   above the spin's 99); in particular no byte of the other person's month reaches it;
// - a damaged value may stop showing or copying back only with the range or overflow error.
//
// The load goes through the store itself (a file in a temporary folder, whose bytes a device
// in front of it replaces by the input), the save through the store's record writer into
// memory: a real save flushes the disk, which no fuzzer can afford a thousand times a second.

#include "fuzzcheck.h"

#include "app/pelvikdlg.h"
#include "app/userdialogs.h"
#include "platform/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/persondata.h"
#include "tests/support/silentdialogs.h"
#include "timetext/calendar.h"
#include "ui_pelvikdlg.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using store::TPersonData;

using testsupport::SilentDialogs;

// What showing the other person's month leaves in the window: every cell and every edit that
// ShowRecordInGrid fills. Put back from here, it costs no text formatting per run.
struct WindowState {
    int rowCount = 0;
    QStringList cells;
    QStringList edits;
    int tax = 0;
};

struct Harness {
    QTemporaryDir dataHome;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<TPelvikDlg> window;
    std::unique_ptr<store::DataStore> store;
    QByteArray input; // the data file the input describes, which the device hands out
    QByteArray saved; // what the save wrote
    std::unique_ptr<TPersonData> other = std::make_unique<TPersonData>();    // another person
    std::unique_ptr<TPersonData> defaults = std::make_unique<TPersonData>(); // person 0's
    std::unique_ptr<TPersonData> loaded = std::make_unique<TPersonData>();
    std::unique_ptr<TPersonData> filled = std::make_unique<TPersonData>(); // a start record
    WindowState otherShown;
};

Harness* harness = nullptr;

const char* Bytes(const TPersonData& record) {
    return reinterpret_cast<const char*>(&record);
}

TPersonData& Record() {
    return store::PersonRecord();
}

// Runs a window operation the way its handler guard would; false when a damaged field
// stopped it. Any other exception escapes and ends the run.
template <typename Operation> bool Attempt(Operation operation) {
    try {
        operation();
        return true;
    } catch (const platform::RangeError&) {
        return false;
    } catch (const platform::IntOverflowError&) {
        return false;
    }
}

// Person 7's September 2018 with a value in every field: a time in every cell, a note on
// every day, rates, texts and a tax of its own.
void MakeOtherPerson(TPersonData& record) {
    store::ResetToBaseDefaults(record);
    store::ApplyPersonDefaults(record, 7);
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        store::TDayEntry& entry = store::DayEntry(record, 2018, 9, day);
        for (std::uint32_t store::TDayEntry::*field :
             {&store::TDayEntry::StartTime, &store::TDayEntry::EndTime,
              &store::TDayEntry::BreakTime, &store::TDayEntry::OvertimeSingle,
              &store::TDayEntry::OvertimeQualified, &store::TDayEntry::ObWeekday,
              &store::TDayEntry::ObNight, &store::TDayEntry::ObWeekend,
              &store::TDayEntry::ObMajorHoliday})
            entry.*field = static_cast<std::uint32_t>(3600 * 7 + 60 * day);
        entry.Note.Assign("annan person");
    }
    record.Name.Assign("Annan Person");
    record.PersonalNumber.Assign("19700101-0000");
    record.Area.Assign("Annat");
    record.HourlyWage = store::Extended80::From(999.5L);
    record.TaxPercent = 44;
}

platform::StringGrid& Grid() {
    return *harness->window->Controls().StringGrid1;
}

std::vector<QLineEdit*> FilledEdits() {
    Ui::TPelvikDlg& ui = harness->window->Controls();
    return {ui.LabeledEdit1,  ui.LabeledEdit2,  ui.LabeledEdit3,  ui.LabeledEdit4, ui.LabeledEdit18,
            ui.LabeledEdit14, ui.LabeledEdit15, ui.LabeledEdit16, ui.MaskEdit3};
}

WindowState TakeWindowState() {
    WindowState state;
    state.rowCount = Grid().RowCount();
    for (int col = 0; col < Grid().ColCount(); ++col)
        for (int row = 0; row < platform::StringGrid::kStoredRows; ++row)
            state.cells << Grid().Cell(col, row);
    for (QLineEdit* edit : FilledEdits())
        state.edits << edit->text();
    state.tax = harness->window->Controls().UpDown3->Position();
    return state;
}

void PutWindowState(const WindowState& state) {
    Grid().SetRowCount(state.rowCount);
    qsizetype i = 0;
    for (int col = 0; col < Grid().ColCount(); ++col)
        for (int row = 0; row < platform::StringGrid::kStoredRows; ++row)
            Grid().SetCell(col, row, state.cells[i++]);
    const std::vector<QLineEdit*> edits = FilledEdits();
    for (std::size_t e = 0; e < edits.size(); ++e)
        edits[e]->setText(state.edits[static_cast<qsizetype>(e)]);
    harness->window->Controls().UpDown3->SetPosition(state.tax);
}

// A record with days in every month and a filled April 2026 on view.
void MakeFilledRecord(TPersonData& record) {
    store::ResetToBaseDefaults(record);
    store::ApplyPersonDefaults(record, 0);
    record.Year = 2026;
    record.Month = 4;
    for (int year = store::kFirstYear; year <= store::kLastYear; ++year) {
        for (int month = 1; month <= store::kMonthCount; ++month) {
            for (int day = 1; day <= store::kDaysPerMonth; ++day) {
                if (!(year == 2026 && month == 4) && day % 10 != 3)
                    continue;
                store::TDayEntry& entry = store::DayEntry(record, year, month, day);
                entry.StartTime = static_cast<std::uint32_t>(6 * 3600 + 60 * day);
                entry.EndTime = entry.StartTime + 9 * 3600;
                entry.BreakTime = 1800;
                entry.OvertimeSingle = static_cast<std::uint32_t>(60 * month);
                entry.ObWeekday = 3600;
                entry.ObNight = 1200;
                entry.Note.Assign("kvällspass");
            }
        }
    }
    record.Name.Assign("Anna Berg");
    record.TaxPercent = 25;
}

// The data file an input describes (see the top of this file).
void BuildFile(const std::uint8_t* data, std::size_t size, QByteArray& file) {
    constexpr qsizetype kSize = static_cast<qsizetype>(sizeof(TPersonData));
    const TPersonData& start = size > 0 && data[0] % 2 == 1 ? *harness->filled : *harness->defaults;
    const std::uint8_t lengthChoice = size > 1 ? data[1] : 0;
    file.resize(kSize + 32);
    std::memcpy(file.data(), Bytes(start), sizeof(TPersonData));
    std::memset(file.data() + kSize, 0x5a, 32);
    for (std::size_t at = 2; at + 4 <= size;) {
        const std::size_t offset =
            (data[at] | std::size_t{data[at + 1]} << 8 | std::size_t{data[at + 2]} << 16) %
            sizeof(TPersonData);
        const std::size_t count =
            std::min({std::size_t{data[at + 3]}, size - at - 4, sizeof(TPersonData) - offset});
        std::memcpy(file.data() + offset, data + at + 4, count);
        at += 4 + count;
    }
    if (lengthChoice < 192)
        file.resize(kSize);
    else if (lengthChoice < 224)
        file.resize(kSize * (lengthChoice - 192) / 32);
    else
        file.resize(kSize + (lengthChoice - 223));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    harness = new Harness;
    if (!harness->dataHome.isValid())
        std::abort();
    qputenv("XDG_DATA_HOME", QFile::encodeName(harness->dataHome.path()));
    QLocale::setDefault(QLocale::c());
    timetext::InitStartStamp();
    harness->application = std::make_unique<QApplication>(*argc, *argv);
    platform::SetErrorReporter([](const QString&) {});

    store::ResetToBaseDefaults(*harness->defaults);
    store::ApplyPersonDefaults(*harness->defaults, 0);
    MakeOtherPerson(*harness->other);
    MakeFilledRecord(*harness->filled);

    // Never shown: nothing is painted.
    harness->window = std::make_unique<TPelvikDlg>(std::make_unique<SilentDialogs>());
    std::memcpy(static_cast<void*>(&Record()), harness->other.get(), sizeof(TPersonData));
    FUZZ_CHECK(Attempt([] { harness->window->ShowRecordInGrid(); }), "the other person shows");
    harness->otherShown = TakeWindowState();

    // A file in the data file's place, whatever its bytes: the device in front of it hands
    // out the input instead.
    const QString folder = harness->dataHome.path() + QStringLiteral("/fuzz");
    QFile placeholder(folder + QLatin1Char('/') + store::DataFileName(0));
    FUZZ_CHECK(QDir().mkpath(folder) && placeholder.open(QIODevice::WriteOnly) &&
                   placeholder.write(QByteArray(store::kPersonDataSize, '\0')) ==
                       static_cast<qint64>(store::kPersonDataSize),
               "the harness can write its data file");
    // Read-only: no fingerprint, whose hash of half a megabyte would cost more than the rest.
    harness->store = std::make_unique<store::DataStore>(Record(), store::StoreUse::ReadOnly);
    harness->store->SetDataFolder(folder);
    harness->store->SetLoadFilter([](QIODevice&) {
        auto buffer = std::make_unique<QBuffer>(&harness->input);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    });
    // Torn down while Qt is still whole: libFuzzer leaves through exit().
    std::atexit([] {
        harness->window.reset();
        harness->application.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Another person's month on view, as after a change of person.
    PutWindowState(harness->otherShown);

    QByteArray& file = harness->input;
    BuildFile(data, size, file);
    const store::LoadResult loaded = harness->store->LoadPerson(0);
    FUZZ_CHECK(loaded.status == store::LoadStatus::Loaded ||
                   loaded.status == store::LoadStatus::WrongSize,
               "any file's bytes load");
    const std::size_t read =
        std::min<std::size_t>(static_cast<std::size_t>(file.size()), sizeof(TPersonData));
    FUZZ_CHECK(std::memcmp(Bytes(Record()), file.constData(), read) == 0,
               "the file's bytes are the record's");
    FUZZ_CHECK(std::memcmp(Bytes(Record()) + read, Bytes(*harness->defaults) + read,
                           sizeof(TPersonData) - read) == 0,
               "the defaults stay behind a short file");
    *harness->loaded = Record();

    // Whether or not a damaged value stops them, what follows must not carry the other
    // person's month into this one.
    Attempt([] { harness->window->ShowRecordInGrid(); });
    Attempt([] { harness->window->StoreGridToRecord(); });

    QByteArray& saved = harness->saved;
    saved.resize(0); // keeps its room for the next record
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    const store::TransferResult written = store::WriteRecordTo(out, Record());
    FUZZ_CHECK(!written.deviceError && written.bytes == static_cast<qint64>(sizeof(TPersonData)),
               "the whole record is written");
    const char* const expected = Bytes(*harness->loaded);
    if (std::memcmp(saved.constData(), expected, sizeof(TPersonData)) != 0) {
        const auto differs = std::mismatch(saved.constBegin(), saved.constEnd(), expected);
        std::fprintf(stderr, "first difference at byte %td\n", differs.first - saved.constBegin());
        FUZZ_CHECK(false, "no edit, the same bytes: nothing of another person or month is saved");
    }
    return 0;
}
