// The damage gate in the real window: "summera", "år", "pdf" and "utskrift" refuse a damaged
// month with the command line's sentence and offer its repair; the repair is one undo step
// that changes only the damaged bytes; a damaged rate shows as #### and takes a new one; a
// Year or Month the file does not hold opens today's month with a sentence.

#include "tests/gui/windowfixture.h"

#include "rules/damage.h"
#include "store/defaults.h"

#include <limits>

namespace {

using namespace testwindow;

class DamageGateTest : public MainWindowTest {
protected:
    // Person 0's April 2026 with `change` made, written as the file.
    void WriteRecord(const std::function<void(store::PersonRecord&)>& change) {
        auto record = std::make_unique<store::PersonRecord>();
        store::ResetToBaseDefaults(*record);
        store::ApplyPersonDefaults(*record, 0);
        record->Year = 2026;
        record->Month = 4;
        change(*record);
        WriteFile(*record);
    }

    std::size_t OffsetOf(const void* field) {
        return static_cast<std::size_t>(static_cast<const char*>(field) -
                                        reinterpret_cast<const char*>(&Shown()));
    }

    void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// The damaged April: ObWeekday 0xFFFFFFFF on Saturday the 11th and on position 31.
void DamageApril(store::PersonRecord& record) {
    store::DayEntry(record, 2026, 4, 11).ObWeekday = 0xFFFF'FFFF;
    store::DayEntry(record, 2026, 4, 31).ObWeekday = 0xFFFF'FFFF;
    store::DayEntry(record, 2026, 4, 14).StartTime = 7 * 3600; // a sound day beside them
    store::DayEntry(record, 2026, 4, 14).EndTime = 15 * 3600;
}

TEST_F(DamageGateTest, EveryPathGivesTheSameSentenceAndRensaMendsOnlyTheDamagedBytes) {
    ASSERT_NO_FATAL_FAILURE(WriteRecord(DamageApril));
    const QByteArray before = FileBytes();
    Open();
    const QString sentence =
        QStringLiteral("Datafilen %1 är skadad den 2026-04-11 i kolumnen obvard: det sparade "
                       "värdet 4294967295 sekunder är orimligt (och 1 skadat värde till); visa "
                       "april 2026 i fönstret, välj ”rensa” och spara, så räknas månaden igen.")
            .arg(DataFile(0));
    // Told when the month is shown, with the repair on offer.
    ASSERT_EQ(dialogs_->problems, QStringList{sentence});
    EXPECT_EQ(dialogs_->repairs, QStringList{QStringLiteral("rensa")});
    EXPECT_EQ(Grid().Cell(7, 11), QStringLiteral("####"));

    // "summera", "år", "pdf" and "utskrift" refuse with the same sentence and make nothing.
    dialogs_->pdfTo = dataHome_.filePath(QStringLiteral("april.pdf"));
    dialogs_->printTo = dataHome_.filePath(QStringLiteral("utskrift.pdf"));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(Ui().sumButton),
                                    static_cast<QAbstractButton*>(Ui().yearButton),
                                    static_cast<QAbstractButton*>(Ui().pdfButton),
                                    static_cast<QAbstractButton*>(Ui().printButton)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        dialogs_->problems.clear();
        Press(button);
        EXPECT_EQ(dialogs_->problems, QStringList{sentence});
    }
    EXPECT_TRUE(Ui().hoursEdit->text().isEmpty());
    EXPECT_FALSE(QFile::exists(dialogs_->pdfTo));
    EXPECT_FALSE(QFile::exists(dialogs_->printTo));

