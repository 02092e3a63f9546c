#include "app/pelvikdlg.h"

#include "app/appicons.h"
#include "app/appinfo.h"
#include "app/importdialog.h"
#include "app/report.h"
#include "app/summary.h"
#include "app/yearoverview.h"
#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "schedule/schedulefile.h"
#include "store/datafile.h"
#include "timetext/calendar.h"
#include "timetext/realtext.h"
#include "timetext/timetext.h"
#include "ui_pelvikdlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

using store::TDayEntry;

constexpr int kColumnCount = 12;
constexpr int kDayRows = 31;
constexpr int kNoteColumn = 11;
constexpr int kWorkingTimeColumn = 4;
constexpr std::size_t kCellTextCapacity = 255; // what a day cell hands to the time parser

// What a grid column holds and how its text is written and read.
enum class ColumnKind {
    DayLabel,    // fixed column
    Clock,       // clock text, read with time format code 1
    WorkingTime, // computed, never stored
    Hours,       // two-decimal hours, read with time format code 15
    Supplement,  // two-decimal hours, computed by the split, never typed
    Note,
};

struct GridColumn {
    const char* header;
    ColumnKind kind;
    std::uint32_t TDayEntry::*field;
};

// The one table of the month grid's columns.
const std::array<GridColumn, kColumnCount> kColumns = {{
    {"dag      ", ColumnKind::DayLabel, nullptr},
    {"starttid", ColumnKind::Clock, &TDayEntry::StartTime},
    {"sluttid ", ColumnKind::Clock, &TDayEntry::EndTime},
    {"rast    ", ColumnKind::Clock, &TDayEntry::BreakTime},
    {"timtid ", ColumnKind::WorkingTime, nullptr},
    {"ötenkel", ColumnKind::Hours, &TDayEntry::OvertimeSingle},
    {"ötkval ", ColumnKind::Hours, &TDayEntry::OvertimeQualified},
    {"obvard ", ColumnKind::Supplement, &TDayEntry::ObWeekday},
    {"obvanatt", ColumnKind::Supplement, &TDayEntry::ObNight},
    {"obhelg ", ColumnKind::Supplement, &TDayEntry::ObWeekend},
    {"obsthelg", ColumnKind::Supplement, &TDayEntry::ObMajorHoliday},
    {"övrig info...................................", ColumnKind::Note, nullptr},
}};

// Column 11 is measured two points shorter than its header shows.
const char* const kNoteMeasuringText = "övrig info.................................";

int SupplementColumn(rules::SupplementField field) {
    switch (field) {
    case rules::SupplementField::ObWeekday:
        return 7;
    case rules::SupplementField::ObNight:
        return 8;
    case rules::SupplementField::ObWeekend:
        return 9;
    case rules::SupplementField::ObMajorHoliday:
        return 10;
    }
    return 7;
}

bool IsEditable(int col) {
    if (col < 0 || col >= kColumnCount)
        return false;
    const ColumnKind kind = kColumns[static_cast<std::size_t>(col)].kind;
    return kind == ColumnKind::Clock || kind == ColumnKind::Hours || kind == ColumnKind::Note;
}

store::TPersonData& Record() {
    return store::PersonRecord();
}

TDayEntry& DayOfRow(int row) {
    return store::DayEntry(Record(), static_cast<int>(Record().Year),
                           static_cast<int>(Record().Month), row);
}

// "0.00" in the cell, "00.00" where the row is painted: both as the earlier version had.
QString WorkingTimeText(const TDayEntry& day, const QString& zeroText) {
    const std::int32_t w = rules::CountedWorkingTime(day);
    return w > 0 ? timetext::SecondsToHoursText(w) : zeroText;
}

// The text of day `day` in column `col`, from the record.
QString DayCellText(const TDayEntry& day, int col, const QString& zeroWorkingText) {
    const GridColumn& column = kColumns[static_cast<std::size_t>(col)];
    switch (column.kind) {
    case ColumnKind::Clock:
        return timetext::SecondsToClockText(platform::ToSigned(day.*column.field));
    case ColumnKind::Hours:
    case ColumnKind::Supplement:
        return timetext::SecondsToHoursText(platform::ToSigned(day.*column.field));
    case ColumnKind::WorkingTime:
        return WorkingTimeText(day, zeroWorkingText);
    case ColumnKind::Note:
        return platform::FromAnsi(day.Note.View());
    case ColumnKind::DayLabel:
        break;
    }
    return QString();
}

