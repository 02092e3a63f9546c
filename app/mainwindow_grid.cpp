// The main window's month grid: showing the record, the cell handlers, painting, and the
// undoable changes every edit of the record goes through.

#include "app/cellvalidator.h"
#include "app/editcommands.h"
#include "app/gridcolumns.h"
#include "app/gridpaste.h"
#include "app/mainwindow.h"
#include "app/personrules.h"
#include "app/settingfields.h"
#include "pay/summary.h"
#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "rules/daycolumns.h"
#include "rules/nextmorning.h"
#include "store/personbook.h"
#include "timetext/calendar.h"
#include "timetext/exacttext.h"
#include "timetext/timetext.h"
#include "ui_mainwindow.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstring>

namespace {

using store::DayRecord;
using namespace app;

store::PersonRecord& Record() {
    return store::RecordOnView();
}

int RecordYear() {
    return store::Book().ViewYear();
}

int RecordMonth() {
    return store::Book().ViewMonth();
}

DayRecord& DayOfRow(int row) {
    return store::DayEntry(Record(), RecordYear(), RecordMonth(), row);
}

// Column 11 is measured two points shorter than its header shows.
const char* const kNoteMeasuringText = "övrig info.................................";

} // namespace

void MainWindow::SetupGrid() {
    platform::StringGrid& grid = *ui_->monthView;
    const auto measuringText = [](int col) {
        return QString::fromUtf8(col == kNoteColumn ? kNoteMeasuringText : ColumnAt(col).header);
    };
    for (int col = 0; col < kColumnCount; ++col)
        grid.SetColWidth(col, grid.TextWidth(measuringText(col) + QLatin1Char('X')));
    const int h = grid.TextHeight(measuringText(kNoteColumn) + QLatin1Char('X'));
    grid.SetRowCount(32);
    for (int row = 1; row <= kDayRows; ++row)
        grid.SetRowHeight(row, h + h / 2);

    ui_->yearSpin->SetRange(store::kFirstYear, store::kLastYear);
    ui_->yearSpin->SetPosition(RecordYear());
    SelectMonthItem();
}

void MainWindow::FillGridFrame() {
    platform::StringGrid& grid = *ui_->monthView;
    for (int col = 0; col < kColumnCount; ++col)
        grid.SetCell(col, 0, QString::fromUtf8(ColumnAt(col).header));
    const int days = timetext::DaysInMonth(static_cast<std::uint16_t>(RecordYear()),
                                           static_cast<std::uint16_t>(RecordMonth()));
    grid.SetRowCount(days + 1);
    for (int day = 1; day <= days; ++day)
        grid.SetCell(0, day, rows_.Row(day).texts[0]);
    grid.Refresh();
}

void MainWindow::ShowRecordInGrid() {
    boxNotice_.clear();
    ForgetCellInput();
    ClearSummary();
    if (!store::HasMonthInRange(Record())) {
        rows_.Clear();
        ui_->monthView->Refresh();
        return;
    }
    rows_.Show(Record());
    FillGridFrame();
    ShowSettings();
    ui_->monthView->ReloadEditor();
    UpdateTitle();
    UpdateNextMorning();
    ReportDamage();
}

void MainWindow::ShowSettings() {
    settings_->Show(Record(), typingField_);
    // A stored tax above the spin's range counts as its maximum, as on the command line.
    const int tax = pay::ShownTaxPercent(Record().TaxPercent);
    if (typingField_ != ui_->taxEdit) {
        ui_->taxSpin->SetPosition(tax);
        ui_->taxEdit->setText(QString::fromLatin1(timetext::IntToSpacePadded(tax, 2)));
    }
    ui_->netPayEdit->SetLabelText(pay::NetPayLabel(ui_->taxSpin->Position()));
}

void MainWindow::ApplyDayEntries(const QString& undoText,
                                 const std::vector<DayEntryChange>& changes) {
    if (changes.empty())
        return;
    Push(undoText, 0, DayEntryPatches(changes));
}

bool MainWindow::CheckNoTextWaits(bool tell) {
    QString problem = !cellProblem_.isEmpty() ? cellProblem_ : settings_->Problem();
    if (problem.isEmpty())
        problem = personRules_->Problem();
    if (problem.isEmpty())
        return true;
    if (tell)
        dialogs_->ShowProblem(this, problem);
    return false;
}

