// `skiftora --import`, run as the real program on data files the store wrote: a month's
// schedule stored with exactly its clock times and supplements while every other byte of the
// file stays, conflicts kept or replaced, the CSV round trip, and files that change nothing.

#include "platform/codepage.h"
#include "rules/supplements.h"
#include "runprogram.h"
#include "store/datafile.h"
#include "store/extended80.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "support/specialfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>

namespace {

// Returns the whole file as bytes. A missing or unreadable file gives an empty array, which then
// fails every comparison with a full-size file.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fixture files live under the folder that the build passes as SCHEDULE_FIXTURES.
QString Fixture(const char* name) {
    return QStringLiteral(SCHEDULE_FIXTURES "/") + QString::fromUtf8(name);
}

using testsupport::MakeSocketFile;

// Returns seconds after midnight. Hours past 24 mean the next day, so Clock(30) is 06:00 the next
// morning, or 108000 s.
constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// Returns the byte offset of a date's entry in a person's first data file. Entries start at byte
// 324 and each one is 104 bytes. A month has 31 slots (3224 = 31 × 104) and a year has 12 months
// (38688 = 12 × 3224), counted from 2018. Day 5 of month 3 in 2026 gives 324 + 8·38688 + 2·3224 +
// 4·104 = 316692.
std::size_t OffsetOf(const QDate& date) {
    return 324 + static_cast<std::size_t>(date.year() - 2018) * 38'688 +
           static_cast<std::size_t>(date.month() - 1) * 3'224 +
           static_cast<std::size_t>(date.day() - 1) * 104;
}

// A day as typing stores it: the times, then the split of its day kind.
void Type(store::PersonRecord& record, const QDate& date, std::uint32_t start, std::uint32_t end,
          std::uint32_t breakTime) {
    // DayEntry addresses the slot directly by year, month and day. Any day up to 31 therefore has
    // a slot, whether the month has that day or not.
    store::DayRecord& day = store::DayEntry(record, date.year(), date.month(), date.day());
    day.StartTime = start;
    day.EndTime = end;
    day.BreakTime = breakTime;
    // Fills the day's supplement fields from its times using the built-in limits, so the record
    // looks as if the times had been typed.
    rules::SplitDayOf(date.year(), date.month(), date.day(), day, rules::kBuiltInLimits);
}

class ImportCommandTest : public testing::Test {
protected:
    void SetUp() override {
        // The temporary folder must exist, because every test writes its data files there.
        ASSERT_TRUE(data_.isValid());
        // Person 2 has a year of work around the imported month, rates and a name, and gap
        // bytes that no program writes: all of it must come back as it was.
        auto record = std::make_unique<store::PersonRecord>();
        store::DataStore store(*record);
        store.SetDataFolder(data_.path());
        // NoFile proves the folder holds no data for person 2 yet, so SavePerson creates a fresh
        // file.
        ASSERT_EQ(store.LoadPerson(2).status, store::LoadStatus::NoFile);
        // Year and Month are the first two 32-bit values of the saved file. The view-month test
        // expects 202602 for this person after its import.
        record->Year = 2026;
        record->Month = 2;
        record->HourlyWage = store::Extended80::From(161.25L);
        record->Name.Assign(platform::ToAnsi(QStringLiteral("Åsa Lind")));
        // Sets a byte in a gap field that nothing else fills. Any rewrite that drops it shows up
        // in the byte comparisons.
        record->Gap18[3] = 0x5A;
        Type(*record, QDate(2026, 2, 27), Clock(7), Clock(16), Clock(1));
        Type(*record, QDate(2026, 3, 1), Clock(8), Clock(16), 0);  // a Sunday, not in the file
        Type(*record, QDate(2026, 3, 31), Clock(7), Clock(15), 0); // nor is this
        Type(*record, QDate(2026, 5, 1), Clock(22), Clock(30), 0);
        Type(*record, QDate(2025, 3, 2), Clock(6), Clock(14), 0);
        // Only a break is set on a day the calendar fills. The import keeps this break, as the
        // expected 30 minutes below show.
        store::DayEntry(*record, 2026, 3, 2).BreakTime = Clock(0, 30); // typed before the import
        // A note on a day whose times the import writes; the test checks that it survives.
        store::DayEntry(*record, 2026, 3, 10).Note.Assign("tandläkare");
        // A gap byte in the slot for day 30 of February, which no real date uses but the file
        // still holds.
        store::DayEntry(*record, 2026, 2, 30).Gap101[1] = 0x77; // a day February lacks
        ASSERT_TRUE(store.SavePerson().Ok());
        // Snapshot of the whole saved file. Later tests compare bytes against it to prove nothing
        // else moved.
        before_ = ReadFile(Data(QStringLiteral("pel_vik2.dat")));
        ASSERT_EQ(before_.size(), static_cast<qsizetype>(store::kPersonDataSize));
    }

