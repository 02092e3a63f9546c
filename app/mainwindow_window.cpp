// The main window's keys and size: shortcuts and Alt letters with tool tips that name them,
// the window's shortcuts before its edits' key bindings, the tab order's way past the grid, and
// the part above the grid that scrolls on a small screen or at a large scale, so every button
// stays reachable while the grid keeps its days in view.

#include "app/damagenotice.h"
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/monthmodel.h"
#include "app/persondocument.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/screenfit.h"
#include "platform/widgets/shortcutsfirst.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <utility>

namespace app {

namespace {

// What the fields and buttons above the grid need, measured afresh: the layout's own figure may
// still be the one from before the controls had their style.
QSize FieldsSize(QWidget& panel) {
    panel.layout()->invalidate();
    return panel.minimumSizeHint();
}

} // namespace

void MainWindow::SizeWindow() {
    // Measured in the fonts and style the window is shown in.
    ensurePolished();
    // However small the screen, the grid keeps eight days in view; the fields and buttons
    // above it scroll instead (see resizeEvent).
    constexpr int kDaysAlwaysShown = 8;
    platform::StringGrid& grid = *ui_->monthView;
    const int day = grid.model()->rowCount() > 0 ? grid.rowHeight(0)
                                                 : grid.verticalHeader()->defaultSectionSize();
    // A narrow window gives the grid a scroll bar beneath its days.
    grid.setMinimumHeight(grid.horizontalHeader()->sizeHint().height() + kDaysAlwaysShown * day +
                          grid.horizontalScrollBar()->sizeHint().height() + 2 * grid.frameWidth());
    // The window may shrink below what its fields need: they scroll (see resizeEvent).
    setMinimumSize(320, grid.minimumHeight() + 100);
    // The size the window has always opened at, wider if the fields need it.
    constexpr QSize kUsual(780, 767);
    const QSize panel = FieldsSize(*ui_->topPanel);
    ui_->topArea->setMaximumHeight(panel.height());
    platform::ResizeWithinScreen(*this,
                                 QSize(std::max(kUsual.width(), panel.width()), kUsual.height()));
}

void MainWindow::AddShortcuts() {
    QList<QAction*> actions;
    const auto add = [this, &actions](const QList<QKeySequence>& keys, auto handler) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        actions << action;
    };
    const auto press = [](QAbstractButton* button) {
        return [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        };
    };
    add({QKeySequence(QKeySequence::Save)}, press(ui_->saveButton));
    add({QKeySequence(QKeySequence::Print)}, press(ui_->printButton));
    add({QKeySequence(Qt::CTRL | Qt::Key_E)}, press(ui_->pdfButton));
    add({QKeySequence(QKeySequence::HelpContents)},
        [this] { app::OpenHelpWindow(this, document_->Book().DataFolder()); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        [this] { platform::Guarded([this] { WriteNextMorning(); }); });
    // Ctrl+E saves the PDF even from a cell or a field, whose edit would take it otherwise.
    new platform::ShortcutsFirst(*this, actions);

    // Each button's tool tip names its keys, the Alt letter of its caption included.
    const auto keysOf = [](const QKeySequence& key) {
        return key.toString(QKeySequence::NativeText);
    };
    struct Tip {
        QAbstractButton* button;
        const char* what;
        QKeySequence key;
    };
    const Tip tips[] = {
        {ui_->saveButton, "Spara personens uppgifter", QKeySequence(QKeySequence::Save)},
        {ui_->quitButton, "Avsluta programmet", QKeySequence()},
        {ui_->sumButton, "Summera månaden: timmar, ob och lön", QKeySequence()},
        {ui_->printButton, "Skriv ut månadens tidrapport", QKeySequence(QKeySequence::Print)},
        {ui_->pdfButton, "Spara månadens tidrapport som pdf", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {ui_->yearButton, "Årsöversikt: årets månader i en tabell och ett diagram", QKeySequence()},
        {ui_->importButton, "Importera ett schema (iCalendar eller CSV)", QKeySequence()},
        {ui_->versionsButton, "Tidigare sparade versioner av personens fil", QKeySequence()},
        {ui_->rulesButton,
         "Personens egna regler: kvälls-, natt- och helgtider, övertid och semesterlön",
         QKeySequence()},
    };
    for (const Tip& tip : tips) {
        QStringList keys;
        if (!tip.key.isEmpty())
            keys << keysOf(tip.key);
        const QKeySequence mnemonic = QKeySequence::mnemonic(tip.button->text());
        if (!mnemonic.isEmpty())
            keys << keysOf(mnemonic);
        tip.button->setToolTip(
            QString::fromUtf8(tip.what) +
            (keys.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(keys.join(", "))));
    }
}

void MainWindow::FocusMoved(QWidget* from, QWidget* to) {
    // A control that gets the focus inside the scrolled part above the grid is scrolled into
    // view, so Tab and the Alt letters never lead to a control off screen.
    // All of it, not only an edit's text cursor.
    if (to != nullptr && ui_->topPanel->isAncestorOf(to)) {
        constexpr int kMargin = 4;
        const QRect shown(to->mapTo(ui_->topPanel, QPoint(0, 0)), to->size());
        ui_->topArea->ensureVisible(shown.center().x(), shown.center().y(),
                                    shown.width() / 2 + kMargin, shown.height() / 2 + kMargin);
    }
    platform::StringGrid* grid = ui_->monthView;
    // Undo and redo are the window's in the grid's editors too.
    if (to != nullptr && grid->isAncestorOf(to) && qobject_cast<QLineEdit*>(to) != nullptr)
        to->installEventFilter(this);
    // An unfinished text left in the grid is marked where it stays, wherever the focus went.
    if (from != nullptr && grid->isAncestorOf(from) && (to == nullptr || !grid->isAncestorOf(to)) &&
        !model_->InputProblem().isEmpty() && !model_->InputRefused())
        model_->MarkInputRefused();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitTopArea();
}

void MainWindow::FitTopArea() {
    // The part above the grid is as tall as its fields (and a scroll bar beneath them when the
    // window is too narrow for them) when the window has room for them beside the grid's
    // least; otherwise it has what is left, and at least a strip that scrolls.
    QScrollArea& top = *ui_->topArea;
    const QWidget& grid = *ui_->monthView;
    const QSize panel = FieldsSize(*ui_->topPanel);
    const bool narrow = top.width() < panel.width();
    const int bar = narrow ? top.horizontalScrollBar()->sizeHint().height() : 0;
    const int full = panel.height() + bar;
    const int rest = height() - top.height() - grid.height(); // the problem line, the margins
    const int room = height() - rest - grid.minimumHeight();
    top.setMaximumHeight(full);
    top.setMinimumHeight(std::clamp(room, std::min(full, 60 + bar), full));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!std::exchange(sizedOnScreen_, true)) {
        // The controls take their screen's style while the window is first shown, and their
        // layouts are measured again after this: the window is widened for its fields then,
        // as far as the screen allows, and the part above the grid fitted again.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QSize panel = FieldsSize(*ui_->topPanel);
                if (width() < panel.width())
                    platform::ResizeWithinScreen(*this, QSize(panel.width(), height()));
                FitTopArea();
            },
            Qt::QueuedConnection);
    }
    if (!event->spontaneous()) {
        // The grid has its size only now: the day the window opened on goes to the top again.
        platform::StringGrid& grid = *ui_->monthView;
        grid.scrollTo(grid.currentIndex(), QAbstractItemView::PositionAtTop);
    }
    if (!pendingNotice_.isEmpty()) {
        const QString notice = std::exchange(pendingNotice_, QString());
        dialogs_->ShowProblem(this, notice);
    }
    damage_->ReportWaiting();
}

} // namespace app