// Parses a typed cell text into its field. A negative time has no place in an unsigned
// field: the range error leaves the field as it was.
void StoreCellText(TDayEntry& day, int col, const QString& text) {
    const GridColumn& column = kColumns[static_cast<std::size_t>(col)];
    switch (column.kind) {
    case ColumnKind::Clock:
    case ColumnKind::Hours: {
        const std::uint8_t code = column.kind == ColumnKind::Clock ? 1 : 15;
        const std::int32_t seconds =
            timetext::TimeTextToSeconds(code, platform::ToAnsi(text, kCellTextCapacity));
        day.*column.field = platform::ToUnsigned(seconds);
        break;
    }
    case ColumnKind::Note:
        day.Note.Assign(platform::ToAnsi(text, decltype(day.Note)::kCapacity));
        break;
    case ColumnKind::DayLabel:
    case ColumnKind::WorkingTime:
    case ColumnKind::Supplement:
        break;
    }
}

platform::DateTime DateOfDay(int year, int month, int day) {
    return timetext::MakeDateTime(static_cast<std::uint16_t>(year),
                                  static_cast<std::uint16_t>(month),
                                  static_cast<std::uint16_t>(day), 0, 0, 0, 0);
}

// "␣3 M 36": day number, weekday letter, and on Mondays the ISO week.
QString DayLabel(const platform::DateTime& date, int day) {
    const int weekday = date.IsoWeekday();
    std::string label = timetext::WeekdayName(weekday).substr(0, 1);
    if (weekday == 1)
        label += " " + timetext::IntToSpacePadded(date.IsoWeekNumber(), 2);
    return platform::FromAnsi(timetext::IntToSpacePadded(day, 2) + " " + label);
}

// The five rate edits and their record fields, in the order they are read back.
struct RateEdit {
    platform::LabeledEdit* Ui::TPelvikDlg::*edit;
    store::Extended80 store::TPersonData::*rate;
};
const std::array<RateEdit, 5> kRateEdits = {{
    {&Ui::TPelvikDlg::LabeledEdit1, &store::TPersonData::HourlyWage},
    {&Ui::TPelvikDlg::LabeledEdit2, &store::TPersonData::ObWeekdayRate},
    {&Ui::TPelvikDlg::LabeledEdit3, &store::TPersonData::ObNightRate},
    {&Ui::TPelvikDlg::LabeledEdit4, &store::TPersonData::ObWeekendRate},
    {&Ui::TPelvikDlg::LabeledEdit18, &store::TPersonData::ObMajorHolidayRate},
}};

QString RateText(const store::Extended80& rate) {
    return QString::fromLatin1(timetext::RealToSpacePadded(0, rate.Value()));
}

struct TextEdit {
    platform::LabeledEdit* Ui::TPelvikDlg::*edit;
    store::ShortString<79> store::TPersonData::*field;
};
const std::array<TextEdit, 3> kTextEdits = {{
    {&Ui::TPelvikDlg::LabeledEdit14, &store::TPersonData::PersonalNumber},
    {&Ui::TPelvikDlg::LabeledEdit15, &store::TPersonData::Name},
    {&Ui::TPelvikDlg::LabeledEdit16, &store::TPersonData::Area},
}};

std::vector<unsigned char> RecordImage() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&Record());
    return std::vector<unsigned char>(bytes, bytes + sizeof(store::TPersonData));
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

} // namespace

TPelvikDlg::TPelvikDlg(std::unique_ptr<app::UserDialogs> dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TPelvikDlg>()), dialogs_(std::move(dialogs)),
      importQuestions_(std::make_unique<app::DialogImportQuestions>()) {
    if (!dialogs_)
        dialogs_ = std::make_unique<app::MessageBoxDialogs>();
    // 8 points at 96 dots per inch on every control, as the window was laid out for. Set
    // before the controls exist, so each is built with it rather than re-laid out for it.
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    ui_->setupUi(this);

    // Settings of the window description that the form cannot hold.
    ui_->UpDown2->SetAssociate(ui_->MaskEdit2);
    ui_->UpDown2->SetRange(0, 9);
    ui_->UpDown2->SetPosition(0);
    ui_->UpDown1->SetAssociate(ui_->MaskEdit1);
    ui_->UpDown1->SetRange(2014, 2030);
    ui_->UpDown1->SetPosition(2014);
    ui_->UpDown3->SetAssociate(ui_->MaskEdit3);
    ui_->UpDown3->SetRange(0, 99);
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
          ui_->LabeledEdit12, ui_->LabeledEdit19, ui_->LabeledEdit13})
        result->setValidator(nullptr);
    ui_->StringGrid1->SetColCount(kColumnCount);
    ui_->StringGrid1->SetRowCount(32);
    ui_->StringGrid1->SetFixedColor(QColor(0xC0, 0xC0, 0xC0));

    ConnectHandlers();
    platform::Guarded([this] { FormCreate(); });
}

