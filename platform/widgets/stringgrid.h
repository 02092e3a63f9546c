#pragma once
// A string grid with one fixed row and one fixed column over Qt's table view, with the
// events and the cell store of the grid the data files' program was written for:
//
// - its own cell store for columns 0..ColCount-1 and rows 0..31, whatever RowCount shows, so
//   hidden rows keep their texts;
// - OnSelectCell asked before every move of the current cell (mouse, Tab, Shift+Tab, arrow
//   keys); a refused cell is not skipped over, the current cell stays where it was;
// - an in-place editor shown at once on the current cell (no Enter or F2), which takes its
//   mask from OnGetEditMask, its validator from OnGetEditValidator and then its text from
//   OnGetEditText;
// - every change of the editor's text by the user (typing, pasting) is handed to
//   OnSetEditText; loading the editor or leaving the cell is no change and calls nothing.
//   OnLeaveCell may keep the editor on its cell (a text that cannot be stored);
// - a spreadsheet's keyboard flow: Tab / Shift+Tab, and Left / Right at the editor's edge,
//   go to the next / previous cell that OnSelectCell grants, row to row, never wrapping from
//   the last cell to the first; Enter moves down; Escape hands the cell to OnCancelEdit and
//   reloads the editor; Ctrl+Z / Ctrl+Shift+Z go to OnUndo / OnRedo; Ctrl+Tab and
//   Ctrl+Shift+Tab leave the grid for the window's next or previous control;
// - a click into the editor selects the cell's whole text, so typing replaces it; F2 or a
//   double click edits in place;
// - a rectangle of cells (Shift+click, Shift+arrow from the editor) is copied as
//   tab-separated text (OnGetEditText's texts for granted cells, the shown texts elsewhere);
//   tab-separated text pasted at the current cell goes to OnPaste as rows of texts;
// - day cells may show texts from OnGetCellText instead of the store, so the grid holds no
//   copy of them;
// - owner drawing: OnDrawCell is called for every painted cell; where it draws nothing the
//   grid draws the cell its own way, so no cell is drawn twice.
//
// The fixed row and column are the view's headers, so they stay in place while the day rows
// scroll. Setting texts, sizes or the row count from the program never calls a handler.
// Every handler call runs through Guarded().

#include <QColor>
#include <QPersistentModelIndex>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QValidator>

#include <QKeyEvent>
#include <array>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

// The drawing state of a cell, as handed to OnDrawCell.
struct GridDrawState {
    bool selected = false;
    bool focused = false;
    bool fixed = false;
    bool Empty() const { return !selected && !focused && !fixed; }
};

// The canvas of one OnDrawCell call: a brush (colour, style) and the two drawing
// operations the handler uses.
class GridCanvas {
public:
    GridCanvas(QPainter& painter, QColor brushColor);
    QColor BrushColor() const { return brushColor_; }
    void SetBrushColor(QColor color) { brushColor_ = color; }
    Qt::BrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(Qt::BrushStyle style) { brushStyle_ = style; }
    // Fills `rect` with the brush.
    void FillRect(const QRect& rect);
    // Draws `text` left- and top-aligned at (x, y), clipped to `rect`.
    void TextRect(const QRect& rect, int x, int y, const QString& text);
    // Texts drawn from now on are bold (or not).
    void SetBold(bool bold);
    // Draws a frame of `width` pixels in `color` just inside `rect`.
    void FrameRect(const QRect& rect, QColor color, int width);
    // True once the handler drew anything: the grid then leaves the cell to it.
    bool Drawn() const { return drawn_; }

private:
    QPainter& painter_;
    bool drawn_ = false;
    QColor brushColor_;
    Qt::BrushStyle brushStyle_ = Qt::SolidPattern;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kStoredRows = 32; // rows 0..31 always keep their texts

    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const; // including the fixed row
    void SetRowCount(int count);

    // Column `col`, row `row` (0..31 in the store); a cell never written reads as empty.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int height);
    int RowHeight(int row) const;
    // Text extent in the grid's font, as its canvas measures it.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    void SetFixedColor(QColor color);
    QColor FixedColor() const;

    // The current cell (column, row in grid numbering; never the fixed row or column, but 0
    // while the grid shows no cell at all).
    int Col() const;
    int Row() const;

    // Repaints every cell.
    void Refresh();

