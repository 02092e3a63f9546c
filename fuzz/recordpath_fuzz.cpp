// The record's way through the program, fast: a data file of any length and content is loaded
// by the store, shown in the window's grid and edits, checked for a refused text and saved,
// with one window for every input and nothing painted. Before an input the window shows
// another person's month (or the previous input's), so whatever the input's month fails to
// overwrite would travel into its save.
//
// An input describes its data file rather than being it, so inputs stay a few bytes long and
// the fuzzer's time goes to the program instead of to copying half a megabyte per run: byte 0
// picks a whole record to start from (bit 0: person 0's defaults, or a record with every month
// holding days and a filled April 2026 on view) and whether the other person's month is put
// on view first (bit 1; else the window shows what the previous input left, as after a save,
// and showing the same month again is cheap), byte 1 the file's length (one record, shorter,
// or a few bytes longer), and the rest are patches that reach every byte of the record: a
// 3-byte offset (little-endian, taken modulo the record's size), a count, and that many bytes.
// The file is kept from one input to the next; only what the last input patched is put back.
//
// What must hold, besides no crash and no sanitizer report:
// - the file's bytes (at most one record) lie over the person's defaults, byte for byte;
// - no edit, the same bytes: the save writes exactly what was loaded, so in particular no
//   byte of the other person's month reaches it;
// - a damaged value may stop showing only with the range or overflow error.
//
// The load goes through the store itself (a file in a temporary folder, whose bytes a device
// in front of it replaces by the input), the save through the store's record writer into a
// device that compares what it is given with what was loaded: a real save flushes the disk,
// which no fuzzer can afford a thousand times a second.

#include "fuzzcheck.h"
#include "windowharness.h"

#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "platform/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/persondata.h"
#include "support/silentdialogs.h"
#include "timetext/calendar.h"
#include "ui_mainwindow.h"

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

using store::PersonRecord;

using testsupport::SilentDialogs;

// What showing the other person's month leaves in the window's edits, which ShowRecordInGrid
// fills; the grid shows the record through its model. Put back from here, it costs no text
// formatting per run.
struct WindowState {
    QStringList edits;
    int tax = 0;
};

// Where an input patched the file: put back from its start record before the next input.
struct Patch {
    std::size_t offset, count;
};

// The bytes a save must write: the file's first `fromFile` bytes, then the defaults'.
// Anything else written, or fewer bytes, is reported at the first byte that differs.
class ComparingSink : public QIODevice {
public:
    void Expect(const char* file, std::size_t fromFile, const char* defaults) {
        file_ = file;
        fromFile_ = fromFile;
        defaults_ = defaults;
        at_ = 0;
        firstDifference_ = -1;
        close();
        open(QIODevice::WriteOnly);
    }
    std::size_t Written() const { return at_; }
    qint64 FirstDifference() const { return firstDifference_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        const std::size_t stop = at_ + static_cast<std::size_t>(length);
        if (stop > sizeof(PersonRecord))
            return -1;
        for (std::size_t pos = at_; pos < stop;) {
            const bool inFile = pos < fromFile_;
            const std::size_t end = inFile ? std::min(fromFile_, stop) : stop;
            const char* const given = data + (pos - at_);
            const char* const expected = (inFile ? file_ : defaults_) + pos;
            if (firstDifference_ < 0 && std::memcmp(given, expected, end - pos) != 0)
                firstDifference_ = static_cast<qint64>(
                    pos + static_cast<std::size_t>(
                              std::mismatch(given, given + (end - pos), expected).first - given));
            pos = end;
        }
        at_ = stop;
        return length;
    }

private:
    const char* file_ = nullptr;
    std::size_t fromFile_ = 0;
    const char* defaults_ = nullptr;
    std::size_t at_ = 0;
    qint64 firstDifference_ = -1;
};

struct Harness {
    QTemporaryDir dataHome;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<app::MainWindow> window;
    std::unique_ptr<store::DataStore> store;
    std::vector<char> image; // one record and a few bytes more: the longest file an input makes
    const PersonRecord* imageStart = nullptr; // the start record `image` was made from
    std::vector<Patch> patches;               // what the last input changed in it
    QByteArray input;                         // the file an input describes: a view of `image`
    ComparingSink sink;
    std::unique_ptr<PersonRecord> other = std::make_unique<PersonRecord>();    // another person
    std::unique_ptr<PersonRecord> defaults = std::make_unique<PersonRecord>(); // person 0's
    std::unique_ptr<PersonRecord> filled = std::make_unique<PersonRecord>();   // a start record
    WindowState otherShown;
};