    QString Data(const QString& name) const { return data_.filePath(name); }
    // Arguments for one import run. The person defaults to 2, the file made in SetUp.
    QStringList Import(const QString& file, int person = 2) const {
        return {QStringLiteral("--data-dir"), data_.path(),
                QStringLiteral("--person"),   QString::number(person),
                QStringLiteral("--import"),   file};
    }

    // Loads a person fresh from the folder and fails the test if the data does not load.
    std::unique_ptr<store::PersonRecord> Load(int person) const {
        auto record = std::make_unique<store::PersonRecord>();
        store::DataStore store(*record);
        store.SetDataFolder(data_.path());
        EXPECT_EQ(store.LoadPerson(person).status, store::LoadStatus::Loaded);
        return record;
    }

    QTemporaryDir data_;
    QByteArray before_;
};

TEST_F(ImportCommandTest, MarchScheduleStoresItsClockTimesAndLeavesEveryOtherByte) {
    const Outcome run = RunProgram(Import(Fixture("march2026.ics")));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    struct Expected {
        const char* name;
        QDate date;
        std::uint32_t start, end, breakTime, weekday, night, weekend, major;
    };
    // Expected stored values for each imported day. Times past 24:00 are the next morning, and the
    // four supplement fields are what the split gives for that day.
    const Expected expected[] = {
        {"TZID day shift, the typed break kept", QDate(2026, 3, 2), Clock(7), Clock(15, 30),
         Clock(0, 30), 0, 0, 0, 0},
        {"22:00-06:00 night shift", QDate(2026, 3, 5), Clock(22), Clock(30), 0, 0, Clock(8), 0, 0},
        {"UTC shift", QDate(2026, 3, 10), Clock(7), Clock(15), 0, 0, 0, 0, 0},
        {"weekly evening 1", QDate(2026, 3, 11), Clock(15), Clock(23), 0, Clock(4), Clock(1), 0, 0},
        {"weekly evening 2", QDate(2026, 3, 18), Clock(15), Clock(23), 0, Clock(4), Clock(1), 0, 0},
        {"weekly evening 3", QDate(2026, 3, 25), Clock(15), Clock(23), 0, Clock(4), Clock(1), 0, 0},
        {"Saturday night into summer time: 7 hours worked", QDate(2026, 3, 28), Clock(22),
         Clock(29), 0, 0, 0, Clock(7), 0},
    };
    const auto record = Load(2);
    std::set<std::size_t> changedEntries;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const store::DayRecord& day =
            store::DayEntry(*record, e.date.year(), e.date.month(), e.date.day());
        EXPECT_EQ(day.StartTime, e.start);
        EXPECT_EQ(day.EndTime, e.end);
        EXPECT_EQ(day.BreakTime, e.breakTime);
        EXPECT_EQ(day.ObWeekday, e.weekday);
        EXPECT_EQ(day.ObNight, e.night);
        EXPECT_EQ(day.ObWeekend, e.weekend);
        EXPECT_EQ(day.ObMajorHoliday, e.major);
        EXPECT_TRUE(run.out.contains(e.date.toString(Qt::ISODate) + QStringLiteral(" importerad")))
            << run.out.toStdString();
        // Records where each imported day's entry starts, for the byte-by-byte check below.
        changedEntries.insert(OffsetOf(e.date));
    }
    // Day 10's note is kept, although the import writes that day's times.
    EXPECT_EQ(store::DayEntry(*record, 2026, 3, 10).Note.View(), "tandläkare");