void MainWindow::Push(const QString& undoText, int mergeKey, std::vector<RecordPatch> patches) {
    undo_.push(new RecordEditCommand(
        undoText, mergeKey, WithLaterEras(std::move(patches)),
        [this](const std::vector<RecordPatch>& applied, bool) { RecordChanged(applied); }));
}

void MainWindow::RecordChanged(const std::vector<RecordPatch>& patches) {
    ClearSummary(); // figures of a month that no longer is
    bool settings = false;
    for (const RecordPatch& patch : patches) {
        if (const std::optional<DayAt> day = DayOfPatch(patch)) {
            if (rows_.Shows(day->year, day->month))
                rows_.Invalidate(day->day);
        } else {
            settings = true;
        }
    }
    if (settings)
        ShowSettings();
    if (!typing_) {
        // Undo, redo, a paste or an import: the editor shows the record again.
        ForgetCellInput();
        ui_->monthView->ReloadEditor();
    }
    ui_->monthView->Refresh();
    UpdateTitle();
    UpdateNextMorning();
}

void MainWindow::UndoOrRedo(bool undo) {
    const int index = undo ? undo_.index() - 1 : undo_.index();
    const auto* command = dynamic_cast<const RecordEditCommand*>(undo_.command(index));
    if (command == nullptr)
        return;
    // A change that lies wholly in another month is shown before it is taken back or made
    // again, so no undo works where it cannot be seen.
    std::optional<DayAt> elsewhere;
    for (const RecordPatch& patch : command->Patches()) {
        const std::optional<DayAt> day = DayOfPatch(patch);
        if (!day || rows_.Shows(day->year, day->month)) {
            elsewhere.reset();
            break;
        }
        if (!elsewhere)
            elsewhere = day;
    }
    if (elsewhere) {
        if (!CheckNoTextWaits())
            return;
        ShowMonth(elsewhere->year, elsewhere->month);
    }
    ForgetCellInput();
    if (undo)
        undo_.undo();
    else
        undo_.redo();
}

void MainWindow::ShowMonth(int year, int month) {
    store::Book().ShowMonth(year, month); // the record of the year's era is on view from now
    ui_->yearSpin->SetPosition(year);
    SelectMonthItem();
    ShowRecordInGrid();
}

void MainWindow::ForgetCellInput() {
    session_.open = false;
    ShowCellProblem(QString(), false);
}

void MainWindow::ShowCellProblem(const QString& problem, bool refused) {
    cellProblem_ = problem;
    cellProblemShown_ = refused && !problem.isEmpty();
    const QModelIndex current = ui_->monthView->currentIndex();
    if (auto* editor = qobject_cast<QLineEdit*>(ui_->monthView->indexWidget(current)))
        MarkRefused(*editor, cellProblemShown_);
    UpdateProblemLine();
}

void MainWindow::UpdateProblemLine() {
    QString text;
    bool offer = false;
    if (cellProblemShown_) {
        text = cellProblem_;
    } else if (!boxNotice_.isEmpty()) {
        text = boxNotice_;
    } else if (nextMorning_) {
        const NextMorningOffer& o = *nextMorning_;
        const QString end = timetext::SecondsToExactClockText(o.nextMorning);
        text = QStringLiteral("Den %1: %2–%3 ger 0 timmar; menar du %4? Tryck Ctrl+Enter för "
                              "att skriva %4.")
                   .arg(DateInWords(o.year, o.month, o.day),
                        timetext::SecondsToExactClockText(o.start),
                        timetext::SecondsToExactClockText(o.end), end);
        offer = true;
    }
    // A problem in red; an offer is no fault, in the window's own text colour.
    ShowOnProblemLine(text, offer ? LineTone::Plain : LineTone::Fault);
}

void MainWindow::ShowOnProblemLine(const QString& text, LineTone tone) {
    QLabel& line = *ui_->problemLabel;
    line.setText(text);
    line.setToolTip(text); // the whole of a long one
    switch (tone) {
    case LineTone::Fault:
        line.setStyleSheet(QStringLiteral("color: #b00000;"));
        break;
    case LineTone::Information: // what went well: no alarm, but set apart from the typing
        line.setStyleSheet(QStringLiteral("color: #00539f;"));
        break;
    case LineTone::Plain:
        line.setStyleSheet(QString());
        break;
    }
}

