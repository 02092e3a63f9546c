/*
 * Tests how a person's book splits days across thirteen-year era files, which era a date belongs
 * to, and where each day lies in a record. Each test builds books over one temporary folder
 * through Open, which sets the folder and loads person 3, then saves, reloads and inspects the
 * files with plain reads and writes. Together they check which eras a save writes, that a failed
 * write leaves the old file whole, the lock taken around a save, the check for files changed on
 * disk since the load, and that damaged or unread era files are read only when first reached.
 */
#include "store/personbook.h"

#include "platform/errors.h"
#include "store/datafile.h"
#include "store/persondata.h"
#include "store/personlock.h"
#include "support/failingdevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

using namespace store;

namespace {

// 28800, written as 8 × 3600; days are given this start time and then compared back after saving
// and reloading.
constexpr std::uint32_t kEight = 8 * 3600;

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// whole record.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts as success only when every byte is written; a short write returns false and the ASSERT
// around the call stops the test.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Copies the record's raw bytes, so the result can be compared directly with a file that holds one
// record.
QByteArray Bytes(const PersonRecord& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// Byte distance from the start of the record to a day entry; the entry must lie inside that same
// record.
std::size_t OffsetOf(const PersonRecord& record, const DayRecord& entry) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&entry) -
                                    reinterpret_cast<const char*>(&record));
}

// Each test gets a fresh temporary folder, removed when the fixture is destroyed.
class PersonBookTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // A book on the test's folder with person 3 loaded.
    std::unique_ptr<PersonBook> Open(StoreUse use = StoreUse::Edit) const {
        auto book = std::make_unique<PersonBook>(use);
        book->SetDataFolder(dir_.path());
        book->LoadPerson(3);
        return book;
    }

    // Every file the tests write goes in this folder, and Path names a file inside it.
    QTemporaryDir dir_;
};

// A span is thirteen years from 2018, so the era is (year − 2018) / 13; 2099 gives 81 / 13 = 6,
// whose span starts at 2018 + 6 × 13 = 2096 but ends at 2099.
TEST(Eras, SpansOfThirteenYearsTo2099) {
    const struct {
        int year, era, first, last;
    } rows[] = {
        {2018, 0, 2018, 2030}, {2030, 0, 2018, 2030}, {2031, 1, 2031, 2043},
        {2043, 1, 2031, 2043}, {2044, 2, 2044, 2056}, {2099, 6, 2096, 2099},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.year);
        EXPECT_EQ(EraOf(row.year), row.era);
        EXPECT_EQ(EraFirstYear(row.era), row.first);
        EXPECT_EQ(EraLastYear(row.era), row.last);
    }
    EXPECT_EQ(kEraCount, 7);
    EXPECT_EQ(EraYears(1), QStringLiteral("2031–2043"));
}

// Era 0 has no year in its name, a later era has its first year appended, and eras below 0 or
// above 6 throw.
TEST(Eras, FileNamesCarryTheFirstYearOfTheSpan) {
    EXPECT_EQ(DataFileName(3), QStringLiteral("pel_vik3.dat"));
    EXPECT_EQ(DataFileName(3, 1), QStringLiteral("pel_vik3-2031.dat"));
    EXPECT_EQ(DataFileName(3, 2), QStringLiteral("pel_vik3-2044.dat"));
    EXPECT_EQ(DataFileName(0, 6), QStringLiteral("pel_vik0-2096.dat"));
    EXPECT_THROW(DataFileName(3, 7), platform::RangeError);
    EXPECT_THROW(DataFileName(3, -1), platform::RangeError);
}