Harness* harness = nullptr;

const char* Bytes(const PersonRecord& record) {
    return reinterpret_cast<const char*>(&record);
}

PersonRecord& Record() {
    return harness->window->Document().Record();
}

// Person 7's September 2018 with a value in every field: a time in every cell, a note on
// every day, rates, texts and a tax of its own.
void MakeOtherPerson(PersonRecord& record) {
    fuzzsupport::MakePersonDefaults(record, 7);
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        store::DayRecord& entry = store::DayEntry(record, 2018, 9, day);
        for (std::uint32_t store::DayRecord::*field :
             {&store::DayRecord::StartTime, &store::DayRecord::EndTime,
              &store::DayRecord::BreakTime, &store::DayRecord::OvertimeSingle,
              &store::DayRecord::OvertimeQualified, &store::DayRecord::ObWeekday,
              &store::DayRecord::ObNight, &store::DayRecord::ObWeekend,
              &store::DayRecord::ObMajorHoliday})
            entry.*field = static_cast<std::uint32_t>(3600 * 7 + 60 * day);
        entry.Note.Assign("annan person");
    }
    record.Name.Assign("Annan Person");
    record.PersonalNumber.Assign("19700101-0000");
    record.Area.Assign("Annat");
    record.HourlyWage = store::Extended80::From(999.5L);
    record.TaxPercent = 44;
}

std::vector<QLineEdit*> FilledEdits() {
    Ui::MainWindow& ui = harness->window->Controls();
    return {ui.wageEdit,
            ui.weekdayRateEdit,
            ui.nightRateEdit,
            ui.weekendRateEdit,
            ui.majorHolidayRateEdit,
            ui.idNumberEdit,
            ui.nameEdit,
            ui.areaEdit,
            ui.taxEdit};
}

WindowState TakeWindowState() {
    WindowState state;
    for (QLineEdit* edit : FilledEdits())
        state.edits << edit->text();
    state.tax = harness->window->Controls().taxSpin->Position();
    return state;
}

void PutWindowState(const WindowState& state) {
    const std::vector<QLineEdit*> edits = FilledEdits();
    for (std::size_t e = 0; e < edits.size(); ++e)
        edits[e]->setText(state.edits[static_cast<qsizetype>(e)]);
    harness->window->Controls().taxSpin->SetPosition(state.tax);
}

