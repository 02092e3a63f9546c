// The main window's month grid: the month model on view, what the window does when a cell
// cannot be left or a range is pasted, the line above the grid, and the undoable changes
// every edit of the record goes through.

#include "app/damagenotice.h"
#include "app/editcommands.h"
#include "app/gridcolumns.h"
#include "app/gridpaste.h"
#include "app/mainwindow.h"
#include "app/monthdelegate.h"
#include "app/monthmodel.h"
#include "app/monthoutputs.h"
#include "app/persondocument.h"
#include "app/personrules.h"
#include "app/settingfields.h"
#include "pay/summary.h"
#include "platform/counttext.h"
#include "platform/datetime.h"
#include "platform/widgets/guard.h"
#include "rules/daycolumns.h"
#include "rules/nextmorning.h"
#include "rules/swedishclock.h"
#include "store/personbook.h"
#include "timetext/exacttext.h"
#include "timetext/timetext.h"
#include "ui_mainwindow.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace app {

namespace {

using store::DayRecord;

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
    grid.SetRowsHeight(h + h / 2);

    ui_->yearSpin->SetRange(store::kFirstYear, store::kLastYear);
    ui_->yearSpin->SetPosition(document_->ViewYear());
    SelectMonthItem();
}

void MainWindow::ConnectGrid() {
    platform::StringGrid& grid = *ui_->monthView;
    grid.setModel(model_);
    grid.setItemDelegate(new MonthDelegate(grid));
    grid.SetCornerText(QString::fromUtf8(ColumnAt(0).header));
    grid.SetFixedColor(QColor(0xC0, 0xC0, 0xC0));
    connect(&grid, &platform::StringGrid::leaveRefused, this,
            [this] { dialogs_->ShowProblem(this, model_->InputProblem()); });
    connect(&grid, &platform::StringGrid::pasteRequested, this,
            [this](const QModelIndex& at, const QList<QStringList>& texts) {
                platform::Guarded([&] { OnPaste(at.column() + 1, at.row() + 1, texts); });
            });
    connect(model_, &MonthModel::inputProblemChanged, this, [this] { ShowInputProblem(); });
    connect(document_.get(), &PersonDocument::recordChanged, this,
            [this](const std::vector<RecordPatch>& patches) { RecordChanged(patches); });
}

void MainWindow::ShowRecordInGrid() {
    boxNotice_.clear();
    stepNotice_.clear();
    model_->ForgetInput();
    outputs_->ClearSummary();
    model_->ShowMonthOnView();
    // An era file read only now, for the month shown, says what was wrong with it now.
    for (const store::LoadResult& late : document_->Book().TakeLateProblems())
        Notify(late.message);
    const bool shown = document_->HasMonthOnView();
    ui_->monthView->setAccessibleName(
        shown ? MonthInWords(document_->ViewYear(), document_->ViewMonth()) : QString());
    if (!shown)
        return;
    ShowSettings();
    ui_->monthView->ReloadEditor();
    UpdateTitle();
    UpdateNextMorning();
    damage_->ReportMonthOnView();
}

void MainWindow::ShowSettings() {
    settings_->Show(document_->Record(), typingField_);
    // A stored tax above the spin's range counts as its maximum, as on the command line.
    const int tax = pay::ShownTaxPercent(document_->Record().TaxPercent);
    if (typingField_ != ui_->taxEdit) {
        ui_->taxSpin->SetPosition(tax);
        ui_->taxEdit->setText(QString::fromLatin1(timetext::IntToSpacePadded(tax, 2)));
    }
    ui_->netPayEdit->SetLabelText(pay::NetPayLabel(ui_->taxSpin->Position()));
}

void MainWindow::ApplyDayEntries(const QString& undoText,
                                 const std::vector<DayEntryChange>& changes) {
    document_->PushDays(undoText, changes);
}

bool MainWindow::CheckNoTextWaits(bool tell) {
    QString problem = model_->InputProblem();
    if (problem.isEmpty())
        problem = settings_->Problem();
    if (problem.isEmpty())
        problem = personRules_->Problem();
    if (problem.isEmpty())
        return true;
    if (tell)
        dialogs_->ShowProblem(this, problem);
    return false;
}

