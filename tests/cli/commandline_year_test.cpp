// The command line without --month, run as the real program: the year table against the
// month summaries it is made of, every day of the year as CSV, the overview page as PDF, and
// a damaged month named in the one sentence of a refusal.

#include "personfiles.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "runprogram.h"
#include "store/datafile.h"
#include "store/extended80.h"
#include "store/persondata.h"
#include "support/testrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kYear = 2026;

// A file that cannot be opened reads as an empty QByteArray, so a missing file and an empty one
// compare equal in the checks below.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testrecord::Clock;

// Fixes the year to kYear, so every shift FillYear writes with this helper lands in 2026 and only
// the month, day and times vary.
void Shift(store::PersonRecord& record, int month, int day, std::uint32_t start, std::uint32_t end,
           std::uint32_t breakTime) {
    testrecord::SetSplitShift(record, kYear, month, day, start, end, breakTime);
}

// Shifts in every month of 2026, with minutes that make the months' hours round, and one in
// 2027 that 2026 must not count; the month on view is March 2019.
void FillYear(store::PersonRecord& record) {
    // The record's own year and month are set apart from 2026, so the year run cannot be taking
    // its figures from the month the record has open.
    record.Year = 2019;
    record.Month = 3;
    testrecord::SetSampleRates(record);
    // The last check of the first test relies on this stored 27: with no --tax given, the year
    // header must still read "27% skatt".
    record.TaxPercent = 27;
    record.Name.Assign("Anna Berg");
    for (int month = 1; month <= 12; ++month) {
        const auto m = static_cast<std::uint32_t>(month);
        // Day 3 is 07:00 to 14:50 less a 30-minute break, which is 7 h 20 min in every month.
        Shift(record, month, 3, Clock(7), Clock(14, 50), Clock(0, 30));
        // Both the day (9 in January, 20 in December) and the end minute (21:41 in January, 21:52
        // in December) move with the month, so no two months have the same figures.
        Shift(record, month, 8 + month, Clock(14), Clock(21, 40 + m), Clock(0, 25));
        // An end of Clock(29, 50) lies past 24 hours, so this shift runs from 22:00 on the 22nd
        // into 05:50 the next morning.
        Shift(record, month, 22, Clock(22), Clock(29, 50), Clock(0, 30));
        // The start minute follows the month, for example 09:01 in January and 09:12 in December.
        Shift(record, month, 27, Clock(9, m), Clock(17), Clock(0, 45));
    }
    // Christmas Eve gets one more shift, 07:00 to 19:00 with a one-hour break, so December has
    // five shifts against the other months' four.
    Shift(record, 12, 24, Clock(7), Clock(19), Clock(1));
    // Only the end time of this 2027 day is set.
    store::DayEntry(record, 2027, 1, 4).EndTime = Clock(9);
}

// Each test gets two person files, 2 and 6, in data_ and an empty out_ for outputs; TearDown then
// proves that no run changed or added anything in data_.
class CommandLineYearTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(out_.isValid());
        // WritePersonFile writes pel_vik2.dat, whose name TearDown and the snapshot below expect.
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(data_.path(), 2, FillYear));
        // Person 6: the same year with a start time of 2^31 seconds on 9 July.
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(data_.path(), 6, [](store::PersonRecord& record) {
            FillYear(record);
            // 0x8000'0000 is 2147483648, the exact figure the refusal test expects in its message.
            store::DayEntry(record, kYear, 7, 9).StartTime = 0x8000'0000U;
        }));
        // Snapshots both files' bytes in the order TearDown compares them, files_[0] for person 2
        // and files_[1] for person 6.
        for (const char* name : {"pel_vik2.dat", "pel_vik6.dat"})
            files_ << ReadFile(data_.filePath(QString::fromLatin1(name)));
    }

    void TearDown() override {
        // Hidden entries are listed too, so a lock or temporary file left behind by a run fails
        // here, as does a payslip file a test did not remove.
        EXPECT_EQ(QDir(data_.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("pel_vik2.dat"), QStringLiteral("pel_vik6.dat")}));
        EXPECT_EQ(ReadFile(data_.filePath(QStringLiteral("pel_vik2.dat"))), files_[0]);
        EXPECT_EQ(ReadFile(data_.filePath(QStringLiteral("pel_vik6.dat"))), files_[1]);
    }

    // Person `person`'s 2026, then `more`.
    QStringList Year(const QStringList& more, int person = 2) const {
        // Data folder, person and year always come first; Month inserts --month in front of the
        // caller's options.
        return QStringList{QStringLiteral("--data-dir"), data_.path(),
                           QStringLiteral("--person"),   QString::number(person),
                           QStringLiteral("--year"),     QString::number(kYear)} +
               more;
    }
    // Runs the same person and year as Year, but for one month.
    QStringList Month(int month, const QStringList& more) const {
        return Year(QStringList{QStringLiteral("--month"), QString::number(month)} + more);
    }

    QTemporaryDir data_;
    QTemporaryDir out_;
    QList<QByteArray> files_;
};