void MainWindow::UpdateNextMorning() {
    nextMorning_.reset();
    const int row = ui_->monthView->Row();
    if (store::HasMonthInRange(Record()) && row >= 1 && row < ui_->monthView->RowCount()) {
        const DayRecord& day = DayOfRow(row);
        if (rules::StoredTimeFits(day.StartTime) && rules::StoredTimeFits(day.EndTime)) {
            const auto start = static_cast<std::int32_t>(day.StartTime);
            const auto end = static_cast<std::int32_t>(day.EndTime);
            if (const std::optional<std::int32_t> next = rules::NextMorningEnd(start, end))
                nextMorning_ =
                    NextMorningOffer{RecordYear(), RecordMonth(), row, start, end, *next};
        }
    }
    UpdateProblemLine();
}

void MainWindow::WriteNextMorning() {
    if (!nextMorning_ || !CheckNoTextWaits())
        return;
    const NextMorningOffer offer = *nextMorning_;
    if (!rows_.Shows(offer.year, offer.month))
        return;
    DayRecord& day = DayOfRow(offer.day);
    if (static_cast<std::int32_t>(day.EndTime) != offer.end)
        return;
    CellInput input;
    input.state = CellInput::State::Value;
    input.seconds = static_cast<std::uint32_t>(offer.nextMorning);
    const DayRecord changed = DayWithInput(day, kEndColumn, input, offer.year, offer.month,
                                           offer.day, personRules_->Rules().limits);
    ForgetCellInput(); // the typing that wrote the end is a step of its own
    Push(QStringLiteral("sluttid nästa morgon den %1")
             .arg(DateInWords(offer.year, offer.month, offer.day)),
         0, {PatchOf(day, changed)});
}

void MainWindow::ShowMonthFromStart() {
    if (!store::HasMonthInRange(Record()))
        return;
    const platform::DateTime now = platform::Now();
    const bool current = now.Year() == RecordYear() && now.Month() == RecordMonth();
    ui_->monthView->ShowCellAtTop(kStartColumn, current ? now.Day() : 1);
    ui_->monthView->ReloadEditor();
    UpdateNextMorning();
}

void MainWindow::OnSelectCell(int col, int /*row*/, bool& canSelect) {
    canSelect = IsEditable(col);
}

void MainWindow::CellEditText(int col, int row, QString& text) {
    if (!store::HasMonthInRange(Record()) || !IsEditable(col))
        return;
    text = ExactCellText(DayOfRow(row), col);
}

void MainWindow::OnCellTextSet(int col, int row, const QString& text) {
    if (!store::HasMonthInRange(Record()) || !IsEditable(col))
        return;
    const int year = RecordYear();
    const int month = RecordMonth();
    DayRecord& day = DayOfRow(row);
    if (!session_.open || session_.year != year || session_.month != month || session_.col != col ||
        session_.row != row) {
        session_ = {true, year, month, col, row, nextMergeKey_++, day};
    }
    const CellInput input = ReadCellInput(col, text, day);
    if (input.state != CellInput::State::Value) {
        ShowCellProblem(CellProblem(year, month, row, col, text, input),
                        input.state == CellInput::State::Refused);
        // What was read on the way ("13" of "130") is not what the user meant: the day is
        // as it was when the typing began until the text reads as a value again.
        if (std::memcmp(&day, &session_.entrySnapshot, sizeof day) != 0) {
            const QScopedValueRollback<bool> typing(typing_, true);
            Push(QStringLiteral("ångra skrivning"), session_.mergeKey,
                 {PatchOf(day, session_.entrySnapshot)});
        }
        return;
    }
    ShowCellProblem(QString(), false);
    const DayRecord changed =
        DayWithInput(day, col, input, year, month, row, personRules_->Rules().limits);
    if (std::memcmp(&changed, &day, sizeof day) == 0)
        return;
    const QScopedValueRollback<bool> typing(typing_, true);
    Push(QStringLiteral("%1 den %2")
             .arg(QString::fromUtf8(ColumnAt(col).name), DateInWords(year, month, row)),
         session_.mergeKey, {PatchOf(day, changed)});
}

void MainWindow::OnLeaveCell(int /*col*/, int /*row*/, const QString&, bool& canLeave) {
    if (!cellProblem_.isEmpty()) {
        canLeave = false;
        ShowCellProblem(cellProblem_, true); // an unfinished text is red from now on too
        dialogs_->ShowProblem(this, cellProblem_);
        return;
    }
    session_.open = false;
}

