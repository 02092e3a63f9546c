// --check and --payslip run as the real program: the month's lines and the year's months as
// scripts read them, the exit codes 0/1/2 as diff gives them, and payslip rows that are put in
// whole or not at all.

#include "personfiles.h"
#include "runprogram.h"
#include "settings/payslipfile.h"
#include "store/persondata.h"
#include "support/testrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testrecord::Clock;

// Gives an empty array when the file cannot be opened, so comparing against a file that was never
// written is comparing against nothing.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening WriteOnly truncates, so each call replaces the whole file. The asserts only stop this
// helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// November 2026 of person 0: two day shifts of 8 hours (Monday 2nd, Tuesday 3rd) and a night
// 22:00-30:00 from Wednesday the 4th, at the sample rates: 24 h x 152.40 = 3657.60, night OB
// 8 h x 43.20 = 345.60, tax 30 %.
class PayslipCommandTest : public testing::Test {
protected:
    // Each test gets a fresh temporary folder, which is what lets WritePersonFile find no file for
    // person 0.
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(data_.path(), 0, [](store::PersonRecord& r) {
            testrecord::SetSampleRates(r);
            r.TaxPercent = 30;
            testrecord::SetSplitShift(r, 2026, 11, 2, Clock(7), Clock(15), 0);
            testrecord::SetSplitShift(r, 2026, 11, 3, Clock(7), Clock(15), 0);
            // Ending at Clock(30) carries the night past midnight, to 06:00 on the 5th.
            testrecord::SetSplitShift(r, 2026, 11, 4, Clock(22), Clock(30), 0);
        }));
    }
    QString Data(const QString& name) const { return data_.filePath(name); }
    QString PayslipFile() const { return Data(QStringLiteral("pel_vik0-lonebesked.csv")); }
    // Every run names the temporary folder and person 0 before the test's own arguments.
    Outcome Run(const QStringList& more) const {
        return RunProgram(QStringList{QStringLiteral("--data-dir"), data_.path(),
                                      QStringLiteral("--person"), QStringLiteral("0")} +
                          more);
    }
    // Always checks 2026. Without --month the whole year is checked, one line per month.
    Outcome Check(const QStringList& more = {}) const {
        return Run(QStringList{QStringLiteral("--year"), QStringLiteral("2026"),
                               QStringLiteral("--check")} +
                   more);
    }
    QTemporaryDir data_;
};