    // The rectangle of cell (col, row) in viewport coordinates (fixed cells in their header's).
    QRect CellRect(int col, int row) const;

    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(int col, int row, QString& mask)> OnGetEditMask;
    std::function<void(int col, int row, QString& text)> OnGetEditText;
    std::function<void(int col, int row, const QString& text)> OnSetEditText;
    std::function<void(int col, int row, QRect rect, GridDrawState state, GridCanvas& canvas)>
        OnDrawCell;
    // A validator for the editor of (col, row), owned by `parent`; null for none.
    std::function<QValidator*(int col, int row, QObject* parent)> OnGetEditValidator;
    // Asked before the current cell moves away from (col, row) with the editor's text.
    std::function<void(int col, int row, const QString& text, bool& canLeave)> OnLeaveCell;
    // Escape in the editor of (col, row): the cell's value as it was when it was entered.
    std::function<void(int col, int row)> OnCancelEdit;
    std::function<void()> OnUndo;
    std::function<void()> OnRedo;
    // Tab-separated text pasted at (col, row): rows of cell texts.
    std::function<void(int col, int row, const QList<QStringList>& texts)> OnPaste;
    // The shown text of a day cell (col, row >= 1); sets `known` when it answers.
    std::function<void(int col, int row, QString& text, bool& known)> OnGetCellText;

    // Drops every handler: the window that set them is being taken apart, and Qt may still
    // paint or move the focus while its children go.
    void ClearHandlers();

    // Moves the cursor to (col, row) as the program, asking no handler, with that row at the
    // top of the view; an editor that was open and focused opens there.
    void ShowCellAtTop(int col, int row);
    // Reloads the open editor from OnGetEditText without counting it as a change.
    void ReloadEditor();
    // The selected rectangle (col, row of both corners); the current cell when none.
    QRect SelectedCells() const;
    // The selection as tab-separated text, rows ended by "\n".
    QString SelectionText();
    void CopySelection();
    void PasteClipboard();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Typing into the grid itself never jumps to a cell: the editor takes the keys.
    void keyboardSearch(const QString& search) override;

private:
    class Model;
    class Delegate;
    class FixedHeader;
    class CellEditor;
    class ProgramScope;
    friend class Delegate;
    friend class FixedHeader;
    friend class ProgramScope;

    void CheckCell(int col, int row) const;
    bool AskSelect(int col, int row);
    void OpenEditor(const QModelIndex& index, bool silent);
    void LoadEditor(CellEditor& editor);
    void EditorLeaving(CellEditor& editor);
    void StoreEditorText(int col, int row, const QString& text);
    void MoveFromEditor(CursorAction action);
    // The next (forward) or previous cell in reading order that OnSelectCell grants, from
    // the current one; invalid when there is none before the grid's end.
    QModelIndex NextGrantedCell(bool forward);
    bool AskLeave();
    void MoveTo(const QModelIndex& target);
    // Ctrl+Tab / Ctrl+Shift+Tab: the focus goes to the window's next / previous control.
    void LeaveGrid(bool forward);
    void ExtendSelection(int dCol, int dRow);
    bool HandleEditorKey(CellEditor& editor, QKeyEvent& key);
    void PaintCorner();
    // True when the handler drew the cell.
    bool DrawCell(QPainter& painter, int col, int row, QRect rect, GridDrawState state,
                  QColor background, QColor textColor);

    std::unique_ptr<Model> model_;
    QWidget* corner_ = nullptr;
    // Above zero while the program changes the grid: no handler runs then.
    int programDepth_ = 0;
    // True while Qt closes the old editor on a move, so focus changes open none.
    bool changingCurrent_ = false;
    bool silentLoad_ = false;
    // The cell that moveCursor() or a mouse press has already had OnSelectCell grant.
    QPersistentModelIndex approved_;
    // The far corner of a range selection anchored at the current cell.
    QPersistentModelIndex selectionEnd_;
    // The Qt mask of the last editor opened through OnGetEditMask, and its column: an editor
    // reopened by a program change keeps it.
    QString editorMask_;
    int editorMaskCol_ = -1;
    int fixedColWidth_ = 0;
    int fixedRowHeight_ = 0;
    std::array<int, kStoredRows> rowHeights_{}; // 0: the default height
};

} // namespace platform
