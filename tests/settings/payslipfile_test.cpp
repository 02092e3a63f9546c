// The payslip file beside the data file: the program's own form read back exactly, the forms a
// Swedish spreadsheet saves, a damaged file named by line and never replaced unasked.

#include "settings/payslipfile.h"
#include "store/versionindex.h"
#include "store/versions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using pay::PayslipLine;
using settings::ParsePayslipText;

// Hours and amounts are in hundredths: 160'00 is 160.00 hours and 28'800'00 is 28800.00. Holiday
// pay and tax have no hours (nullopt), so their timmar column stays empty. The map also holds a
// December with only an overtime line, so two months are written and read back.
pay::Payslips November() {
    pay::PaidMonth paid;
    paid.lines[static_cast<std::size_t>(PayslipLine::Wage)] = pay::PaidLine{160'00, 28'800'00};
    paid.lines[static_cast<std::size_t>(PayslipLine::ObNight)] = pay::PaidLine{1'50, 64'80};
    paid.lines[static_cast<std::size_t>(PayslipLine::HolidayPay)] =
        pay::PaidLine{std::nullopt, 3'456'00};
    paid.lines[static_cast<std::size_t>(PayslipLine::Tax)] = pay::PaidLine{std::nullopt, -12'50};
    // paidOn becomes a separate datum row under its own month, with the date in the amount column.
    paid.paidOn = QDate(2026, 12, 25);
    pay::PaidMonth december;
    december.lines[static_cast<std::size_t>(PayslipLine::OvertimeQualified)] =
        pay::PaidLine{2'25, 562'50};
    return {{{2026, 11}, paid}, {{2026, 12}, december}};
}

TEST(PayslipText, TheProgramsFormReadsBackExactly) {
    // Hundredths print with a point and two decimals; a line without hours leaves that column
    // empty.
    const QByteArray text = settings::PayslipText(November());
    EXPECT_EQ(text.toStdString(), "månad,rad,timmar,belopp\n"
                                  "2026-11,timlön,160.00,28800.00\n"
                                  "2026-11,ob natt,1.50,64.80\n"
                                  "2026-11,semesterlön,,3456.00\n"
                                  "2026-11,skatt,,-12.50\n"
                                  "2026-11,datum,,2026-12-25\n"
                                  "2026-12,öt kval,2.25,562.50\n");
    const settings::ParsedPayslips parsed = ParsePayslipText(text);
    ASSERT_TRUE(parsed.payslips.has_value()) << parsed.problem.toStdString();
    // The whole map is compared, so a lost month, line or date fails the test.
    EXPECT_TRUE(*parsed.payslips == November());
}

TEST(PayslipText, ASwedishSpreadsheetsFormsReadTheSame) {
    // Both spreadsheet forms must parse to exactly the same payslips as the program's own text.
    const QByteArray forms[] = {
        // ";" and a decimal comma, columns moved, a thousands space, empty rows, CRLF.
        "rad;belopp;månad;timmar\r\n"
        "timlön;28 800,00;2026-11;160\r\n"
        "ob natt;64,8;2026-11;1,50\r\n"
        ";;;\r\n"
        "semesterlön;3456;2026-11;\r\n"
        "skatt;-12,50;2026-11;\r\n"
        "datum;2026-12-25;2026-11;\r\n"
        "öt kval;562,50;2026-12;2,25\r\n",
        // "," with quoted decimal commas, and "Timlön" capitalised as a person might type it.
        "\xEF\xBB\xBFMånad,Rad,Timmar,Belopp\n"
        "2026-11,Timlön,\"160,00\",\"28800,00\"\n"
        "2026-11,ob natt,1.50,64.80\n"
        "2026-11,semesterlön,,3456\n"
        "2026-11,skatt,,-12.5\n"
        "2026-11,datum,,2026-12-25\n"
        "2026-12,öt kval,2.25,562.5\n",
    };
    for (const QByteArray& text : forms) {
        SCOPED_TRACE(text.toStdString());
        const settings::ParsedPayslips parsed = ParsePayslipText(text);
        ASSERT_TRUE(parsed.payslips.has_value()) << parsed.problem.toStdString();
        EXPECT_TRUE(*parsed.payslips == November());
    }
    // The Windows code page: "timlön" with ö as the byte F6.
    const settings::ParsedPayslips ansi =
        ParsePayslipText("m\xE5nad;rad;timmar;belopp\r\n2026-11;timl\xF6n;160,00;28800,00\r\n");
    ASSERT_TRUE(ansi.payslips.has_value()) << ansi.problem.toStdString();
    // Only the wage row was given, so only November's first line slot is checked.
    EXPECT_EQ(ansi.payslips->at({2026, 11}).lines[0], (pay::PaidLine{160'00, 28'800'00}));
}

TEST(PayslipText, ADamagedFileIsNamedByItsLineAndItsFault) {
    struct Damage {
        const char* text;
        int line;
        const char* problem;
    };
    const Damage damages[] = {
        {"", 0, "filen är tom"},
        {"månad,rad,belopp\n", 1, "saknar kolumnen ”timmar”"},
        {"månad,rad,timmar,belopp\n2026-13,timlön,1,1\n", 2, "”2026-13” är ingen månad"},
        {"månad,rad,timmar,belopp\n2017-12,timlön,1,1\n", 2, "”2017-12” är ingen månad"},
        {"månad,rad,timmar,belopp\n2026-11,ob kväll,1,1\n", 2,
         "”ob kväll” är ingen rad på ett lönebesked"},
        {"månad,rad,timmar,belopp\n2026-11,skatt,1,1\n", 2, "”skatt” har inga timmar"},
        {"månad,rad,timmar,belopp\n2026-11,timlön,1.505,1\n", 2, "”1.505” är inget antal timmar"},
        {"månad,rad,timmar,belopp\n2026-11,timlön,-1,1\n", 2, "”-1” är inget antal timmar"},
        {"månad,rad,timmar,belopp\n2026-11,timlön,1,12 kr\n", 2, "”12 kr” är inget belopp"},
        {"månad,rad,timmar,belopp\n2026-11,timlön,1,\n", 2, "”” är inget belopp"},
        {"månad,rad,timmar,belopp\n2026-11,timlön,1,1\n2026-12,timlön,1,1\n2026-11,timlön,2,2\n", 4,
         "”timlön” för 2026-11 står redan på rad 2"},
        {"månad,rad,timmar,belopp\n2026-11,datum,,2026-02-30\n", 2, "”2026-02-30” är inget datum"},
        {"månad,rad,timmar,belopp\n2026-11,timlön,\"1,1\n", 2, "ett citattecken stängs aldrig"},
        {"månad,rad,timmar,belopp\n2026-11,ob\x01natt,1,1\n", 2, "”ob?natt”"},
    };
    // Every damage must give no payslips at all, not a partial map.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.text);
        const settings::ParsedPayslips parsed = ParsePayslipText(d.text);
        EXPECT_FALSE(parsed.payslips.has_value());
        EXPECT_EQ(parsed.line, d.line);
        EXPECT_TRUE(parsed.problem.contains(QString::fromUtf8(d.problem)))
            << parsed.problem.toStdString();
    }
}

class PayslipFileTest : public testing::Test {
protected:
    // The file name for person 3, the number each Load below passes.
    QString Path() const { return dir_.filePath(QStringLiteral("pel_vik3-lonebesked.csv")); }
    void Write(const QByteArray& bytes) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Read() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }
    // The bytes of every version kept of the payslip file, newest first.
    std::vector<QByteArray> Versions() const {
        std::vector<QByteArray> kept;
        for (const store::Version& version : store::ListVersions(Folder())) {
            EXPECT_EQ(version.dataFile, QStringLiteral("pel_vik3-lonebesked.csv"));
            // A version that cannot be read shows up as the marker bytes instead of being dropped,
            // so the comparisons still fail on it.
            kept.push_back(store::ReadVersion(version).bytes.value_or("unreadable"));
        }
        return kept;
    }
    QTemporaryDir dir_;
};

TEST_F(PayslipFileTest, SavedPrivatelyAndLoadedBack) {
    settings::PayslipFile file;
    // No file yet gives None, which lets the later Save create the file.
    EXPECT_EQ(file.Load(dir_.path(), 3).status, settings::PayslipStatus::None);
    ASSERT_EQ(file.Save(November()).status, store::SaveStatus::Saved);
    struct stat info {};
    ASSERT_EQ(::stat(Path().toLocal8Bit().constData(), &info), 0);
    // Only the owner's read and write bits are set: 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A fresh PayslipFile reads the file the way a new run would.
    settings::PayslipFile again;
    const settings::PayslipLoad loaded = again.Load(dir_.path(), 3);
    EXPECT_EQ(loaded.status, settings::PayslipStatus::Loaded);
    EXPECT_TRUE(loaded.payslips == November());
}

TEST_F(PayslipFileTest, ADamagedFileIsNamedAndReplacedOnlyWhenConfirmed) {
    const QByteArray damaged = "månad,rad,timmar,belopp\n2026-11,timlön,1,1\n2026-11,ob,1,1\n";
    ASSERT_NO_FATAL_FAILURE(Write(damaged));
    settings::PayslipFile file;
    const settings::PayslipLoad loaded = file.Load(dir_.path(), 3);
    EXPECT_EQ(loaded.status, settings::PayslipStatus::Damaged);
    // A damaged file yields no payslips, not the lines read before the damage.
    EXPECT_TRUE(loaded.payslips.empty());
    EXPECT_TRUE(loaded.message.contains(QStringLiteral("pel_vik3-lonebesked.csv, rad 3: ”ob”")))
        << loaded.message.toStdString();
    // An unconfirmed Save refuses and leaves the damaged bytes as they were.
    EXPECT_EQ(file.Save(November()).status, store::SaveStatus::UnreadableFile);
    EXPECT_EQ(Read(), damaged);
    EXPECT_EQ(file.Save(November(), store::Overwrite::Confirmed).status, store::SaveStatus::Saved);
    EXPECT_EQ(Read(), settings::PayslipText(November()));
    // The confirmed Save kept the damaged bytes as the only version.
    EXPECT_EQ(Versions(), std::vector<QByteArray>{damaged}) << "what it replaced is kept";
}

TEST_F(PayslipFileTest, EachReplacedFileIsKeptAsAVersionBesideTheDataFilesOnes) {
    settings::PayslipFile file;
    ASSERT_EQ(file.Load(dir_.path(), 3).status, settings::PayslipStatus::None);
    ASSERT_EQ(file.Save(November()).status, store::SaveStatus::Saved);
    // The first Save created the file; nothing was replaced, so no version exists.
    EXPECT_TRUE(Versions().empty()) << "nothing was replaced";
    pay::Payslips fewer = November();
    // Dropping December makes the second Save differ, so it replaces the whole November() text.
    fewer.erase({2026, 12});
    ASSERT_EQ(file.Save(fewer).status, store::SaveStatus::Saved);
    EXPECT_EQ(Read(), settings::PayslipText(fewer));
    ASSERT_EQ(Versions(), std::vector<QByteArray>{settings::PayslipText(November())});

    // The versions' log names it, as it names the data files' versions.
    QFile log(store::VersionFolder(Folder()) + QLatin1String(store::kVersionIndexName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // front() is the newest version, the one just kept.
    const QString kept = QFileInfo(store::ListVersions(Folder()).front().path).fileName();
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(kept)) << kept.toStdString();
    // It is no record: the person's list of data-file versions and their thinning pass it by.
    EXPECT_TRUE(store::VersionsOfPerson(Folder(), 3).empty());
    EXPECT_TRUE(store::UnreadableVersionNames(Folder(), 3).isEmpty());
    EXPECT_TRUE(store::ThinVersions(Folder(), QStringLiteral("pel_vik3.dat"),
                                    QDateTime::currentDateTime().addYears(5))
                    .isEmpty());
    EXPECT_EQ(Versions().size(), 1u);
}

TEST_F(PayslipFileTest, AFileChangedByAnotherProgramIsNotOverwrittenUnasked) {
    settings::PayslipFile file;
    // Load finds no file, then another program writes one; Save then finds a file where none was
    // and refuses with ChangedOnDisk.
    ASSERT_EQ(file.Load(dir_.path(), 3).status, settings::PayslipStatus::None);
    const QByteArray other = "månad,rad,timmar,belopp\n2026-10,timlön,8,1000\n";
    ASSERT_NO_FATAL_FAILURE(Write(other));
    const store::SaveResult refused = file.Save(November());
    EXPECT_EQ(refused.status, store::SaveStatus::ChangedOnDisk);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("har ändrats")));
    EXPECT_EQ(Read(), other);
}

TEST_F(PayslipFileTest, AFileLargerThanAnyPayslipFileIsNotRead) {
    // One byte over the limit; Load reports Damaged with a sentence about the size, whatever the
    // bytes are.
    ASSERT_NO_FATAL_FAILURE(Write(QByteArray(settings::kMostPayslipFileBytes + 1, 'x')));
    settings::PayslipFile file;
    const settings::PayslipLoad loaded = file.Load(dir_.path(), 3);
    EXPECT_EQ(loaded.status, settings::PayslipStatus::Damaged);
    EXPECT_TRUE(loaded.message.contains(QStringLiteral("mer än en lönebeskedsfil kan vara")))
        << loaded.message.toStdString();
}

} // namespace
