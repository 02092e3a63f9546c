// "versioner" in the window: saves typed in the grid keep versions; a month or the whole file
// of one goes back into the record as one step that undo takes back, and nothing is written
// until "spara".

#include "app/versionsdialog.h"
#include "store/personbook.h"
#include "store/versions.h"
#include "support/failingdevice.h"
#include "windowfixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>

namespace {

using testwindow::MainWindowTest;

// Answers "versioner" with a chosen row and month, and keeps what it was shown.
struct ScriptedVersionQuestions : app::VersionQuestions {
    // Ask returns this unchanged; left empty, the question is answered with no choice at all.
    std::optional<app::VersionChoice> answer;
    // When set, Ask copies the rows it was offered here, which lets a test wait until the question
    // has really been asked.
    std::vector<app::VersionRow>* shown = nullptr;
    std::optional<app::VersionChoice> Ask(QWidget*, const std::vector<app::VersionRow>& rows,
                                          const QString&) override {
        if (shown != nullptr)
            *shown = rows;
        return answer;
    }
};

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VersionsWindowTest : public MainWindowTest {
protected:
    // Pins the platform clock to 15 September 2018 at the given hour, so that a version kept from
    // this save reads as, for example, "2018-09-15 09:00:00"; the final assert makes each caller
    // stop if the save left changes unsaved.
    void SaveAt(int hour) {
        platform::SetClock([hour] { return QDateTime(QDate(2018, 9, 15), QTime(hour, 0)); });
        QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
        ASSERT_FALSE(window_->HasUnsavedChanges());
    }
    // The window takes ownership of the new object; the returned reference stays usable only while
    // the window still holds it.
    ScriptedVersionQuestions& Questions() {
        auto questions = std::make_unique<ScriptedVersionQuestions>();
        ScriptedVersionQuestions& ref = *questions;
        window_->SetVersionQuestions(std::move(questions));
        return ref;
    }
    // Reads September 2018 from the record the window shows, unsaved typing included.
    const store::DayRecord& Day(int day) { return store::DayEntry(Shown(), 2018, 9, day); }
};

TEST_F(VersionsWindowTest, AMonthOfAVersionComesBackAsOneUndoableUnsavedStep) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 3, "07:00"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, 3, "15:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(9));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 3, "08:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(10)); // keeps the 09:00 save: 07:00-15:00
    // Snapshot of the 10:00 save, used later to prove that restoring writes nothing to disk.
    const QByteArray onDisk = ReadFile(DataFile(0));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 3, "09:00")); // typed, not saved
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2019, 2));          // the view elsewhere

    std::vector<app::VersionRow> rows;
    ScriptedVersionQuestions& questions = Questions();
    questions.shown = &rows;
    // Row 0 with a month given asks for that month alone to come back.
    questions.answer = app::VersionChoice{0, store::SheetMonth{2018, 9}};
    // "&versioner": an Alt letter presses its button as a click would, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
    // The Alt letter clicks its button a moment later, so the test waits for Ask to be called.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rows.empty(); }));

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(app::SavedAtText(rows[0].version), "2018-09-15 09:00:00");
    ASSERT_EQ(rows[0].changes.size(), 1u);
    // The version's 07:00–15:00 gives 8.00 h; the present 09:00–15:00 gives 6.00 h.
    EXPECT_EQ(pay::MonthChangeText(rows[0].changes[0]),
              QString::fromUtf8("2018-09: 8.00 h då, 6.00 h nu"));

    // 7 × 3600 = 25200 seconds, the start stored by the 09:00 save.
    EXPECT_EQ(Day(3).StartTime, 7u * 3600) << "the version's start";
    // The view was on February 2019; the restore switches it to the month it brought back.
    EXPECT_EQ(window_->Document().ViewYear(), 2018) << "the restored month is on view";
    EXPECT_EQ(window_->Document().ViewMonth(), 9);
    EXPECT_EQ(Grid().Cell(1, 3), "07:00");
    EXPECT_EQ(Ui().problemLabel->text(),
              QString::fromUtf8("Versionen från 2018-09-15 09:00:00 lade tillbaka september "
                                "2018: starttid (1 dag); ångra med Ctrl+Z. Inget är sparat "
                                "förrän du trycker på ”spara”."));
    EXPECT_TRUE(window_->HasUnsavedChanges());
    EXPECT_EQ(ReadFile(DataFile(0)), onDisk) << "nothing written before \"spara\"";

    // Ctrl+Z gives back the unsaved 09:00 as one step, and Ctrl+Y redoes the restore.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Day(3).StartTime, 9u * 3600) << "undo gives back what was typed";
    EXPECT_EQ(Grid().Cell(1, 3), "09:00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Day(3).StartTime, 7u * 3600);

    ASSERT_NO_FATAL_FAILURE(SaveAt(11)); // and the restore saved keeps what it replaced
    // The 10:00 save kept the 09:00 file, and this save keeps the 10:00 file that the restore
    // replaced: two versions.
    EXPECT_EQ(store::VersionsOfPerson(Book().DataFolder(), 0).size(), 2u);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(VersionsWindowTest, TheWholeFileComesBackWithItsRatesButNotTheMonthOnView) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 4, "22:00"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, 4, "30:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(9));
    const QByteArray first = ReadFile(DataFile(0));
    ASSERT_NO_FATAL_FAILURE(TypeInto(*Ui().wageEdit, "150.00"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 4, "21:00"));
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2020, 5));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 1, "06:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(10));

    // No month in the choice asks for the whole file.
    Questions().answer = app::VersionChoice{0, std::nullopt};
    QTest::mouseClick(Ui().versionsButton, Qt::LeftButton);

    // 135.23 is the wage that the 09:00 file held, before 150.00 was typed.
    EXPECT_EQ(Ui().wageEdit->text(), "135.23");
    EXPECT_EQ(window_->Document().ViewYear(), 2020) << "the month on view stays";
    EXPECT_EQ(window_->Document().ViewMonth(), 5);
    // May 2020's day 1 comes back empty, as in the version, even though that month stays on view.
    EXPECT_EQ(Grid().Cell(1, 1), "00:00");
    // The first 8 bytes are skipped; the test's message puts Year and Month there, and these
    // follow the view rather than the version.
    EXPECT_EQ(RecordBytes().mid(8), first.mid(8)) << "all but Year and Month as in the version";
    EXPECT_EQ(Ui().problemLabel->text(),
              QString::fromUtf8("Versionen från 2018-09-15 09:00:00 lade tillbaka hela filen "
                                "2018–2030 (pel_vik0.dat): september 2018, maj 2020, satserna "
                                "och uppgifterna ovanför griden; ångra med Ctrl+Z. Inget är "
                                "sparat förrän du trycker på ”spara”."));

    // One undo takes back the wage and the cell together.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Ui().wageEdit->text(), "150.00");
    EXPECT_EQ(Grid().Cell(1, 1), "06:00");
}

