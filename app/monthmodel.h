#pragma once
// The month on view as a table model: one row per day of the month, one column per grid
// column after the day label (app/gridcolumns.h), the day labels as the rows' header. Texts
// are worked out once per month shown and again only for a day that changed, not for every
// painted cell.
//
// What a typed text means goes through the one input rule (ReadCellInput) and becomes one
// step on the document's undo stack: the keystrokes into one cell share a merge key, so a
// cell typed into is one step, and Escape (revert()) takes the typing back. A text that
// cannot be stored yet (an unfinished 07:3, minutes of 60) leaves the day as it was when the
// typing began; InputProblem() names it, and submit() refuses to let the cell be left.
//
// Roles: DisplayRole the printed form's text (kDamagedText for a value that cannot be shown),
// EditRole the exact text an editor starts from, kDamagedRole for a damaged value; the rows'
// header gives the label, its red (BackgroundRole), today's bold (FontRole) and frame
// (platform::kFramedRole), and what a screen reader says: "tisdag 1 december".

#include "app/gridcolumns.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace app {

class PersonDocument;
class PersonRules;
struct RecordPatch;

// One day's row as it is painted.
struct DayRow {
    rules::DayKind kind = 0;
    bool red = false;    // the label's colour: rules::IsRedDay
    bool today = false;  // the day is today, on the clock of platform::Now()
    bool exists = false; // a day of the month (not one of the entries a short month lacks)
    std::array<QString, kColumnCount> texts;
    std::array<bool, kColumnCount> damaged{};
};
// The row of day `day` (1..31) of (year, month) in `record`.
DayRow MakeDayRow(const store::PersonRecord& record, int year, int month, int day);

// Data role: true for a value that cannot be shown (a damaged file's).
inline constexpr int kDamagedRole = Qt::UserRole + 10;

class MonthModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Both outlive the model; the typed days are split on the rules' clock limits.
    MonthModel(PersonDocument& document, const PersonRules& rules, QObject* parent = nullptr);

    // Shows the document's month on view from now on, every row worked out again; nothing
    // when the record names no month of its span.
    void ShowMonthOnView();
    bool Shows(int year, int month) const { return shown_ && year_ == year && month_ == month; }
    // Row of day 1..31 of the month shown; throws RangeError outside or when nothing is shown.
    const DayRow& Row(int day) const;

    // The sentence about the text typed that is not in the record; empty when none.
    const QString& InputProblem() const { return problem_; }
    // The text is marked as refused: it cannot become a value, or its cell was left with it.
    bool InputRefused() const { return refused_; }
    // Marks a text that waits unfinished as refused, as leaving its cell does.
    void MarkInputRefused() { SetProblem(problem_, true); }
    // Ends the typing of a cell: a text not in the record is forgotten, and the editor shows
    // the record again when the window reloads it.
    void ForgetInput();
    // True while a change typed into a cell is being stored.
    bool Typing() const { return typing_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Leaving the cell typed into: false while its text is not in the record.
    bool submit() override;
    // Escape: the day typed into as it was when the typing began.
    void revert() override;

signals:
    // InputProblem() or InputRefused() changed.
    void inputProblemChanged();

private:
    static int GridColumnOf(const QModelIndex& index) { return index.column() + 1; }
    void RecordChanged(const std::vector<RecordPatch>& patches);
    void SetProblem(const QString& problem, bool refused);
    void PushTyped(const QString& undoText, const store::DayRecord& day,
                   const store::DayRecord& changed);

    PersonDocument& document_;
    const PersonRules& rules_;
    bool shown_ = false;
    int year_ = 0;
    int month_ = 0;
    int days_ = 0;
    mutable std::array<std::optional<DayRow>, kDayRows> rows_;

    // The cell being typed into: its keystrokes merge into one undo step, and Escape puts
    // back `entrySnapshot`, the day as it was when the typing began.
    struct Typed {
        bool open = false;
        int year = 0, month = 0, col = 0, day = 0;
        int mergeKey = 0;
        store::DayRecord entrySnapshot{};
    };
    Typed typed_;
    int nextMergeKey_ = 10000;
    QString problem_;
    bool refused_ = false;
    bool typing_ = false;
};

} // namespace app
