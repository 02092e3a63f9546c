#pragma once
// The grid's in-place editor and the mark of the program's own changes, shared by the files
// of the grid.

#include "platform/widgets/stringgrid.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace platform {

// The in-place editor of one cell. As in a spreadsheet, a click selects the cell's whole text,
// so that what is typed next replaces it and never merges with it into another value; F2 or
// a double click opens the text for editing in place, and clicks then place the caret.
class StringGrid::CellEditor : public QLineEdit {
public:
    CellEditor(QWidget* parent, int col, int row) : QLineEdit(parent), col(col), row(row) {}

    const int col;
    const int row;
    // False until the first load, which asks the handlers; later loads only follow the cell.
    bool loaded = false;

    // Editing in place, the caret at `caret`.
    void EditInPlace(int caret) {
        inPlace_ = true;
        deselect();
        setCursorPosition(caret);
    }
    // Back to the whole text selected, as when the cell was entered.
    void SelectWhole() {
        inPlace_ = false;
        selectAll();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (inPlace_ || event->button() != Qt::LeftButton)
            return QLineEdit::mousePressEvent(event);
        setFocus(Qt::MouseFocusReason);
        selectAll();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (inPlace_)
            return QLineEdit::mouseMoveEvent(event);
        event->accept(); // no dragged selection inside a text that is wholly selected
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QLineEdit::mouseDoubleClickEvent(event);
        setFocus(Qt::MouseFocusReason);
        EditInPlace(cursorPositionAt(event->position().toPoint()));
        event->accept();
    }

private:
    bool inPlace_ = false;
};

// Marks a change made by the program: no handler runs until it ends.
class StringGrid::ProgramScope {
public:
    explicit ProgramScope(StringGrid& grid) : grid_(grid) { ++grid_.programDepth_; }
    ~ProgramScope() { --grid_.programDepth_; }
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;

private:
    StringGrid& grid_;
};

} // namespace platform