TEST(Eras, ARecordAnswersOnlyForTheSpanItsYearLiesIn) {
    auto record = std::make_unique<PersonRecord>();
    record->Year = 2031;
    record->Month = 1;
    // The same addressing, shifted by the span's first year.
    EXPECT_EQ(OffsetOf(*record, DayEntry(*record, 2031, 1, 1)), 324u);
    // 2043-12-31 is 12 years, 11 months and 30 days after the first slot, with 31 slots a month:
    // (12 × 372 + 11 × 31 + 30) × 104 + 324 = 503164.
    EXPECT_EQ(OffsetOf(*record, DayEntry(*record, 2043, 12, 31)), 503'164u);
    EXPECT_THROW(DayEntry(*record, 2030, 12, 31), platform::RangeError);
    EXPECT_THROW(DayEntry(*record, 2044, 1, 1), platform::RangeError);
    EXPECT_THROW(DayEntry(*record, 2100, 1, 1), platform::RangeError);

    // A record without a year of the book in it (zeroed, damaged) holds the first span.
    record->Year = 0;
    // A year of 0 lies in no span, so DayEntry addresses the record as era 0 and rejects a date in
    // 2031.
    EXPECT_EQ(OffsetOf(*record, DayEntry(*record, 2018, 1, 1)), 324u);
    EXPECT_THROW(DayEntry(*record, 2031, 1, 1), platform::RangeError);
}

TEST_F(PersonBookTest, ADayAfter2030IsSavedIntoItsEraFileAlone) {
    auto book = Open();
    // Setting a rate in era 0 marks that era changed, so this save writes only the first file.
    book->Era(0).HourlyWage = Extended80::From(150.0L);
    ASSERT_TRUE(book->SavePerson().Ok());
    const QByteArray first = ReadFile(Path("pel_vik3.dat"));
    ASSERT_EQ(first.size(), static_cast<qsizetype>(kPersonDataSize));

    // Viewing a month of era 1 makes that era current; the next day edit lands in its own file.
    book->ShowMonth(2031, 1);
    book->Day(2031, 1, 5).StartTime = kEight;
    const SaveResult saved = book->SavePerson();
    ASSERT_TRUE(saved.Ok()) << saved.message.toStdString();
    const QByteArray era = ReadFile(Path("pel_vik3-2031.dat"));
    ASSERT_EQ(era.size(), static_cast<qsizetype>(kPersonDataSize));
    // The second save writes only era 1, because era 0 had no changes left after the first save.
    EXPECT_EQ(ReadFile(Path("pel_vik3.dat")), first) << "the first file was not touched";

    // The era file: the view, the person's settings from the newest era, the day at 324 + 4
    // days.
    PersonRecord stored{};
    // Reads the era file back as a record; the view year and month are the first two four-byte
    // fields.
    std::memcpy(&stored, era.constData(), sizeof stored);
    EXPECT_EQ(stored.Year, 2031u);
    EXPECT_EQ(stored.Month, 1u);
    EXPECT_EQ(stored.HourlyWage.Value(), 150.0L);
    EXPECT_EQ(stored.TaxPercent, 30);
    std::uint32_t start = 0;
    // Day 5 is four slots past the first, and each slot is 104 bytes.
    std::memcpy(&start, era.constData() + 324 + 4 * 104, sizeof start);
    EXPECT_EQ(start, kEight);

    // Read back, the book opens on the month of the file written last.
    auto again = Open();
    // The era file was written after the first file, so the reopened book shows its month.
    EXPECT_EQ(again->Current().Year, 2031u);
    EXPECT_EQ(again->Day(2031, 1, 5).StartTime, kEight);
    EXPECT_EQ(again->Era(0).HourlyWage.Value(), 150.0L);
}

// The file written last decides the month on view; when it names a month outside its own
// years, the book names no month on view (the window then shows today's and says which file
// named which month), whichever era that file is.
TEST_F(PersonBookTest, AFileWrittenLastNamingAMonthOutsideItsYearsIsNamed) {
    // Each row damages the view of one era file, then reopens the book to see which month the load
    // shows.
    const struct {
        const char* name;
        int era;
        std::uint32_t year, month;
        bool stray;
    } rows[] = {
        {"a later file, a year of another file", 1, 2050, 3, true},
        {"a later file, month 13", 1, 2031, 13, true},
        {"the first file, a later year", 0, 2031, 5, true},
        {"a later file, its own month", 1, 2035, 7, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the folder so that each row starts with no files and no lock left by the previous
        // row.
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        {
            auto book = Open();
            book->Day(2026, 2, 2).StartTime = kEight;
            book->Day(2031, 2, 2).StartTime = kEight;
            ASSERT_TRUE(book->SaveChanged().Ok());
        }
        // The file of `era` written last, naming the row's month.
        const QString path = Path(DataFileName(3, row.era));
        QByteArray bytes = ReadFile(path);
        // Writing the file back also gives it the newest modification time, which makes it the one
        // written last.
        std::memcpy(bytes.data(), &row.year, sizeof row.year);
        std::memcpy(bytes.data() + 4, &row.month, sizeof row.month);
        ASSERT_TRUE(WriteFile(path, bytes));

        // stray is true when the month lies outside the file's own years or is not a real month;
        // the load then reports it through StrayMonth.
        auto book = Open();
        EXPECT_EQ(book->CurrentEra(), row.era);
        EXPECT_EQ(HasMonthInRange(book->Current()), !row.stray);
        const StatedMonth stray = book->StrayMonth();
        if (row.stray) {
            EXPECT_EQ(stray.era, row.era);
            EXPECT_EQ(stray.year, row.year);
            EXPECT_EQ(stray.month, row.month);
        }
        EXPECT_EQ(book->Day(2031, 2, 2).StartTime, kEight) << "the days stay where they are";
        EXPECT_FALSE(book->HasChanges());
    }
}

// Another copy of the program that holds the person's lock and does not let go: the save
// waits, then refuses with a sentence, and writes nothing.
TEST_F(PersonBookTest, ASaveWaitsForTheLockAndRefusesWhenItIsNotLetGo) {
    auto book = Open();
    book->Day(2026, 2, 2).StartTime = kEight;
    // Opens the lock file on its own descriptor; flock on a separate open file description
    // conflicts with the book's lock even within one process.
    const int held = ::open(QFile::encodeName(Path(LockFileName(3))).constData(),
                            O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The descriptor is closed only after this save returns, so the save cannot take the lock.
    const SaveResult refused = book->SavePerson();
    ::close(held);
    EXPECT_EQ(refused.status, SaveStatus::Failed);
    EXPECT_TRUE(refused.message.startsWith(
        QStringLiteral("Person 3:s filer sparas just nu av en annan körning av programmet")))
        << refused.message.toStdString();
    EXPECT_FALSE(QFile::exists(Path("pel_vik3.dat")));
    EXPECT_TRUE(book->HasChanges()) << "what was typed is still to be saved";
    ASSERT_TRUE(book->SavePerson().Ok()) << "let go, the save goes ahead";
}

TEST_F(PersonBookTest, LookingAtALaterYearWritesNoFile) {
    auto book = Open();
    // Viewing months alone does not mark an era changed, so no era file is made for 2044.
    book->ShowMonth(2044, 3);
    book->ShowMonth(2026, 4);
    ASSERT_TRUE(book->SavePerson().Ok());
    // The list is sorted by name, and the lock file stays in the folder after the save.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              (QStringList{"pel_vik3.dat", "pel_vik3.lock"}));
    EXPECT_FALSE(book->HasChanges()) << "nothing waits to be saved";
}

TEST_F(PersonBookTest, ASettingTypedWhileALaterEraIsOnViewCreatesItsFile) {
    auto book = Open();
    book->ShowMonth(2031, 2);
    // A setting edited through Current while era 1 is on view belongs to era 1's record.
    book->Current().TaxPercent = 25;
    EXPECT_TRUE(book->ChangedEras()[1]);
    ASSERT_TRUE(book->SaveChanged().Ok());
    EXPECT_TRUE(QFileInfo::exists(Path("pel_vik3-2031.dat")));
    EXPECT_FALSE(QFileInfo::exists(Path("pel_vik3.dat"))) << "only changed eras";
}

TEST_F(PersonBookTest, FailingSecondWriteNamesTheYearsSavedAndKeepsTheOtherFile) {
    {
        auto book = Open();
        book->Day(2026, 4, 1).StartTime = kEight;
        book->Day(2031, 4, 1).StartTime = kEight;
        ASSERT_TRUE(book->SaveChanged().Ok());
    }
    const QByteArray laterBefore = ReadFile(Path("pel_vik3-2031.dat"));
    ASSERT_EQ(laterBefore.size(), static_cast<qsizetype>(kPersonDataSize));

    auto book = Open();
    book->ShowMonth(2031, 4); // the era on view is written last
    book->Day(2026, 4, 2).StartTime = kEight;
    book->Day(2031, 4, 2).StartTime = kEight;
    // Only era 1's writes go through a FailingDevice, which fails with a short write after 1000
    // bytes; era 0 is written first and succeeds.
    book->SetSaveFilter(1, [](QIODevice& file) {
        return std::make_unique<FailingDevice>(file, 1000, FailingDevice::Failure::Short);
    });
    // partly is set because era 0 reached disk before era 1 failed, and the message names both
    // spans.
    const SaveResult failed = book->SavePerson();
    EXPECT_EQ(failed.status, SaveStatus::Failed);
    EXPECT_TRUE(failed.partly);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("Åren 2018–2030 sparades")))
        << failed.message.toStdString();
    EXPECT_TRUE(failed.message.contains(QStringLiteral("men åren 2031–2043 sparades inte")))
        << failed.message.toStdString();
    EXPECT_TRUE(failed.message.contains(QStringLiteral("disken är full")));
    // Era 1's file has the same bytes as before the save, so the failed write never replaced it.
    EXPECT_EQ(ReadFile(Path("pel_vik3-2031.dat")), laterBefore) << "the failed era stays whole";
    // Hidden files are listed as well, so a leftover temporary file of any name would show up
    // here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"pel_vik3-2031.dat", "pel_vik3.dat", "pel_vik3.lock"}))
        << "no temporary file left";
    EXPECT_EQ(Open(StoreUse::ReadOnly)->Day(2026, 4, 2).StartTime, kEight);
    EXPECT_EQ(book->Day(2031, 4, 2).StartTime, kEight) << "the unsaved day stays in memory";

    // Only the era that failed is left to write.
    const auto changed = book->ChangedEras();
    EXPECT_FALSE(changed[0]);
    EXPECT_TRUE(changed[1]);
    // An empty filter gives era 1 ordinary writes again, and the retry writes only era 1.
    book->SetSaveFilter(1, {});
    ASSERT_TRUE(book->SavePerson().Ok());
    EXPECT_EQ(Open(StoreUse::ReadOnly)->Day(2031, 4, 2).StartTime, kEight);
}

TEST_F(PersonBookTest, AnEraFileChangedOnDiskStopsEveryWrite) {
    {
        auto book = Open();
        book->Day(2026, 4, 1).StartTime = kEight;
        book->Day(2031, 4, 1).StartTime = kEight;
        ASSERT_TRUE(book->SaveChanged().Ok());
    }
    auto book = Open();
    book->Day(2026, 4, 2).StartTime = kEight;
    book->Day(2031, 4, 2).StartTime = kEight;
    // Another copy of the program saves the later era meanwhile.
    QByteArray other = ReadFile(Path("pel_vik3-2031.dat"));
    // Changes one byte inside the day area, standing for another copy of the program saving this
    // era.
    other[400] = '\x01';
    ASSERT_TRUE(WriteFile(Path("pel_vik3-2031.dat"), other));
    const QByteArray firstBefore = ReadFile(Path("pel_vik3.dat"));

    // All eras are checked against disk before any write, so the change in era 1 also stops era 0
    // being written.
    const SaveResult refused = book->SavePerson();
    EXPECT_EQ(refused.status, SaveStatus::ChangedOnDisk);
    EXPECT_EQ(refused.path, Path("pel_vik3-2031.dat"));
    EXPECT_EQ(ReadFile(Path("pel_vik3.dat")), firstBefore) << "nothing written before asking";
    EXPECT_EQ(ReadFile(Path("pel_vik3-2031.dat")), other);

    // Confirmed lets the save replace the file; afterwards it holds exactly the in-memory record
    // of era 1.
    ASSERT_TRUE(book->SavePerson(Overwrite::Confirmed).Ok());
    EXPECT_EQ(ReadFile(Path("pel_vik3-2031.dat")), Bytes(book->Era(1)));
}

TEST_F(PersonBookTest, AnEraFileThatAppearedSinceTheLoadIsNotOverwrittenUnasked) {
    auto book = Open();
    book->Day(2031, 4, 2).StartTime = kEight; // the era is made in memory here
    // The second book is opened while era 1 has no file yet, so its save creates the file the
    // first book never saw.
    auto other = Open();
    other->Day(2031, 5, 2).StartTime = kEight;
    ASSERT_TRUE(other->SaveChanged().Ok());
    EXPECT_EQ(book->SaveChanged().status, SaveStatus::ChangedOnDisk);
}

TEST_F(PersonBookTest, ADamagedEraFileIsNamedAtLoad) {
    // Ten zero bytes make a file of the wrong size for era 2.
    ASSERT_TRUE(WriteFile(Path("pel_vik3-2044.dat"), QByteArray(10, '\0')));
    auto book = std::make_unique<PersonBook>();
    book->SetDataFolder(dir_.path());
    const LoadResult loaded = book->LoadPerson(3);
    EXPECT_EQ(loaded.status, LoadStatus::WrongSize);
    EXPECT_EQ(loaded.path, Path("pel_vik3-2044.dat"));
    // Era 2 has no changes here, so its damaged file is not checked or replaced by this save.
    EXPECT_EQ(book->SavePerson().status, SaveStatus::Saved)
        << "the first era is written; the damaged one is not touched unless it changes";
    book->Day(2044, 1, 1).StartTime = kEight;
    EXPECT_EQ(book->SavePerson().status, SaveStatus::WrongSizeFile);
}

} // namespace