// The tax row is left out of the sums: 3657.60 + 345.60 = 4003.20 is both reckoned and paid, and
// tax of 1200.96 is 30 % of that.
TEST_F(PayslipCommandTest, AMonthsLinesAndTheExitCodeOfEachOutcome) {
    const QByteArray head = "månad,rad,timmar,belopp\n";
    struct Case {
        const char* name;
        QByteArray rows;
        int exitCode;
        const char* nightLine;
        // Columns are reckoned then paid, hours then amounts, and the last is reckoned minus paid.
        const char* sumLine;
    };
    const Case cases[] = {
        {"paid as reckoned",
         "2026-11,timlön,24.00,3657.60\n2026-11,ob natt,8.00,345.60\n2026-11,skatt,,1200.96\n", 0,
         "ob natt\t8.00\t8.00\t345.60\t345.60\t0.00", "summa\t\t\t4003.20\t4003.20\t0.00"},
        {"night OB underpaid by half",
         "2026-11,timlön,24.00,3657.60\n2026-11,ob natt,4.00,172.80\n2026-11,skatt,,1200.96\n", 1,
         "ob natt\t8.00\t4.00\t345.60\t172.80\t172.80", "summa\t\t\t4003.20\t3830.40\t172.80"},
        {"within a krona", "2026-11,timlön,24.00,3658.50\n2026-11,ob natt,8.00,345.00\n", 0,
         "ob natt\t8.00\t8.00\t345.60\t345.00\t0.60", "summa\t\t\t4003.20\t4003.50\t-0.30"},
        {"not entered", "2026-10,timlön,1.00,152.40\n", 0, "ob natt\t8.00\t\t345.60\tinte inlagd\t",
         "summa\t\t\t4003.20\tinte inlagd\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the whole payslip file, so no rows carry over from the case before.
        ASSERT_NO_FATAL_FAILURE(WriteFile(PayslipFile(), head + c.rows));
        const Outcome run = Check({QStringLiteral("--month"), QStringLiteral("11")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 10) << run.out.toStdString();
        EXPECT_EQ(lines[2].toStdString(), c.nightLine);
        EXPECT_EQ(lines.last().toStdString(), c.sumLine);
    }
}

// October has no shifts, so its 152.40 paid shows as −152.40. November shows 4003.20 − 3657.60 =
// 345.60, and the sum is 345.60 − 152.40 = 193.20.
TEST_F(PayslipCommandTest, AYearHasOneLinePerMonth) {
    ASSERT_NO_FATAL_FAILURE(WriteFile(PayslipFile(), "månad,rad,timmar,belopp\n"
                                                     "2026-10,timlön,1.00,152.40\n"
                                                     "2026-11,timlön,24.00,3657.60\n"));
    const Outcome run = Check();
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Twelve months plus the sum. Index 9 is October, and months without rows read "inte inlagd".
    ASSERT_EQ(lines.size(), 13) << run.out.toStdString();
    EXPECT_EQ(lines[0].toStdString(), "2026-01\tinte inlagd");
    EXPECT_EQ(lines[9].toStdString(), "2026-10\t-152.40");
    EXPECT_EQ(lines[10].toStdString(), "2026-11\t345.60");
    EXPECT_EQ(lines[12].toStdString(), "summa\t193.20");
}

// The header is row 1, so the bad amount "tre" is reported at row 2. Exit 2 comes with nothing on
// standard output.
TEST_F(PayslipCommandTest, ADamagedPayslipFileStopsTheCheckWithItsLine) {
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(PayslipFile(), "månad,rad,timmar,belopp\n2026-11,timlön,24.00,tre\n"));
    const Outcome run = Check({QStringLiteral("--month"), QStringLiteral("11")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("pel_vik0-lonebesked.csv, rad 2: ”tre”")))
        << run.err.toStdString();
}

TEST_F(PayslipCommandTest, PayslipRowsArePutInWholeOrNotAtAll) {
    const QString rows = Data(QStringLiteral("november.csv"));
    // The file to put in uses semicolons and decimal commas. Row 3 has "x" for hours.
    ASSERT_NO_FATAL_FAILURE(WriteFile(rows, "månad;rad;timmar;belopp\n"
                                            "2026-11;timlön;24;3657,60\n"
                                            "2026-12;ob natt;x;1\n"));
    // Row 2 is valid, yet the bad row 3 refuses the whole file, so no payslip file is created.
    const Outcome refused = Run({QStringLiteral("--payslip"), rows});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("november.csv, rad 3")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(PayslipFile()));

    ASSERT_NO_FATAL_FAILURE(WriteFile(PayslipFile(), "månad,rad,timmar,belopp\n"
                                                     "2026-10,timlön,1.00,152.40\n"
                                                     "2026-11,ob natt,1.00,1.00\n"));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(rows, "månad;rad;timmar;belopp\n2026-11;timlön;24;3657,60\n"));
    // Kept so it can be shown that putting in payslip rows never writes the person's data file.
    const QByteArray before = ReadFile(Data(QStringLiteral("pel_vik0.dat")));
    const Outcome put = Run({QStringLiteral("--payslip"), rows});
    EXPECT_EQ(put.exitCode, 0) << put.err.toStdString();
    // November's rows are replaced whole: the old "ob natt" row is gone. The amounts are rewritten
    // as 24.00 and 3657.60 in the comma format.
    EXPECT_TRUE(put.out.startsWith(QStringLiteral("2026-11\tersatt\n"))) << put.out.toStdString();
    // November's rows are the file's; October's stay; the data file is never touched.
    EXPECT_EQ(ReadFile(PayslipFile()).toStdString(), "månad,rad,timmar,belopp\n"
                                                     "2026-10,timlön,1.00,152.40\n"
                                                     "2026-11,timlön,24.00,3657.60\n");
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik0.dat"))), before);

    // The file it replaced is a version, listed with the person's versions.
    const Outcome listed = Run({QStringLiteral("--versions")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << listed.out.toStdString();
    // Field 0 is skipped by section(…, 1), so the test compares only the file name and its
    // description.
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 1).toStdString(),
              "pel_vik0-lonebesked.csv\tlönebeskeden som de var (gunzip -N ger tillbaka filen)");
    const QStringList versions =
        QDir(Data(QStringLiteral("versioner"))).entryList({QStringLiteral("*.gz")});
    ASSERT_EQ(versions.size(), 1);
    // gunzip -c writes to standard output, so the file in versioner is left as it is while its
    // content is read.
    const Outcome unpacked =
        RunTool(QStringLiteral("gunzip"),
                {QStringLiteral("-c"), Data(QStringLiteral("versioner/")) + versions[0]});
    EXPECT_EQ(unpacked.out.toStdString(), "månad,rad,timmar,belopp\n"
                                          "2026-10,timlön,1.00,152.40\n"
                                          "2026-11,ob natt,1.00,1.00\n");
}

} // namespace

// The application object exists for every test. InitGoogleTest then takes gtest's own flags out of
// argc and argv.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
