// The command line, run as the real program against data files the program's own store
// wrote: the summary, CSV and PDF of a month, every refusal's exit code and message, and a
// data folder left exactly as it was.

#include "personfiles.h"
#include "platform/appinfo.h"
#include "runprogram.h"
#include "store/datafile.h"
#include "store/extended80.h"
#include "store/persondata.h"
#include "support/specialfiles.h"
#include "support/swedishcatalogue.h"
#include "support/testrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

using testrecord::Clock;

QProcessEnvironment Environment() {
    return QProcessEnvironment::systemEnvironment();
}

// The window over an empty data folder, offscreen, leaving after its first frame.
QProcessEnvironment FirstFrameEnvironment(const QString& dataHome) {
    // Each window run in the toolkit tests gets an empty temporary data home, the offscreen
    // platform so that no display is needed, and the program's own switch that ends the window
    // once its first frame is drawn.
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SKIFTORA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    return environment;
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one. Snapshot only hashes regular files, so pipes never reach this.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every shift of the sample lands in the same year; only the month and the day vary between calls.
store::DayRecord& Day(store::PersonRecord& record, int month, int day) {
    return store::DayEntry(record, 2026, month, day);
}

// The three stored times are set together because the working time on a row is derived from them,
// start to end minus the break.
void SetShift(store::DayRecord& day, std::uint32_t start, std::uint32_t end,
              std::uint32_t breakTime) {
    day.StartTime = start;
    day.EndTime = end;
    day.BreakTime = breakTime;
}

// Person 3's April 2026, saved by the store as the window saves: 26 hours in four shifts,
// three of them 7 h 20 min (07.33 each on the report, so only an exact sum gives 26.00), some of
// every supplement, and a shift in May that April must not count. The month on view in the
// file is January 2025, which the command line must not take for the month asked.
void SaveSampleMonth(store::PersonRecord& record) {
    // The view saved in the file points at a different year and month. A summary, CSV or PDF that
    // used the saved view instead of --year and --month would show none of the shifts below.
    record.Year = 2025;
    record.Month = 1;
    testrecord::SetSampleRates(record);
    record.TaxPercent = 25;
    testrecord::SetText(record.Name, QStringLiteral("Anna Berg"));

    // 08.00 to 12.00 with no break gives 4 hours, all of them counted as the major-holiday
    // supplement.
    store::DayRecord& easter = Day(record, 4, 5); // Easter Sunday
    SetShift(easter, Clock(8), Clock(12), 0);
    easter.ObMajorHoliday = Clock(4);
    // 07.00 to 14.50 less 30 minutes of break is 7 h 20 min, which is 7.3333 hours. Three of these
    // plus Easter's 4 give 26.00, while three rounded 7.33 plus 4 would give only 25.99.
    SetShift(Day(record, 4, 14), Clock(7), Clock(14, 50), Clock(0, 30));
    store::DayRecord& evening = Day(record, 4, 15);
    SetShift(evening, Clock(14), Clock(21, 50), Clock(0, 30));
    evening.ObWeekday = Clock(3, 50);
    evening.OvertimeSingle = Clock(1, 30);
    evening.OvertimeQualified = Clock(0, 45);
    // The note holds a comma and double quotes, so the CSV row must quote the field and double the
    // inner quotes.
    testrecord::SetText(evening.Note, QStringLiteral("Byte, \"kväll\""));
    store::DayRecord& night = Day(record, 4, 18); // Saturday, past midnight
    // An end of 29.50 runs past midnight into the next day. The CSV prints it as 29:50 instead of
    // wrapping it around to the next morning.
    SetShift(night, Clock(22), Clock(29, 50), Clock(0, 30));
    night.ObNight = Clock(1, 30);
    night.ObWeekend = Clock(5, 50);
    // A May shift that April's summary, CSV and PDF must all leave out; the PDF test looks for its
    // 16:00 to catch it.
    SetShift(Day(record, 5, 4), Clock(8), Clock(16), 0);
}

using testsupport::MakeSocketFile;

// Everything of a folder that a write could change: names, bytes, modes, times.
QMap<QString, QString> Snapshot(const QString& folder) {
    // Keys are file names, and each value packs the content hash, link target, size, octal
    // permissions and modification time into one string. A single QMap comparison therefore
    // notices any write, chmod, touch or new file.
    QMap<QString, QString> files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries)
        files.insert(info.fileName(),
                     // Reading a pipe would wait for a writer.
                     QString::number(info.isFile() ? qHash(ReadFile(info.filePath())) : 0) +
                         QLatin1Char(' ') + info.symLinkTarget() + QLatin1Char(' ') +
                         QString::number(info.size()) + QLatin1Char(' ') +
                         QString::number(info.permissions(), 8) + QLatin1Char(' ') +
                         QString::number(info.lastModified().toMSecsSinceEpoch()));
    return files;
}

