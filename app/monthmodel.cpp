/*
 * Serves the month on view to Qt views as a table. Rows are days and columns are the grid columns
 * after the day label. One DayRow per day is cached, and only the days a record patch touches are
 * rebuilt. ShowMonthOnView must run before any row is read: it empties the cache and fixes the
 * year, month and day count, and Row throws until a month is shown. Typed text goes from setData
 * through ReadCellInput and DayWithInput to PushTyped, which pushes onto the document's undo stack
 * under one merge key per cell. The document's recordChanged signal comes back through
 * RecordChanged, which drops the cached row and emits dataChanged.
 */
#include "app/monthmodel.h"

#include "app/persondocument.h"
#include "app/personrules.h"
#include "platform/checked.h"
#include "platform/datetime.h"
#include "platform/widgets/stringgrid.h"
#include "rules/damage.h"
#include "timetext/calendar.h"

#include <QBrush>
#include <QFont>
#include <QScopedValueRollback>

#include <cstring>

namespace app {

// Builds the row from scratch on every call: texts[0] is the day label and texts 1..kColumnCount-1
// are the cell texts. A day past the month's end, such as 30 in a 28-day February, still reads its
// entry and fills its cell texts. Its exists flag stays false, and its label, kind, red and today
// keep their defaults.
DayRow MakeDayRow(const store::PersonRecord& record, int year, int month, int day) {
    DayRow row;
    const store::DayRecord& entry = store::DayEntry(record, year, month, day);
    row.exists = day <= timetext::DaysInMonth(static_cast<std::uint16_t>(year),
                                              static_cast<std::uint16_t>(month));
    if (row.exists) {
        const rules::DayKinds kinds = rules::DayKindsOf(year, month, day);
        row.kind = kinds.kind;
        row.red = rules::IsRedDay(kinds);
        const platform::DateTime now = platform::Now();
        // The clock is read when the row is built, and Row keeps built rows cached. A row built
        // before midnight therefore keeps its today flag until that day's row is worked out again.
        row.today = now.Year() == year && now.Month() == month && now.Day() == day;
        row.texts[0] = DayLabel(year, month, day);
    }
    for (int col = 1; col < kColumnCount; ++col) {
        bool unshowable = false;
        row.texts[static_cast<std::size_t>(col)] = ShownCellText(entry, col, unshowable);
    }
    // What is painted as damaged is what the gate names, the same that "summera", "år", the
    // report and the command line refuse.
    for (const rules::DamagedValue& damaged : rules::DamagedValuesOfDay(entry, day)) {
        // gridColumn indexes texts and damaged in the same numbering as the cell loop, where 0 is
        // the label. A damaged value overrides whatever ShownCellText produced for that cell.
        const auto col = static_cast<std::size_t>(damaged.gridColumn);
        row.damaged[col] = true;
        row.texts[col] = kDamagedText;
    }
    return row;
}

// Neither reference is owned. The model is the connection's context object, so the lambda is
// disconnected when the model is destroyed.
MonthModel::MonthModel(PersonDocument& document, const PersonRules& rules, QObject* parent)
    : QAbstractTableModel(parent), document_(document), rules_(rules) {
    connect(&document_, &PersonDocument::recordChanged, this,
            [this](const std::vector<RecordPatch>& patches) { RecordChanged(patches); });
}

// beginResetModel and endResetModel bracket the change so attached views drop their indexes, and
// emptying rows_ between them keeps no row of the old month. With no month on view, shown_ is
// false and days_ is 0, which gives an empty table.
void MonthModel::ShowMonthOnView() {
    beginResetModel();
    rows_.fill(std::nullopt);
    shown_ = document_.HasMonthOnView();
    year_ = shown_ ? document_.ViewYear() : 0;
    month_ = shown_ ? document_.ViewMonth() : 0;
    days_ = shown_ ? timetext::DaysInMonth(static_cast<std::uint16_t>(year_),
                                           static_cast<std::uint16_t>(month_))
                   : 0;
    endResetModel();
}

// Rows are built lazily into the mutable rows_, so const readers such as data() and headerData()
// fill the cache. The returned reference lives until RecordChanged or ShowMonthOnView resets that
// slot. The day is checked against kDayRows, not days_, so day 31 of a 30-day month is accepted
// and built with exists false.
const DayRow& MonthModel::Row(int day) const {
    if (!shown_)
        throw platform::RangeError();
    platform::CheckRange(day, 1, kDayRows);
    std::optional<DayRow>& slot = rows_[static_cast<std::size_t>(day - 1)];
    if (!slot)
        slot = MakeDayRow(document_.Record(), year_, month_, day);
    return *slot;
}

// Patches for which DayOfPatch gives nothing are skipped. So is a day of another month, or one
// beyond days_, because the table has no row for it. Resetting the slot before dataChanged makes
// the view's next data() call rebuild the row from the changed record.
void MonthModel::RecordChanged(const std::vector<RecordPatch>& patches) {
    for (const RecordPatch& patch : patches) {
        const std::optional<DayAt> day = DayOfPatch(patch);
        if (!day || !Shows(day->year, day->month) || day->day > days_)
            continue;
        rows_[static_cast<std::size_t>(day->day - 1)].reset();
        // The whole row is signalled, columns 0..columnCount()-1, because the rebuilt row replaces
        // every text of that day.
        emit dataChanged(index(day->day - 1, 0), index(day->day - 1, columnCount() - 1));
    }
}

int MonthModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : days_;
}