    // Every byte outside the imported days' entries is as it was, whatever it held.
    const QByteArray after = ReadFile(Data(QStringLiteral("pel_vik2.dat")));
    ASSERT_EQ(after.size(), before_.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == before_[i])
            continue;
        const std::size_t offset = static_cast<std::size_t>(i);
        // Rounds a changed byte down to the start of the 104-byte entry that holds it. Byte 316700
        // gives 324 + (316376 / 104)·104 = 316692, which is the entry of day 5 of March.
        const std::size_t entry = 324 + (offset - 324) / 104 * 104;
        // A changed byte counts only if it lies at or past the first entry and inside an imported
        // day's entry. Any change in the bytes before 324 fails.
        EXPECT_TRUE(offset >= 324 && changedEntries.contains(entry))
            << "byte " << offset << " changed outside the imported days";
    }
    // The all-day event is listed, not imported.
    EXPECT_TRUE(run.out.contains(QStringLiteral("2026-03-20 hoppas över: heldagshändelse")))
        << run.out.toStdString();
    // The day when the clocks move forward reports 7 hours worked.
    EXPECT_TRUE(run.out.contains(QStringLiteral("07.00 timmar arbetade")));
    // What the split made of a day, named as the grid's columns.
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("timtid 08.00, obvard 04.00, obvanatt 01.00, obhelg 00.00, obsthelg 00.00")))
        << run.out.toStdString();
    // The closing line counts the seven imported days.
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("7 dagar importerade.\n")))
        << run.out.toStdString();

    // The same schedule again finds every day in place and writes nothing.
    const QDateTime modified = QFileInfo(Data(QStringLiteral("pel_vik2.dat"))).lastModified();
    const Outcome again = RunProgram(Import(Fixture("march2026.ics")));
    EXPECT_EQ(again.exitCode, 0);
    // On the second run, each of the seven days is reported as unchanged.
    EXPECT_EQ(again.out.count(QStringLiteral(" oförändrad: ")), 7) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Inget att spara")));
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik2.dat"))), after);
    // Nothing was written: the bytes and the modification time are both as after the first run.
    EXPECT_EQ(QFileInfo(Data(QStringLiteral("pel_vik2.dat"))).lastModified(), modified);
}

TEST_F(ImportCommandTest, DaysWithAnotherShiftAreKeptUnlessReplaced) {
    {
        auto record = Load(2);
        // A store bound to the record is needed to save it, so person 2 is loaded again into the
        // same record.
        store::DataStore store(*record);
        store.SetDataFolder(data_.path());
        ASSERT_EQ(store.LoadPerson(2).status, store::LoadStatus::Loaded);
        // A typed shift of 08:00 to 16:00 with a 45-minute break, on the day the calendar has
        // 22:00 to 30:00.
        Type(*record, QDate(2026, 3, 5), Clock(8), Clock(16), Clock(0, 45));
        ASSERT_TRUE(store.SavePerson().Ok());
    }
    const QByteArray typed = ReadFile(Data(QStringLiteral("pel_vik2.dat")));
    const std::size_t at = OffsetOf(QDate(2026, 3, 5));

    // Without --replace the typed day is kept, and the run still exits with 0.
    const Outcome kept = RunProgram(Import(Fixture("march2026.ics")));
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    // The skip line names both shifts. The offered shift carries the day's own 45-minute break,
    // since the calendar gives none.
    EXPECT_TRUE(kept.out.contains(QStringLiteral(
        "2026-03-05 hoppas över: dagen har redan 08:00–16:00, rast 00:45; --replace ersätter den "
        "med 22:00–30:00, rast 00:45")))
        << kept.out.toStdString();
    // The conflicting day's 104 bytes are exactly as typed.
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik2.dat"))).mid(static_cast<qsizetype>(at), 104),
              typed.mid(static_cast<qsizetype>(at), 104));

    const Outcome replaced =
        RunProgram(Import(Fixture("march2026.ics")) << QStringLiteral("--replace"));
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.contains(QStringLiteral("2026-03-05 ersatt: 22:00–30:00")))
        << replaced.out.toStdString();
    // The first run already stored the other six days, so this run imports none of them again and
    // replaces one.
    EXPECT_TRUE(replaced.out.contains(QStringLiteral("0 dagar importerade, 1 ersatt.")))
        << replaced.out.toStdString();
    const auto record = Load(2);
    const store::DayRecord& day = store::DayEntry(*record, 2026, 3, 5);
    EXPECT_EQ(day.StartTime, Clock(22));
    EXPECT_EQ(day.EndTime, Clock(30));
    EXPECT_EQ(day.BreakTime, Clock(0, 45)); // the calendar gives no break: the day's stays
    EXPECT_EQ(day.ObNight, Clock(8));       // the night part ignores the break
}

TEST_F(ImportCommandTest, AScheduleThatDoesNotReadChangesNothing) {
    const QString path = Data(QStringLiteral("pel_vik2.dat"));
    // Modification time before any of the failing runs. It is compared again after each run.
    const QDateTime modified = QFileInfo(path).lastModified();
    for (const char* file : {"broken-cut.ics", "broken-value.ics", "broken-zone.ics",
                             "broken-order.ics", "finns-inte.ics"}) {
        SCOPED_TRACE(file);
        const Outcome run = RunProgram(Import(Fixture(file)));
        // Exit code 2 marks a refusal, and nothing at all goes to stdout.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Schemat %1 kunde inte läsas och inget "
                                                      "importerades: ")
                                           .arg(Fixture(file))))
            << run.err.toStdString();
        // The whole refusal is a single line on stderr, naming the schedule path.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        // After each refusal, the data file keeps both its bytes and its modification time.
        EXPECT_EQ(ReadFile(path), before_);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    }
    // The refused runs leave no other file in the folder, hidden or not.
    EXPECT_EQ(QDir(data_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("pel_vik2.dat")});
}

