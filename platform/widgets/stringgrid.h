#pragma once
// A spreadsheet's grid over Qt's table view, for any table model: the view's headers are the
// fixed row and column, so they stay in place while the rows scroll. What the cells hold,
// which can be typed into and what a typed text means is the model's (data, flags, setData);
// the grid keeps only the mechanics a spreadsheet user expects:
//
// - an in-place editor shown at once on the current cell (no Enter or F2), loaded from the
//   model's EditRole; every change of its text by the user (typing, pasting one text) goes to
//   setData(EditRole) as it is typed, so the model is the only copy of what was typed.
//   Loading the editor or leaving the cell is no change;
// - only cells whose flags hold Qt::ItemIsEditable are entered; a refused cell is not
//   skipped over by an up or down move, the current cell stays where it was;
// - leaving a cell asks the model's submit(): while it answers false (a text that cannot be
//   stored) the editor stays on its cell and leaveRefused() says so. Escape calls revert()
//   and reloads the editor from the model;
// - a spreadsheet's keyboard flow: Tab / Shift+Tab, and Left / Right at the editor's edge,
//   go to the next / previous editable cell, row to row, never wrapping from the last cell
//   to the first; Enter moves down; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the
//   window's next or previous control. The editor's own undo and redo never run: they would
//   bypass the model (the window filters the editor's keys for its own undo stack);
// - a click into the editor selects the cell's whole text, so typing replaces it; F2 or a
//   double click edits in place;
// - a rectangle of cells (Shift+click, Shift+arrow from the editor) is copied as
//   tab-separated text of the cells' EditRole texts; tab-separated text pasted at the current
//   cell is handed on by pasteRequested() as rows of texts, for the window to say what a
//   paste means;
// - the fixed column is painted from the model's vertical header data: its BackgroundRole
//   (else the fixed colour), FontRole, and kFramedRole for a section framed in the highlight
//   colour.

#include <QColor>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>

class QKeyEvent;

namespace platform {

// Header data role: true for a section of the fixed column drawn with a frame (today).
inline constexpr int kFramedRole = Qt::UserRole + 1;

// The in-place editor of one cell. As in a spreadsheet, a click selects the cell's whole
// text, so that what is typed next replaces it and never merges with it into another value;
// F2 or a double click opens the text for editing in place, and clicks then place the caret.
class GridCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit GridCellEditor(QWidget* parent) : QLineEdit(parent) {}

    // False until the first load from the model; later writes of the model under the open
    // editor do not reach it (the window reloads it when the record changes under it).
    bool loaded = false;

    // Editing in place, the caret at `caret`.
    void EditInPlace(int caret);
    // Back to the whole text selected, as when the cell was entered.
    void SelectWhole();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool inPlace_ = false;
};

class StringGrid;

// The grid's item delegate: makes the in-place editor, hands each typed change to the model
// and gives the grid the keys it moves by. A model's own delegate derives from it to paint
// its cells or to give an editor its validator.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(StringGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Every change went to the model as it was typed: leaving changes nothing.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    StringGrid& Grid() const { return grid_; }

private:
    StringGrid& grid_;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // A model reset (another month shown) keeps the cursor on its row and column where the
    // new table has them, and the editor open where it was open and focused.
    void setModel(QAbstractItemModel* model) override;

    int ColCount() const; // including the fixed column
    int RowCount() const; // including the fixed row
    // The text shown at column `col`, row `row` in grid numbering: row 0 is the fixed row
    // (the column headers), column 0 the fixed column; empty outside the grid.
    QString Cell(int col, int row) const;
    void SetCornerText(const QString& text);

    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    // The fixed row's height, and the height of every other row.
    void SetFixedRowHeight(int height);
    void SetRowsHeight(int height);
    // Text extent in the grid's font.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    void SetFixedColor(QColor color);
    QColor FixedColor() const { return fixedColor_; }

    // The current cell (column, row in grid numbering; 0 while the grid shows no cell).
    int Col() const;
    int Row() const;

    // Repaints every cell.
    void Refresh();

    // The rectangle of cell (col, row) in viewport coordinates (fixed cells in their header's).
    QRect CellRect(int col, int row) const;

    // Moves the cursor to (col, row) as the program, with that row at the top of the view;
    // an editor that was open and focused opens there.
    void ShowCellAtTop(int col, int row);
    // Reloads the open editor from the model.
    void ReloadEditor();
    // The selected rectangle (col, row of both corners); the current cell when none.
    QRect SelectedCells() const;
    // The selection as tab-separated text, rows ended by "\n".
    QString SelectionText() const;
    void CopySelection();
    void PasteClipboard();

    // Typing into the grid itself never jumps to a cell: the editor takes the keys.
    void keyboardSearch(const QString& search) override;

signals:
    // The model would not let the current cell be left (submit() answered false).
    void leaveRefused(const QModelIndex& cell);
    // Tab-separated text was pasted at `at` (rows of cell texts).
    void pasteRequested(const QModelIndex& at, const QList<QStringList>& texts);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class FixedHeader;
    class ProgramScope;
    friend class GridDelegate;
    friend class FixedHeader;
    friend class ProgramScope;

    bool Enterable(const QModelIndex& index) const;
    void OpenEditor(const QModelIndex& index);
    void MoveFromEditor(CursorAction action);
    // The next (forward) or previous editable cell in reading order from the current one;
    // invalid when there is none before the grid's end.
    QModelIndex NextEditableCell(bool forward) const;
    bool AskLeave();
    void MoveTo(const QModelIndex& target);
    // Ctrl+Tab / Ctrl+Shift+Tab: the focus goes to the window's next / previous control.
    void LeaveGrid(bool forward);
    void ExtendSelection(int dCol, int dRow);
    bool HandleEditorKey(GridCellEditor& editor, QKeyEvent& key);
    void PaintCorner();
    void PaintGridLines(const QRegion& region);
    void AboutToReset();
    void AfterReset();

    QWidget* corner_ = nullptr;
    QString cornerText_;
    QColor fixedColor_{0xC0, 0xC0, 0xC0};
    // Above zero while the program moves the cursor.
    int programDepth_ = 0;
    // True while Qt closes the old editor on a move, so focus changes open none.
    bool changingCurrent_ = false;
    // The far corner of a range selection anchored at the current cell.
    QPersistentModelIndex selectionEnd_;
    // The cursor across a model reset, and whether its editor had the focus.
    QPoint cursorBeforeReset_;
    bool editorFocusedBeforeReset_ = false;
    int fixedColWidth_ = 0;
    int fixedRowHeight_ = 0;
};

} // namespace platform
