#include "app/mainwindow.h"

#include "app/appicons.h"
#include "app/cellvalidator.h"
#include "app/damagenotice.h"
#include "app/editcommands.h"
#include "app/gridcolumns.h"
#include "app/importdialog.h"
#include "app/monthmodel.h"
#include "app/monthoutputs.h"
#include "app/persondocument.h"
#include "app/personpayslips.h"
#include "app/personrules.h"
#include "app/settingfields.h"
#include "app/versionsaction.h"
#include "app/versionsdialog.h"
#include "pay/summary.h"
#include "platform/appinfo.h"
#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "schedule/schedulefile.h"
#include "store/datafile.h"
#include "timetext/calendar.h"
#include "timetext/timetext.h"
#include "ui_mainwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace app {

namespace {

// Why the person left was not saved, and what going on would lose.
QString LeaveQuestion(const PersonDocument::SaveAttempt& attempt, const store::PersonBook& book,
                      int from, int to) {
    const QString why =
        attempt.declined
            ? QStringLiteral("Person %1 sparades inte, eftersom du valde att inte skriva över "
                             "%2.")
                  .arg(from)
                  .arg(QDir::toNativeSeparators(book.DataFolder() + book.CurrentFileName()))
            : attempt.problem;
    return why + QStringLiteral("\n\nByter du till person %1 nu försvinner allt du har ändrat "
                                "för person %2 sedan du senast sparade. Stanna kvar om du vill "
                                "behålla ändringarna.")
                     .arg(to)
                     .arg(from);
}

constexpr int kTaxMergeKey = 1200;

} // namespace