TPelvikDlg::~TPelvikDlg() = default;

void TPelvikDlg::ConnectHandlers() {
    ui_->UpDown1->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        UpDown1ChangingEx(allow, p, d);
    };
    ui_->UpDown2->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        UpDown2ChangingEx(allow, p, d);
    };
    ui_->UpDown3->OnChangingEx = [this](bool& allow, int p, platform::UpDown::Direction d) {
        UpDown3ChangingEx(allow, p, d);
    };
    ui_->ComboBox1->OnChange = [this] { ComboBox1Change(); };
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

    platform::StringGrid& grid = *ui_->StringGrid1;
    grid.OnSelectCell = [this](int c, int r, bool& can) { StringGrid1SelectCell(c, r, can); };
    grid.OnGetEditMask = [this](int c, int r, QString& m) { StringGrid1GetEditMask(c, r, m); };
    grid.OnGetEditText = [this](int c, int r, QString& t) { StringGrid1GetEditText(c, r, t); };
    grid.OnSetEditText = [this](int c, int r, const QString& t) {
        StringGrid1SetEditText(c, r, t);
    };
    grid.OnDrawCell = [this](int c, int r, QRect rect, platform::GridDrawState state,
                             platform::GridCanvas& canvas) {
        StringGrid1DrawCellfixed(c, r, rect, state, canvas);
    };
}

void TPelvikDlg::FormCreate() {
    setWindowTitle(app::Caption());
    store::InitDataFolder();
    LoadPersonAndAnnounce(0);
    SetupGrid();
    ShowRecordInGrid();
}

void TPelvikDlg::LoadPersonAndAnnounce(int person) {
    const store::LoadResult result = store::LoadPerson(person);
    RememberSavedState();
    if (result.message.isEmpty())
        return;
    if (isVisible())
        dialogs_->ShowProblem(this, result.message);
    else
        pendingNotice_ = result.message;
}

void TPelvikDlg::RememberSavedState() {
    savedImage_ = RecordImage();
}

TPelvikDlg::SaveAttempt TPelvikDlg::SaveAsking() {
    store::SaveResult result = store::SavePerson();
    if (result.NeedsConfirmation()) {
        if (!dialogs_->Confirm(this, result.message))
            return {false, true, {}};
        result = store::SavePerson(store::Overwrite::Confirmed);
    }
    if (!result.Ok())
        return {false, false, result.message};
    RememberSavedState();
    return {true, false, {}};
}

bool TPelvikDlg::SaveWithConfirmation() {
    const SaveAttempt attempt = SaveAsking();
    if (!attempt.saved && !attempt.declined)
        dialogs_->ShowProblem(this, attempt.problem);
    return attempt.saved;
}

bool TPelvikDlg::HasUnsavedChanges() {
    bool copied = false;
    platform::Guarded([this, &copied] {
        StoreGridToRecord();
        copied = true;
    });
    // A cell that cannot be stored (a negative time) is a change the record does not hold.
    return !copied || RecordImage() != savedImage_;
}

void TPelvikDlg::SelectMonthItem() {
    const std::uint32_t month = Record().Month;
    ui_->ComboBox1->SetItemIndex(month >= 1 && month <= 12 ? static_cast<int>(month) - 1 : -1);
}

void TPelvikDlg::UpDown1ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->UpDown1;
    if (newValue < spin.Min() || newValue > spin.Max()) {
        allowChange = false;
        return;
    }
    // Refused until the work is done, so an error on the way leaves the spin where it was.
    allowChange = false;
    StoreGridToRecord();
    Record().Year = platform::ToUnsigned(newValue);
    ShowRecordInGrid();
    allowChange = true;
}

