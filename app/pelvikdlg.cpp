#include "app/pelvikdlg.h"

#include "app/appicons.h"
#include "app/cellvalidator.h"
#include "app/editcommands.h"
#include "app/gridcolumns.h"
#include "app/importdialog.h"
#include "app/personrules.h"
#include "app/settingfields.h"
#include "app/versionsdialog.h"
#include "pay/summary.h"
#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "report/appinfo.h"
#include "schedule/schedulefile.h"
#include "store/datafile.h"
#include "timetext/calendar.h"
#include "timetext/timetext.h"
#include "ui_pelvikdlg.h"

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

namespace {

store::PersonRecord& Record() {
    return store::RecordOnView();
}

// Why the person left was not saved, and what going on would lose.
template <typename Attempt> QString LeaveQuestion(const Attempt& attempt, int from, int to) {
    const QString why =
        attempt.declined
            ? QStringLiteral("Person %1 sparades inte, eftersom du valde att inte skriva över "
                             "%2.")
                  .arg(from)
                  .arg(QDir::toNativeSeparators(store::DataFolder() + store::CurrentFileName()))
            : attempt.problem;
    return why + QStringLiteral("\n\nByter du till person %1 nu försvinner allt du har ändrat "
                                "för person %2 sedan du senast sparade. Stanna kvar om du vill "
                                "behålla ändringarna.")
                     .arg(to)
                     .arg(from);
}

constexpr int kTaxMergeKey = 1200;

} // namespace

TPelvikDlg::TPelvikDlg(std::unique_ptr<app::UserDialogs> dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TPelvikDlg>()), dialogs_(std::move(dialogs)),
      importQuestions_(std::make_unique<app::DialogImportQuestions>()),
      versionQuestions_(std::make_unique<app::VersionQuestions>()) {
    if (!dialogs_)
        dialogs_ = std::make_unique<app::MessageBoxDialogs>();
    // 8 points at 96 dots per inch on every control, as the window was laid out for. Set
    // before the controls exist, so each is built with it rather than re-laid out for it.
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    ui_->setupUi(this);
    // The fields and buttons above the grid scroll when the window is narrower or lower than
    // they are laid out for (a small screen, a large scale), so every one stays reachable; the
    // grid takes what the window grows by.
    ui_->TopPanel->setFixedSize(ui_->TopPanel->size());
    ui_->StringGrid1->setMinimumHeight(120);
    setMinimumSize(320, 300);
    FitIntoScreen();

    // Settings of the window description that the form cannot hold.
    ui_->UpDown2->SetAssociate(ui_->MaskEdit2);
    ui_->UpDown2->SetRange(0, 9);
    ui_->UpDown2->SetPosition(0);
    ui_->UpDown1->SetAssociate(ui_->MaskEdit1);
    ui_->UpDown1->SetRange(store::kFirstYear, store::kLastYear);
    ui_->UpDown1->SetPosition(store::kFirstYear);
    ui_->UpDown3->SetAssociate(ui_->MaskEdit3);
    ui_->UpDown3->SetRange(0, app::kMaxTaxPercent);
    ui_->UpDown3->SetIncrement(2);
    ui_->UpDown3->SetPosition(30);
    ui_->MaskEdit3->setText(QStringLiteral("30"));
    ui_->ComboBox1->SetItemIndex(8);
    ui_->BitBtn1->setIcon(app::SaveButtonIcon());
    ui_->BitBtn2->setIcon(app::CloseButtonIcon());
    // The caption was laid out for a narrower font; let it run into the free space beside it.
    ui_->CheckBox1->resize(std::max(ui_->CheckBox1->width(), ui_->CheckBox1->sizeHint().width()),
                           ui_->CheckBox1->height());
    for (platform::LabeledEdit* result :
         {ui_->LabeledEdit5, ui_->LabeledEdit6, ui_->LabeledEdit7, ui_->LabeledEdit8,
          ui_->LabeledEdit17, ui_->LabeledEdit9, ui_->LabeledEdit10, ui_->LabeledEdit11,
          ui_->LabeledEdit12, ui_->LabeledEdit19, ui_->LabeledEdit13}) {
        result->setValidator(nullptr);
    }
    // Results are read, not typed: Tab passes them by, a click still selects for copying.
    for (platform::LabeledEdit* edit : findChildren<platform::LabeledEdit*>()) {
        if (edit->isReadOnly())
            edit->setFocusPolicy(Qt::ClickFocus);
    }
    ui_->StringGrid1->SetColCount(app::kColumnCount);
    ui_->StringGrid1->SetRowCount(32);
    ui_->StringGrid1->SetFixedColor(QColor(0xC0, 0xC0, 0xC0));

    settings_ = std::make_unique<app::SettingFields>(
        *ui_,
        [this](const QString& text, int key, app::RecordPatch patch, const QWidget* typedInto) {
            const QScopedValueRollback<const QWidget*> typing(typingField_, typedInto);
            Push(text, key, {std::move(patch)});
        });
    personRules_ = std::make_unique<app::PersonRules>(
        *ui_, *this, *dialogs_,
        [this](const QString& text, const std::vector<app::DayEntryChange>& changes) {
            ApplyDayEntries(text, changes);
        },
        [this] { UpdateTitle(); });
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
    connect(&undo_, &QUndoStack::indexChanged, this, [this] { UpdateTitle(); });
    AddShortcuts();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* from, QWidget* to) { FocusMoved(from, to); });
    connect(ui_->StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateNextMorning(); });

    ConnectHandlers();
    platform::Guarded([this] { FormCreate(); });
    // The keys typed first go into the month, not into the month box that comes first in the
    // tab order.
    ui_->StringGrid1->setFocus(Qt::OtherFocusReason);
}

