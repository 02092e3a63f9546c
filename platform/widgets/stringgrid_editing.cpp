// The grid's current cell and its in-place editor: which moves and clicks the handlers grant,
// when an editor opens on the current cell, and what it shows when it opens or the program
// writes under it.

#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/stringgrid_p.h"

#include <QFocusEvent>
#include <QItemSelection>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace platform {

bool StringGrid::AskSelect(int col, int row) {
    bool canSelect = true;
    bool answered = false;
    Guarded([&] {
        if (OnSelectCell)
            OnSelectCell(col, row, canSelect);
        answered = true;
    });
    // A handler that failed granted nothing: the current cell stays.
    return answered && canSelect;
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    // Sideways moves go to the next granted cell, row to row, and stop at the grid's ends.
    const bool sideways =
        action == MoveNext || action == MovePrevious || action == MoveLeft || action == MoveRight;
    if (sideways) {
        if (!AskLeave())
            return current;
        const QModelIndex target = NextGrantedCell(action == MoveNext || action == MoveRight);
        if (!target.isValid())
            return current;
        approved_ = target;
        return target;
    }
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || target == current)
        return target;
    if (!AskLeave())
        return current;
    // A refused cell is where an up or down move ends: the current cell stays.
    if (!AskSelect(target.column() + 1, target.row() + 1))
        return current;
    approved_ = target;
    return target;
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left click on a cell may move the current cell, and only when it is granted.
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
    if (index != currentIndex()) {
        if (!AskLeave() || !AskSelect(index.column() + 1, index.row() + 1)) {
            event->accept();
            return;
        }
        approved_ = index;
    }
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging would move the current cell across cells that were never asked for.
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
    OpenEditor(current, false);
}

void StringGrid::keyboardSearch(const QString&) {}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    const bool fromProgram = programDepth_ > 0;
    if (!fromProgram && current.isValid() && approved_ != current) {
        // The current cell was moved by some path that did not ask (a Qt call, say): ask
        // now, and put it back if the handler refuses.
        if (!AskSelect(current.column() + 1, current.row() + 1)) {
            approved_ = previous;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    approved_ = QPersistentModelIndex();
    selectionEnd_ = QPersistentModelIndex();

    QWidget* oldEditor = previous.isValid() ? indexWidget(previous) : nullptr;
    QWidget* focus = window()->focusWidget();
    const bool editorHadFocus = oldEditor != nullptr && (focus == oldEditor || focus == this);
    {
        // Qt commits the old editor (OnSetEditText, unless the program is at work) and
        // closes it here.
        const QScopedValueRollback<bool> changing(changingCurrent_, true);
        QTableView::currentChanged(current, previous);
    }
    if (!current.isValid())
        return;
    if (!fromProgram) {
        OpenEditor(current, false);
    } else if (editorHadFocus) {
        // Rows or columns taken away by the program moved the current cell under the user's
        // editor: reopen it there without asking any handler.
        OpenEditor(current, true);
    }
}

void StringGrid::OpenEditor(const QModelIndex& index, bool silent) {
    if (!index.isValid() || indexWidget(index) != nullptr || state() == EditingState)
        return;
    const QScopedValueRollback<bool> rollback(silentLoad_, silent);
    edit(index, AllEditTriggers, nullptr);
}

void StringGrid::LoadEditor(CellEditor& editor) {
    const int col = editor.col;
    const int row = editor.row;
    if (editor.loaded) {
        // The program wrote the cell under the open editor: show its text, ask nobody. Cells
        // shown through OnGetCellText show the record, not the editor's text: the window
        // reloads the editor itself when the record changes under it.
        if (OnGetCellText)
            return;
        const QString text = Cell(col, row);
        if (editor.text() != text)
            editor.setText(text);
        return;
    }
    editor.loaded = true;
    if (silentLoad_ || programDepth_ > 0) {
        editor.setInputMask(col == editorMaskCol_ ? editorMask_ : QString());
        // The validator is no handler but the keystroke filter the column always has.
        Guarded([&] {
            if (OnGetEditValidator)
                editor.setValidator(OnGetEditValidator(col, row, &editor));
        });
        editor.setText(Cell(col, row));
        return;
    }

    QString mask;
    Guarded([&] {
        if (OnGetEditMask)
            OnGetEditMask(col, row, mask);
    });
    editorMask_ = QtInputMask(mask);
    editorMaskCol_ = col;
    editor.setInputMask(editorMask_);
    Guarded([&] {
        if (OnGetEditValidator)
            editor.setValidator(OnGetEditValidator(col, row, &editor));
    });

    QString text = Cell(col, row);
    Guarded([&] {
        if (!OnGetEditText)
            return;
        QString proposed = text;
        OnGetEditText(col, row, proposed);
        text = proposed;
    });
    // Loading is no change: only what the user types reaches OnSetEditText.
    editor.setText(text);
}

void StringGrid::EditorLeaving(CellEditor&) {
    // Every change was handed on as it was typed; leaving changes nothing.
}

void StringGrid::ShowCellAtTop(int col, int row) {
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
    auto* editor = current.isValid() ? dynamic_cast<CellEditor*>(indexWidget(current)) : nullptr;
    if (editor == nullptr)
        return;
    QString text = Cell(editor->col, editor->row);
    Guarded([&] {
        if (OnGetEditText)
            OnGetEditText(editor->col, editor->row, text);
    });
    if (editor->text() != text)
        editor->setText(text);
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