void TPelvikDlg::UpDown2ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->UpDown2;
    allowChange = false;
    if (newValue < spin.Min() || newValue > spin.Max())
        return;
    StoreGridToRecord();
    // Only a person with changes is saved: saving an unchanged one could put this window's
    // older copy over what another window saved meanwhile. When the save fails or is refused,
    // staying keeps the typed data; going on is the user's explicit choice.
    if (RecordImage() != savedImage_) {
        const SaveAttempt attempt = SaveAsking();
        if (!attempt.saved && !dialogs_->ConfirmLeaveWithoutSaving(
                                  this, LeaveQuestion(attempt, spin.Position(), newValue)))
            return;
    }
    LoadPersonAndAnnounce(newValue);
    ui_->MaskEdit1->setText(QString::fromLatin1(
        timetext::IntToZeroPadded(static_cast<std::int32_t>(Record().Year), 4)));
    SelectMonthItem();
    ShowRecordInGrid();
    allowChange = true;
}

void TPelvikDlg::UpDown3ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction) {
    const platform::UpDown& spin = *ui_->UpDown3;
    allowChange = newValue >= spin.Min() && newValue <= spin.Max();
    if (!allowChange)
        return;
    platform::CheckRange(newValue, 0, 255);
    Record().TaxPercent = static_cast<std::uint8_t>(newValue);
}

void TPelvikDlg::ComboBox1Change() {
    StoreGridToRecord();
    // Typed text selects no item: month 0, and the grid and record rest until a month is
    // chosen from the list.
    Record().Month = static_cast<std::uint32_t>(ui_->ComboBox1->ItemIndex() + 1);
    ShowRecordInGrid();
}

void TPelvikDlg::BitBtn1Click() {
    StoreGridToRecord();
    SaveWithConfirmation();
}

void TPelvikDlg::BitBtn2Click() {
    close();
}

void TPelvikDlg::BitBtn3Click() {
    StoreGridToRecord();
    ComputeSummary();
}

void TPelvikDlg::ComputeSummary() {
    const std::optional<app::MonthSummary> summary =
        app::ComputeSummary(Record(), ui_->CheckBox1->isChecked(), ui_->UpDown3->Position());
    if (!summary)
        return;
    const std::array<QString, 11> texts = app::SummaryTexts(*summary);
    const std::array<platform::LabeledEdit*, 11> edits = {
        ui_->LabeledEdit5,  ui_->LabeledEdit6,  ui_->LabeledEdit7,  ui_->LabeledEdit8,
        ui_->LabeledEdit17, ui_->LabeledEdit9,  ui_->LabeledEdit10, ui_->LabeledEdit11,
        ui_->LabeledEdit12, ui_->LabeledEdit19, ui_->LabeledEdit13};
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(texts[i]);
    // The label names the tax actually deducted, not a fixed 30 %.
    ui_->LabeledEdit13->SetLabelText(app::NetPayLabel(summary->taxPercent));
}

const store::TPersonData& TPelvikDlg::RecordAsShown() {
    StoreGridToRecord();
    return Record();
}

void TPelvikDlg::BitBtn4Click() {
    const store::TPersonData& record = RecordAsShown();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!dialogs_->RunPrintDialog(this, printer))
        return;
    if (app::PrintReportOn(printer, record) == app::PrintOutcome::DeviceFailed)
        dialogs_->ShowProblem(this, QStringLiteral("Utskriften kunde inte startas. Kontrollera "
                                                   "skrivaren och försök igen."));
}

void TPelvikDlg::BitBtn5Click() {
    const store::TPersonData& record = RecordAsShown();
    if (!store::HasMonthInRange(record))
        return;
    const QString path = dialogs_->AskPdfFileName(
        this, QDir(app::PdfStartFolder(lastPdfFolder_)).filePath(app::SuggestedPdfName(record)));
    if (path.isEmpty())
        return;
    lastPdfFolder_ = QFileInfo(path).absolutePath();
    QString error;
    if (app::WriteReportPdf(path, record, &error))
        dialogs_->Inform(
            this,
            QStringLiteral("Tidrapporten sparades i %1.").arg(QDir::toNativeSeparators(path)));
    else
        dialogs_->ShowProblem(this, error);
}

void TPelvikDlg::BitBtn6Click() {
    // The year as the window holds it: unsaved hours, rates and texts of the month on view count.
    StoreGridToRecord();
    app::OpenYearOverview(this, Record(), ui_->CheckBox1->isChecked(), ui_->UpDown3->Position(),
                          *dialogs_);
}

