// The window from the keyboard and on a small screen: every button is reached without a mouse,
// the read-only results are passed over, shortcuts and Alt letters press the buttons, and the
// part above the grid scrolls rather than pushing buttons off screen. Also what the grid shows
// of a month: unfolded durations, red labels by the day's own holiday, today, and where the
// cursor stands after a month change (which is no change to save).

#include "tests/gui/windowfixture.h"

#include "app/monthmodel.h"
#include "store/defaults.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QKeySequence>
#include <QMap>
#include <QScrollArea>
#include <QTextBrowser>

#include <initializer_list>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace testwindow;

class WindowKeysTest : public MainWindowTest {
protected:
    QWidget* Focus() { return QApplication::focusWidget(); }

    // Every control Tab visits from the one after the grid until the grid again.
    std::vector<QWidget*> TabRound() {
        std::vector<QWidget*> visited;
        for (int i = 0; i < 60 && !Grid().isAncestorOf(Focus()) && Focus() != &Grid(); ++i) {
            visited.push_back(Focus());
            QTest::keyClick(Focus(), Qt::Key_Tab);
        }
        return visited;
    }
};

TEST_F(WindowKeysTest, CtrlTabLeavesTheGridAndTabReachesEveryButtonButNoResult) {
    Open();
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Focus(), Editor()) << "the window opens typing into the grid";
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_FALSE(Grid().isAncestorOf(Focus()));
    const std::vector<QWidget*> round = TabRound();
    const std::set<QWidget*> reached(round.begin(), round.end());
    for (QWidget* button : std::initializer_list<QWidget*>{
             Ui().saveButton, Ui().quitButton, Ui().sumButton, Ui().printButton, Ui().pdfButton,
             Ui().yearButton, Ui().importButton, Ui().yearEdit, Ui().monthBox}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(reached.contains(button));
    }
    for (QWidget* result : {Ui().hoursEdit, Ui().monthPayEdit, Ui().netPayEdit}) {
        SCOPED_TRACE(result->objectName().toStdString());
        EXPECT_FALSE(reached.contains(result)) << "a result is read, not typed";
    }
    EXPECT_TRUE(Grid().isAncestorOf(Focus())) << "the round ends in the grid again";
    // Ctrl+Shift+Tab goes the other way, to the control just before the grid.
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Focus(), round.back());
}

