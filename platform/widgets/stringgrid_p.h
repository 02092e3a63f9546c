#pragma once
// The grid's in-place editor, shared by the files of the grid.

#include "platform/widgets/stringgrid.h"

#include <QLineEdit>

namespace platform {

// The in-place editor of one cell.
class StringGrid::CellEditor : public QLineEdit {
public:
    CellEditor(QWidget* parent, int col, int row) : QLineEdit(parent), col(col), row(row) {}

    const int col;
    const int row;
    // False until the first load, which asks the handlers; later loads only follow the cell.
    bool loaded = false;
};

} // namespace platform