TEST_F(VersionsWindowTest, OnAFullDiskTheUserChoosesWhetherToSaveWithoutAVersion) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 3, "07:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(9));
    const QByteArray first = ReadFile(DataFile(0));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 3, "08:00"));
    // The version's file takes 100 bytes, then the disk is full.
    Book().CurrentStore().SetVersionFilter([](QIODevice& file) {
        // Writes to the version's file accept 100 bytes and then fail short.
        return std::make_unique<FailingDevice>(file, 100, FailingDevice::Failure::Short);
    });

    // The first question is answered no, which must leave the data file and the unsaved state as
    // they were.
    dialogs_->confirmAnswer = false;
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    ASSERT_EQ(dialogs_->confirmations.size(), 1);
    EXPECT_TRUE(dialogs_->confirmations[0].contains("Vill du spara utan version?"))
        << dialogs_->confirmations[0].toStdString();
    EXPECT_EQ(ReadFile(DataFile(0)), first) << "no: nothing replaced";
    EXPECT_TRUE(window_->HasUnsavedChanges());

    dialogs_->confirmAnswer = true;
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    // The filter is cleared only after the second save, so that save also met the full disk.
    Book().CurrentStore().SetVersionFilter({});
    // The second save asked again, making two questions in all.
    EXPECT_EQ(dialogs_->confirmations.size(), 2);
    EXPECT_FALSE(window_->HasUnsavedChanges());
    EXPECT_EQ(ReadFile(DataFile(0)), RecordBytes()) << "yes: saved";
    EXPECT_TRUE(store::VersionsOfPerson(Book().DataFolder(), 0).empty()) << "without a version";
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join('\n').toStdString();
}