TEST_F(WindowKeysTest, ShortcutsAndAltLettersPressTheButtons) {
    Open();
    TypeIntoCell(1, 3, QStringLiteral("0700"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(Editor(), QStringLiteral("1530"));
    // A button's Alt letter presses it as a click would, shown for a moment first.
    QTest::keyClick(Editor(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Ui().hoursEdit->text().isEmpty(); }));
    EXPECT_EQ(Ui().hoursEdit->text(), QStringLiteral("8.50")) << "Alt+M: summera";
    QTest::keyClick(Focus(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(DataFile(0))) << "Ctrl+S: spara";
    EXPECT_FALSE(window_->isWindowModified());
    QTest::keyClick(Focus(), Qt::Key_F1);
    auto* help = window_->findChild<QDialog*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(help, nullptr) << "F1: the help";
    EXPECT_TRUE(help->isVisible());
    auto* text = help->findChild<QTextBrowser*>();
    ASSERT_NE(text, nullptr);
    for (const char* part : {"Ctrl+Tab", "0730", "0150", "pel_vik0.dat", "Ctrl+Enter"})
        EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(text->toPlainText().contains(dataHome_.path())) << "this run's data folder";
    EXPECT_TRUE(Ui().saveButton->toolTip().contains(QStringLiteral("Ctrl+S")))
        << Ui().saveButton->toolTip().toStdString();
    EXPECT_TRUE(Ui().sumButton->toolTip().contains(QStringLiteral("Alt+M")))
        << Ui().sumButton->toolTip().toStdString();
    // Every button and check box has an Alt letter of its own.
    QMap<QString, QString> letters;
    for (const QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        // The window's own; not the spin boxes' arrows, nor the help window's buttons.
        if (button->window() != window_.get() || !button->isVisible() || button->text().isEmpty())
            continue;
        const QString letter = QKeySequence::mnemonic(button->text()).toString();
        EXPECT_FALSE(letter.isEmpty()) << button->text().toStdString();
        EXPECT_FALSE(letters.contains(letter))
            << letter.toStdString() << ": " << button->text().toStdString() << " and "
            << letters.value(letter).toStdString();
        letters.insert(letter, button->text());
    }
    EXPECT_TRUE(Ui().rulesButton->toolTip().contains(QStringLiteral("Alt+E")))
        << Ui().rulesButton->toolTip().toStdString();
    QTest::keyClick(Focus(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window_->isVisible(); }))
        << "Alt+A: avsluta, nothing left unsaved";
}

TEST_F(WindowKeysTest, OnASmallScreenEveryButtonScrollsIntoView) {
    Open();
    // 1280 x 800 at scale 2, less a title bar: 640 x 370 of the window's own pixels.
    window_->resize(640, 370);
    QApplication::processEvents();
    EXPECT_LE(window_->width(), 640);
    EXPECT_LE(window_->height(), 370);
    EXPECT_GE(Grid().height(), 120) << "the grid keeps room for days";
    const QRect visible = Ui().topArea->viewport()->rect();
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             Ui().saveButton, Ui().quitButton, Ui().sumButton, Ui().printButton, Ui().yearButton,
             Ui().holidayPayCheck}) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->setFocus(Qt::TabFocusReason);
        const QRect shown(button->mapTo(Ui().topArea->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(visible.contains(shown))
            << "scrolled into view: at " << shown.x() << "," << shown.y() << " in "
            << visible.width() << "x" << visible.height();
    }
}

TEST_F(WindowKeysTest, LookingAtAnotherMonthIsNoChangeAndStartsAtItsFirstDay) {
    Open();
    // Today (15 September 2018, the fixture's clock) is in the month the window opens on.
    EXPECT_EQ(Grid().Row(), 15);
    EXPECT_EQ(Grid().Col(), 1);
    Grid().scrollToBottom();
    ShowMonth(2018, 10);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(Grid().Col(), 1);
    EXPECT_EQ(Grid().rowAt(0), 0) << "day 1 at the top";
    ShowMonth(2019, 10);
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_FALSE(window_->HasUnsavedChanges());
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(dialogs_->saveQuestions, 0);
    EXPECT_FALSE(QFile::exists(DataFile(0))) << "nothing written for looking";
}

TEST_F(WindowKeysTest, TheMonthAndYearBoxesSayWhyOnTheProblemLine) {
    Open();
    platform::MaskEdit& year = *Ui().yearEdit;
    year.setFocus();
    year.selectAll();
    QTest::keyClicks(&year, QStringLiteral("2100"));
    QTest::keyClick(&year, Qt::Key_Return);
    EXPECT_EQ(Ui().problemLabel->text(),
              QStringLiteral("Året ”2100” kan inte visas: året måste vara 2018–2099. Året är "
                             "fortfarande 2018."));
    QLineEdit& month = *Ui().monthBox->lineEdit();
    month.selectAll();
    QTest::keyClicks(&month, QStringLiteral("13"));
    QTest::keyClick(&month, Qt::Key_Return);
    EXPECT_TRUE(Ui().problemLabel->text().startsWith(QStringLiteral("Månaden ”13” finns inte")))
        << Ui().problemLabel->text().toStdString();
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << "no box to click away";
    month.selectAll();
    QTest::keyClicks(&month, QStringLiteral("okt"));
    QTest::keyClick(&month, Qt::Key_Return);
    EXPECT_TRUE(Ui().problemLabel->text().isEmpty());
}

