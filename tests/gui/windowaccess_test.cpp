// The window as a screen reader and a small screen meet it: every control a listener can reach
// has a name of its own, the labels are their fields' buddies, the grid keeps its days in view
// at 1366x768 and at twice that scale, every dialog can shrink into a small screen with its
// buttons in view, the window's shortcuts win over an edit's key bindings, and the quit
// question answers to its Alt letters.

#include "tests/gui/windowfixture.h"

#include "app/helpwindow.h"
#include "app/importdialog.h"
#include "app/rulesdialog.h"
#include "app/userdialogs.h"
#include "app/versionsdialog.h"
#include "app/yearoverview.h"
#include "pay/yearsummary.h"
#include "rules/payrules.h"
#include "schedule/importplan.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace testwindow;

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
    return read != nullptr ? read->text(QAccessible::Name) : QString();
}

class WindowAccessTest : public MainWindowTest {
protected:
    // The day rows the grid shows whole.
    int DaysInView() { return Grid().viewport()->height() / Grid().rowHeight(0); }
};

TEST_F(WindowAccessTest, EveryControlAListenerReachesHasANameOfItsOwn) {
    Open();
    // The month table names itself and its rows; here, the fields and buttons around it.
    std::map<QString, QString> seen; // name -> object name
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(window_.get()) ||
            widget->focusProxy() != nullptr || widget == &Grid() || Grid().isAncestorOf(widget))
            continue;
        const QString name = AccessibleName(widget);
        const std::string what = widget->objectName().isEmpty()
                                     ? widget->parentWidget()->objectName().toStdString() + " child"
                                     : widget->objectName().toStdString();
        SCOPED_TRACE(what);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QLatin1Char('&'))) << "an Alt letter's mark read aloud";
        const auto [at, fresh] = seen.emplace(name, widget->objectName());
        EXPECT_TRUE(fresh) << name.toStdString() << " also names " << at->second.toStdString();
    }

    // The three fields of one kind of hour tell the listener which is which; the spins say
    // what they choose; the visible captions stay as they were.
    const Ui::MainWindow& ui = Ui();
    const struct {
        QWidget* field;
        const char* name;
        QLabel* label; // its visible caption, nullptr when it has none
        const char* caption;
    } cases[] = {
        {ui.weekdayRateEdit, "ob vardag, kronor per timme", ui.weekdayRateLabel, "ob vardag"},
        {ui.weekdayHoursEdit, "ob vardag, timmar", ui.weekdayHoursLabel, "ob vardag"},
        {ui.weekdayAmountEdit, "ob vardag, kronor", ui.weekdayAmountLabel, "ob vardag"},
        {ui.overtimeQualifiedRateEdit, "öt kval, kronor per timme", ui.overtimeQualifiedRateLabel,
         "öt kval"},
        {ui.wageEdit, "timlön, kronor per timme", ui.wageLabel, "timlön"},
        {ui.hoursEdit, "timmar", ui.hoursLabel, "timmar"},
        {ui.monthPayEdit, "månadslön, kronor", ui.monthPayLabel, "månadslön"},
        {ui.personEdit, "person", ui.personLabel, "person"},
        {ui.yearEdit, "år", ui.yearLabel, "år"},
        {ui.taxEdit, "skatt %", ui.taxLabel, "skatt %"},
        {ui.monthBox->lineEdit(), "månad", nullptr, nullptr},
        {ui.monthBox->view(), "månader", nullptr, nullptr},
        {ui.nameEdit, "namn", ui.nameLabel, "namn"},
        {ui.netPayEdit, "månadslön 30% skatt", ui.netPayLabel, "månadslön 30% skatt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AccessibleName(c.field), QString::fromUtf8(c.name));
        if (c.label != nullptr) {
            EXPECT_EQ(c.label->buddy(), c.field) << "a click on the caption goes to its field";
            EXPECT_EQ(c.label->text(), QString::fromUtf8(c.caption));
        }
    }
    // A changed tax is heard in the net pay's name too.
    ui.taxSpin->SetPosition(32);
    QTest::keyClick(ui.taxEdit, Qt::Key_Up);
    EXPECT_EQ(AccessibleName(ui.netPayEdit), ui.netPayLabel->text());
    EXPECT_NE(ui.netPayLabel->text(), QStringLiteral("månadslön 30% skatt"));
}