// Each test gets fresh folders: a data folder holding every kind of person file, good, damaged or
// not a file at all, and an empty output folder. TearDown then checks that no run changed the data
// folder.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        // A temporary folder that could not be made would leave every path below pointing nowhere,
        // so the test stops at once.
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(out_.isValid());
        const QString folder = data_.path();
        // Person 3 is the only intact month. The summary, CSV and PDF tests read this person, and
        // its bytes are kept to be compared after the test.
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 3, SaveSampleMonth));
        // Person 6: a start time of 2^31 seconds on 1 April, which no text can show.
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 6, [](store::PersonRecord& record) {
            Day(record, 4, 1).StartTime = 0x8000'0000U;
        }));
        // Person 5's data file is a socket, a kind of file that only a socket call can create.
        ASSERT_TRUE(MakeSocketFile(Data(QStringLiteral("pel_vik5.dat"))));
        // Person 1: the weekday-evening supplement of Saturday 11 April set to FF FF FF FF;
        // person 2: two values of 2 April damaged, and one in the 31st position of April.
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 1, [](store::PersonRecord& record) {
            // A computed supplement holding the largest 32-bit value, reported as 4294967295
            // seconds in the obvard column.
            Day(record, 4, 11).ObWeekday = 0xFFFF'FFFFU;
        }));
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(folder, 2, [](store::PersonRecord& record) {
            // Start and break each fit in a signed 32-bit value, but the working time computed
            // from them does not. Together with the two values below, this file has three damages,
            // and the message names the first and counts the other 2.
            Day(record, 4, 2).StartTime = 0x7FFF'FFFFU; // each fits, the working time does not
            Day(record, 4, 2).BreakTime = 0x7FFF'FFFFU;
            Day(record, 4, 2).ObNight = 0x9000'0000U;
            // Index 31 of a 30-day month is a slot that no real date uses. A value there must
            // still count as damage.
            Day(record, 4, 31).OvertimeSingle = 0x8000'0000U;
        }));
        // Things no data file can be: person 7 a named pipe, 8 a link to /dev/zero, 9 a folder;
        // person 0 a file 100,000 bytes too long.
        ASSERT_EQ(::mkfifo(QFile::encodeName(Data(QStringLiteral("pel_vik7.dat"))), 0600), 0);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Data(QStringLiteral("pel_vik8.dat"))));
        ASSERT_TRUE(QDir().mkpath(Data(QStringLiteral("pel_vik9.dat"))));
        // A dangling link in the data folder whose target lies in a folder of out_ that does not
        // exist. Writing through it would create a file outside the data folder, and the refusal
        // test checks that none appears.
        ASSERT_TRUE(QFile::link(out_.filePath(QStringLiteral("saknas/r.pdf")),
                                Data(QStringLiteral("borta.pdf"))));
        {
            QFile longer(Data(QStringLiteral("pel_vik0.dat")));
            ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
            const QByteArray bytes(static_cast<qsizetype>(store::kPersonDataSize) + 100'000, 'x');
            ASSERT_EQ(longer.write(bytes), bytes.size());
        }
        // The store must write exactly kPersonDataSize bytes; any other size means WritePersonFile
        // did not produce a well-formed file.
        sampleBytes_ = ReadFile(Data(QStringLiteral("pel_vik3.dat")));
        ASSERT_EQ(sampleBytes_.size(), static_cast<qsizetype>(store::kPersonDataSize));
        // The snapshot is taken last, after every special file exists, so TearDown sees only
        // changes the program under test made.
        before_ = Snapshot(data_.path());
    }

    void TearDown() override {
        // EXPECT rather than ASSERT, so that both checks report even when the first one fails.
        EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik3.dat"))), sampleBytes_);
        EXPECT_EQ(Snapshot(data_.path()), before_) << "the data folder changed";
    }

    QString Data(const QString& name) const { return data_.filePath(name); }
    QString Out(const QString& name) const { return out_.filePath(name); }

    // The April 2026 arguments for person 3 in the sample folder, then `more`.
    QStringList April(const QStringList& more) const {
        // Every test that reads person 3 starts from these eight arguments, and each test adds its
        // own mode and options after them.
        return QStringList{QStringLiteral("--data-dir"), data_.path(),
                           QStringLiteral("--person"),   QStringLiteral("3"),
                           QStringLiteral("--year"),     QStringLiteral("2026"),
                           QStringLiteral("--month"),    QStringLiteral("4")} +
               more;
    }

    // Holds the person files and the special entries; each test's program may read it but must
    // never change it.
    QTemporaryDir data_;
    // Receives the CSV and PDF files; the refusal test checks it is still empty after each case.
    QTemporaryDir out_;
    // Person 3's bytes as written in SetUp, compared byte for byte again in TearDown.
    QByteArray sampleBytes_;
    QMap<QString, QString> before_;
};