TPelvikDlg::~TPelvikDlg() {
    // Qt may still paint, move the focus or take a typed year while the children go, after
    // the members those handlers use are gone: no handler may reach them then.
    ui_->StringGrid1->ClearHandlers();
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(ui_->StringGrid1->selectionModel(), nullptr, this, nullptr);
    for (platform::UpDown* spin : {ui_->UpDown1, ui_->UpDown2, ui_->UpDown3}) {
        spin->OnChangingEx = nullptr;
        spin->OnTypedRefused = nullptr;
    }
    ui_->ComboBox1->OnChange = nullptr;
    ui_->ComboBox1->OnRefused = nullptr;
    // The commands call back into the window.
    undo_.clear();
}

void TPelvikDlg::ConnectHandlers() {
    ui_->UpDown1->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        UpDown1ChangingEx(allow, p, d);
    };
    // The boxes say on the problem line why they refuse: a message box at every slip of a
    // finger in a box one steps through would be louder than the slip.
    ui_->UpDown1->OnTypedRefused = [this](const QString& typed) {
        boxNotice_ = QStringLiteral("Året ”%1” kan inte visas: året måste vara %2–%3. Året är "
                                    "fortfarande %4.")
                         .arg(typed.trimmed())
                         .arg(store::kFirstYear)
                         .arg(store::kLastYear)
                         .arg(Record().Year);
        UpdateProblemLine();
    };
    ui_->UpDown2->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        UpDown2ChangingEx(allow, p, d);
    };
    ui_->UpDown3->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        UpDown3ChangingEx(allow, p, d);
    };
    ui_->UpDown3->OnTypedRefused = [this](const QString& typed) {
        dialogs_->ShowProblem(this, QStringLiteral("Skatten ”%1” kan inte användas: skriv en "
                                                   "procentsats från 0 till %2.")
                                        .arg(typed.trimmed())
                                        .arg(app::kMaxTaxPercent));
    };
    ui_->ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ui_->ComboBox1->OnRefused = [this](const QString& typed) {
        boxNotice_ = QStringLiteral("Månaden ”%1” finns inte: skriv en månads namn eller dess "
                                    "början, till exempel Okt. Månaden är fortfarande %2.")
                         .arg(typed.trimmed(), ui_->ComboBox1->currentText().toLower());
        UpdateProblemLine();
    };
    auto guardedClick = [this](QAbstractButton* button, void (TPelvikDlg::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { platform::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guardedClick(ui_->BitBtn1, &TPelvikDlg::BitBtn1Click);
    guardedClick(ui_->BitBtn2, &TPelvikDlg::BitBtn2Click);
    guardedClick(ui_->BitBtn3, &TPelvikDlg::BitBtn3Click);
    guardedClick(ui_->BitBtn4, &TPelvikDlg::BitBtn4Click);
    guardedClick(ui_->BitBtn5, &TPelvikDlg::BitBtn5Click);
    guardedClick(ui_->BitBtn6, &TPelvikDlg::BitBtn6Click);
    guardedClick(ui_->CheckBox1, &TPelvikDlg::CheckBox1Click);
    guardedClick(ui_->ImportButton, &TPelvikDlg::ImportButtonClick);
    guardedClick(ui_->RulesButton, &TPelvikDlg::RulesButtonClick);
    guardedClick(ui_->VersionsButton, &TPelvikDlg::VersionsButtonClick);

    platform::StringGrid& grid = *ui_->StringGrid1;
    grid.OnSelectCell = [this](int c, int r, bool& can) { StringGrid1SelectCell(c, r, can); };
    grid.OnGetEditText = [this](int c, int r, QString& t) { StringGrid1GetEditText(c, r, t); };
    grid.OnSetEditText = [this](int c, int r, const QString& t) {
        StringGrid1SetEditText(c, r, t);
    };
    grid.OnDrawCell = [this](int c, int r, QRect rect, platform::GridDrawState state,
                             platform::GridCanvas& canvas) {
        StringGrid1DrawCellfixed(c, r, rect, state, canvas);
    };
    grid.OnGetEditValidator = [](int c, int, QObject* parent) -> QValidator* {
        return new app::CellValidator(app::ColumnAt(c).kind, parent);
    };
    grid.OnLeaveCell = [this](int c, int r, const QString& t, bool& can) {
        StringGrid1LeaveCell(c, r, t, can);
    };
    grid.OnCancelEdit = [this](int c, int r) { StringGrid1CancelEdit(c, r); };
    grid.OnUndo = [this] { UndoOrRedo(true); };
    grid.OnRedo = [this] { UndoOrRedo(false); };
    grid.OnPaste = [this](int c, int r, const QList<QStringList>& texts) {
        StringGrid1Paste(c, r, texts);
    };
    grid.OnGetCellText = [this](int c, int r, QString& text, bool& known) {
        if (!rows_.Shows(static_cast<int>(Record().Year), static_cast<int>(Record().Month)) ||
            !store::HasMonthInRange(Record()))
            return;
        text = rows_.Row(r).texts[static_cast<std::size_t>(c)];
        known = true;
    };
}

void TPelvikDlg::FormCreate() {
    store::InitDataFolder();
    LoadPersonAndAnnounce(0);
    SetupGrid();
    ShowRecordInGrid();
    ShowMonthFromStart();
}

void TPelvikDlg::LoadPersonAndAnnounce(int person) {
    const store::LoadResult result = store::LoadPerson(person);
    if (result.status == store::LoadStatus::NoFile) {
        // A new person starts on the month of today, when the file has room for it.
        const platform::DateTime now = platform::Now();
        if (now.Year() >= store::kFirstYear && now.Year() <= store::kLastYear) {
            store::Book().ShowMonth(now.Year(), now.Month());
        }
    }
    // A damaged Year or Month would leave the window blank and drop what is typed there. The
    // file named is the one that decides the month on view, whichever file the load reports
    // on.
    if (result.status != store::LoadStatus::NoFile)
        OpenOnAMonthTheFileHolds(store::Book().FilePath(store::Book().StrayMonth().era));
    const QString rulesNotice = personRules_->Load(store::DataFolder(), person);
    undo_.clear();
    reportedMonths_.clear();
    ratesReported_ = false;
    RememberSavedState();
    if (!result.message.isEmpty())
        Notify(result.message);
    if (!rulesNotice.isEmpty())
        Notify(rulesNotice);
}

void TPelvikDlg::Notify(const QString& message) {
    if (isVisible())
        dialogs_->ShowProblem(this, message);
    else
        pendingNotice_ += (pendingNotice_.isEmpty() ? QString() : QStringLiteral("\n\n")) + message;
}

// The book knows which of its files differ from what was last read or written, the month on
// view aside (looking at another month changes nothing anyone typed); the person's rules
// know theirs.
bool TPelvikDlg::DiffersFromFiles() const {
    return store::Book().HasChanges() || personRules_->HasUnsavedChanges();
}

void TPelvikDlg::RememberSavedState() {
    undo_.setClean();
    UpdateTitle();
}

void TPelvikDlg::UpdateTitle() {
    const store::PersonRecord& record = Record();
    QString title = app::Caption() + QStringLiteral(" – person %1").arg(ui_->UpDown2->Position());
    const QString name = platform::FromAnsi(record.Name.View()).trimmed();
    if (!name.isEmpty())
        title += QStringLiteral(", ") + name;
    if (store::HasMonthInRange(record))
        title += QStringLiteral(" – %1 %2")
                     .arg(platform::FromAnsi(timetext::MonthName(static_cast<int>(record.Month)))
                              .toLower())
                     .arg(record.Year);
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(DiffersFromFiles());
}

TPelvikDlg::SaveAttempt TPelvikDlg::SaveAsking() {
    // At most two questions: whether to replace a file that must not be replaced silently,
    // and, on a full disk, whether to save without keeping the old file as a version.
    store::Overwrite overwrite = store::Overwrite::OnlyIfSafe;
    store::Versioning versioning = store::Versioning::Keep;
    store::SaveResult result = store::SavePerson(overwrite, versioning);
    while ((result.NeedsConfirmation() && overwrite == store::Overwrite::OnlyIfSafe) ||
           (result.status == store::SaveStatus::NoRoomForVersion &&
            versioning == store::Versioning::Keep)) {
        if (!dialogs_->Confirm(this, result.message))
            return {false, true, {}};
        if (result.NeedsConfirmation())
            overwrite = store::Overwrite::Confirmed;
        else
            versioning = store::Versioning::Skip;
        result = store::SavePerson(overwrite, versioning);
    }
    if (!result.Ok())
        return {false, false, result.message};
    RememberSavedState();
    // The settings file after the data file: the days typed are what matters most.
    const app::PersonRules::SaveOutcome rules = personRules_->SaveAsking();
    return {rules.saved, rules.declined, rules.problem};
}

bool TPelvikDlg::SaveWithConfirmation() {
    const SaveAttempt attempt = SaveAsking();
    if (!attempt.saved && !attempt.declined)
        dialogs_->ShowProblem(this, attempt.problem);
    return attempt.saved;
}

bool TPelvikDlg::HasUnsavedChanges() {
    return !CheckNoTextWaits(false) || DiffersFromFiles();
}

void TPelvikDlg::SelectMonthItem() {
    const std::uint32_t month = Record().Month;
    ui_->ComboBox1->SetItemIndex(month >= 1 && month <= 12 ? static_cast<int>(month) - 1 : -1);
}

void TPelvikDlg::UpDown1ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->UpDown1;
    allowChange = false;
    if (newValue < spin.Min() || newValue > spin.Max() || !CheckNoTextWaits())
        return;
    store::Book().ShowMonth(newValue, static_cast<int>(Record().Month));
    ShowRecordInGrid();
    ShowMonthFromStart();
    allowChange = true;
}

void TPelvikDlg::UpDown2ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->UpDown2;
    allowChange = false;
    if (newValue < spin.Min() || newValue > spin.Max() || !CheckNoTextWaits())
        return;
    // Only a person with changes is saved: saving an unchanged one could put this window's
    // older copy over what another window saved meanwhile. When the save fails or is refused,
    // staying keeps the typed data; going on is the user's explicit choice.
    if (DiffersFromFiles()) {
        const SaveAttempt attempt = SaveAsking();
        if (!attempt.saved && !dialogs_->ConfirmLeaveWithoutSaving(
                                  this, LeaveQuestion(attempt, spin.Position(), newValue)))
            return;
    }
    LoadPersonAndAnnounce(newValue);
    ui_->UpDown1->SetPosition(static_cast<int>(Record().Year));
    ui_->MaskEdit1->setText(QString::fromLatin1(
        timetext::IntToZeroPadded(static_cast<std::int32_t>(Record().Year), 4)));
    SelectMonthItem();
    allowChange = true;
    ui_->UpDown2->SetPosition(newValue); // the title names the person now on view
    ShowRecordInGrid();
    ShowMonthFromStart();
}