// A record with days in every month and a filled April 2026 on view.
void MakeFilledRecord(PersonRecord& record) {
    fuzzsupport::MakePersonDefaults(record, 0);
    record.Year = 2026;
    record.Month = 4;
    for (int year = store::kFirstYear; year <= store::EraLastYear(0); ++year) {
        for (int month = 1; month <= store::kMonthCount; ++month) {
            for (int day = 1; day <= store::kDaysPerMonth; ++day) {
                if (!(year == 2026 && month == 4) && day % 10 != 3)
                    continue;
                store::DayRecord& entry = store::DayEntry(record, year, month, day);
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

constexpr std::size_t kLongestFile = sizeof(PersonRecord) + 32;

// Makes `image` the start record followed by filler bytes, once for each start record in turn.
void ResetImage(const PersonRecord& start) {
    std::vector<char>& image = harness->image;
    if (harness->imageStart == &start) {
        for (const Patch& patch : harness->patches)
            std::memcpy(image.data() + patch.offset, Bytes(start) + patch.offset, patch.count);
    } else {
        image.resize(kLongestFile);
        std::memcpy(image.data(), Bytes(start), sizeof(PersonRecord));
        std::memset(image.data() + sizeof(PersonRecord), 0x5a, kLongestFile - sizeof(PersonRecord));
        harness->imageStart = &start;
    }
    harness->patches.clear();
}

// The data file an input describes (see the top of this file), as a view of `image`.
void BuildFile(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kSize = sizeof(PersonRecord);
    ResetImage(size > 0 && data[0] % 2 == 1 ? *harness->filled : *harness->defaults);
    const std::uint8_t lengthChoice = size > 1 ? data[1] : 0;
    for (std::size_t at = 2; at + 4 <= size;) {
        const std::size_t offset =
            (data[at] | std::size_t{data[at + 1]} << 8 | std::size_t{data[at + 2]} << 16) % kSize;
        const std::size_t count =
            std::min({std::size_t{data[at + 3]}, size - at - 4, kSize - offset});
        std::memcpy(harness->image.data() + offset, data + at + 4, count);
        harness->patches.push_back({offset, count});
        at += 4 + count;
    }
    std::size_t length = kSize;
    if (lengthChoice >= 192 && lengthChoice < 224)
        length = kSize * (lengthChoice - 192U) / 32;
    else if (lengthChoice >= 224)
        length = kSize + (lengthChoice - 223U);
    harness->input = QByteArray::fromRawData(harness->image.data(), static_cast<qsizetype>(length));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    harness = new Harness;
    harness->application = fuzzsupport::StartWindowApplication(argc, argv, harness->dataHome);
    platform::SetErrorReporter([](const QString&) {});
    fuzzsupport::MakePersonDefaults(*harness->defaults, 0);
    MakeOtherPerson(*harness->other);
    MakeFilledRecord(*harness->filled);

    // Never shown: nothing is painted.
    harness->window = std::make_unique<app::MainWindow>(std::make_unique<SilentDialogs>());
    std::memcpy(static_cast<void*>(&Record()), harness->other.get(), sizeof(PersonRecord));
    FUZZ_CHECK(fuzzsupport::Attempt([] { harness->window->ShowRecordInGrid(); }),
               "the other person shows");
    harness->otherShown = TakeWindowState();

    // A file in the data file's place, whatever its bytes: the device in front of it hands
    // out the input instead.
    const QString folder = harness->dataHome.path() + QStringLiteral("/fuzz");
    QFile placeholder(folder + QLatin1Char('/') + store::DataFileName(0));
    FUZZ_CHECK(QDir().mkpath(folder) && placeholder.open(QIODevice::WriteOnly) &&
                   placeholder.write(QByteArray(store::kPersonDataSize, '\0')) ==
                       static_cast<qint64>(store::kPersonDataSize),
               "the harness can write its data file");
    // Read-only: the harness saves through the record writer alone, never through the store.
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
    if (size > 0 && (data[0] & 2) != 0)
        PutWindowState(harness->otherShown);

    BuildFile(data, size);
    const store::LoadResult loaded = harness->store->LoadPerson(0);
    FUZZ_CHECK(loaded.status == store::LoadStatus::Loaded ||
                   loaded.status == store::LoadStatus::WrongSize,
               "any file's bytes load");
    const char* const file = harness->input.constData();
    const std::size_t read = std::min<std::size_t>(static_cast<std::size_t>(harness->input.size()),
                                                   sizeof(PersonRecord));
    FUZZ_CHECK(std::memcmp(Bytes(Record()), file, read) == 0, "the file's bytes are the record's");
    FUZZ_CHECK(std::memcmp(Bytes(Record()) + read, Bytes(*harness->defaults) + read,
                           sizeof(PersonRecord) - read) == 0,
               "the defaults stay behind a short file");

    // Whether or not a damaged value stops them, what follows must not carry the other
    // person's month into this one.
    fuzzsupport::Attempt([] { harness->window->ShowRecordInGrid(); });
    fuzzsupport::Attempt([] { harness->window->CheckNoTextWaits(); });

    ComparingSink& sink = harness->sink;
    sink.Expect(file, read, Bytes(*harness->defaults));
    const store::TransferResult written = store::WriteRecordTo(sink, Record());
    FUZZ_CHECK(!written.deviceError && written.bytes == static_cast<qint64>(sizeof(PersonRecord)) &&
                   sink.Written() == sizeof(PersonRecord),
               "the whole record is written");
    if (sink.FirstDifference() >= 0) {
        std::fprintf(stderr, "first difference at byte %lld\n",
                     static_cast<long long>(sink.FirstDifference()));
        FUZZ_CHECK(false, "no edit, the same bytes: nothing of another person or month is saved");
    }
    return 0;
}