    // "rensa" from "summera": one undo step; the figures come and the file changes in the two
    // damaged fields only.
    dialogs_->repairAnswer = true;
    Press(Ui().sumButton);
    EXPECT_TRUE(rules::MonthDamage(Shown(), 2026, 4).empty());
    EXPECT_NE(Grid().Cell(7, 11), QStringLiteral("####"));
    dialogs_->repairAnswer = false;
    Press(Ui().sumButton);
    EXPECT_EQ(Ui().hoursEdit->text(), QStringLiteral("8.00"));
    Press(Ui().saveButton);
    const QByteArray after = FileBytes();
    ASSERT_EQ(after.size(), before.size());
    const std::size_t day11 = OffsetOf(&store::DayEntry(Shown(), 2026, 4, 11).ObWeekday);
    const std::size_t day31 = OffsetOf(&store::DayEntry(Shown(), 2026, 4, 31).ObWeekday);
    for (qsizetype i = 0; i < after.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool mended = (at >= day11 && at < day11 + 4) || (at >= day31 && at < day31 + 4);
        ASSERT_EQ(after[i], mended ? '\0' : before[i]) << "byte " << i;
    }
    // And the repair is undone in one step.
    QLineEdit* editor = ClickCell(1, 5);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(store::DayEntry(Shown(), 2026, 4, 11).ObWeekday, 0xFFFF'FFFFu);
    EXPECT_EQ(store::DayEntry(Shown(), 2026, 4, 31).ObWeekday, 0xFFFF'FFFFu);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(DamageGateTest, ADamagedRateShowsAsDamagedAndTakesANewOne) {
    ASSERT_NO_FATAL_FAILURE(WriteRecord([](store::PersonRecord& record) {
        record.HourlyWage = store::Extended80::From(std::numeric_limits<long double>::quiet_NaN());
        store::DayEntry(record, 2026, 4, 14).StartTime = 7 * 3600;
        store::DayEntry(record, 2026, 4, 14).EndTime = 15 * 3600;
    }));
    Open();
    EXPECT_EQ(Ui().wageEdit->text(), QStringLiteral("####"));
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems[0].contains(QStringLiteral("i fältet timlön")))
        << dialogs_->problems[0].toStdString();
    EXPECT_TRUE(dialogs_->repairs.isEmpty()); // typed over, not cleared
    // Told once for the person, not again with every month shown.
    ShowMonth(2026, 5);
    ShowMonth(2026, 4);
    EXPECT_EQ(dialogs_->problems.size(), 1);
    Press(Ui().sumButton);
    EXPECT_EQ(dialogs_->problems.size(), 2);
    EXPECT_TRUE(Ui().monthPayEdit->text().isEmpty());

    TypeInto(*Ui().wageEdit, QStringLiteral("150"));
    Press(Ui().sumButton);
    EXPECT_EQ(dialogs_->problems.size(), 2);
    EXPECT_EQ(Ui().monthPayEdit->text(), QStringLiteral("1200.00"));
}

TEST_F(DamageGateTest, AMonthTheFileDoesNotHoldOpensTodaysMonthAndKeepsTyping) {
    platform::SetClock([] { return QDateTime(QDate(2026, 4, 20), QTime(9, 0)); });
    ASSERT_NO_FATAL_FAILURE(WriteRecord([](store::PersonRecord& record) {
        record.Year = 2031;
        record.Month = 13;
    }));
    Open();
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems[0].contains(
        QStringLiteral("anger månaden 2031-13, som inte finns i filen")))
        << dialogs_->problems[0].toStdString();
    EXPECT_EQ(window_->Document().ViewYear(), 2026);
    EXPECT_EQ(window_->Document().ViewMonth(), 4);
    EXPECT_EQ(Ui().monthBox->currentText(), QStringLiteral("April"));
    TypeIntoCell(1, 20, QStringLiteral("0630"));
    EXPECT_EQ(store::DayEntry(Shown(), 2026, 4, 20).StartTime, 6u * 3600 + 1800);
}

// The month the first file names is the first file's, whichever file the load reported on.
TEST_F(DamageGateTest, TheFileNamingNoMonthIsTheFirstEvenWhenALaterOneIsCut) {
    platform::SetClock([] { return QDateTime(QDate(2026, 4, 20), QTime(9, 0)); });
    ASSERT_NO_FATAL_FAILURE(WriteRecord([](store::PersonRecord& record) { record.Month = 0; }));
    QFile later(dataHome_.path() + QStringLiteral("/skiftora64/pel_vik0-2044.dat"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write("kort");
    later.close();
    Open();
    // Both said in the one notice of the start.
    ASSERT_EQ(dialogs_->problems.size(), 1);
    const QString notice = dialogs_->problems[0];
    EXPECT_TRUE(notice.contains(QStringLiteral("pel_vik0.dat anger månaden 2026-0")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("pel_vik0-2044.dat är 4 byte")))
        << notice.toStdString();
    EXPECT_EQ(window_->Document().ViewMonth(), 4);
}

} // namespace