void TPelvikDlg::CheckBox1Click() {}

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
    // Compared with what is typed, not with what was last stored.
    StoreGridToRecord();
    const schedule::ImportPlan plan = schedule::PlanImport(Record(), *read.schedule);
    const std::optional<std::set<QDate>> replaced = importQuestions_->Preview(this, file, plan);
    if (!replaced)
        return;
    const std::vector<app::DayEntryChange> changes = app::ImportChanges(plan, *replaced);
    if (!changes.empty())
        ApplyDayEntries(QStringLiteral("importera %1").arg(QFileInfo(file).fileName()), changes);
}

void TPelvikDlg::closeEvent(QCloseEvent* event) {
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

void TPelvikDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid is anchored to all four sides: it keeps its margins as the window changes.
    constexpr int kLeft = 8, kTop = 248, kRightMargin = 10, kBottomMargin = 10;
    ui_->StringGrid1->setGeometry(kLeft, kTop, std::max(0, width() - kLeft - kRightMargin),
                                  std::max(0, height() - kTop - kBottomMargin));
}

void TPelvikDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!pendingNotice_.isEmpty()) {
        const QString notice = std::exchange(pendingNotice_, QString());
        dialogs_->ShowProblem(this, notice);
    }
}

void TPelvikDlg::SetupGrid() {
    platform::StringGrid& grid = *ui_->StringGrid1;
    const auto measuringText = [](int col) {
        return QString::fromUtf8(col == kNoteColumn
                                     ? kNoteMeasuringText
                                     : kColumns[static_cast<std::size_t>(col)].header);
    };
    // The factor 100 / 100 of the earlier version's scaling leaves the measure unchanged.
    for (int col = 0; col < kColumnCount; ++col)
        grid.SetColWidth(
            col, static_cast<int>(std::lround(
                     grid.TextWidth(measuringText(col) + QLatin1Char('X')) * 100.0 / 100.0)));
    const int h = static_cast<int>(std::lround(
        grid.TextHeight(measuringText(kNoteColumn) + QLatin1Char('X')) * 100.0 / 100.0));
    grid.SetRowCount(32);
    for (int row = 1; row <= kDayRows; ++row)
        grid.SetRowHeight(row, h + h / 2);

    ui_->UpDown1->SetRange(store::kFirstYear, store::kLastYear);
    ui_->UpDown1->SetPosition(static_cast<int>(Record().Year));
    SelectMonthItem();
}

void TPelvikDlg::FillGridFrame() {
    platform::StringGrid& grid = *ui_->StringGrid1;
    for (int col = 0; col < kColumnCount; ++col)
        grid.SetCell(col, 0, QString::fromUtf8(kColumns[static_cast<std::size_t>(col)].header));
    const int year = static_cast<int>(Record().Year);
    const int month = static_cast<int>(Record().Month);
    const int days =
        timetext::DaysInMonth(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month));
    grid.SetRowCount(days + 1);
    for (int day = 1; day <= days; ++day)
        grid.SetCell(0, day, DayLabel(DateOfDay(year, month, day), day));
    grid.Refresh();
}

void TPelvikDlg::ShowRecordInGrid() {
    if (!store::HasMonthInRange(Record()))
        return;
    FillGridFrame();
    platform::StringGrid& grid = *ui_->StringGrid1;
    // All 31 rows, so the days a month lacks travel through the hidden rows unchanged.
    for (int row = 1; row <= kDayRows; ++row) {
        const TDayEntry& day = DayOfRow(row);
        for (int col = 1; col < kColumnCount; ++col)
            grid.SetCell(col, row, DayCellText(day, col, QStringLiteral("0.00")));
    }
    const store::TPersonData& record = Record();
    for (const RateEdit& rate : kRateEdits)
        ((*ui_).*rate.edit)->setText(RateText(record.*rate.rate));
    for (const TextEdit& text : kTextEdits)
        ((*ui_).*text.edit)->setText(platform::FromAnsi((record.*text.field).View()));
    ui_->UpDown3->SetPosition(record.TaxPercent);
    ui_->MaskEdit3->setText(QString::fromLatin1(timetext::IntToSpacePadded(record.TaxPercent, 2)));
}

void TPelvikDlg::ApplyDayEntries(const QString& /*undoText*/,
                                 const std::vector<app::DayEntryChange>& changes) {
    StoreGridToRecord();
    for (const app::DayEntryChange& change : changes)
        store::DayEntry(Record(), change.year, change.month, change.day) = change.entry;
    ShowRecordInGrid();
}