TEST_F(ImportCommandTest, WrongArgumentsAndUnreadableFilesChangeNothing) {
    // A folder and a socket sit where the data files of persons 7 and 8 would be.
    ASSERT_TRUE(QDir(data_.path()).mkdir(QStringLiteral("pel_vik7.dat")));
    ASSERT_TRUE(MakeSocketFile(Data(QStringLiteral("pel_vik8.dat"))));
    struct Case {
        const char* name;
        QStringList arguments;
        QString error;
    };
    const QString ics = Fixture("march2026.ics");
    // The first three cases carry no --data-dir and are refused on their arguments alone. The last
    // two reach the data file and are refused for what kind of file it is.
    const Case cases[] = {
        {"a month with --import",
         QStringList{QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--month"),
                     QStringLiteral("3"), QStringLiteral("--import"), ics},
         QStringLiteral("--month hör inte till --import, som lägger in schemats alla "
                        "månader.\n")},
        {"no person", QStringList{QStringLiteral("--import"), ics},
         QStringLiteral("Ange --person N för --import.\n")},
        {"--replace alone",
         QStringList{QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--replace")},
         QStringLiteral("--replace hör bara till --import.\n")},
        {"a data file that cannot be read", Import(ics, 8),
         QStringLiteral("Datafilen %1 kunde inte läsas: det är en socket, inte en vanlig fil; "
                        "inget importerades.\n")
             .arg(Data(QStringLiteral("pel_vik8.dat")))},
        {"a folder where the data file should be", Import(ics, 7),
         QStringLiteral("Datafilen %1 kunde inte läsas: det är en mapp, inte en fil; inget "
                        "importerades.\n")
             .arg(Data(QStringLiteral("pel_vik7.dat")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        // The whole stderr text is compared, final newline included.
        EXPECT_EQ(run.err, c.error);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // None of the refused runs touched person 2's file.
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik2.dat"))), before_);
}

TEST_F(ImportCommandTest, APersonWithoutAFileGetsOne) {
    // Person 4 has no data file in the folder yet.
    const Outcome run = RunProgram(Import(Fixture("march2026.ics"), 4));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("7 dagar importerade (ny datafil).\n")));
    // The new file has the full fixed record size, not just room for the imported months.
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik4.dat"))).size(),
              static_cast<qsizetype>(store::kPersonDataSize));
    // The night shift is stored with its end at 30:00 in the new file too.
    EXPECT_EQ(store::DayEntry(*Load(4), 2026, 3, 5).EndTime, Clock(30));
}

// The window opens a person's files on the month of the file written last. A file the import
// makes names its first imported month, not the month a new record begins with (September
// 2018); a person's own month on view stays in the file that already holds it.
TEST_F(ImportCommandTest, ANewFileOpensOnItsFirstImportedMonth) {
    // Each case writes a CSV schedule, imports it, and then reads the Year and Month stored at the
    // start of each file the person has.
    const struct {
        const char* name;
        int person;
        const char* rows; // after the header
        int viewYear, viewMonth;
        // Pairs of a file name and its expected Year * 100 + Month. Person 5's rows fall in months
        // 11 and 3 of the same year, and the file must state 202603, the earlier month.
        std::vector<std::pair<const char*, int>> stated; // file, its Year * 100 + Month
    } cases[] = {
        {"a new person, days from the 3rd month on",
         5,
         "2026-11-30,07:00,15:00\n2026-03-16,07:00,15:00\n",
         2026,
         3,
         {{"pel_vik5.dat", 202603}}},
        {"a new person, days in two files",
         6,
         "2031-01-05,07:00,15:00\n2030-12-31,22:00,30:00\n",
         2030,
         12,
         {{"pel_vik6.dat", 203012}, {"pel_vik6-2031.dat", 203101}}},
        {"a person with a file keeps its month on view, a new later file names its own",
         2,
         "2026-04-01,07:00,15:00\n2031-02-03,07:00,15:00\n",
         2026,
         2,
         {{"pel_vik2.dat", 202602}, {"pel_vik2-2031.dat", 203102}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString schedule = Data(QStringLiteral("schema-%1.csv").arg(c.person));
        QFile csv(schedule);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        // The header names the date, start and end columns that the import reads.
        csv.write(QByteArray("datum,starttid,sluttid\n") + c.rows);
        csv.close();
        const Outcome run = RunProgram(Import(schedule, c.person));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        for (const auto& [file, month] : c.stated) {
            const QByteArray bytes = ReadFile(Data(QString::fromLatin1(file)));
            // Each listed file exists at the full record size.
            ASSERT_EQ(bytes.size(), static_cast<qsizetype>(store::kPersonDataSize)) << file;
            std::uint32_t yearMonth[2] = {};
            // The first eight bytes are read as two native 32-bit values, Year and then Month.
            std::memcpy(yearMonth, bytes.constData(), sizeof yearMonth);
            EXPECT_EQ(static_cast<int>(yearMonth[0] * 100 + yearMonth[1]), month) << file;
        }
        // A read-only book opens the person's files and reports the year and month it would show.
        store::PersonBook book(store::StoreUse::ReadOnly);
        book.SetDataFolder(data_.path());
        ASSERT_EQ(book.LoadPerson(c.person).status, store::LoadStatus::Loaded);
        EXPECT_EQ(book.ViewYear(), c.viewYear);
        EXPECT_EQ(book.ViewMonth(), c.viewMonth);
    }
}

// The month as --csv writes it, imported into another person, gives that person the same
// days, byte for byte.
TEST_F(ImportCommandTest, CsvExportImportsBackToTheSameDays) {
    {
        auto record = Load(2);
        // As above, a bound store is needed to save the April days added here.
        store::DataStore store(*record);
        store.SetDataFolder(data_.path());
        ASSERT_EQ(store.LoadPerson(2).status, store::LoadStatus::Loaded);
        Type(*record, QDate(2026, 4, 8), Clock(14), Clock(21, 45), Clock(0, 30));
        store::DayRecord& evening = store::DayEntry(*record, 2026, 4, 8);
        // Overtime and a note holding a comma and quotes are set after the split. They must come
        // back unchanged through the CSV.
        evening.OvertimeSingle = Clock(1, 30);
        evening.OvertimeQualified = Clock(0, 45);
        evening.Note.Assign(platform::ToAnsi(QStringLiteral("Byte, \"kväll\"")));
        // A Saturday with a one-hour break, so the weekend split is part of the round trip.
        Type(*record, QDate(2026, 4, 11), Clock(8), Clock(16), Clock(1)); // Saturday
        // A day that has a note and no times.
        store::DayEntry(*record, 2026, 4, 20).Note.Assign("ledig");
        ASSERT_TRUE(store.SavePerson().Ok());
    }
    const QString csv = data_.filePath(QStringLiteral("april.csv"));
    // Exports April 2026 of person 2 to a file in the data folder.
    const Outcome exported =
        RunProgram({QStringLiteral("--data-dir"), data_.path(), QStringLiteral("--person"),
                    QStringLiteral("2"), QStringLiteral("--year"), QStringLiteral("2026"),
                    QStringLiteral("--month"), QStringLiteral("4"), QStringLiteral("--csv"), csv});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Imports that file into person 5, who has no file yet.
    const Outcome imported = RunProgram(Import(csv, 5));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("2026-04-08 importerad")));

    const auto source = Load(2);
    const auto target = Load(5);
    for (int d = 1; d <= 30; ++d) {
        SCOPED_TRACE(d);
        // memcmp compares whole entries, gap bytes included, so every time, supplement and note
        // must match exactly.
        EXPECT_EQ(std::memcmp(&store::DayEntry(*source, 2026, 4, d),
                              &store::DayEntry(*target, 2026, 4, d), sizeof(store::DayRecord)),
                  0);
    }
}

// Days after 2030 go into the person's later files, one per span of 13 years, each a whole
// record of the same layout; the first file changes only on the day of its own years.
TEST_F(ImportCommandTest, DaysAfter2030GoIntoTheFilesOfTheirYears) {
    // Each row sits on one side of a file boundary: the first file covers 2018 to 2030, and the
    // later ones start at 2031 and 2044.
    QFile csv(Data(QStringLiteral("eras.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("datum,starttid,sluttid\n"
              "2030-12-31,22:00,30:00\n" // a night shift into 2031 belongs to 2030
              "2031-01-05,07:00,15:00\n"
              "2043-12-31,14:00,22:00\n"
              "2044-02-29,06:00,14:00\n");
    csv.close();
    const Outcome run = RunProgram(Import(Data(QStringLiteral("eras.csv"))));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two new files are made, so the count line says files in the plural.
    EXPECT_TRUE(run.out.contains(QStringLiteral("4 dagar importerade (nya datafiler)")))
        << run.out.toStdString();

    const QByteArray first = ReadFile(Data(QStringLiteral("pel_vik2.dat")));
    const QByteArray second = ReadFile(Data(QStringLiteral("pel_vik2-2031.dat")));
    const QByteArray third = ReadFile(Data(QStringLiteral("pel_vik2-2044.dat")));
    for (const QByteArray* file : {&first, &second, &third})
        ASSERT_EQ(file->size(), static_cast<qsizetype>(store::kPersonDataSize));
    // Only the 104 bytes of 31 December 2030 differ in the first file.
    const std::size_t day = OffsetOf(QDate(2030, 12, 31));
    EXPECT_EQ(first.left(static_cast<qsizetype>(day)), before_.left(static_cast<qsizetype>(day)));
    EXPECT_EQ(first.mid(static_cast<qsizetype>(day + 104)),
              before_.mid(static_cast<qsizetype>(day + 104)));
    std::uint32_t times[2] = {};
    // The first two 32-bit values of an entry are its start and end times.
    std::memcpy(times, first.constData() + day, sizeof times);
    EXPECT_EQ(times[0], Clock(22));
    EXPECT_EQ(times[1], Clock(30));

    // A later file addresses its days as the first does, from its own first year, and holds
    // the person's rates and name.
    const auto at = [](const QByteArray& file, const QDate& date, int firstYear) {
        // Uses the same layout as OffsetOf, counted from the file's first year. In the second
        // file, day 31 of month 12 of its 13th year lies at 324 + 12·38688 + 11·3224 + 30·104 =
        // 503164.
        const std::size_t offset = 324 +
                                   static_cast<std::size_t>(date.year() - firstYear) * 38'688 +
                                   static_cast<std::size_t>(date.month() - 1) * 3'224 +
                                   static_cast<std::size_t>(date.day() - 1) * 104;
        std::uint32_t start = 0;
        std::memcpy(&start, file.constData() + offset, sizeof start);
        return start;
    };
    EXPECT_EQ(at(second, QDate(2031, 1, 5), 2031), Clock(7));
    EXPECT_EQ(at(second, QDate(2043, 12, 31), 2031), Clock(14));
    EXPECT_EQ(at(third, QDate(2044, 2, 29), 2044), Clock(6));
    // Ten bytes at offset 8 hold the hourly wage; the later file carries the same bytes.
    EXPECT_EQ(second.mid(8, 10), before_.mid(8, 10)) << "the hourly wage";
    // Eighty bytes from offset 82 hold the name, which the third file also carries.
    EXPECT_EQ(third.mid(82, 80), before_.mid(82, 80)) << "the name";
    // Exactly three data files exist for person 2.
    EXPECT_EQ(QDir(data_.path()).entryList({QStringLiteral("pel_vik*.dat")}, QDir::Files).size(),
              3);

    // The command line reads them back by year.
    const Outcome summary =
        RunProgram({QStringLiteral("--data-dir"), data_.path(), QStringLiteral("--person"),
                    QStringLiteral("2"), QStringLiteral("--year"), QStringLiteral("2031"),
                    QStringLiteral("--month"), QStringLiteral("1"), QStringLiteral("--summary")});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    // January 2031 holds one 8-hour day, read from the second file.
    EXPECT_TRUE(summary.out.startsWith(QStringLiteral("timmar\t8.00\n")))
        << summary.out.toStdString();
    const QStringList person = {QStringLiteral("--data-dir"), data_.path(),
                                QStringLiteral("--person"), QStringLiteral("2")};
    const Outcome year =
        RunProgram(person + QStringList{QStringLiteral("--year"), QStringLiteral("2044"),
                                        QStringLiteral("--summary")});
    ASSERT_EQ(year.exitCode, 0) << year.err.toStdString();
    // A year summary has a header, twelve month rows and a total row, 14 lines in all.
    const QStringList rows = year.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 14) << year.out.toStdString();
    // Month 2 of 2044 holds the 8-hour leap-day shift.
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2\t8.00\t"))) << rows[2].toStdString();
    EXPECT_TRUE(rows[13].startsWith(QStringLiteral("summa\t8.00\t"))) << rows[13].toStdString();
    const QString pdf = Data(QStringLiteral("2031.pdf"));
    const Outcome printed =
        RunProgram(person + QStringList{QStringLiteral("--year"), QStringLiteral("2031"),
                                        QStringLiteral("--month"), QStringLiteral("1"),
                                        QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // The report for a month kept in a later file is written, and it is recognised by the PDF file
    // signature.
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF-")) << "the time report of January 2031";
}

// A damaged file of later years stops the figures of its own years only.
TEST_F(ImportCommandTest, ADamagedLaterFileStopsOnlyItsOwnYears) {
    QFile csv(Data(QStringLiteral("later.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // A single day in 2044, which creates only the third file.
    csv.write("datum,starttid,sluttid\n2044-02-29,06:00,14:00\n");
    csv.close();
    const Outcome imported = RunProgram(Import(Data(QStringLiteral("later.csv"))));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.endsWith(QStringLiteral("1 dag importerad (ny datafil).\n")))
        << imported.out.toStdString();
    QFile later(Data(QStringLiteral("pel_vik2-2044.dat")));
    // Truncating the later file to 100 bytes damages it.
    ASSERT_TRUE(later.resize(100));

    const auto summary = [&](const QString& year) {
        return RunProgram({QStringLiteral("--data-dir"), data_.path(), QStringLiteral("--person"),
                           QStringLiteral("2"), QStringLiteral("--year"), year,
                           QStringLiteral("--month"), QStringLiteral("2"),
                           QStringLiteral("--summary")});
    };
    const Outcome first = summary(QStringLiteral("2026"));
    // A year kept in the first file still gives its summary.
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const Outcome damaged = summary(QStringLiteral("2044"));
    // A year kept in the damaged file is refused with exit 2, and the error names that file.
    EXPECT_EQ(damaged.exitCode, 2);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("pel_vik2-2044.dat")))
        << damaged.err.toStdString();
    EXPECT_TRUE(damaged.out.isEmpty());
    // The first file stays exactly as SetUp saved it.
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik2.dat"))), before_);
}

// A schedule's "22:00,06:00" is a night shift: stored to the next morning, and the line of
// that day says so.
TEST_F(ImportCommandTest, AnEndBeforeTheStartImportsAsTheNextMorningAndIsSaid) {
    const QString csv = data_.filePath(QStringLiteral("natt.csv"));
    {
        // The inner scope closes the QFile, so the CSV is complete on disk before the program
        // reads it.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("datum,starttid,sluttid\n2026-03-05,22:00,06:00\n");
    }
    // Person 6 has no file, so the run creates one.
    const Outcome run = RunProgram(Import(csv, 6));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2026-03-05 importerad")));
    // The run reports that the end was moved to the next morning, with 06:00 becoming 30:00.
    EXPECT_TRUE(run.out.contains(QStringLiteral("sluttiden 06:00 ligger före starttiden 22:00: "
                                                "passet slutar nästa morgon, 30:00")))
        << run.out.toStdString();
    const auto record = Load(6);
    const store::DayRecord& day = store::DayEntry(*record, 2026, 3, 5);
    EXPECT_EQ(day.StartTime, Clock(22));
    EXPECT_EQ(day.EndTime, Clock(30));
    // The full 8 hours from 22:00 to 06:00 count as night supplement.
    EXPECT_EQ(day.ObNight, Clock(8)) << "paid as the night it is";
}

// Calendar and CSV files in the forms real programs write them (tests/schedule/exporters),
// each imported by the real program into a person without a file and read back with
// `--csv -`: every day it must store (start, end, working hours), and what it must say. The
// broken ones import nothing and leave no file.
TEST(ImportExporters, EachFileStoresItsDaysAndSaysWhatItPassedOver) {
    // Each case gives the fixture, the exit code, text the run must print, and every day it must
    // store.
    struct Case {
        const char* file;
        int exitCode;
        const char* said; // part of what the program prints (stdout, or stderr on refusal)
        std::vector<const char*> days; // "date,start,end,hours" of every day with a shift
    };
    const Case cases[] = {
        {"google.ics",
         0,
         "4 dagar importerade (ny datafil); 6 rader som importen inte använder hoppades över.",
         {"2026-03-03,15:00,23:00,08.00", "2026-03-10,15:00,23:00,08.00",
          "2026-03-25,14:00,22:00,08.00", "2026-03-31,15:00,23:00,08.00"}},
        {"outlook.ics",
         0,
         "1 rad som importen inte använder hoppades över.",
         {"2026-04-01,14:00,22:00,08.00", "2026-04-02,07:00,15:00,08.00",
          "2026-04-07,08:00,12:00,04.00"}},
        {"thunderbird.ics",
         0,
         "2 rader som importen inte använder hoppades över.",
         {"2026-05-04,07:00,15:30,08.50", "2026-05-05,07:00,15:00,08.00",
          "2026-05-06,22:00,30:00,08.00"}},
        {"apple.ics", 0, "Sparade", {"2026-06-01,22:00,30:00,08.00"}},
        {"confluence.ics",
         0,
         "9 rader som importen inte använder hoppades över.",
         {"2026-09-07,07:00,16:00,09.00"}},
        {"staffplan.ics",
         0,
         "klockan ställdes tillbaka under passet: 09.00 timmar arbetade",
         {"2026-03-27,22:00,30:00,08.00", "2026-03-28,22:00,29:00,07.00",
          "2026-03-29,22:00,30:00,08.00", "2026-04-13,07:00,07:30,00.50",
          "2026-04-15,07:00,15:00,08.00", "2026-04-16,07:00,09:00,02.00",
          "2026-05-04,06:00,14:00,08.00", "2026-05-11,07:00,15:30,08.50",
          "2026-05-18,07:00,15:30,08.50", "2026-05-25,07:00,15:30,08.50",
          "2026-10-24,22:00,31:00,09.00", "2026-10-31,22:00,30:00,08.00",
          "2026-11-07,22:00,30:00,08.00", "2027-03-26,22:00,30:00,08.00",
          "2027-03-27,22:00,29:00,07.00", "2027-10-29,22:00,30:00,08.00",
          "2027-10-30,22:00,31:00,09.00"}},
        {"staffplan.csv",
         0,
         "sluttiden 00:00 är midnatt: passet slutar 24:00",
         {"2026-03-06,16:00,24:00,08.00", "2026-03-09,22:00,30:00,08.00",
          "2026-03-28,22:00,29:00,07.00", "2026-10-24,22:00,31:00,09.00"}},
        {"edges.ics",
         0,
         "61 dagar utanför åren 2018–2099",
         {"2018-01-01,07:00,15:00,08.00", "2018-01-02,07:00,15:00,08.00",
          "2026-07-01,07:00,15:00,08.00", "2027-07-01,07:00,15:00,08.00"}},
        {"leave-only.ics", 0, "Ingen dag att importera; ingen datafil skapades", {}},
        {"broken-alarm.ics", 2, "rad 21: END:VALARM passar inte till BEGIN:VEVENT på rad 11", {}},
        {"broken-endfirst.ics", 2, "rad 4: END:VEVENT passar inte till BEGIN:VCALENDAR", {}},
        {"broken-unclosed.ics", 2, "passar inte till BEGIN:VEVENT på rad 11", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh folder for each case, so person 0 always starts without a file.
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        const Outcome run = RunProgram(
            {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--person"),
             QStringLiteral("0"), QStringLiteral("--import"),
             QStringLiteral(SCHEDULE_FIXTURES "/exporters/") + QString::fromUtf8(c.file)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        // A successful run prints to stdout, and a refusal prints to stderr.
        const QString said = c.exitCode == 0 ? run.out : run.err;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        if (c.days.empty()) {
            // No data file; the person's lock file may be there, empty.
            EXPECT_TRUE(QDir(data.path()).entryList({"*.dat"}, QDir::Files).isEmpty());
            continue;
        }
        // The CSV export works one year at a time, so each year holding an expected day is
        // collected. std::set keeps the years ascending, which matches the expected order.
        std::set<int> years;
        for (const char* day : c.days)
            years.insert(QByteArray(day).left(4).toInt());
        QStringList stored;
        for (const int year : years) {
            // --csv - writes the year's CSV to stdout.
            const Outcome csv =
                RunProgram({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--person"),
                            QStringLiteral("0"), QStringLiteral("--year"), QString::number(year),
                            QStringLiteral("--csv"), QStringLiteral("-")});
            ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
            for (const QString& line : csv.out.split(QLatin1Char('\n'))) {
                // A plain comma split is enough for these rows. Fields 0, 2, 3 and 5 are the date,
                // start, end and hours worked.
                const QStringList f = line.split(QLatin1Char(','));
                // Keeps only rows with a shift. It drops the header, lines with six fields or
                // fewer, and days whose start and end are both 00:00.
                if (f.size() > 5 && f[0] != QStringLiteral("datum") &&
                    (f[2] != QStringLiteral("00:00") || f[3] != QStringLiteral("00:00")))
                    stored << QStringList{f[0], f[2], f[3], f[5]}.join(QLatin1Char(','));
            }
        }
        QStringList expected;
        for (const char* day : c.days)
            expected << QString::fromUtf8(day);
        // The stored days must be exactly the expected ones, in the same order, with nothing
        // extra.
        EXPECT_EQ(stored, expected);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The Qt core application lives for the whole test run, before any test makes Qt calls.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
