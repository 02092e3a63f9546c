// The person's rules file on the command line, run as the real program: overtime priced at the
// person's rates in --summary, a damaged rules file that never stops the figures, and
// --resplit, which changes exactly the days the new clock limits move and nothing else.

#include "personfiles.h"
#include "runprogram.h"
#include "settings/rulesfile.h"
#include "store/persondata.h"
#include "support/testrecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using testrecord::Clock;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A shift split by the built-in rules, as it was stored when it was typed.
void Typed(store::PersonRecord& record, int month, int day, std::uint32_t start,
           std::uint32_t end) {
    testrecord::SetSplitShift(record, 2026, month, day, start, end, Clock(0, 30));
}

class RulesCommandTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        // March 2026: Tuesday the 3rd a day shift with 3.5 hours of single overtime, the 4th
        // 2 hours of qualified overtime; evening shifts on several kinds of day.
        ASSERT_NO_FATAL_FAILURE(WritePersonFile(data_.path(), 0, [](store::PersonRecord& r) {
            r.HourlyWage = store::Extended80::From(140.0L);
            Typed(r, 3, 3, Clock(7), Clock(15));
            store::DayEntry(r, 2026, 3, 3).OvertimeSingle = Clock(3, 30);
            store::DayEntry(r, 2026, 3, 4).OvertimeQualified = Clock(2);
            Typed(r, 2, 25, Clock(14), Clock(23)); // a Wednesday before the month chosen
            Typed(r, 3, 2, Clock(14), Clock(23));  // Monday
            Typed(r, 3, 6, Clock(14), Clock(23));  // Friday: weekend from 18:00, its own limit
            Typed(r, 3, 11, Clock(14), Clock(23)); // Wednesday
            Typed(r, 3, 12, Clock(19), Clock(23)); // Thursday from 19:00
        }));
        before_ = ReadFile(Data(QStringLiteral("pel_vik0.dat")));
    }

    QString Data(const QString& name) const { return data_.filePath(name); }
    QStringList Person(const QStringList& more) const {
        return QStringList{QStringLiteral("--data-dir"), data_.path(), QStringLiteral("--person"),
                           QStringLiteral("0")} +
               more;
    }
    void SaveRules(const rules::PayRules& own) {
        ASSERT_NO_FATAL_FAILURE(
            WriteFile(Data(QStringLiteral("pel_vik0.ini")), settings::RulesText(own)));
    }

    QTemporaryDir data_;
    QByteArray before_;
};

TEST_F(RulesCommandTest, TheOvertimeIsPricedAtThePersonsRates) {
    rules::PayRules own;
    own.overtimeSingleRate = 200.50L;
    own.overtimeQualifiedRate = 250;
    ASSERT_NO_FATAL_FAILURE(SaveRules(own));
    const Outcome run = RunProgram(
        Person({QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"),
                QStringLiteral("3"), QStringLiteral("--summary"), QStringLiteral("--tax"),
                QStringLiteral("25")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("timmar\t36.50")); // 7.5 + 3 x 8.5 + 3.5
    // 36.5 h x 140 = 5110.00, supplements 213.40 + 118.50 + 241.50, overtime 701.75 + 500.00.
    EXPECT_EQ(lines.mid(11),
              (QStringList{QStringLiteral("öt enkel\t3.50"), QStringLiteral("öt kval\t2.00"),
                           QStringLiteral("öt enkel\t701.75"), QStringLiteral("öt kval\t500.00"),
                           QStringLiteral("brutto\t6885.15")}));
    EXPECT_EQ(lines[10], QStringLiteral("månadslön 25% skatt\t5163.86"));
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik0.dat"))), before_);
}

TEST_F(RulesCommandTest, ADamagedRulesFileNeverStopsTheFigures) {
    const QByteArray damaged = "format = 1\nöt enkel = tvåhundra\n";
    ASSERT_NO_FATAL_FAILURE(WriteFile(Data(QStringLiteral("pel_vik0.ini")), damaged));
    const Outcome run = RunProgram(
        Person({QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"),
                QStringLiteral("3"), QStringLiteral("--summary")}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("öt enkel\t0.00\n"))) << "the built-in rates";
    EXPECT_TRUE(run.err.contains(Data(QStringLiteral("pel_vik0.ini")) + QStringLiteral(", rad 2")))
        << run.err.toStdString();
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik0.ini"))), damaged);

    // What would store supplements split by the wrong rules refuses, and writes nothing.
    const Outcome resplit =
        RunProgram(Person({QStringLiteral("--resplit"), QStringLiteral("2026-03")}));
    EXPECT_EQ(resplit.exitCode, 2);
    EXPECT_TRUE(resplit.err.contains(QStringLiteral("rad 2"))) << resplit.err.toStdString();
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik0.dat"))), before_);
}

// With the evening from 19:00, --resplit 2026-03 changes the Monday and the Wednesday of March
// that work 18:00-19:00 and no other byte of the file; the February Wednesday keeps its value.
TEST_F(RulesCommandTest, ResplitChangesExactlyTheDaysWhoseShiftsTouchEighteenToNineteen) {
    rules::PayRules own;
    own.limits.eveningFrom = Clock(19);
    ASSERT_NO_FATAL_FAILURE(SaveRules(own));
    const Outcome run =
        RunProgram(Person({QStringLiteral("--resplit"), QStringLiteral("2026-03")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.section(QLatin1Char('\n'), 0, 2),
              QStringLiteral("2026-03-02: obvard 4,00 → 3,00\n"
                             "2026-03-11: obvard 4,00 → 3,00\n"
                             "2 dagar från mars 2026 till december 2030 ändras: obvard −2,00 "
                             "timmar."));

    const QByteArray after = ReadFile(Data(QStringLiteral("pel_vik0.dat")));
    ASSERT_EQ(after.size(), before_.size());
    auto expected = std::make_unique<store::PersonRecord>();
    std::memcpy(expected.get(), before_.constData(), sizeof(store::PersonRecord));
    for (const int day : {2, 11}) {
        store::DayRecord& entry = store::DayEntry(*expected, 2026, 3, day);
        entry.ObWeekday = Clock(3);
        EXPECT_EQ(entry.ObNight, Clock(1));
    }
    EXPECT_EQ(std::memcmp(after.constData(), expected.get(), sizeof(store::PersonRecord)), 0);

    const Outcome again =
        RunProgram(Person({QStringLiteral("--resplit"), QStringLiteral("2026-03")}));
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("Inget att spara"))) << again.out.toStdString();
}

TEST_F(RulesCommandTest, ResplitArgumentsThatCannotBeUsedAreRefused) {
    const QStringList refused[] = {
        {QStringLiteral("--resplit"), QStringLiteral("2100-01")},
        {QStringLiteral("--resplit"), QStringLiteral("2026-13")},
        {QStringLiteral("--resplit"), QStringLiteral("mars")},
        {QStringLiteral("--resplit"), QStringLiteral("2026-03"), QStringLiteral("--year"),
         QStringLiteral("2026")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome run = RunProgram(Person(arguments));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("--resplit"))) << run.err.toStdString();
    }
    EXPECT_EQ(RunProgram({QStringLiteral("--resplit"), QStringLiteral("2026-03")}).exitCode, 2)
        << "no person";
    EXPECT_EQ(ReadFile(Data(QStringLiteral("pel_vik0.dat"))), before_);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
