// The years after 2030 in the window, through real input events: the year stepped into the
// next file's years and back, a shift typed there saved into that file alone, the year
// overview and the undo of that year.

#include "app/yearoverview.h"
#include "store/defaults.h"
#include "store/personbook.h"
#include "windowfixture.h"

#include <QDateTime>
#include <QTableWidget>

#include <memory>

namespace {

using testwindow::MainWindowTest;

class ErasWindowTest : public MainWindowTest {
protected:
    QString EraFile(int person, int firstYear) const {
        return dataHome_.path() +
               QStringLiteral("/skiftora64/pel_vik%1-%2.dat").arg(person).arg(firstYear);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Steps the year spin with the arrow keys from the year on view to `year`.
    void StepYearTo(int year) {
        for (int guard = 0; guard < 200; ++guard) {
            const int shown = window_->Document().ViewYear();
            if (shown == year)
                return;
            QTest::keyClick(Ui().yearEdit, shown < year ? Qt::Key_Up : Qt::Key_Down);
        }
        FAIL() << "the year spin did not reach " << year;
    }
};

// January 2031 begins on a Wednesday; the 5th is a Sunday.
TEST_F(ErasWindowTest, AShiftTypedIn2031IsSavedIntoTheNextFileAndShownInItsYear) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2030, 12));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 31, QStringLiteral("2200")));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, 31, QStringLiteral("3000")));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton); // spara
    const QByteArray first = FileBytes(0);
    ASSERT_EQ(first.size(), static_cast<qsizetype>(store::kPersonDataSize));
    EXPECT_EQ(Day(2030, 12, 31).EndTime, 30u * 3600) << "the night shift ends the next morning";

    ASSERT_NO_FATAL_FAILURE(StepYearTo(2031));
    EXPECT_EQ(Ui().yearEdit->text(), QStringLiteral("2031"));
    EXPECT_EQ(Book().CurrentEra(), 1);
    EXPECT_FALSE(window_->HasUnsavedChanges()) << "looking at 2031 changes nothing";
    EXPECT_FALSE(QFile::exists(EraFile(0, 2031)));
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2031, 1));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 5, QStringLiteral("0700")));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, 5, QStringLiteral("1530")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(window_->HasUnsavedChanges());

    // The year overview of 2031 counts the unsaved shift: 8.50 hours in January.
    QTest::mouseClick(Ui().yearButton, Qt::LeftButton);
    auto* overview = window_->findChild<app::YearOverview*>();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->windowTitle().startsWith(QStringLiteral("Årsöversikt 2031")))
        << overview->windowTitle().toStdString();
    EXPECT_EQ(overview->Table().item(0, 1)->text(), QStringLiteral("8.50"));
    overview->close();
    delete overview;

    QTest::mouseClick(Ui().saveButton, Qt::LeftButton); // spara
    EXPECT_FALSE(window_->HasUnsavedChanges());
    const QByteArray era = Read(EraFile(0, 2031));
    ASSERT_EQ(era.size(), static_cast<qsizetype>(store::kPersonDataSize));
    // 2031-01-05 in the next file: its first year, January, day 5.
    std::uint32_t times[2] = {};
    std::memcpy(times, era.constData() + 324 + 4 * 104, sizeof times);
    EXPECT_EQ(times[0], 7u * 3600);
    EXPECT_EQ(times[1], 15u * 3600 + 30 * 60);
    EXPECT_EQ(era.mid(8, 316), first.mid(8, 316)) << "rates, name and tax of the person";
    EXPECT_EQ(FileBytes(0).mid(8), first.mid(8)) << "the first file's days stay as they were";

    // Back to 2030: the night shift is still there; and again to 2031.
    ASSERT_NO_FATAL_FAILURE(StepYearTo(2030));
    EXPECT_EQ(Book().CurrentEra(), 0);
    EXPECT_EQ(Day(2030, 12, 31).StartTime, 22u * 3600);
    ASSERT_NO_FATAL_FAILURE(StepYearTo(2031));
    EXPECT_EQ(Day(2031, 1, 5).StartTime, 7u * 3600);
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join('\n').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Undo reaches a change in the file it was made in, whichever year is on view.
TEST_F(ErasWindowTest, UndoTakesBackATypedShiftInALaterFile) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2044, 2));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 29, QStringLiteral("0600")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Day(2044, 2, 29).StartTime, 6u * 3600);
    EXPECT_EQ(Book().CurrentEra(), 2);
    ASSERT_NO_FATAL_FAILURE(StepYearTo(2030));
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Book().Day(2044, 2, 29).StartTime, 0u);
    EXPECT_FALSE(window_->HasUnsavedChanges());
    EXPECT_FALSE(QFile::exists(EraFile(0, 2044)));
}

// A person of three files: 2018..2030 written last (so on view), 2031..2043 damaged, and
// 2044..2056, the newest. The damaged file is not read at the start; it is named when a
// month of it is shown, and only once.
TEST_F(ErasWindowTest, ADamagedFileNotOnViewIsNamedWhenAMonthOfItIsShown) {
    auto record = std::make_unique<store::PersonRecord>();
    store::ResetToBaseDefaults(*record);
    store::ApplyPersonDefaults(*record, 0);
    record->Year = 2044;
    record->Month = 1;
    ASSERT_NO_FATAL_FAILURE(WriteFile(*record));
    ASSERT_TRUE(QFile::rename(DataFile(0), EraFile(0, 2044)));
    {
        QFile damaged(EraFile(0, 2031));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        ASSERT_EQ(damaged.write(QByteArray(10, '\x07')), 10);
    }
    record->Year = 2026;
    record->Month = 4;
    ASSERT_NO_FATAL_FAILURE(WriteFile(*record));
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
    const std::pair<QString, int> ages[] = {
        {EraFile(0, 2031), 0}, {EraFile(0, 2044), 10}, {DataFile(0), 20}};
    for (const auto& [path, minutes] : ages) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(base.addSecs(60 * minutes), QFileDevice::FileModificationTime));
    }
    const QByteArray damagedBytes = Read(EraFile(0, 2031));

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Book().CurrentEra(), 0);
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(ShowMonth(2035, 3));
    ASSERT_EQ(dialogs_->problems.size(), 1) << dialogs_->problems.join('\n').toStdString();
    EXPECT_TRUE(dialogs_->problems[0].contains(QStringLiteral("pel_vik0-2031.dat")))
        << dialogs_->problems[0].toStdString();
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2036, 5));
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2026, 4));
    EXPECT_EQ(dialogs_->problems.size(), 1) << "named once";
    EXPECT_EQ(Read(EraFile(0, 2031)), damagedBytes);
}

} // namespace