TEST_F(CommandLineYearTest, SummaryRowsAreTheMonthsSummariesAndTheTotalTheirSum) {
    // Each comparison runs once with no options and once with holiday pay and a 32% tax, so the
    // sums are checked under both ways of reckoning pay.
    const QStringList optionSets[] = {
        {},
        {QStringLiteral("--holiday-pay"), QStringLiteral("--tax"), QStringLiteral("32")},
    };
    for (const QStringList& options : optionSets) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const Outcome year = RunProgram(Year(QStringList{QStringLiteral("--summary")} + options));
        ASSERT_EQ(year.exitCode, 0) << year.err.toStdString();
        EXPECT_EQ(year.err, QString());
        // Chopping the final newline before splitting leaves exactly the header, twelve month rows
        // and the total, which is 14 lines.
        ASSERT_TRUE(year.out.endsWith(QLatin1Char('\n')));
        const QStringList lines = year.out.chopped(1).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 14) << year.out.toStdString();

        // The eleven figures and the five that came with overtime.
        std::array<double, 16> sums{};
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(month);
            const Outcome single =
                RunProgram(Month(month, QStringList{QStringLiteral("--summary")} + options));
            ASSERT_EQ(single.exitCode, 0) << single.err.toStdString();
            const QStringList monthLines = single.out.chopped(1).split(QLatin1Char('\n'));
            // A single month's summary is 16 lines, each a label, a tab and a figure.
            ASSERT_EQ(monthLines.size(), 16);
            QStringList labels;
            QStringList figures;
            for (const QString& line : monthLines) {
                labels << line.section(QLatin1Char('\t'), 0, 0);
                // section(…, 1) with no end keeps everything after the first tab, so a figure that
                // itself holds tabs stays whole.
                figures << line.section(QLatin1Char('\t'), 1);
            }
            // The header is checked once: "månad", then the month summary's 16 labels in order.
            if (month == 1) {
                EXPECT_EQ(lines[0],
                          (QStringList{QStringLiteral("månad")} + labels).join(QLatin1Char('\t')));
            }
            const QStringList row = lines[month].split(QLatin1Char('\t'));
            // 17 columns are the month number followed by the 16 figures.
            ASSERT_EQ(row.size(), 17);
            EXPECT_EQ(row[0], QString::number(month));
            EXPECT_EQ(row.mid(1), figures);
            EXPECT_GT(figures[0].toDouble(), 20.0) << "hours worked in every month";
            // All 16 figures of every month are added up for the total check below.
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += figures[static_cast<qsizetype>(i)].toDouble();
        }

        // Each total is the exact year rounded once, so within half an öre per month of the
        // sum of the twelve rounded months.
        const QStringList total = lines[13].split(QLatin1Char('\t'));
        ASSERT_EQ(total.size(), 17);
        EXPECT_EQ(total[0], QStringLiteral("summa"));
        for (std::size_t i = 0; i < sums.size(); ++i) {
            SCOPED_TRACE(i);
            // Half an öre is 0.005 kronor, and twelve months of it give 12 × 0.005 = 0.06.
            EXPECT_NEAR(total[static_cast<qsizetype>(i) + 1].toDouble(), sums[i], 0.06);
        }
    }
    // No options at all, so any tax shown in the header can only come from the person's file.
    const Outcome taxed = RunProgram(Year({QStringLiteral("--summary")}));
    EXPECT_TRUE(taxed.out.section(QLatin1Char('\n'), 0, 0)
                    .contains(QStringLiteral("\tmånadslön 27% skatt\t")))
        << "the person's stored tax applies to every month";
}