MainWindow::MainWindow(std::unique_ptr<app::UserDialogs> dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), dialogs_(std::move(dialogs)),
      importQuestions_(std::make_unique<app::DialogImportQuestions>()),
      document_(std::make_unique<app::PersonDocument>()) {
    if (!dialogs_)
        dialogs_ = std::make_unique<app::MessageBoxDialogs>();
    ui_->setupUi(this);
    // The month box's edit is what a screen reader meets in it: it says what the box chooses.
    ui_->monthBox->lineEdit()->setAccessibleName(ui_->monthBox->accessibleName());
    ui_->monthBox->view()->setAccessibleName(QStringLiteral("månader"));

    // Settings of the window description that the form cannot hold.
    ui_->personSpin->SetAssociate(ui_->personEdit);
    ui_->personSpin->SetRange(0, 9);
    ui_->personSpin->SetPosition(0);
    ui_->yearSpin->SetAssociate(ui_->yearEdit);
    ui_->yearSpin->SetRange(store::kFirstYear, store::kLastYear);
    ui_->yearSpin->SetPosition(store::kFirstYear);
    ui_->taxSpin->SetAssociate(ui_->taxEdit);
    ui_->taxSpin->SetRange(0, pay::kMaxTaxPercent);
    ui_->taxSpin->SetIncrement(2);
    ui_->taxSpin->SetPosition(30);
    ui_->taxEdit->setText(QStringLiteral("30"));
    ui_->monthBox->SetItemIndex(8);
    ui_->saveButton->setIcon(app::SaveButtonIcon());
    ui_->quitButton->setIcon(app::CloseButtonIcon());
    for (platform::LabeledEdit* result :
         {ui_->hoursEdit, ui_->weekdayHoursEdit, ui_->nightHoursEdit, ui_->weekendHoursEdit,
          ui_->majorHolidayHoursEdit, ui_->monthPayEdit, ui_->weekdayAmountEdit,
          ui_->nightAmountEdit, ui_->weekendAmountEdit, ui_->majorHolidayAmountEdit,
          ui_->netPayEdit}) {
        result->setValidator(nullptr);
    }
    // Results are read, not typed: Tab passes them by, a click still selects for copying.
    for (platform::LabeledEdit* edit : findChildren<platform::LabeledEdit*>()) {
        if (edit->isReadOnly())
            edit->setFocusPolicy(Qt::ClickFocus);
    }
    settings_ = std::make_unique<app::SettingFields>(
        *ui_, document_->Book(),
        [this](const QString& text, int key, app::RecordPatch patch, const QWidget* typedInto) {
            const QScopedValueRollback<const QWidget*> typing(typingField_, typedInto);
            Push(text, key, {std::move(patch)});
        });
    personRules_ = std::make_unique<app::PersonRules>(
        *ui_, *this, *dialogs_, document_->Undo(),
        [this](const QString& text, const std::vector<app::DayEntryChange>& changes) {
            ApplyDayEntries(text, changes);
        },
        [this] { UpdateTitle(); });
    personPayslips_ = std::make_unique<app::PersonPayslips>(*this, *dialogs_, document_->Undo(),
                                                            [this] { UpdateTitle(); });
    // The rules and payslip files are saved with the person's data, after it, and a change of
    // either asks before closing.
    document_->SetCompanion(
        {[this] {
             return personRules_->HasUnsavedChanges() || personPayslips_->HasUnsavedChanges();
         },
         [this] {
             app::SaveOutcome saved = personRules_->SaveAsking();
             if (saved.saved)
                 saved = personPayslips_->SaveAsking();
             return PersonDocument::SaveAttempt{saved.saved, saved.declined, saved.problem};
         }});
    damage_ = std::make_unique<app::DamageNotice>(*document_, *dialogs_, *this);
    outputs_ = std::make_unique<app::MonthOutputs>(*ui_, *document_, *dialogs_, *damage_,
                                                   *personRules_, *personPayslips_, *this,
                                                   [this] { return CheckNoTextWaits(); });
    versions_ = std::make_unique<app::VersionsAction>(
        *document_, *dialogs_, *this, [this] { return CheckNoTextWaits(); },
        [this](int year, int month) { ShowMonth(year, month); });
    model_ = new app::MonthModel(*document_, *personRules_, this);
    ConnectGrid();
    // Undo and redo are the window's, whichever edit has the focus.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    auto* undoAction = new QAction(this);
    undoAction->setShortcuts(QKeySequence::Undo);
    connect(undoAction, &QAction::triggered, this, [this] { UndoOrRedo(true); });
    auto* redoAction = new QAction(this);
    redoAction->setShortcuts(
        {QKeySequence(QKeySequence::Redo), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redoAction, &QAction::triggered, this, [this] { UndoOrRedo(false); });
    addActions({undoAction, redoAction});
    connect(&document_->Undo(), &QUndoStack::indexChanged, this, [this] { UpdateTitle(); });
    AddShortcuts();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* from, QWidget* to) { FocusMoved(from, to); });
    connect(ui_->monthView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateNextMorning(); });

    ConnectHandlers();
    platform::Guarded([this] { SetUpWindow(); });
    // Sized once the grid's rows have their height.
    SizeWindow();
    // The keys typed first go into the month, not into the month box that comes first in the
    // tab order.
    ui_->monthView->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
    // Qt may still paint, move the focus or take a typed year while the children go, after
    // the members those handlers use are gone: no handler may reach them then.
    disconnect(document_.get(), nullptr, this, nullptr);
    disconnect(model_, nullptr, this, nullptr);
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(ui_->monthView->selectionModel(), nullptr, this, nullptr);
    for (platform::UpDown* spin : {ui_->yearSpin, ui_->personSpin, ui_->taxSpin}) {
        spin->OnChangingEx = nullptr;
        spin->OnTypedRefused = nullptr;
    }
    ui_->monthBox->OnChange = nullptr;
    ui_->monthBox->OnRefused = nullptr;
    // The commands call back into the window.
    document_->Undo().clear();
    // The grid, the one child that reads the month, goes while the month is still here
    // (taking its model away instead would lay out its empty headers only to throw them
    // away).
    delete ui_->monthView;
    ui_->monthView = nullptr;
}

