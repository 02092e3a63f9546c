// The main window's keys and size: shortcuts and Alt letters with tool tips that name them,
// the tab order's way past the grid, and the part above the grid that scrolls on a small
// screen or at a large scale, so every button stays reachable.

#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/monthmodel.h"
#include "platform/widgets/guard.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <utility>

namespace app {

void MainWindow::FitIntoScreen() {
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    // Room for the window's frame and title bar, which the size does not count.
    constexpr int kFrame = 48;
    const QSize room = shown->availableGeometry().size() - QSize(kFrame / 4, kFrame);
    resize(size().boundedTo(room.expandedTo(minimumSize())));
}

void MainWindow::AddShortcuts() {
    const auto add = [this](const QList<QKeySequence>& keys, auto handler) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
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
    add({QKeySequence(QKeySequence::HelpContents)}, [this] { app::OpenHelpWindow(this); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        [this] { platform::Guarded([this] { WriteNextMorning(); }); });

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
    if (to != nullptr && ui_->topPanel->isAncestorOf(to))
        ui_->topArea->ensureWidgetVisible(to);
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
    // The part above the grid is never taller than its fields (and a scroll bar beneath them
    // when the window is too narrow for them); what is left goes to the grid.
    QScrollArea& top = *ui_->topArea;
    const bool narrow = top.width() < ui_->topPanel->width();
    const int bar = narrow ? top.horizontalScrollBar()->sizeHint().height() : 0;
    top.setMaximumHeight(ui_->topPanel->height() + bar);
    top.setMinimumHeight(std::min(ui_->topPanel->height() + bar, 60 + bar));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        // The grid has its size only now: the day the window opened on goes to the top again.
        platform::StringGrid& grid = *ui_->monthView;
        grid.scrollTo(grid.currentIndex(), QAbstractItemView::PositionAtTop);
    }
    if (!pendingNotice_.isEmpty()) {
        const QString notice = std::exchange(pendingNotice_, QString());
        dialogs_->ShowProblem(this, notice);
    }
    if (std::exchange(damageWaiting_, false))
        ReportDamage();
}

} // namespace app