void MainWindow::OnCancelEdit(int col, int row) {
    const bool same = session_.open && session_.year == RecordYear() &&
                      session_.month == RecordMonth() && session_.col == col && session_.row == row;
    if (same && store::HasMonthInRange(Record())) {
        DayRecord& day = DayOfRow(row);
        if (std::memcmp(&day, &session_.entrySnapshot, sizeof day) != 0) {
            // Merged into the typing's own step, which then vanishes from the stack.
            const QScopedValueRollback<bool> typing(typing_, true);
            Push(QStringLiteral("ångra skrivning"), session_.mergeKey,
                 {PatchOf(day, session_.entrySnapshot)});
        }
    }
    ForgetCellInput();
}

void MainWindow::OnPaste(int col, int row, const QList<QStringList>& texts) {
    if (!CheckNoTextWaits())
        return;
    const PasteResult result =
        PasteIntoMonth(Record(), col, row, texts, personRules_->Rules().limits);
    if (!result.problem.isEmpty()) {
        dialogs_->ShowProblem(this, result.problem);
        return;
    }
    if (!result.changes.empty())
        Push(QStringLiteral("klistra in"), 0, DayEntryPatches(result.changes));
}

void MainWindow::PaintFixedCell(int col, int row, QRect rect, platform::GridDrawState state,
                                platform::GridCanvas& canvas) {
    if (!store::HasMonthInRange(Record()) || row == 0 || col < 0 || col >= kColumnCount ||
        !rows_.Shows(RecordYear(), RecordMonth()))
        return;
    const DayRow& day = rows_.Row(row);
    const QString& text = day.texts[static_cast<std::size_t>(col)];
    QRect textRect = rect;
    textRect.setLeft(rect.left() + 2);
    textRect.setTop(rect.top() + 2);

    const auto paintWith = [&](QColor color) {
        const QColor savedColor = canvas.BrushColor();
        const Qt::BrushStyle savedStyle = canvas.BrushStyle();
        canvas.SetBrushColor(color);
        canvas.SetBrushStyle(Qt::SolidPattern);
        canvas.FillRect(rect);
        canvas.TextRect(textRect, textRect.left(), textRect.top(), text);
        canvas.SetBrushColor(savedColor);
        canvas.SetBrushStyle(savedStyle);
    };
    if (col == 0) {
        // Today stands out in bold with a frame, so the month on view shows where "now" is.
        canvas.SetBold(day.today);
        paintWith(day.red ? QColor(Qt::red) : canvas.BrushColor());
        if (day.today)
            canvas.FrameRect(rect, palette().color(QPalette::Highlight), 2);
        canvas.SetBold(false);
    } else if (state.Empty()) {
        if (IsEditable(col)) {
            paintWith(palette().color(QPalette::ToolTipBase));
        } else {
            canvas.FillRect(rect);
            canvas.TextRect(textRect, textRect.left(), textRect.top(), text);
        }
    }
}

void MainWindow::ShowImported(const std::vector<app::DayEntryChange>& changes) {
    const auto date = [](const app::DayEntryChange& c) { return QDate(c.year, c.month, c.day); };
    const app::DayEntryChange& first =
        *std::min_element(changes.begin(), changes.end(),
                          [&](const app::DayEntryChange& a, const app::DayEntryChange& b) {
                              return date(a) < date(b);
                          });
    if (RecordYear() != first.year || RecordMonth() != first.month)
        ShowMonth(first.year, first.month); // through the book: another file's year too
    // Grid row d is the day d, grid column 1 its start time; the view counts from the first
    // row and column after the fixed ones.
    QTableView& grid = *ui_->monthView;
    grid.setCurrentIndex(grid.model()->index(first.day - 1, 0));
    const QString told =
        QStringLiteral("Importen lade in %1, den första %2; ångra med Ctrl+Z. Inget är sparat "
                       "förrän du trycker på \"spara\".")
            .arg(changes.size() == 1 ? QStringLiteral("1 dag")
                                     : QStringLiteral("%1 dagar").arg(changes.size()),
                 date(first).toString(Qt::ISODate));
    ShowOnProblemLine(told, LineTone::Information);
}