void MainWindow::ConnectHandlers() {
    ui_->yearSpin->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        OnYearChanging(allow, p, d);
    };
    // The boxes say on the problem line why they refuse: a message box at every slip of a
    // finger in a box one steps through would be louder than the slip.
    ui_->yearSpin->OnTypedRefused = [this](const QString& typed) {
        boxNotice_ = QStringLiteral("Året ”%1” kan inte visas: året måste vara %2–%3. Året är "
                                    "fortfarande %4.")
                         .arg(typed.trimmed())
                         .arg(store::kFirstYear)
                         .arg(store::kLastYear)
                         .arg(document_->ViewYear());
        UpdateProblemLine();
    };
    ui_->personSpin->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        OnPersonChanging(allow, p, d);
    };
    ui_->taxSpin->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        OnTaxChanging(allow, p, d);
    };
    ui_->taxSpin->OnTypedRefused = [this](const QString& typed) {
        dialogs_->ShowProblem(this, QStringLiteral("Skatten ”%1” kan inte användas: skriv en "
                                                   "procentsats från 0 till %2.")
                                        .arg(typed.trimmed())
                                        .arg(pay::kMaxTaxPercent));
    };
    ui_->monthBox->OnChange = [this] { OnMonthChosen(); };
    ui_->monthBox->OnRefused = [this](const QString& typed) {
        boxNotice_ = QStringLiteral("Månaden ”%1” finns inte: skriv en månads namn eller dess "
                                    "början, till exempel Okt. Månaden är fortfarande %2.")
                         .arg(typed.trimmed(), ui_->monthBox->currentText().toLower());
        UpdateProblemLine();
    };
    auto guardedClick = [this](QAbstractButton* button, auto handler) {
        connect(button, &QAbstractButton::clicked, this,
                [handler] { platform::Guarded([&handler] { handler(); }); });
    };
    guardedClick(ui_->saveButton, [this] { OnSave(); });
    guardedClick(ui_->quitButton, [this] { OnQuit(); });
    guardedClick(ui_->sumButton, [this] { OnSum(); });
    guardedClick(ui_->printButton, [this] { outputs_->Print(); });
    guardedClick(ui_->pdfButton, [this] { outputs_->Pdf(); });
    guardedClick(ui_->yearButton, [this] { outputs_->YearOverview(); });
    guardedClick(ui_->holidayPayCheck, [this] { OnHolidayPayToggled(); });
    guardedClick(ui_->importButton, [this] { OnImport(); });
    guardedClick(ui_->rulesButton, [this] { outputs_->EditRules(); });
    guardedClick(ui_->versionsButton, [this] {
        if (const QString restored = versions_->Run(); !restored.isEmpty())
            ShowOnProblemLine(restored, LineTone::Information);
    });
    guardedClick(ui_->payslipButton, [this] { outputs_->EditPayslip(); });
}

void MainWindow::SetUpWindow() {
    document_->Book().InitDataFolder();
    LoadPersonAndAnnounce(0);
    SetupGrid();
    ShowRecordInGrid();
    ShowMonthFromStart();
}

void MainWindow::LoadPersonAndAnnounce(int person) {
    const PersonDocument::Opened opened = document_->Load(person);
    if (!opened.monthNotice.isEmpty())
        Notify(opened.monthNotice);
    const QString rulesNotice = personRules_->Load(document_->Book().DataFolder(), person);
    const QString payslipNotice = personPayslips_->Load(document_->Book().DataFolder(), person);
    damage_->Forget();
    UpdateTitle();
    if (!opened.load.message.isEmpty())
        Notify(opened.load.message);
    if (!rulesNotice.isEmpty())
        Notify(rulesNotice);
    if (!payslipNotice.isEmpty())
        Notify(payslipNotice);
}

void MainWindow::Notify(const QString& message) {
    if (isVisible())
        dialogs_->ShowProblem(this, message);
    else
        pendingNotice_ += (pendingNotice_.isEmpty() ? QString() : QStringLiteral("\n\n")) + message;
}

void MainWindow::UpdateTitle() {
    const store::PersonRecord& record = document_->Record();
    QString title =
        platform::Caption() + QStringLiteral(" – person %1").arg(ui_->personSpin->Position());
    const QString name = platform::FromAnsi(record.Name.View()).trimmed();
    if (!name.isEmpty())
        title += QStringLiteral(", ") + name;
    if (document_->HasMonthOnView())
        title += QStringLiteral(" – ") +
                 timetext::MonthInWords(document_->ViewYear(), document_->ViewMonth());
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(document_->HasChanges());
}

PersonDocument::SaveAttempt MainWindow::SaveAsking() {
    const PersonDocument::SaveAttempt attempt = document_->SaveAsking(*dialogs_, this);
    UpdateTitle();
    return attempt;
}

bool MainWindow::HasUnsavedChanges() {
    return !CheckNoTextWaits(false) || document_->HasChanges();
}

void MainWindow::SelectMonthItem() {
    const int month = document_->ViewMonth();
    ui_->monthBox->SetItemIndex(month >= 1 && month <= 12 ? month - 1 : -1);
}

void MainWindow::OnYearChanging(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->yearSpin;
    allowChange = false;
    if (newValue < spin.Min() || newValue > spin.Max() || !CheckNoTextWaits())
        return;
    document_->ShowMonth(newValue, document_->ViewMonth());
    ShowRecordInGrid();
    ShowMonthFromStart();
    allowChange = true;
}