TEST_F(WindowAccessTest, TheGridKeepsItsDaysInViewAndTheFieldsScroll) {
    Open();
    // The window's own room on a 1366x768 screen at 100 % and at scale 2, less a title bar.
    const struct {
        const char* screen;
        QSize room;
        int days;
    } cases[] = {
        {"1366x768 at 100 %", QSize(780, 720), 15},
        {"1366x768 at scale 2", QSize(671, 336), 8},
        {"1280x1024", QSize(780, 767), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        window_->resize(c.room);
        QApplication::processEvents();
        ASSERT_LE(window_->width(), c.room.width()) << "the window fits the room";
        ASSERT_LE(window_->height(), c.room.height());
        EXPECT_GE(DaysInView(), c.days);
        // Every field is reached: in view, or scrolled into view when it gets the focus.
        for (QWidget* field : std::initializer_list<QWidget*>{
                 Ui().personEdit, Ui().wageEdit, Ui().overtimeQualifiedRateEdit,
                 Ui().overtimeQualifiedAmountEdit, Ui().areaEdit, Ui().holidayPayCheck,
                 Ui().grossEdit, Ui().rulesButton, Ui().quitButton}) {
            SCOPED_TRACE(field->objectName().toStdString());
            field->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QRect shown(field->mapTo(Ui().topArea->viewport(), QPoint(0, 0)), field->size());
            EXPECT_TRUE(Ui().topArea->viewport()->rect().contains(shown));
        }
    }
}

// Each dialog the window opens, made as the window makes it.
struct DialogCase {
    const char* name;
    std::function<QDialog*(QWidget* parent)> open;
};

TEST_F(WindowAccessTest, EveryDialogShrinksIntoASmallScreenWithItsButtonsInView) {
    Open();
    static const pay::YearSummary year =
        pay::ComputeYearSummary(September2018(), 2018, true, 30, rules::kBuiltInRules).value();
    static const schedule::ImportPlan plan;
    app::MessageBoxDialogs dialogs;
    const DialogCase cases[] = {
        {"år",
         [&](QWidget* parent) {
             return new app::YearOverview(year, QStringLiteral("Åsa"), QStringLiteral("år.pdf"),
                                          dialogs, parent);
         }},
        {"versioner",
         [](QWidget* parent) {
             return new app::VersionsDialog({}, QStringLiteral("/tmp"), parent);
         }},
        {"F1",
         [](QWidget* parent) {
             app::OpenHelpWindow(parent, QStringLiteral("/tmp"));
             return parent->findChild<QDialog*>(QStringLiteral("HelpWindow"));
         }},
        {"regler",
         [](QWidget* parent) { return new app::RulesDialog(rules::kBuiltInRules, parent); }},
        {"importera",
         [](QWidget* parent) {
             return new app::ImportDialog(QStringLiteral("schema.ics"), plan, parent);
         }},
    };
    // 1366x768 at scale 2, less a title bar and a frame.
    const QSize room(671, 336);
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.open(window_.get()));
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        EXPECT_LE(least.width(), room.width());
        EXPECT_LE(least.height(), room.height());
        dialog->resize(room);
        QApplication::processEvents();
        EXPECT_LE(dialog->width(), room.width());
        EXPECT_LE(dialog->height(), room.height());
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(dialog.get()) || button->text().isEmpty())
                continue;
            // A button in a part that scrolls is scrolled to; the others stand in view.
            bool scrolled = false;
            for (QWidget* up = button->parentWidget(); up != dialog.get(); up = up->parentWidget())
                scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
            if (scrolled)
                continue;
            SCOPED_TRACE(button->text().toStdString());
            const QRect shown(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(dialog->rect().contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                << " in " << dialog->width() << "x" << dialog->height();
        }
    }
}

TEST_F(WindowAccessTest, TheWindowsShortcutsWinInAFieldAndInACell) {
    Open();
    const struct {
        const char* where;
        std::function<QWidget*()> focus;
    } cases[] = {
        {"a rate field",
         [this]() -> QWidget* {
             Ui().wageEdit->setFocus();
             return Ui().wageEdit;
         }},
        {"the name field",
         [this]() -> QWidget* {
             Ui().nameEdit->setFocus();
             return Ui().nameEdit;
         }},
        {"a cell", [this]() -> QWidget* { return ClickCell(1, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        dialogs_->pdfTitle.clear();
        QWidget* focus = c.focus();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_E, Qt::ControlModifier);
        EXPECT_FALSE(dialogs_->pdfTitle.isEmpty()) << "Ctrl+E asks where the PDF goes";
    }
}

TEST(SaveQuestion, AltLettersAnswerIt) {
    using Answer = app::UserDialogs::SaveAnswer;
    const struct {
        Qt::Key key;
        Answer answer;
    } cases[] = {
        {Qt::Key_J, Answer::Save},
        {Qt::Key_N, Answer::Discard},
        {Qt::Key_A, Answer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        bool leftOpen = false;
        // A button pressed by its Alt letter shows itself pressed for a moment first. A key
        // that answered nothing leaves the question open: closed here, as failed.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [&] {
            if (QWidget* still = QApplication::activeModalWidget()) {
                leftOpen = true;
                still->close();
            }
        });
        QTimer::singleShot(0, [&] {
            fallback.start(1000);
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, c.key, Qt::AltModifier);
        });
        app::MessageBoxDialogs dialogs;
        const Answer answer = dialogs.AskSaveChanges(nullptr);
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(answer, c.answer);
    }
}

} // namespace