void TPelvikDlg::UpDown3ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->UpDown3;
    allowChange = newValue >= spin.Min() && newValue <= spin.Max();
    if (!allowChange)
        return;
    const auto tax = static_cast<std::uint8_t>(newValue);
    if (tax != Record().TaxPercent)
        Push(QStringLiteral("ändra skatt"), kTaxMergeKey, {app::PatchOf(Record().TaxPercent, tax)});
    ui_->LabeledEdit13->SetLabelText(app::NetPayLabel(newValue));
}

void TPelvikDlg::ComboBox1Change() {
    const int item = ui_->ComboBox1->ItemIndex();
    if (item < 0 || item > 11 || !CheckNoTextWaits()) {
        SelectMonthItem(); // the month on view stays, and the box says so
        return;
    }
    Record().Month = static_cast<std::uint32_t>(item + 1);
    ShowRecordInGrid();
    ShowMonthFromStart();
}

void TPelvikDlg::BitBtn1Click() {
    if (CheckNoTextWaits())
        SaveWithConfirmation();
}

void TPelvikDlg::BitBtn2Click() {
    close();
}

void TPelvikDlg::BitBtn3Click() {
    if (!CheckNoTextWaits())
        return;
    ComputeSummary();
}

void TPelvikDlg::CheckBox1Click() {
    // The summary read the box when it was made; it is made again with "summera".
    ClearSummary();
}