TEST_F(WindowKeysTest, TheGridShowsDurationsUnfolded) {
    Open();
    // Sunday 2 September 2018, the whole day.
    TypeIntoCell(2, 2, QStringLiteral("2400"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Grid().Cell(4, 2), QStringLiteral("24.00")) << "timtid";
    EXPECT_EQ(Grid().Cell(9, 2), QStringLiteral("24.00")) << "obhelg";
    TypeIntoCell(1, 3, QStringLiteral("0600"));
    TypeIntoCell(2, 3, QStringLiteral("3100"));
    EXPECT_EQ(Grid().Cell(2, 3), QStringLiteral("07:00")) << "a clock time as printed";
    EXPECT_EQ(Grid().Cell(4, 3), QStringLiteral("25.00"));
}

// What a screen reader says of the month table: its name is the month on view, the column
// headers are their words without the padding they are measured by, and a day row is its
// date in words.
TEST_F(WindowKeysTest, TheMonthTableReadsAsTheMonthItShows) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto names = [this] {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&Grid());
        std::map<QAccessible::Role, QStringList> byRole;
        if (table == nullptr)
            return std::pair{QString(), byRole};
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* child = table->child(i);
            if (child != nullptr)
                byRole[child->role()] << child->text(QAccessible::Name);
        }
        return std::pair{table->text(QAccessible::Name), byRole};
    };
    auto [name, children] = names();
    EXPECT_EQ(name, QStringLiteral("september 2018"));
    const QStringList& headers = children[QAccessible::ColumnHeader];
    EXPECT_TRUE(headers.contains(QStringLiteral("rast")));
    EXPECT_TRUE(headers.contains(QStringLiteral("sluttid")));
    EXPECT_TRUE(headers.contains(QString::fromUtf8("övrig info")));
    for (const QString& header : headers) {
        SCOPED_TRACE(header.toStdString());
        EXPECT_EQ(header, header.trimmed());
        EXPECT_FALSE(header.endsWith(QLatin1Char('.')));
    }
    const QStringList& rows = children[QAccessible::RowHeader];
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], QString::fromUtf8("lördag 1 september"));
    EXPECT_EQ(rows[2], QString::fromUtf8("måndag 3 september"));
    EXPECT_EQ(Grid().Cell(0, 3), QStringLiteral(" 3 M 36")) << "the visible label stays";

    ShowMonth(2026, 12);
    std::tie(name, children) = names();
    EXPECT_EQ(name, QStringLiteral("december 2026"));
    ASSERT_FALSE(children[QAccessible::RowHeader].isEmpty());
    EXPECT_EQ(children[QAccessible::RowHeader][0], QStringLiteral("tisdag 1 december"));
}

TEST(MonthModelLabels, RedByTheDaysOwnHolidayAndTodayMarked) {
    platform::SetClock([] { return QDateTime(QDate(2026, 4, 7), QTime(9, 0)); });
    store::PersonRecord record;
    store::ResetToBaseDefaults(record);
    struct Case {
        const char* name;
        int year, month, day;
        bool red;
    };
    const Case cases[] = {
        {"Easter Monday", 2026, 4, 6, true},
        {"Good Friday", 2026, 4, 3, true},
        {"a Sunday", 2026, 4, 12, true},
        {"a Saturday", 2026, 4, 11, false},
        {"the Sunday after Midsummer Day", 2026, 6, 21, true},
        {"Midsummer Eve", 2026, 6, 19, true},
        {"a Sunday 23 December", 2018, 12, 23, true},
        {"23 December on a weekday", 2026, 12, 23, false},
        {"the eve of Epiphany on a weekday", 2026, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::MakeDayRow(record, c.year, c.month, c.day).red, c.red);
    }
    EXPECT_TRUE(app::MakeDayRow(record, 2026, 4, 7).today);
    EXPECT_FALSE(app::MakeDayRow(record, 2026, 4, 6).today);
    EXPECT_FALSE(app::MakeDayRow(record, 2026, 5, 7).today) << "7 May is not today";
    platform::SetClock({});
}

} // namespace