// A person of three era files: the first (written last, so on view), 2031..2043 damaged and
// written first, and 2044..2056, the newest, whose rates are the person's.
class LateEraTest : public PersonBookTest {
protected:
    // Saves eras 0 and 2, damages era 1, then sets modification times so that era 1 was written
    // first, era 2 ten minutes later and era 0 last.
    void SetUp() override {
        PersonBookTest::SetUp();
        {
            auto book = Open();
            book->Day(2026, 2, 2).StartTime = kEight;
            book->Day(2050, 2, 2).StartTime = kEight;
            book->Era(2).HourlyWage = Extended80::From(171.0L);
            ASSERT_TRUE(book->SaveChanged().Ok());
        }
        // Overwrites era 1 with ten bytes, which cannot be a whole record.
        ASSERT_TRUE(WriteFile(Path("pel_vik3-2031.dat"), QByteArray(10, '\x07')));
        // An hour in the past, so all three times lie before the test runs.
        const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
        for (const auto& [era, minutes] : {std::pair{1, 0}, {2, 10}, {0, 20}}) {
            QFile file(Path(DataFileName(3, era)));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                file.setFileTime(base.addSecs(60 * minutes), QFileDevice::FileModificationTime));
        }
    }
    // Compares bytes and modification time together, so rewriting a file with identical bytes
    // still shows up as a difference.
    struct Seen {
        QByteArray bytes;
        QDateTime modified;
        bool operator==(const Seen&) const = default;
    };
    Seen Look(int era) const {
        const QString path = Path(DataFileName(3, era));
        return {ReadFile(path), QFileInfo(path).lastModified()};
    }
};