bool TPelvikDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = key->matches(QKeySequence::Redo) ||
                          (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
        if (undo || redo) {
            // An edit's own undo would bypass the record's; the window's stack takes it.
            if (event->type() == QEvent::KeyPress) {
                // A typed year or month is taken first, like leaving the box.
                if (watched == ui_->MaskEdit1)
                    ui_->UpDown1->CommitTyped();
                UndoOrRedo(undo);
            }
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPelvikDlg::SetImportQuestions(std::unique_ptr<app::ImportQuestions> questions) {
    importQuestions_ = std::move(questions);
}

void TPelvikDlg::ImportButtonClick() {
    const QString file = importQuestions_->AskScheduleFile(this);
    if (file.isEmpty())
        return;
    const schedule::ReadResult read = schedule::ReadScheduleFile(file);
    if (!read.schedule) {
        dialogs_->ShowProblem(this, read.error);
        return;
    }
    // Compared with the record, which holds every edit; a refused text is mended first.
    if (!CheckNoTextWaits())
        return;
    const schedule::ImportPlan plan =
        schedule::PlanImport(store::Book(), *read.schedule, personRules_->Rules().limits);
    const std::optional<std::set<QDate>> replaced = importQuestions_->Preview(this, file, plan);
    if (!replaced)
        return;
    const std::vector<app::DayEntryChange> changes = app::ImportChanges(plan, *replaced);
    if (changes.empty()) {
        ui_->ProblemLabel->setText(QStringLiteral(
            "Importen lade inte in någon dag: schemat har inget pass som inte redan finns."));
        return;
    }
    ApplyDayEntries(QStringLiteral("importera %1").arg(QFileInfo(file).fileName()), changes);
    ShowImported(changes);
}

void TPelvikDlg::closeEvent(QCloseEvent* event) {
    if (!CheckNoTextWaits(false)) {
        // A refused text is not in the record: saving now would drop it without a word.
        dialogs_->ShowProblem(this, cellProblem_.isEmpty() ? settings_->Problem() : cellProblem_);
        event->ignore();
        return;
    }
    if (!HasUnsavedChanges()) {
        event->accept();
        return;
    }
    switch (dialogs_->AskSaveChanges(this)) {
    case app::UserDialogs::SaveAnswer::Save: {
        bool saved = false;
        platform::Guarded([this, &saved] { saved = SaveWithConfirmation(); });
        if (saved)
            event->accept();
        else
            event->ignore();
        break;
    }
    case app::UserDialogs::SaveAnswer::Discard:
        event->accept();
        break;
    case app::UserDialogs::SaveAnswer::Cancel:
        event->ignore();
        break;
    }
}