TEST_F(VersionsWindowTest, TheDialogListsTheVersionsAndIsWorkedByKeys) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 3, "07:00"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, 3, "15:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(9));
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2019, 1));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 2, "12:00"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, 2, "13:00"));
    ASSERT_NO_FATAL_FAILURE(SaveAt(10));
    // The 10:00 and 11:00 saves each keep the file they replace, so the list holds the 09:00 and
    // 10:00 files, newest first.
    ASSERT_NO_FATAL_FAILURE(SaveAt(11)); // the same bytes once more: one more version
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, 5, "10:00")); // unsaved: differs from both

    // Rows are compared with the shown, unsaved record, so day 5's 10:00 counts as a difference.
    const std::vector<app::VersionRow> rows =
        app::VersionRowsOf(Book().DataFolder(), Book().CurrentFileName(), Shown());
    app::VersionsDialog dialog(rows, store::VersionFolder(Book().DataFolder()), window_.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(dialog.List().topLevelItemCount(), 2);
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0), "2018-09-15 10:00:00");
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(1),
              QString::fromUtf8("2018–2030 (pel_vik0.dat)"));
    // A month of the same hours says so; the version chosen says what differs in its days.
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(2),
              QString::fromUtf8("januari 2019: samma timmar (1.00 h)"));
    // The 09:00 file had nothing in January, so it shows 0.00 h against 1.00 h now.
    EXPECT_EQ(dialog.List().topLevelItem(1)->text(2),
              QString::fromUtf8("januari 2019: 0.00 h då, 1.00 h nu"));
    ASSERT_EQ(dialog.Months().count(), 1) << "the newest version's months, from the start";
    EXPECT_EQ(dialog.Months().item(0)->text(),
              QString::fromUtf8("januari 2019: samma timmar (1.00 h); skiljer i starttid (1 dag)"));

    // Down to the older version, then "återställ månaden" by its Alt key.
    EXPECT_TRUE(dialog.List().hasFocus());
    QTest::keyClick(&dialog.List(), Qt::Key_Down);
    ASSERT_EQ(dialog.Months().count(), 1);
    // Against the 09:00 file, start times differ on days 2 and 5 and end times on day 2, which
    // gives 2 days and 1 day.
    EXPECT_EQ(dialog.Months().item(0)->text(),
              QString::fromUtf8("januari 2019: 0.00 h då, 1.00 h nu; skiljer i starttid (2 dagar), "
                                "sluttid (1 dag)"));
    EXPECT_TRUE(dialog.RestoreMonthButton().isEnabled());
    // Alt+M presses "återställ månaden"; as with the window's Alt letters, the choice appears a
    // moment later.
    QTest::keyClick(&dialog.List(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Choice().has_value(); }));
    // Row 1 is the older version, the one reached by the Down key.
    EXPECT_EQ(dialog.Choice()->row, 1u);
    EXPECT_EQ(dialog.Choice()->month, (store::SheetMonth{2019, 1}));
}

} // namespace
