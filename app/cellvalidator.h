#pragma once
// The keystroke filter of the grid's editor, by column: letters, signs and other stray
// characters never reach a time or hours cell (so a letter typed over a selected time
// leaves the time alone), and a note stops at its 64 characters. Whether a text of allowed
// characters is a value is ReadCellInput's to say.

#include "app/gridcolumns.h"

#include <QValidator>

namespace app {

class CellValidator : public QValidator {
public:
    CellValidator(ColumnKind kind, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    ColumnKind kind_;
};

} // namespace app
