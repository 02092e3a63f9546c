// The grid's spreadsheet mechanics: where Tab, Enter, Escape and the arrows take the cursor,
// and a rectangle of cells copied and pasted as tab-separated text. Which cells may be
// entered and what a paste means is the model's and the window's to say.

#include "platform/widgets/stringgrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

namespace platform {

QModelIndex StringGrid::NextEditableCell(bool forward) const {
    const QModelIndex current = currentIndex();
    const int cols = ColCount() - 1;
    const int rows = RowCount() - 1;
    if (!current.isValid() || cols <= 0 || rows <= 0)
        return {};
    int pos = current.row() * cols + current.column();
    for (;;) {
        pos += forward ? 1 : -1;
        if (pos < 0 || pos >= rows * cols)
            return {}; // no wrap: the last day never leads back to the first
        const QModelIndex cell = model()->index(pos / cols, pos % cols);
        if (Enterable(cell))
            return cell;
    }
}

bool StringGrid::AskLeave() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || indexWidget(current) == nullptr)
        return true;
    if (model()->submit())
        return true;
    emit leaveRefused(current);
    return false;
}

bool StringGrid::HandleEditorKey(GridCellEditor& editor, QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
        (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier)) {
        return true; // the window's, through its shortcuts; never the line edit's own
    }
    if (key.matches(QKeySequence::Copy) &&
        (!editor.hasSelectedText() || SelectedCells().size() != QSize(1, 1))) {
        CopySelection();
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        const QString body = text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text;
        if (body.contains(QLatin1Char('\t')) || body.contains(QLatin1Char('\n'))) {
            PasteClipboard();
            return true;
        }
        return false; // one text: the editor takes it like typing
    }
    if (modifiers.testFlag(Qt::ControlModifier) &&
        (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
        LeaveGrid(key.key() == Qt::Key_Tab && !shift);
        return true;
    }
    if (!plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Backtab:
        MoveFromEditor(MovePrevious);
        return true;
    case Qt::Key_Tab:
        MoveFromEditor(shift ? MovePrevious : MoveNext);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MoveFromEditor(MoveDown);
        return true;
    case Qt::Key_Escape:
        // The cell as it was when it was entered.
        model()->revert();
        ReloadEditor();
        editor.SelectWhole();
        return true;
    case Qt::Key_F2:
        editor.EditInPlace(static_cast<int>(editor.text().size()));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return false;
    }
    if (shift) {
        ExtendSelection(key.key() == Qt::Key_Left    ? -1
                        : key.key() == Qt::Key_Right ? 1
                                                     : 0,
                        key.key() == Qt::Key_Up     ? -1
                        : key.key() == Qt::Key_Down ? 1
                                                    : 0);
        return true;
    }
    if (key.key() == Qt::Key_Left && editor.cursorPosition() == 0 && !editor.hasSelectedText()) {
        MoveFromEditor(MoveLeft);
        return true;
    }
    if (key.key() == Qt::Key_Right && editor.cursorPosition() == editor.text().size() &&
        !editor.hasSelectedText()) {
        MoveFromEditor(MoveRight);
        return true;
    }
    return false; // inside the text, or up and down: the editor and the view as usual
}

void StringGrid::LeaveGrid(bool forward) {
    // The window's tab order from here, past the grid's own editor and scroll bars; the
    // editor stays on its cell, with what it holds.
    QWidget* candidate = this;
    for (int guard = 0; guard < 1000; ++guard) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate == nullptr || candidate == this)
            return;
        if (isAncestorOf(candidate) || !candidate->isVisible() || !candidate->isEnabled() ||
            !(candidate->focusPolicy() & Qt::TabFocus) || candidate->focusProxy() != nullptr ||
            candidate->window() != window())
            continue;
        candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void StringGrid::ExtendSelection(int dCol, int dRow) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex from = selectionEnd_.isValid() ? QModelIndex(selectionEnd_) : current;
    const int row = std::clamp(from.row() + dRow, 0, RowCount() - 2);
    const int col = std::clamp(from.column() + dCol, 0, ColCount() - 2);
    selectionEnd_ = model()->index(row, col);
    selectionModel()->select(QItemSelection(current, selectionEnd_),
                             QItemSelectionModel::ClearAndSelect);
    viewport()->update();
}

QRect StringGrid::SelectedCells() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    const QModelIndex end = selectionEnd_.isValid() ? QModelIndex(selectionEnd_) : current;
    return QRect(QPoint(std::min(current.column(), end.column()) + 1,
                        std::min(current.row(), end.row()) + 1),
                 QPoint(std::max(current.column(), end.column()) + 1,
                        std::max(current.row(), end.row()) + 1));
}

QString StringGrid::SelectionText() const {
    const QRect cells = SelectedCells();
    QString out;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        QStringList texts;
        // The text an editor would start from, so a copy pasted back changes nothing.
        for (int col = cells.left(); col <= cells.right(); ++col)
            texts << model()->index(row - 1, col - 1).data(Qt::EditRole).toString();
        out += texts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

void StringGrid::CopySelection() {
    if (currentIndex().isValid())
        QGuiApplication::clipboard()->setText(SelectionText());
}

void StringGrid::PasteClipboard() {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    QString text = QGuiApplication::clipboard()->text();
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QList<QStringList> rows;
    for (const QString& line : text.split(QLatin1Char('\n')))
        rows << line.split(QLatin1Char('\t'));
    emit pasteRequested(current, rows);
    ReloadEditor();
}

} // namespace platform