TEST_F(LateEraTest, OnlyTheFileOnViewAndTheNewestAreReadAtTheStart) {
    // A default book loads only the file on view and the newest era, so the damaged era 1 is not
    // read yet and the load succeeds.
    auto book = std::make_unique<PersonBook>();
    book->SetDataFolder(dir_.path());
    const LoadResult loaded = book->LoadPerson(3);
    EXPECT_EQ(loaded.status, LoadStatus::Loaded) << "the damaged file is not read yet";
    EXPECT_EQ(book->CurrentEra(), 0);
    EXPECT_TRUE(book->IsRead(0));
    EXPECT_TRUE(book->IsRead(2));
    EXPECT_FALSE(book->IsRead(1));
    EXPECT_TRUE(book->HasEra(1)) << "an era with a file is there to be read";
    EXPECT_TRUE(book->OnDisk(1));
    EXPECT_TRUE(book->TakeLateProblems().empty());

    // A save of the era on view touches no file it did not read, nor the newest one.
    const Seen damaged = Look(1);
    // Snapshots both unread and newest files, to prove the save below leaves them alone.
    const Seen newest = Look(2);
    book->Day(2026, 3, 3).StartTime = kEight;
    ASSERT_TRUE(book->SavePerson().Ok());
    EXPECT_EQ(Look(1), damaged);
    EXPECT_EQ(Look(2), newest);
    EXPECT_FALSE(book->IsRead(1));

    // Showing a month of the damaged file reads it, and tells what is wrong with it once.
    book->ShowMonth(2035, 6);
    // Taking the problems empties the list, so a second take returns nothing.
    const std::vector<LoadResult> late = book->TakeLateProblems();
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].status, LoadStatus::WrongSize);
    EXPECT_EQ(late[0].path, Path("pel_vik3-2031.dat"));
    EXPECT_TRUE(late[0].message.contains(QStringLiteral("pel_vik3-2031.dat")))
        << late[0].message.toStdString();
    EXPECT_TRUE(book->TakeLateProblems().empty());
    // LoadOf keeps the era's load result after the late problem has been taken.
    EXPECT_EQ(book->LoadOf(1).status, LoadStatus::WrongSize);
    // As with a damaged file read at the start: the save asks before it replaces it.
    EXPECT_EQ(book->SavePerson().status, SaveStatus::WrongSizeFile);
    EXPECT_EQ(Look(1), damaged);
}