TEST_F(CommandLineYearTest, CsvHoldsEveryDayOfTheYearUnderOneHeader) {
    const QString path = out_.filePath(QStringLiteral("2026.csv"));
    const Outcome run = RunProgram(Year({QStringLiteral("--csv"), path}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    const QByteArray year = ReadFile(path);
    const QList<QByteArray> rows = year.split('\n');
    // 2026 is not a leap year; the file's final newline makes split() end with one empty element,
    // giving 1 + 365 + 1 = 367 parts.
    ASSERT_EQ(rows.size(), 1 + 365 + 1) << "a header, 365 days, nothing after the last line end";
    EXPECT_TRUE(rows.last().isEmpty());
    EXPECT_TRUE(rows[1].startsWith("2026-01-01,"));
    EXPECT_TRUE(rows[365].startsWith("2026-12-31,"));

    // The year is the twelve months' CSVs one after another, each without its header.
    QByteArray months;
    for (int month = 1; month <= 12; ++month) {
        const QString monthPath = out_.filePath(QStringLiteral("m%1.csv").arg(month));
        ASSERT_EQ(RunProgram(Month(month, {QStringLiteral("--csv"), monthPath})).exitCode, 0);
        const QByteArray csv = ReadFile(monthPath);
        // January's CSV keeps its header; each later month is cut after its first newline, so the
        // joined bytes hold a single header.
        months += month == 1 ? csv : csv.mid(csv.indexOf('\n') + 1);
        // Each month must have the very same header line as the year, byte for byte.
        EXPECT_TRUE(csv.startsWith(rows[0] + '\n')) << "one header for all: " << month;
    }
    // The year file must equal the joined months exactly, including order and line endings.
    EXPECT_EQ(year, months);
}

TEST_F(CommandLineYearTest, PdfIsTheOverviewPageWithEveryMonth) {
    const QString path = out_.filePath(QStringLiteral("2026.pdf"));
    const Outcome run =
        RunProgram(Year({QStringLiteral("--pdf"), path, QStringLiteral("--holiday-pay"),
                         QStringLiteral("--tax"), QStringLiteral("31")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QString());

    // pdfinfo and pdftotext come from poppler-utils and must be installed for these tests to pass.
    const Outcome info = RunTool(QStringLiteral("pdfinfo"), {path});
    ASSERT_EQ(info.exitCode, 0) << "pdfinfo (poppler-utils) did not run";
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info.out);
    ASSERT_TRUE(size.hasMatch());
    // The first captured figure is the width and the second the height, so width greater than
    // height means landscape.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";

    // The last argument "-" makes pdftotext write the text to standard output, where RunTool
    // collects it.
    const Outcome text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) did not run";
    for (const char* expected :
         {"Årsöversikt 2026", "Anna Berg", "inkl. semesterlön 12%, 31% skatt", "netto 31% skatt",
          "Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September",
          "Oktober", "November", "December", "Summa"})
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected;
}

// The page's column "skillnad" holds what --check prints for the year; a payslip file that
// cannot be used leaves the column out and is named, and the page is written all the same.
TEST_F(CommandLineYearTest, PdfSetsEachMonthAgainstItsPayslipAsCheckDoes) {
    // The payslip file sits next to pel_vik2.dat; it is removed at the end because TearDown allows
    // only the two .dat files.
    const QString payslips = data_.filePath(QStringLiteral("pel_vik2-lonebesked.csv"));
    const QString path = out_.filePath(QStringLiteral("2026.pdf"));
    const struct {
        const char* what;
        QByteArray file;
        bool column;
    } cases[] = {
        {"March paid for an hour", "månad,rad,timmar,belopp\n2026-03,timlön,1.00,100.00\n", true},
        {"a line that is no payslip line", "månad,rad,timmar,belopp\n2026-03,bonus,1,1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The scope closes the file, so its bytes are flushed before the program reads them.
            QFile file(payslips);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.file), c.file.size());
        }
        const Outcome run = RunProgram(Year({QStringLiteral("--pdf"), path}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const Outcome text = RunTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                      QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) did not run";
        const QStringList lines = text.out.split(QLatin1Char('\n'));
        // Finds the one line that starts, after leading spaces, with the given name followed by
        // whitespace; none or several give an empty string, and then the endsWith checks fail.
        const auto row = [&](const QString& first) {
            const QStringList found =
                lines.filter(QRegularExpression(QStringLiteral("^\\s*%1\\s").arg(first)));
            return found.size() == 1 ? found[0].trimmed() : QString();
        };
        if (!c.column) {
            EXPECT_TRUE(run.err.contains(QStringLiteral("pel_vik2-lonebesked.csv, rad 2: ")))
                << run.err.toStdString();
            EXPECT_FALSE(text.out.contains(QStringLiteral("skillnad")));
            EXPECT_FALSE(row(QStringLiteral("Mars")).isEmpty()) << "the page all the same";
            continue;
        }
        EXPECT_EQ(run.err, QString());
        const Outcome check = RunProgram(Year({QStringLiteral("--check")}));
        // The test expects --check to exit 1 here, with its result still printed on standard
        // output.
        EXPECT_EQ(check.exitCode, 1) << check.err.toStdString();
        const QStringList printed = check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Thirteen non-empty lines, one per month followed by the total, each of the form month,
        // tab, text.
        ASSERT_EQ(printed.size(), 13) << check.out.toStdString();
        EXPECT_TRUE(text.out.contains(QStringLiteral("skillnad")));
        const char* const names[] = {"Januari",   "Februari", "Mars",     "April",
                                     "Maj",       "Juni",     "Juli",     "Augusti",
                                     "September", "Oktober",  "November", "December"};
        for (int month = 1; month <= 12; ++month) {
            const QString shown = row(QString::fromUtf8(names[month - 1]));
            // The page's month row must end with exactly the text --check prints after its first
            // tab.
            EXPECT_TRUE(shown.endsWith(printed[month - 1].section(QLatin1Char('\t'), 1)))
                << printed[month - 1].toStdString() << " | " << shown.toStdString();
        }
        EXPECT_TRUE(
            row(QStringLiteral("Summa")).endsWith(printed[12].section(QLatin1Char('\t'), 1)))
            << printed[12].toStdString();
        // March must not read as not entered, since the payslip file holds a line for it.
        EXPECT_NE(printed[2], QStringLiteral("2026-03\tinte inlagd"));
    }
    ASSERT_TRUE(QFile::remove(payslips));
}

TEST_F(CommandLineYearTest, ADamagedMonthIsNamedAndNothingIsWritten) {
    // The date and the column of the damage, as for a month.
    const QString message =
        QStringLiteral("Datafilen %1 är skadad den 2026-07-09 i kolumnen starttid: det sparade "
                       "värdet 2147483648 sekunder är orimligt; visa juli 2026 i fönstret, välj "
                       "”rensa dagen” och spara, så räknas månaden igen.\n")
            .arg(data_.filePath(QStringLiteral("pel_vik6.dat")));
    const QStringList modes[] = {
        {QStringLiteral("--summary")},
        {QStringLiteral("--csv"), out_.filePath(QStringLiteral("y.csv"))},
        {QStringLiteral("--pdf"), out_.filePath(QStringLiteral("y.pdf"))},
    };
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.first().toStdString());
        const Outcome run = RunProgram(Year(mode, 6));
        // Every mode gives exit 2, nothing on standard output, and the same single sentence naming
        // file, date, column and value.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, message);
    }
    // Neither y.csv nor y.pdf may exist afterwards, not even in part.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(CommandLineYearTest, PayOptionsOnlyWhereThereIsPay) {
    const Outcome csv =
        RunProgram(Year({QStringLiteral("--csv"), out_.filePath(QStringLiteral("y.csv")),
                         QStringLiteral("--holiday-pay")}));
    // Pay options with --csv are refused with exit 2 and one sentence.
    EXPECT_EQ(csv.exitCode, 2);
    EXPECT_EQ(
        csv.err,
        QStringLiteral(
            "--holiday-pay och --tax hör bara till --summary, --check och till årets --pdf.\n"));
    // A month's --pdf with --tax is refused with the same sentence, since holiday pay and tax
    // belong only to the year's PDF.
    const Outcome monthPdf =
        RunProgram(Month(4, {QStringLiteral("--pdf"), out_.filePath(QStringLiteral("m.pdf")),
                             QStringLiteral("--tax"), QStringLiteral("20")}));
    EXPECT_EQ(monthPdf.exitCode, 2);
    EXPECT_EQ(monthPdf.err, csv.err);
    // Neither refusal leaves any file in out_.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

} // namespace

int main(int argc, char** argv) {
    // The Qt application object is created before the tests start and lives until they all finish.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