int MonthModel::columnCount(const QModelIndex& parent) const {
    // One less than kColumnCount because grid column 0, the day label, is the vertical header.
    // View column c is grid column c+1 (GridColumnOf).
    return parent.isValid() ? 0 : kColumnCount - 1;
}

QVariant MonthModel::data(const QModelIndex& index, int role) const {
    // When nothing is shown, days_ is 0, so every index returns here and Row's throw for an
    // unshown month is never reached.
    if (!index.isValid() || index.row() >= days_)
        return {};
    const int col = GridColumnOf(index);
    const DayRow& row = Row(index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
        return row.texts[static_cast<std::size_t>(col)];
    case Qt::EditRole:
        // The exact text, which reads back to the stored value: entering and leaving a cell
        // never changes it. Computed columns copy as they are shown.
        if (!IsEditable(col))
            return row.texts[static_cast<std::size_t>(col)];
        return ExactCellText(document_.DayOnView(index.row() + 1), col);
    case kDamagedRole:
        return row.damaged[static_cast<std::size_t>(col)];
    default:
        return {};
    }
}

namespace {

// "övrig info......" and "rast    " are padded to measure the columns by; a listener hears
// the words.
QString Unpadded(const char* header) {
    QString text = QString::fromUtf8(header);
    // A run of trailing spaces and dots is stripped together, and a header made only of them ends
    // up empty.
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

// Horizontal section s is grid column s+1, matching columnCount. DisplayRole keeps the padding
// that sizes the column. Vertical section s is day s+1, and every one of its roles except the
// spoken date comes from the cached row.
QVariant MonthModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(ColumnAt(section + 1).header);
        if (role == Qt::AccessibleTextRole)
            return Unpadded(ColumnAt(section + 1).header);
        return {};
    }
    if (section < 0 || section >= days_)
        return {};
    const int day = section + 1;
    const DayRow& row = Row(day);
    switch (role) {
    case Qt::DisplayRole:
        return row.texts[0];
    case Qt::AccessibleTextRole:
        return SpokenDate(year_, month_, day);
    case Qt::BackgroundRole:
        // An empty QVariant leaves the view's own background, so only red days get a brush.
        return row.red ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::FontRole: {
        // Today stands out, so the month on view shows where "now" is.
        if (!row.today)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The frame follows the same today flag as the bold font.
    case platform::kFramedRole:
        return row.today;
    default:
        return {};
    }
}

Qt::ItemFlags MonthModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is selectable. Only columns that IsEditable accepts get an editor, the same
    // test setData applies.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return IsEditable(GridColumnOf(index)) ? flags | Qt::ItemIsEditable : flags;
}