void MainWindow::Push(const QString& undoText, int mergeKey, std::vector<RecordPatch> patches) {
    document_->Push(undoText, mergeKey, std::move(patches));
}

void MainWindow::RecordChanged(const std::vector<RecordPatch>& patches) {
    outputs_->ClearSummary(); // figures of a month that no longer is
    if (!undoing_)
        stepNotice_.clear(); // a new change: what an undo took back is history
    const bool settings = std::any_of(patches.begin(), patches.end(), [](const RecordPatch& p) {
        return !DayOfPatch(p).has_value();
    });
    if (settings)
        ShowSettings();
    if (!model_->Typing()) {
        // Undo, redo, a paste or an import: the editor shows the record again.
        model_->ForgetInput();
        ui_->monthView->ReloadEditor();
    }
    ui_->monthView->Refresh();
    UpdateTitle();
    UpdateNextMorning();
}

void MainWindow::UndoOrRedo(bool undo) {
    QUndoStack& stack = document_->Undo();
    const int index = undo ? stack.index() - 1 : stack.index();
    const QUndoCommand* step = stack.command(index);
    if (step == nullptr)
        return;
    // A change that lies wholly in another month is shown before it is taken back or made
    // again, so no undo works where it cannot be seen.
    std::optional<DayAt> elsewhere;
    if (const auto* command = dynamic_cast<const RecordEditCommand*>(step)) {
        for (const RecordPatch& patch : command->Patches()) {
            const std::optional<DayAt> day = DayOfPatch(patch);
            if (!day || model_->Shows(day->year, day->month)) {
                elsewhere.reset();
                break;
            }
            if (!elsewhere)
                elsewhere = day;
        }
    }
    if (elsewhere) {
        if (!CheckNoTextWaits())
            return;
        ShowMonth(elsewhere->year, elsewhere->month);
    }
    model_->ForgetInput();
    const QString what = step->text();
    {
        const QScopedValueRollback<bool> undoing(undoing_, true);
        if (undo)
            stack.undo();
        else
            stack.redo();
    }
    // What the key took back or made again, so no step goes unnoticed.
    stepNotice_ = (undo ? QStringLiteral("Ångrat: %1. Gör om med Ctrl+Shift+Z.")
                        : QStringLiteral("Gjort om: %1. Ångra med Ctrl+Z."))
                      .arg(what);
    UpdateProblemLine();
}

void MainWindow::ShowMonth(int year, int month) {
    document_->ShowMonth(year, month); // the record of the year's era is on view now
    ui_->yearSpin->SetPosition(year);
    SelectMonthItem();
    ShowRecordInGrid();
}

void MainWindow::ShowInputProblem() {
    const QModelIndex current = ui_->monthView->currentIndex();
    if (auto* editor = qobject_cast<QLineEdit*>(ui_->monthView->indexWidget(current)))
        MarkRefused(*editor, model_->InputRefused());
    UpdateProblemLine();
}

void MainWindow::UpdateProblemLine() {
    QString text;
    LineTone tone = LineTone::Fault;
    if (model_->InputRefused()) {
        text = model_->InputProblem();
    } else if (!boxNotice_.isEmpty()) {
        text = boxNotice_;
    } else if (!stepNotice_.isEmpty()) {
        text = stepNotice_;
        tone = LineTone::Information;
    } else if (nextMorning_) {
        const NextMorningOffer& o = *nextMorning_;
        const QString end = timetext::SecondsToExactClockText(o.nextMorning);
        // The night the clock is changed, why the offer is not 30:00.
        QString change =
            rules::ClockChangeRemark(QDate(o.year, o.month, o.day), o.start, o.nextMorning);
        if (!change.isEmpty())
            change = change.at(0).toUpper() + change.mid(1) + QStringLiteral(". ");
        text = QStringLiteral("Den %1: %2–%3 ger 0 timmar; menar du %4? %5Tryck Ctrl+Enter för "
                              "att skriva %4.")
                   .arg(DateInWords(o.year, o.month, o.day),
                        timetext::SecondsToExactClockText(o.start),
                        timetext::SecondsToExactClockText(o.end), end, change);
        tone = LineTone::Plain;
    }
    // A problem in red; what an undo took back as information; an offer is no fault, in the
    // window's own text colour.
    ShowOnProblemLine(text, tone);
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
    if (document_->HasMonthOnView() && row >= 1 && row < ui_->monthView->RowCount()) {
        const DayRecord& day = document_->DayOnView(row);
        if (rules::StoredTimeFits(day.StartTime) && rules::StoredTimeFits(day.EndTime)) {
            const auto start = static_cast<std::int32_t>(day.StartTime);
            const auto end = static_cast<std::int32_t>(day.EndTime);
            const QDate date(document_->ViewYear(), document_->ViewMonth(), row);
            if (const std::optional<std::int32_t> next = rules::NextMorningEnd(date, start, end))
                nextMorning_ = NextMorningOffer{
                    document_->ViewYear(), document_->ViewMonth(), row, start, end, *next};
        }
    }
    UpdateProblemLine();
}