TEST_F(LateEraTest, AnEraNotReadYetIsReadWhereverItIsAskedFor) {
    // Every way to reach an era's content, the const ones included, reads its file first.
    const struct {
        const char* name;
        std::function<void(PersonBook&)> ask;
    } rows[] = {
        {"Era", [](PersonBook& book) { book.Era(1); }},
        {"const Day",
         [](PersonBook& book) { static_cast<void>(std::as_const(book).Day(2040, 1, 1)); }},
        {"LoadOf", [](PersonBook& book) { static_cast<void>(book.LoadOf(1)); }},
        {"ShowMonth", [](PersonBook& book) { book.ShowMonth(2031, 1); }},
    };
    // A fresh book per row, because after one row era 1 is already read and its problem already
    // reported.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto book = Open();
        ASSERT_FALSE(book->IsRead(1));
        // Each asker reaches era 1 in its own way; afterwards the era must be read and its problem
        // queued.
        row.ask(*book);
        EXPECT_TRUE(book->IsRead(1));
        EXPECT_EQ(book->LoadOf(1).status, LoadStatus::WrongSize);
        EXPECT_EQ(book->TakeLateProblems().size(), 1u);
    }
}

TEST_F(LateEraTest, AYearsReaderReadsItsOwnFileOrTheNewest) {
    // read names the only era whose file LoadPersonForYear may open for that year.
    const struct {
        int year;
        LoadStatus status;
        int read; // the one era file read
    } rows[] = {
        {2026, LoadStatus::Loaded, 0},
        {2035, LoadStatus::WrongSize, 1},
        {2050, LoadStatus::Loaded, 2},
        {2070, LoadStatus::Loaded, 2}, // no file of its own: the newest gives the rates
    };
    // Reads every file to learn era 0's wage; the damaged era 1 does not stop era 0 from loading.
    const long double firstWage = [&] {
        PersonBook book;
        book.SetDataFolder(dir_.path());
        book.LoadPerson(3, PersonBook::Reading::All);
        return book.Era(0).HourlyWage.Value();
    }();
    // The two wages must differ, or the check below could not tell which file gave the rates.
    ASSERT_NE(firstWage, 171.0L);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.year);
        PersonBook book(StoreUse::ReadOnly);
        book.SetDataFolder(dir_.path());
        // For 2070, era 4 has no file, so the rates come from era 2, the newest, giving 171.
        EXPECT_EQ(book.LoadPersonForYear(3, row.year).status, row.status);
        for (int era = 0; era < 3; ++era)
            EXPECT_EQ(book.IsRead(era), era == row.read) << era;
        if (row.status == LoadStatus::Loaded) {
            EXPECT_EQ(book.RecordOf(row.year).HourlyWage.Value(),
                      row.read == 2 ? 171.0L : firstWage);
        }
    }
    // Reading every file at once finds the damaged one at the start, as a command that
    // changes days in many years needs.
    PersonBook all;
    all.SetDataFolder(dir_.path());
    // Reading all files reaches the damaged era 1 at the start, so the whole load reports
    // WrongSize.
    EXPECT_EQ(all.LoadPerson(3, PersonBook::Reading::All).status, LoadStatus::WrongSize);
    EXPECT_TRUE(all.IsRead(1));
}