bool MonthModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int col = GridColumnOf(index);
    // A false return leaves the record untouched. Refusing when nothing is shown means the
    // document's day on view is taken only while a month is shown.
    if (role != Qt::EditRole || !index.isValid() || !shown_ || !IsEditable(col))
        return false;
    const QString text = value.toString();
    const int day = index.row() + 1;
    store::DayRecord& entry = document_.DayOnView(day);
    // A new typing session starts when year, month, column or day differs from the open one, or no
    // session is open. It takes a fresh merge key and snapshots the day before this text touches
    // it. Further calls into the same cell keep that first snapshot.
    if (!typed_.open || typed_.year != year_ || typed_.month != month_ || typed_.col != col ||
        typed_.day != day) {
        // nextMergeKey_ starts at 10000 and grows by one per session, so two cells typed in turn
        // never share an undo step.
        typed_ = {true, year_, month_, col, day, nextMergeKey_++, entry};
    }
    const CellInput input = ReadCellInput(col, text, entry);
    // Refused flags the problem as refused at once; any other state that is not Value leaves it
    // unflagged until submit or MarkInputRefused marks it. The restoring push happens only when
    // the bytes of the day differ from the snapshot. A first unreadable text therefore adds
    // nothing to the undo stack.
    if (input.state != CellInput::State::Value) {
        SetProblem(CellProblem(year_, month_, day, col, text, input),
                   input.state == CellInput::State::Refused);
        // What was read on the way ("13" of "130") is not what the user meant: the day is
        // as it was when the typing began until the text reads as a value again.
        if (std::memcmp(&entry, &typed_.entrySnapshot, sizeof entry) != 0)
            PushTyped(QStringLiteral("ångra skrivning"), entry, typed_.entrySnapshot);
        return false;
    }
    // A readable text clears any earlier problem, refused or not.
    SetProblem(QString(), false);
    // The new day is worked out against the rules' limits without touching the record. When it
    // equals the stored day byte for byte, nothing is pushed, yet true is still returned.
    const store::DayRecord changed =
        DayWithInput(entry, col, input, year_, month_, day, rules_.Rules().limits);
    if (std::memcmp(&changed, &entry, sizeof entry) != 0)
        PushTyped(QStringLiteral("%1 den %2")
                      .arg(QString::fromUtf8(ColumnAt(col).name), DateInWords(year_, month_, day)),
                  entry, changed);
    return true;
}

// Typed changes and the restoring ones both carry the session's merge key, so the stack folds them
// into one step. QScopedValueRollback holds typing_ true only for the duration of Push and resets
// it even if Push throws.
void MonthModel::PushTyped(const QString& undoText, const store::DayRecord& day,
                           const store::DayRecord& changed) {
    const QScopedValueRollback<bool> typing(typing_, true);
    document_.Push(undoText, typed_.mergeKey, {PatchOf(document_.Book(), day, changed)});
}

// A pending problem keeps the editor open and marks the text refused. Only with no problem does
// the session close, so the next setData into that cell starts a new merge key and snapshot.
bool MonthModel::submit() {
    if (!problem_.isEmpty()) {
        MarkInputRefused(); // an unfinished text is red from now on too
        return false;
    }
    typed_.open = false;
    return true;
}

// The rollback runs only while the session's month is still shown, because DayOnView addresses
// days of the month on view. Otherwise the session is just forgotten.
void MonthModel::revert() {
    if (typed_.open && Shows(typed_.year, typed_.month)) {
        store::DayRecord& entry = document_.DayOnView(typed_.day);
        // Merged into the typing's own step, which then vanishes from the stack.
        if (std::memcmp(&entry, &typed_.entrySnapshot, sizeof entry) != 0)
            PushTyped(QStringLiteral("ångra skrivning"), entry, typed_.entrySnapshot);
    }
    ForgetInput();
}

void MonthModel::ForgetInput() {
    typed_.open = false;
    SetProblem(QString(), false);
}

// refused_ is never true with an empty problem. The signal is emitted on every call, even when
// nothing changed.
void MonthModel::SetProblem(const QString& problem, bool refused) {
    problem_ = problem;
    refused_ = refused && !problem.isEmpty();
    emit inputProblemChanged();
}

} // namespace app