void TPelvikDlg::StoreGridToRecord() {
    if (!store::HasMonthInRange(Record()))
        return;
    const platform::StringGrid& grid = *ui_->StringGrid1;
    for (int row = 1; row <= kDayRows; ++row) {
        TDayEntry& day = DayOfRow(row);
        for (int col = 1; col < kColumnCount; ++col) {
            if (!IsEditable(col))
                continue; // computed columns are never typed: their fields stay as stored
            const QString text = grid.Cell(col, row);
            // A cell still showing the record's own value leaves the value as stored; reading
            // back the rounded two-decimal text would shave a minute off now and then.
            if (text == DayCellText(day, col, QString()))
                continue;
            StoreCellText(day, col, text);
        }
    }
    store::TPersonData& record = Record();
    for (const RateEdit& rate : kRateEdits) {
        const QString text = ((*ui_).*rate.edit)->text();
        if (text == RateText(record.*rate.rate))
            continue; // unchanged: keep every bit of the stored rate
        if (const auto value = timetext::ReadRealText(text.toStdString()))
            record.*rate.rate = store::Extended80::From(*value);
    }
    for (const TextEdit& text : kTextEdits)
        (record.*text.field).Assign(platform::ToAnsi(((*ui_).*text.edit)->text(), 79));
    const int tax = ui_->UpDown3->Position();
    platform::CheckRange(tax, 0, 255);
    record.TaxPercent = static_cast<std::uint8_t>(tax);
}

void TPelvikDlg::StringGrid1SelectCell(int col, int /*row*/, bool& canSelect) {
    canSelect = IsEditable(col);
}

void TPelvikDlg::StringGrid1GetEditMask(int col, int /*row*/, QString& mask) {
    if (col >= 1 && col <= 3)
        mask = QStringLiteral("##:##");
    else if (col >= 4 && col <= 9)
        mask = QStringLiteral("##.##");
    else
        mask = QString();
}

void TPelvikDlg::StringGrid1GetEditText(int col, int row, QString& text) {
    if (!store::HasMonthInRange(Record()))
        return;
    const TDayEntry& day = DayOfRow(row);
    if (IsEditable(col))
        text = DayCellText(day, col, QString());
}

void TPelvikDlg::StringGrid1SetEditText(int col, int row, const QString& text) {
    if (!store::HasMonthInRange(Record()))
        return;
    TDayEntry& day = DayOfRow(row);
    StoreCellText(day, col, text);
    if (kColumns[static_cast<std::size_t>(col)].kind != ColumnKind::Clock)
        return;
    platform::StringGrid& grid = *ui_->StringGrid1;
    grid.SetCell(kWorkingTimeColumn, row, WorkingTimeText(day, QStringLiteral("0.00")));
    const rules::DayKinds kinds =
        rules::DayKindsOf(static_cast<int>(Record().Year), static_cast<int>(Record().Month), row);
    const rules::SplitReport report = rules::SplitDaySupplements(kinds, day);
    for (const rules::SupplementField field : report.Fields())
        grid.SetCell(
            SupplementColumn(field), row,
            timetext::SecondsToHoursText(platform::ToSigned(rules::SupplementSeconds(day, field))));
}

void TPelvikDlg::StringGrid1DrawCellfixed(int col, int row, QRect rect,
                                          platform::GridDrawState state,
                                          platform::GridCanvas& canvas) {
    if (!store::HasMonthInRange(Record()) || row == 0 || col < 0 || col >= kColumnCount)
        return;
    const int year = static_cast<int>(Record().Year);
    const int month = static_cast<int>(Record().Month);
    const TDayEntry& day = DayOfRow(row);
    const platform::DateTime date = DateOfDay(year, month, row);
    rules::DayKind kind = date.IsoWeekday();
    rules::ApplyHolidayKind(year, month, row, date.IsoWeekNumber(), kind);

    const QString text =
        col == 0 ? DayLabel(date, row) : DayCellText(day, col, QStringLiteral("00.00"));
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
        const bool red = kind == rules::kPublicHoliday || kind == rules::kMajorHoliday;
        paintWith(red ? QColor(Qt::red) : canvas.BrushColor());
    } else if (state.Empty()) {
        if (IsEditable(col)) {
            paintWith(palette().color(QPalette::ToolTipBase));
        } else {
            canvas.FillRect(rect);
            canvas.TextRect(textRect, textRect.left(), textRect.top(), text);
        }
    }
}