void MainWindow::WriteNextMorning() {
    if (!nextMorning_ || !CheckNoTextWaits())
        return;
    const NextMorningOffer offer = *nextMorning_;
    if (!model_->Shows(offer.year, offer.month))
        return;
    DayRecord& day = document_->DayOnView(offer.day);
    if (static_cast<std::int32_t>(day.EndTime) != offer.end)
        return;
    CellInput input;
    input.state = CellInput::State::Value;
    input.seconds = static_cast<std::uint32_t>(offer.nextMorning);
    const DayRecord changed = DayWithInput(day, kEndColumn, input, offer.year, offer.month,
                                           offer.day, personRules_->Rules().limits);
    model_->ForgetInput(); // the typing that wrote the end is a step of its own
    Push(QStringLiteral("sluttid nästa morgon den %1")
             .arg(DateInWords(offer.year, offer.month, offer.day)),
         0, {PatchOf(document_->Book(), day, changed)});
}

void MainWindow::ShowMonthFromStart() {
    if (!document_->HasMonthOnView())
        return;
    const platform::DateTime now = platform::Now();
    const bool current =
        now.Year() == document_->ViewYear() && now.Month() == document_->ViewMonth();
    ui_->monthView->ShowCellAtTop(kStartColumn, current ? now.Day() : 1);
    ui_->monthView->ReloadEditor();
    UpdateNextMorning();
}

void MainWindow::OnPaste(int col, int row, const QList<QStringList>& texts) {
    if (!CheckNoTextWaits())
        return;
    const PasteResult result =
        PasteIntoMonth(document_->Record(), document_->ViewYear(), document_->ViewMonth(), col, row,
                       texts, personRules_->Rules().limits);
    if (!result.problem.isEmpty()) {
        dialogs_->ShowProblem(this, result.problem);
        return;
    }
    ApplyDayEntries(QStringLiteral("klistra in"), result.changes);
}

void MainWindow::ShowImported(const std::vector<app::DayEntryChange>& changes) {
    const auto date = [](const app::DayEntryChange& c) { return QDate(c.year, c.month, c.day); };
    const app::DayEntryChange& first =
        *std::min_element(changes.begin(), changes.end(),
                          [&](const app::DayEntryChange& a, const app::DayEntryChange& b) {
                              return date(a) < date(b);
                          });
    if (document_->ViewYear() != first.year || document_->ViewMonth() != first.month)
        ShowMonth(first.year, first.month); // through the book: another file's year too
    // The view counts rows and columns from the first after the fixed ones.
    QTableView& grid = *ui_->monthView;
    grid.setCurrentIndex(grid.model()->index(first.day - 1, 0));
    const QString told =
        QStringLiteral("Importen lade in %1, den första %2; ångra med Ctrl+Z. Inget är sparat "
                       "förrän du trycker på ”spara”.")
            .arg(platform::CountText(static_cast<qsizetype>(changes.size()), "dag", "dagar"),
                 date(first).toString(Qt::ISODate));
    ShowOnProblemLine(told, LineTone::Information);
}

} // namespace app
