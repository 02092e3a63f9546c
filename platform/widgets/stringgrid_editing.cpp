// The grid's current cell and its in-place editor: which moves and clicks are granted, when
// an editor opens on the current cell, and what it shows when it opens.

#include "platform/widgets/stringgrid.h"

#include <QFocusEvent>
#include <QItemSelection>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace platform {

// Marks a move made by the program: it opens no editor unless the user's had the focus.
class StringGrid::ProgramScope {
public:
    explicit ProgramScope(StringGrid& grid) : grid_(grid) { ++grid_.programDepth_; }
    ~ProgramScope() { --grid_.programDepth_; }
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;

private:
    StringGrid& grid_;
};

bool StringGrid::Enterable(const QModelIndex& index) const {
    return index.isValid() && index.flags().testFlag(Qt::ItemIsEditable);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    // Sideways moves go to the next editable cell, row to row, and stop at the grid's ends.
    const bool sideways =
        action == MoveNext || action == MovePrevious || action == MoveLeft || action == MoveRight;
    if (sideways) {
        if (!AskLeave())
            return current;
        const QModelIndex target = NextEditableCell(action == MoveNext || action == MoveRight);
        return target.isValid() ? target : current;
    }
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || target == current)
        return target;
    // A refused cell is where an up or down move ends: the current cell stays.
    if (!AskLeave() || !Enterable(target))
        return current;
    return target;
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left click on a cell may move the current cell, and only to an editable one.
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        event->accept();
        return;
    }
    if (event->modifiers().testFlag(Qt::ShiftModifier) && currentIndex().isValid()) {
        // Shift+click spans a rectangle from the current cell; the current cell stays.
        selectionEnd_ = index;
        selectionModel()->select(QItemSelection(currentIndex(), index),
                                 QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    if (index != currentIndex() && (!AskLeave() || !Enterable(index))) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging would move the current cell across cells never granted.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (changingCurrent_ || programDepth_ > 0)
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (QWidget* editor = indexWidget(current)) {
        editor->setFocus(event->reason());
        return;
    }
    OpenEditor(current);
}

void StringGrid::keyboardSearch(const QString&) {}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    const bool fromProgram = programDepth_ > 0;
    if (!fromProgram && current.isValid() && !Enterable(current) && Enterable(previous)) {
        // Some path that does not ask (a Qt call, say) moved the cursor onto a cell that
        // cannot be typed into: it goes back.
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        return;
    }
    selectionEnd_ = QPersistentModelIndex();

    QWidget* oldEditor = previous.isValid() ? indexWidget(previous) : nullptr;
    QWidget* focus = window()->focusWidget();
    const bool editorHadFocus = oldEditor != nullptr && (focus == oldEditor || focus == this);
    {
        // Qt closes the old editor here.
        const QScopedValueRollback<bool> changing(changingCurrent_, true);
        QTableView::currentChanged(current, previous);
    }
    if (!current.isValid())
        return;
    if (!fromProgram || editorHadFocus)
        OpenEditor(current);
}

void StringGrid::OpenEditor(const QModelIndex& index) {
    if (!Enterable(index) || indexWidget(index) != nullptr || state() == EditingState)
        return;
    edit(index, AllEditTriggers, nullptr);
}

void StringGrid::setModel(QAbstractItemModel* newModel) {
    if (model() != nullptr)
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(newModel);
    if (newModel == nullptr)
        return;
    connect(newModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { AboutToReset(); });
    connect(newModel, &QAbstractItemModel::modelReset, this, [this] { AfterReset(); });
    cursorBeforeReset_ = QPoint(0, 0); // a new table starts at its first cell
    editorFocusedBeforeReset_ = false;
    AfterReset();
}

void StringGrid::AboutToReset() {
    const QModelIndex current = currentIndex();
    cursorBeforeReset_ = current.isValid() ? QPoint(current.column(), current.row()) : QPoint(0, 0);
    QWidget* editor = current.isValid() ? indexWidget(current) : nullptr;
    QWidget* focus = window()->focusWidget();
    editorFocusedBeforeReset_ = editor != nullptr && (focus == editor || focus == this);
}

void StringGrid::AfterReset() {
    if (model()->rowCount() == 0 || model()->columnCount() == 0)
        return;
    const QModelIndex target =
        model()->index(std::min(cursorBeforeReset_.y(), model()->rowCount() - 1),
                       std::min(cursorBeforeReset_.x(), model()->columnCount() - 1));
    {
        const ProgramScope scope(*this);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    if (editorFocusedBeforeReset_) {
        OpenEditor(target);
        if (QWidget* editor = indexWidget(target))
            editor->setFocus(Qt::OtherFocusReason);
    }
}

void StringGrid::ShowCellAtTop(int col, int row) {
    if (model() == nullptr)
        return;
    const QModelIndex target = model()->index(row - 1, col - 1);
    if (!target.isValid())
        return;
    {
        const ProgramScope scope(*this);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(target, PositionAtTop);
}

void StringGrid::ReloadEditor() {
    const QModelIndex current = currentIndex();
    auto* editor =
        current.isValid() ? qobject_cast<GridCellEditor*>(indexWidget(current)) : nullptr;
    if (editor != nullptr) {
        const QString text = current.data(Qt::EditRole).toString();
        if (editor->text() != text)
            editor->setText(text);
    }
    Refresh();
}

void StringGrid::MoveFromEditor(CursorAction action) {
    MoveTo(moveCursor(action, Qt::NoModifier));
}

void StringGrid::MoveTo(const QModelIndex& target) {
    if (target.isValid() && target != currentIndex()) {
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
}

} // namespace platform