void MainWindow::OnPersonChanging(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->personSpin;
    allowChange = false;
    if (newValue < spin.Min() || newValue > spin.Max() || !CheckNoTextWaits())
        return;
    // Only a person with changes is saved: saving an unchanged one could put this window's
    // older copy over what another window saved meanwhile. When the save fails or is refused,
    // staying keeps the typed data; going on is the user's explicit choice.
    if (document_->HasChanges()) {
        const PersonDocument::SaveAttempt attempt = SaveAsking();
        if (!attempt.saved &&
            !dialogs_->ConfirmLeaveWithoutSaving(
                this, LeaveQuestion(attempt, document_->Book(), spin.Position(), newValue)))
            return;
    }
    LoadPersonAndAnnounce(newValue);
    ui_->yearSpin->SetPosition(document_->ViewYear());
    ui_->yearEdit->setText(
        QString::fromLatin1(timetext::IntToZeroPadded(document_->ViewYear(), 4)));
    SelectMonthItem();
    allowChange = true;
    ui_->personSpin->SetPosition(newValue); // the title names the person now on view
    ShowRecordInGrid();
    ShowMonthFromStart();
}

void MainWindow::OnTaxChanging(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->taxSpin;
    allowChange = newValue >= spin.Min() && newValue <= spin.Max();
    if (!allowChange)
        return;
    const auto tax = static_cast<std::uint8_t>(newValue);
    if (tax != document_->Record().TaxPercent)
        Push(QStringLiteral("ändra skatt"), kTaxMergeKey,
             {app::PatchOf(document_->Book(), document_->Record().TaxPercent, tax)});
    ui_->netPayEdit->SetLabelText(pay::NetPayLabel(newValue));
}

void MainWindow::OnMonthChosen() {
    const int item = ui_->monthBox->ItemIndex();
    if (item < 0 || item > 11 || !CheckNoTextWaits()) {
        SelectMonthItem(); // the month on view stays, and the box says so
        return;
    }
    document_->ShowMonth(document_->ViewYear(), item + 1);
    ShowRecordInGrid();
    ShowMonthFromStart();
}

void MainWindow::OnSave() {
    if (CheckNoTextWaits()) {
        document_->SaveTelling(*dialogs_, this);
        UpdateTitle();
    }
}

void MainWindow::OnQuit() {
    close();
}

void MainWindow::OnSum() {
    outputs_->Sum();
}

void MainWindow::OnHolidayPayToggled() {
    // The summary read the box when it was made; it is made again with "summera".
    outputs_->ClearSummary();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = key->matches(QKeySequence::Redo) ||
                          (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
        if (undo || redo) {
            // An edit's own undo would bypass the record's; the window's stack takes it.
            if (event->type() == QEvent::KeyPress) {
                // A typed year or month is taken first, like leaving the box.
                if (watched == ui_->yearEdit)
                    ui_->yearSpin->CommitTyped();
                UndoOrRedo(undo);
            }
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::SetImportQuestions(std::unique_ptr<app::ImportQuestions> questions) {
    importQuestions_ = std::move(questions);
}

void MainWindow::SetVersionQuestions(std::unique_ptr<app::VersionQuestions> questions) {
    versions_->SetQuestions(std::move(questions));
}

void MainWindow::OnImport() {
    const QString file = importQuestions_->AskScheduleFile(this);
    if (!file.isEmpty())
        ImportFile(file);
}

void MainWindow::ImportFile(const QString& file) {
    const schedule::ReadResult read = schedule::ReadScheduleFile(file);
    if (!read.schedule) {
        dialogs_->ShowProblem(this, read.error);
        return;
    }
    // Compared with the record, which holds every edit; a refused text is mended first.
    if (!CheckNoTextWaits())
        return;
    const schedule::ImportPlan plan =
        schedule::PlanImport(document_->Book(), *read.schedule, personRules_->Rules().limits);
    const std::optional<std::set<QDate>> replaced = importQuestions_->Preview(this, file, plan);
    if (!replaced)
        return;
    const std::vector<app::DayEntryChange> changes = app::ImportChanges(plan, *replaced);
    if (changes.empty()) {
        ShowOnProblemLine(
            QStringLiteral(
                "Importen lade inte in någon dag: schemat har inget pass som inte redan finns."),
            LineTone::Information);
        return;
    }
    ApplyDayEntries(QStringLiteral("importera %1").arg(QFileInfo(file).fileName()), changes);
    ShowImported(changes);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!CheckNoTextWaits(false)) {
        // A refused text is not in the record: saving now would drop it without a word.
        CheckNoTextWaits();
        event->ignore();
        return;
    }
    bool mayClose = false;
    platform::Guarded([this, &mayClose] { mayClose = document_->MayClose(*dialogs_, this); });
    event->setAccepted(mayClose);
}

} // namespace app
