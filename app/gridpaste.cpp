/*
 * Turns a pasted block of texts into day changes for one month. Each row is read against a working
 * copy of its day. Each cell on an editable column is first compared with its exact text.
 * Otherwise it is read as if typed and folded into the copy through DayWithInput, so later cells
 * in a row are read against the earlier ones. The first refused or unfinished text, or a block
 * running past the month's end or the grid's last column, clears every change gathered so far and
 * returns only the sentence.
 */
#include "app/gridpaste.h"

#include "app/gridcolumns.h"
#include "timetext/calendar.h"

#include <cstring>

namespace app {

PasteResult PasteIntoMonth(const store::PersonRecord& record, int year, int month, int col, int row,
                           const QList<QStringList>& texts, const rules::SplitLimits& limits) {
    PasteResult result;
    if (!store::IsMonthInRange(year, month))
        return result;
    // The month's length comes from the calendar. A three-row block pasted at day 30 of February
    // gives lastDay 32, which is refused before any day is read.
    const int days =
        timetext::DaysInMonth(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month));
    const int lastDay = row + static_cast<int>(texts.size()) - 1;
    if (lastDay > days) {
        result.problem = QStringLiteral("Inklistringen har %1 rader från den %2 och går förbi "
                                        "månadens sista dag; ingenting har ändrats.")
                             .arg(texts.size())
                             .arg(DateInWords(year, month, row));
        return result;
    }
    // Each day's cells are read against entry, which already carries the cells to its left, so a
    // pasted end is checked against a start pasted in the same row.
    for (int i = 0; i < texts.size(); ++i) {
        const int day = row + i;
        const store::DayRecord& stored = store::DayEntry(record, year, month, day);
        store::DayRecord entry = stored;
        const QStringList& cells = texts[i];
        for (int j = 0; j < cells.size(); ++j) {
            const int column = col + j;
            // Running past the last column discards the days already gathered, not just this row,
            // and the sentence names the column the paste started in.
            if (column >= kColumnCount) {
                result.problem =
                    QStringLiteral("Inklistringen har %1 kolumner från kolumnen %2 och går "
                                   "förbi gridens sista kolumn; ingenting har ändrats.")
                        .arg(cells.size())
                        .arg(QString::fromUtf8(ColumnAt(col).name));
                result.changes.clear();
                return result;
            }
            if (!IsEditable(column))
                continue;
            // The exact text of the stored value changes nothing, even in a damaged day.
            if (cells[j] == ExactCellText(entry, column))
                continue;
            const CellInput input = ReadCellInput(column, cells[j], entry);
            if (input.state != CellInput::State::Value) {
                result.problem = CellProblem(year, month, day, column, cells[j], input) +
                                 QStringLiteral(" Ingenting har klistrats in.");
                result.changes.clear();
                return result;
            }
            entry = DayWithInput(entry, column, input, year, month, day, limits);
        }
        // A bytewise comparison with the stored day. A row whose texts all matched their exact
        // text, or fell on computed columns, adds no change.
        if (std::memcmp(&entry, &stored, sizeof entry) != 0)
            result.changes.push_back({year, month, day, entry});
    }
    return result;
}

} // namespace app