// The eleven lines in the order they always had, then the overtime's five: April 15 holds
// 1.50 and 0.75 overtime hours, priced at the built-in rates of 0 (no rules file).
TEST_F(CommandLineTest, SummaryPrintsTheElevenFiguresWithTheWindowsLabels) {
    // The hours come first and the money second, so the four supplement labels appear twice. For
    // example, 3 h 50 min of weekday supplement is 3.8333 hours, printed as 3.83. Only the tax
    // line, the overtime lines and the gross line change between cases.
    const QString fixed = QStringLiteral("timmar\t26.00\n"
                                         "ob vardag\t3.83\n"
                                         "ob natt\t1.50\n"
                                         "ob helg\t5.83\n"
                                         "ob storhelg\t4.00\n"
                                         "månadslön\t3962.40\n"
                                         "ob vardag\t82.42\n"
                                         "ob natt\t64.80\n"
                                         "ob helg\t350.58\n"
                                         "ob storhelg\t482.80\n");
    struct Case {
        QStringList options;
        const char* lastLine; // UTF-8
        const char* gross;
    };
    // The tax is taken from the gross: 4943.00 x 0.75 = 3707.25 with the stored 25 %, and 4943.00
    // x 0.70 = 3460.10 with --tax 30. With holiday pay and --tax 0, the net equals the gross,
    // 5434.15.
    const Case cases[] = {
        {{}, "månadslön 25% skatt\t3707.25\n", "4943.00"}, // the stored tax: 4943.00 x 0.75
        {{QStringLiteral("--holiday-pay")}, "månadslön 25% skatt\t4075.62\n", "5434.15"},
        {{QStringLiteral("--tax"), QStringLiteral("30")},
         "månadslön 30% skatt\t3460.10\n",
         "4943.00"},
        {{QStringLiteral("--holiday-pay"), QStringLiteral("--tax"), QStringLiteral("0")},
         "månadslön 0% skatt\t5434.15\n",
         "5434.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const Outcome run = RunProgram(April(QStringList{QStringLiteral("--summary")} + c.options));
        EXPECT_EQ(run.exitCode, 0);
        // The hours lines show 1.50 and 0.75 from the 15th. The money lines for the same overtime
        // are 0.00 because the built-in overtime rates are zero.
        EXPECT_EQ(run.out, fixed + QString::fromUtf8(c.lastLine) +
                               QStringLiteral("öt enkel\t1.50\nöt kval\t0.75\nöt enkel\t0.00\n"
                                              "öt kval\t0.00\nbrutto\t%1\n")
                                   .arg(QString::fromLatin1(c.gross)));
        EXPECT_EQ(run.err, QString());
    }
}

TEST_F(CommandLineTest, CsvHasAHeaderAndOneRowPerDayOfTheMonth) {
    const QString path = Out(QStringLiteral("april.csv"));
    // With a file named, the summary stays off standard output; the CSV goes only to the file.
    const Outcome run = RunProgram(April({QStringLiteral("--csv"), path}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());

    // The days carry pay: the owner alone reads them, whatever the umask.
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Rows end in CR LF, the last one included. Chopping that final pair before splitting keeps an
    // empty trailing row out of the count.
    const QString csv = QString::fromUtf8(ReadFile(path));
    ASSERT_TRUE(csv.endsWith(QStringLiteral("\r\n")));
    const QStringList rows = csv.chopped(2).split(QStringLiteral("\r\n"));
    // A header plus one row for each of the month's 30 days, so rows[day] is the row for that day.
    ASSERT_EQ(rows.size(), 1 + 30);
    EXPECT_EQ(rows[0], QStringLiteral("datum,veckodag,starttid,sluttid,rast,timtid,ötenkel,"
                                      "ötkval,obvard,obvanatt,obhelg,obsthelg,övrig info"));
    const struct {
        int day;
        const char* row; // UTF-8
    } expected[] = {
        {1, "2026-04-01,Onsdag,00:00,00:00,00:00,00.00,00.00,00.00,00.00,00.00,00.00,00.00,"},
        {5, "2026-04-05,Söndag,08:00,12:00,00:00,04.00,00.00,00.00,00.00,00.00,00.00,04.00,"},
        {14, "2026-04-14,Tisdag,07:00,14:50,00:30,07.3333,00.00,00.00,00.00,00.00,00.00,00.00,"},
        {15, "2026-04-15,Onsdag,14:00,21:50,00:30,07.3333,01.50,00.75,03.8333,00.00,00.00,00.00,"
             "\"Byte, \"\"kväll\"\"\""},
        {18, "2026-04-18,Lördag,22:00,29:50,00:30,07.3333,00.00,00.00,00.00,01.50,05.8333,00.00,"},
        {30, "2026-04-30,Torsdag,00:00,00:00,00:00,00.00,00.00,00.00,00.00,00.00,00.00,00.00,"},
    };
    // Only the sample's days and the two ends of the month are checked; the untouched days in
    // between are expected to print zeros like the 1st and the 30th.
    for (const auto& e : expected)
        EXPECT_EQ(rows[e.day], QString::fromUtf8(e.row)) << "day " << e.day;
}

TEST_F(CommandLineTest, PdfIsTheMonthsReportWrittenWithoutADisplay) {
    // The display variables are removed so that the PDF must be made without opening any screen,
    // as on a server or in a cron job.
    QProcessEnvironment headless = Environment();
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        headless.remove(QString::fromLatin1(variable));
    const QString path = Out(QStringLiteral("april.pdf"));
    const Outcome run = RunProgram(April({QStringLiteral("--pdf"), path}), headless);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "the page carries the personal identity number";

    // pdftotext from poppler-utils turns the page into text so that its words can be searched. The
    // test needs that tool installed and allows it two minutes.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(120'000)) << "pdftotext (poppler-utils) did not run";
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // "07.33" is one rounded 7 h 20 min shift, while "26.00" is the exact total that only an
    // unrounded sum reaches.
    for (const char* expected : {"Tidrapport T3 för timavlönad personal", "April", "Anna Berg",
                                 "14:50", "05:50", "07.33", "Byte, \"kväll\"", "Summa", "26.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("16:00"))) << "May's shift in April's report";
}

// "-" is standard output, for pipes: the same CSV as in a file, and a whole PDF; no file
// named "-" appears.
TEST_F(CommandLineTest, DashWritesToStandardOutput) {
    // The program runs in this empty folder, so a file literally named "-" would show up here.
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const QString path = Out(QStringLiteral("april.csv"));
    // The CSV first goes to a file, so that the standard-output copy can be compared with it byte
    // for byte.
    ASSERT_EQ(RunProgram(April({QStringLiteral("--csv"), path})).exitCode, 0);
    const Outcome csv = RunProgram(April({QStringLiteral("--csv"), QStringLiteral("-")}),
                                   Environment(), current.path());
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.out, QString::fromUtf8(ReadFile(path)));
    EXPECT_EQ(csv.err, QString());

    const Outcome pdf = RunProgram(April({QStringLiteral("--pdf"), QStringLiteral("-")}),
                                   Environment(), current.path());
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    // A PDF written to a pipe must start with its header and end with its %%EOF marker; otherwise
    // a reader downstream would get a cut-off file.
    EXPECT_TRUE(pdf.out.startsWith(QStringLiteral("%PDF-"))) << pdf.out.left(20).toStdString();
    EXPECT_TRUE(pdf.out.trimmed().endsWith(QStringLiteral("%%EOF")));
    EXPECT_EQ(pdf.err, QString());
    EXPECT_TRUE(QDir(current.path()).isEmpty()) << "a file was written beside the program";
}

TEST_F(CommandLineTest, BadArgumentsExitWithCodeTwoAndOneSentenceAndWriteNothing) {
    // "{data}" and "{out}" stand for the two folders; a message ending in "*" is a prefix
    // before the system's own reason.
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message; // UTF-8
    };
    // Short names for the options that many cases share, so that each case reads as one line of
    // arguments.
    const QString csv = QStringLiteral("--csv");
    const QString pdf = QStringLiteral("--pdf");
    const QString summary = QStringLiteral("--summary");
    const QString month = QStringLiteral("--month");
    const QStringList april = {QStringLiteral("--year"), QStringLiteral("2026"), month,
                               QStringLiteral("4")};
    const QStringList toCsv = {csv, QStringLiteral("{out}/m.csv")};
    // Person `n` of the sample folder.
    const auto person = [](const char* n) {
        return QStringList{QStringLiteral("--data-dir"), QStringLiteral("{data}"),
                           QStringLiteral("--person"), QString::fromLatin1(n)};
    };
    // Person 3 with a given year and month, written to CSV, for the cases where only the date is
    // out of range.
    const auto date = [&](const char* year, const char* m) {
        return person("3") +
               QStringList{QStringLiteral("--year"), QString::fromLatin1(year), month,
                           QString::fromLatin1(m)} +
               toCsv;
    };
    const QStringList p3 = person("3") + april;
    // One damaged day must give the same message whichever mode reads it: summary, CSV or PDF.
    const char* const damaged =
        "Datafilen {data}/pel_vik6.dat är skadad den 2026-04-01 i kolumnen starttid: det sparade "
        "värdet 2147483648 sekunder är orimligt; visa april 2026 i fönstret, välj ”rensa dagen” "
        "och spara, så räknas månaden igen.";
    // Each refusal is one sentence on standard error and exit code 2. The order of cases does not
    // matter, because the data folder is never changed by any of them.
    const Case cases[] = {
        {"person above 9", person("10") + april + toCsv,
         "Personen måste vara ett heltal från 0 till 9 (inte \"10\")."},
        {"person below 0", person("-1") + april + toCsv,
         "Personen måste vara ett heltal från 0 till 9 (inte \"-1\")."},
        {"person not a number", person("tre") + april + toCsv,
         "Personen måste vara ett heltal från 0 till 9 (inte \"tre\")."},
        {"year before 2018", date("2017", "4"),
         "Året måste vara ett heltal från 2018 till 2099 (inte \"2017\")."},
        {"year after 2099", date("2100", "4"),
         "Året måste vara ett heltal från 2018 till 2099 (inte \"2100\")."},
        {"month 0", date("2026", "0"),
         "Månaden måste vara ett heltal från 1 till 12 (inte \"0\")."},
        {"month 13", date("2026", "13"),
         "Månaden måste vara ett heltal från 1 till 12 (inte \"13\")."},
        {"tax above 99", p3 + QStringList{summary, QStringLiteral("--tax"), QStringLiteral("100")},
         "Skatten måste vara ett heltal från 0 till 99 (inte \"100\")."},
        {"unknown option", p3 + toCsv + QStringList{QStringLiteral("--frobnicate")},
         "Okänt argument: --frobnicate; se skiftora --help."},
        {"stray argument", p3 + toCsv + QStringList{QStringLiteral("april")},
         "Okänt argument: april; se skiftora --help."},
        {"--version with a stray word",
         {QStringLiteral("--version"), QStringLiteral("extra")},
         "Okänt argument: extra; se skiftora --help."},
        {"-h with an unknown option",
         {QStringLiteral("-h"), QStringLiteral("--bogus")},
         "Okänt argument: --bogus; se skiftora --help."},
        {"a flag given a value",
         {QStringLiteral("--help=3")},
         "--help tar inget värde; se skiftora --help."},
        {"empty data folder", p3 + QStringList{summary, QStringLiteral("--data-dir"), QString()},
         "Ange en mapp efter --data-dir."},
        {"no mode", p3, "Ange ett av --summary, --check, --pdf FIL och --csv FIL."},
        {"two modes", p3 + toCsv + QStringList{summary},
         "Ange bara ett av --summary, --check, --pdf FIL och --csv FIL."},
        {"no year", person("3") + toCsv,
         "Ange --person N och --year ÅR (och --month M för en månad)."},
        {"value missing",
         person("3") + toCsv + QStringList{QStringLiteral("--year"), QStringLiteral("2026"), month},
         "Värdet saknas efter --month; se skiftora --help."},
        {"tax without summary",
         p3 + toCsv + QStringList{QStringLiteral("--tax"), QStringLiteral("30")},
         "--holiday-pay och --tax hör bara till --summary, --check och till årets --pdf."},
        {"output onto a data file", p3 + QStringList{csv, QStringLiteral("{data}/pel_vik3.dat")},
         "Skriver inte till {data}/pel_vik3.dat: det är namnet på en datafil."},
        {"no such data folder",
         QStringList{QStringLiteral("--data-dir"), QStringLiteral("{out}/saknas"),
                     QStringLiteral("--person"), QStringLiteral("3")} +
             april + toCsv,
         "Datamappen {out}/saknas finns inte."},
        {"data folder that is a file",
         QStringList{QStringLiteral("--data-dir"), QStringLiteral("{data}/pel_vik3.dat"),
                     QStringLiteral("--person"), QStringLiteral("3")} +
             april + toCsv,
         "Datamappen {data}/pel_vik3.dat är en fil, inte en mapp."},
        {"person without a file", person("4") + april + toCsv,
         "Person 4 har ingen datafil: {data}/pel_vik4.dat finns inte."},
        {"socket in the file's place", person("5") + april + toCsv,
         "Datafilen {data}/pel_vik5.dat kunde inte läsas: det är en socket, inte en vanlig fil."},
        {"named pipe in the file's place", person("7") + april + QStringList{summary},
         "Datafilen {data}/pel_vik7.dat kunde inte läsas: det är en namngiven pipe (FIFO), inte "
         "en vanlig fil."},
        {"link to /dev/zero in the file's place", person("8") + april + QStringList{summary},
         "Datafilen {data}/pel_vik8.dat kunde inte läsas: det är en enhetsfil, inte en vanlig "
         "fil."},
        {"folder in the file's place", person("9") + april + QStringList{summary},
         "Datafilen {data}/pel_vik9.dat kunde inte läsas: det är en mapp, inte en fil."},
        {"file 100,000 bytes too long", person("0") + april + QStringList{summary},
         "Datafilen {data}/pel_vik0.dat är 603\u00a0272 byte, men en datafil ska vara 503\u00a0272 "
         "byte; "
         "öppna personen i fönstret och spara för att rätta filen."},
        {"computed column damaged", person("1") + april + QStringList{summary},
         "Datafilen {data}/pel_vik1.dat är skadad den 2026-04-11 i kolumnen obvard: det sparade "
         "värdet 4294967295 sekunder är orimligt; visa april 2026 i fönstret, välj ”rensa dagen” "
         "och spara, så räknas månaden igen."},
        {"several values damaged", person("2") + april + toCsv,
         "Datafilen {data}/pel_vik2.dat är skadad den 2026-04-02 i kolumnen timtid: arbetstiden "
         "går inte att räkna ut (och 2 skadade värden till); visa april 2026 i fönstret, välj "
         "”rensa” och spara, så räknas månaden igen."},
        {"damaged day, summary", person("6") + april + QStringList{summary}, damaged},
        {"damaged day, csv", person("6") + april + toCsv, damaged},
        {"damaged day, pdf", person("6") + april + QStringList{pdf, QStringLiteral("{out}/r.pdf")},
         damaged},
        {"csv onto a device", p3 + QStringList{csv, QStringLiteral("/dev/null")},
         "Kunde inte spara /dev/null: det är en enhetsfil, inte en vanlig fil."},
        {"pdf onto a link to nowhere", p3 + QStringList{pdf, QStringLiteral("{data}/borta.pdf")},
         "Kunde inte spara {data}/borta.pdf: det är en länk till en fil som inte finns."},
        {"csv into a missing folder", p3 + QStringList{csv, QStringLiteral("{out}/saknas/m.csv")},
         "Kunde inte spara {out}/saknas/m.csv: filen eller mappen finns inte."},
        {"pdf into a missing folder", p3 + QStringList{pdf, QStringLiteral("{out}/saknas/r.pdf")},
         "Kunde inte spara {out}/saknas/r.pdf: filen eller mappen finns inte."},
    };

    // The placeholders are filled in on both the arguments and the expected message, so each
    // message names the real temporary paths.
    const auto expand = [this](QString text) {
        return text.replace(QStringLiteral("{data}"), data_.path())
            .replace(QStringLiteral("{out}"), out_.path());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments;
        for (const QString& argument : c.arguments)
            arguments << expand(argument);
        const Outcome run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        QString message = expand(QString::fromUtf8(c.message));
        // Such a message is only checked for its start and for being one line ending in a full
        // stop, since the system's reason after it varies.
        if (message.endsWith(QLatin1Char('*'))) {
            message.chop(1);
            EXPECT_TRUE(run.err.startsWith(message)) << run.err.toStdString();
            EXPECT_TRUE(run.err.endsWith(QStringLiteral(".\n")) &&
                        run.err.count(QLatin1Char('\n')) == 1)
                << run.err.toStdString();
        } else {
            EXPECT_EQ(run.err, message + QLatin1Char('\n'));
        }
        // Nothing may be left in the output folder after a refusal, not even an empty or
        // half-written file.
        EXPECT_EQ(
            QDir(out_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
}

// Files in whatever folder the program was started from are no person's data.
TEST_F(CommandLineTest, WithoutADataLocationRefusesInsteadOfReadingTheCurrentFolder) {
    // A valid person 3 sits in the folder the program starts in. If the program fell back to its
    // current folder, the run would succeed instead of being refused.
    ASSERT_TRUE(
        QFile::copy(Data(QStringLiteral("pel_vik3.dat")), Out(QStringLiteral("pel_vik3.dat"))));
    const struct {
        const char* name;
        const char* home;
        const char* dataHome;
    } cases[] = {{"neither HOME nor XDG_DATA_HOME", nullptr, nullptr},
                 {"a relative XDG_DATA_HOME", nullptr, "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        // With HOME removed, this is the only variable that could give the program a data
        // location.
        if (c.dataHome != nullptr)
            environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromLatin1(c.dataHome));
        const Outcome run =
            RunProgram({QStringLiteral("--person"), QStringLiteral("3"), QStringLiteral("--year"),
                        QStringLiteral("2026"), QStringLiteral("--month"), QStringLiteral("4"),
                        QStringLiteral("--summary")},
                       environment, out_.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Det finns ingen datamapp")))
            << run.err.toStdString();
    }
}

// Without --data-dir the program reads the data folder the window uses, and only that one,
// but creates and removes nothing.
TEST_F(CommandLineTest, ReadsTheDataFolderWithoutCreatingOrCleaningIt) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    const QStringList arguments = {QStringLiteral("--person"), QStringLiteral("3"),
                                   QStringLiteral("--year"),   QStringLiteral("2026"),
                                   QStringLiteral("--month"),  QStringLiteral("4"),
                                   QStringLiteral("--summary")};
    // The window's data folder sits under XDG_DATA_HOME. The program reads persons only from here
    // and from no other folder.
    const QString folder = home.filePath(QStringLiteral("skiftora64"));

    // The folder does not exist yet; the run names the missing file and must not create the folder
    // just to look into it.
    const Outcome none = RunProgram(arguments, environment);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(
        none.err,
        QStringLiteral("Person 3 har ingen datafil: %1/pel_vik3.dat finns inte.\n").arg(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A file beside the data folder, in the shared folder around it, is not the person's.
    const QString beside = home.filePath(QStringLiteral("pel_vik3.dat"));
    // The same file, placed one level up in the shared data home, must give the same refusal as no
    // file at all.
    ASSERT_TRUE(QFile::copy(Data(QStringLiteral("pel_vik3.dat")), beside));
    EXPECT_EQ(RunProgram(arguments, environment).err, none.err);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // In the data folder, beside a killed save's leftover, which the window would clear away.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/pel_vik3.dat");
    // The suffix copies the name of a temporary file left over from a save that was killed.
    // Reading may not delete it; only the window clears such files away.
    const QString leftover = file + QStringLiteral(".Ab12Cd");
    ASSERT_TRUE(QFile::copy(Data(QStringLiteral("pel_vik3.dat")), file));
    ASSERT_TRUE(QFile::copy(file, leftover));
    const Outcome run = RunProgram(arguments, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("timmar\t26.00\n")));
    EXPECT_TRUE(QFileInfo::exists(leftover));
}

TEST_F(CommandLineTest, VersionAndHelpGoToStandardOutput) {
    // One line giving the title, the version and the date in parentheses, built from the same
    // constants the program uses.
    const QString version =
        QStringLiteral("%1 %2 (%3)\n")
            .arg(QString::fromUtf8(platform::kProgramTitle), QString::fromUtf8(platform::kVersion),
                 QString::fromUtf8(platform::kVersionDate));
    for (const char* option : {"--version", "-v"}) {
        const Outcome run = RunProgram({QString::fromLatin1(option)});
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.out, version) << option;
    }
    // Help goes to standard output with exit 0, like --version, so that it can be paged or
    // searched.
    const Outcome help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--person", "--year", "--month", "--summary", "--holiday-pay",
                               "--tax", "--pdf", "--csv", "--data-dir", "--version"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
    EXPECT_TRUE(help.out.contains(QStringLiteral("Qt:s egna flaggor"))) << "where -style goes";
    // Only the headings come from Qt's catalogue; the option names above are checked whether or
    // not Swedish is installed.
    if (!testsupport::SwedishCatalogueInstalled())
        GTEST_SKIP() << "Qt's Swedish catalogue (qt6-translations-l10n) is not installed: "
                        "the help's headings stay English";
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Användning: "))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("\nFlaggor:\n"))) << help.out.toStdString();
}

TEST_F(CommandLineTest, WindowLeavesAfterItsFirstFrameWhenAsked) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // An empty data home; the toolkit test checks afterwards whether the window made its folder
    // there.
    const QProcessEnvironment environment = FirstFrameEnvironment(home.path());
    // No arguments means the window. Exit 0 shows it started offscreen and left after its first
    // frame without hanging.
    const Outcome run = RunProgram({}, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// The toolkit's own options are the window's: they start it (and it leaves after its first
// frame here), while an argument nobody knows is refused before any window opens.
TEST_F(CommandLineTest, ToolkitOptionsGoToTheWindow) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = FirstFrameEnvironment(home.path());
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* error; // start of standard error, UTF-8
    } cases[] = {
        {"style", {QStringLiteral("-style"), QStringLiteral("Fusion")}, 0, ""},
        {"style with =", {QStringLiteral("-style=Fusion")}, 0, ""},
        {"platform", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, 0, ""},
        {"reverse", {QStringLiteral("-reverse")}, 0, ""},
        {"window title", {QStringLiteral("-qwindowtitle"), QStringLiteral("Tid")}, 0, ""},
        {"unknown", {QStringLiteral("--frobnicate")}, 2, "Okänt argument: --frobnicate;"},
        {"a single word is a schedule file the window opens", {QStringLiteral("april")}, 0, ""},
        {"a stray word after a toolkit option",
         {QStringLiteral("-reverse"), QStringLiteral("april")},
         2,
         "Okänt argument: april;"},
        {"toolkit option without its value",
         {QStringLiteral("-style")},
         2,
         "Okänt argument: -style;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case either opens the window, which leaves after its first frame, or is refused
        // with exit 2. In both cases standard output stays empty.
        const Outcome run = RunProgram(c.arguments, environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << run.err.toStdString();
        }
    }
    // Some case has opened the window, which leaves its data folder behind in the temporary home.
    EXPECT_TRUE(QDir(home.path()).exists(QStringLiteral("skiftora64"))) << "no window ran";
    // One of the program's own options, even written the toolkit's way, is the command line's.
    const Outcome own =
        RunProgram({QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-version")},
                   environment);
    EXPECT_EQ(own.exitCode, 2);
    EXPECT_EQ(own.err, QStringLiteral("Okänt argument: -style; se skiftora --help.\n"))
        << own.err.toStdString();
}

// Without any display, or with an X display that is named but does not answer, every refusal
// is still one sentence and exit code 2: the arguments and the display are judged before the
// toolkit would open it (and abort, exit code 134, without one).
TEST_F(CommandLineTest, RefusalsNeedNoDisplay) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    // All three variables are removed so that nothing gives the toolkit a screen. A window started
    // now would abort, which is exit code 134, not 2.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    const struct {
        const char* name;
        QStringList arguments;
        const char* error;             // the whole of standard error, UTF-8
        // Defaults to no display, so most cases give only three values.
        const char* display = nullptr; // DISPLAY, when one is named
    } cases[] = {
        {"a typo of --summary",
         {QStringLiteral("--sumary")},
         "Okänt argument: --sumary; se skiftora --help.\n"},
        {"a stray word after a toolkit option",
         {QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("april")},
         "Okänt argument: april; se skiftora --help.\n"},
        {"a command line refusal",
         {QStringLiteral("--year"), QStringLiteral("2026")},
         "Ange ett av --summary, --check, --pdf FIL och --csv FIL.\n"},
        {"the window without a display",
         {},
         "Fönstret behöver en skärm, men varken DISPLAY eller WAYLAND_DISPLAY är satt; starta "
         "skiftora från skrivbordet, eller använd kommandoraden (skiftora --help), som inte "
         "behöver någon skärm.\n"},
        {"a schedule file to open, without a display",
         {QStringLiteral("schema.ics")},
         "Fönstret behöver en skärm, men varken DISPLAY eller WAYLAND_DISPLAY är satt; starta "
         "skiftora från skrivbordet, eller använd kommandoraden (skiftora --help), som inte "
         "behöver någon skärm.\n"},
        {"two files: only one is opened",
         {QStringLiteral("schema.ics"), QStringLiteral("mars.ics")},
         "Okänt argument: schema.ics; se skiftora --help.\n"},
        // Far above the displays X servers and xvfb-run take, so nothing listens there.
        {"DISPLAY where nothing listens",
         {},
         "Fönstret kan inte öppnas: skärmen :64999 (DISPLAY) svarar inte eller släpper inte in "
         "skiftora; starta skiftora från skrivbordet, eller använd kommandoraden (skiftora "
         "--help), som inte behöver någon skärm.\n",
         ":64999"},
        {"a schedule file and DISPLAY where nothing listens",
         {QStringLiteral("a.ics")},
         "Fönstret kan inte öppnas: skärmen :64999 (DISPLAY) svarar inte eller släpper inte in "
         "skiftora; starta skiftora från skrivbordet, eller använd kommandoraden (skiftora "
         "--help), som inte behöver någon skärm.\n",
         ":64999"},
        {"-display where nothing listens",
         {QStringLiteral("-display"), QStringLiteral(":64998")},
         "Fönstret kan inte öppnas: skärmen :64998 (-display) svarar inte eller släpper inte in "
         "skiftora; starta skiftora från skrivbordet, eller använd kommandoraden (skiftora "
         "--help), som inte behöver någon skärm.\n"},
        {"DISPLAY that names no display",
         {},
         "Fönstret kan inte öppnas: skärmen :: (DISPLAY) är inget skärmnamn; starta skiftora "
         "från skrivbordet, eller använd kommandoraden (skiftora --help), som inte behöver "
         "någon skärm.\n",
         "::"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the display-less environment, so a DISPLAY set for one case does
        // not leak into the next.
        QProcessEnvironment withDisplay = environment;
        if (c.display != nullptr)
            withDisplay.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        const Outcome run = RunProgram(c.arguments, withDisplay);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, QString::fromUtf8(c.error));
    }
    // No case may have got as far as the window, since a window would have made its data folder
    // here.
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral("skiftora64"))) << "a window ran";
}

} // namespace

int main(int argc, char** argv) {
    // The Qt application object exists for the whole run of every test. It is made before gtest
    // reads its own flags from the same argc and argv.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
