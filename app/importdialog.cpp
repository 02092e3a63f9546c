/*
 * Builds the import preview: one read-only table row per planned day, a tickable "ersätt" cell
 * only on conflicting days, a heading that counts what importing writes, and an "ersätt alla" box.
 * A tick goes through the itemChanged handler, which rewrites that row's state text and the
 * heading. SetAllReplaced sets every tick under settingAll_, so the user's own ticks in ownTicks_
 * survive and the heading is written once. ReplacedDates reads the ticks back, and ImportChanges
 * turns the plan and those dates into day changes for the window.
 */
#include "app/importdialog.h"

#include "platform/codepage.h"
#include "platform/counttext.h"
#include "platform/widgets/screenfit.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"
#include "timetext/exacttext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// Every field the import writes into a day is shown: the times, the break, the working time
// that follows from them, both overtimes and the note.
enum Col {
    // Table column indices in display order; ColumnCount closes the list and sizes the table.
    Replace,
    Date,
    Weekday,
    Start,
    End,
    Break,
    Working,
    OvertimeSingle,
    OvertimeQualified,
    Note,
    State,
    Source,
    ColumnCount
};

// The state's texts are the longest: the dialog opens wide enough to give them this much,
// and they wrap rather than push the rest of the row out of sight.
constexpr int kStateWidth = 300;
// Upper bound in pixels on the source column, which shows the event's title; the file location is
// in the tooltip.
constexpr int kSourceWidth = 200;

QString Clock(std::uint32_t seconds) {
    return timetext::SecondsToExactClockText(static_cast<std::int32_t>(seconds));
}

QString Days(int count) {
    return platform::CountText(count, "dag", "dagar");
}

QString Hours(std::uint32_t seconds) {
    return timetext::SecondsToExactHoursText(static_cast<std::int32_t>(seconds));
}

// The state column's text, naming what importing does to the day. A conflict's wording depends on
// whether its row is ticked, and the shift's remark, when there is one, follows after a semicolon.
QString StateText(const schedule::PlannedDay& day, bool replaced) {
    QString text;
    switch (day.status) {
    case schedule::DayStatus::New:
        text = QStringLiteral("fylls i");
        break;
    case schedule::DayStatus::Unchanged:
        text = QStringLiteral("finns redan");
        break;
    case schedule::DayStatus::Conflict:
        text = replaced ? QStringLiteral("ersätter %1").arg(schedule::DayText(day.before))
                        : QStringLiteral("har redan %1: lämnas om du inte kryssar i ”ersätt”")
                              .arg(schedule::DayText(day.before));
        break;
    }
    if (!day.shift.remark.isEmpty())
        text += QStringLiteral("; ") + day.shift.remark;
    return text;
}

// Every cell starts selectable but not editable. The replace cell of a conflicting day alone is
// given checkable flags afterwards.
QTableWidgetItem* Item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// plan_ is held by reference, so the plan must outlive the dialog, as it does in Preview, where
// both live in one call.
ImportDialog::ImportDialog(const QString& fileName, const schedule::ImportPlan& plan,
                           QWidget* parent)
    : QDialog(parent), plan_(plan), fileName_(fileName) {
    setWindowTitle(QStringLiteral("Importera schema"));
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);

    table_ = new QTableWidget(this);
    FillTable();
    // Connected only after FillTable, so the initial unticked states never reach the handler.
    // ownTicks_ already has one entry per row before any tick can arrive.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Setting the state text below fires itemChanged again for the State column; this guard
        // ends that round, as it does for rows beyond the plan.
        if (item->column() != Replace || item->row() >= static_cast<int>(plan_.days.size()))
            return;
        const auto row = static_cast<std::size_t>(item->row());
        const bool ticked = item->checkState() == Qt::Checked;
        // The user's own tick, kept for when "ersätt alla" is turned off again.
        if (!settingAll_)
            ownTicks_.at(row) = ticked;
        QTableWidgetItem* state = table_->item(item->row(), State);
        if (state != nullptr) {
            state->setText(StateText(plan_.days[row], ticked));
            state->setToolTip(state->text());
        }
        // "ersätt alla" ticks every row and says it once, after the last.
        if (!settingAll_)
            UpdateHeading();
    });

    replaceAll_ = new QCheckBox(QStringLiteral("ersätt alla dagar som har ett annat pass"), this);
    // With no conflicting day there is nothing to tick, so the box stays disabled.
    replaceAll_->setEnabled(plan.Count(schedule::DayStatus::Conflict) > 0);
    connect(replaceAll_, &QCheckBox::toggled, this, &ImportDialog::SetAllReplaced);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(table_, 1);
    layout->addWidget(replaceAll_);
    // The list of what the schedule could not import appears only when there is something in it.
    if (!plan.skipped.empty()) {
        layout->addWidget(new QLabel(QStringLiteral("Importeras inte:"), this));
        auto* skipped = new QPlainTextEdit(this);
        skipped->setReadOnly(true);
        QStringList lines;
        for (const schedule::Skipped& s : plan.skipped)
            lines << schedule::SkippedText(s);
        skipped->setPlainText(lines.join(QLatin1Char('\n')));
        skipped->setMaximumHeight(110);
        layout->addWidget(skipped);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("importera"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Written after the table holds its rows, because the counts are read from the ticks.
    UpdateHeading();
    // Wide enough for every column with room for the state's text, as far as the screen
    // allows.
    int wanted =
        kStateWidth + 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < ColumnCount; ++col) {
        if (col != State)
            wanted += table_->horizontalHeader()->sectionSize(col);
    }
    const QMargins margins = layout->contentsMargins();
    platform::ResizeWithinScreen(
        *this, QSize(std::max(900, wanted + margins.left() + margins.right()), 520));
}

// New days plus ticked conflicts; unchanged days and unticked conflicts write nothing.
int ImportDialog::WrittenDays() const {
    return plan_.Count(schedule::DayStatus::New) + static_cast<int>(ReplacedDates().size());
}

// Recounted from the plan and the current ticks on every call, and conflicts not ticked count as
// kept. With 5 new days and 3 conflicts of which 1 is ticked, it says 6 days are written, 5
// filled, 1 replaced and 2 kept.
void ImportDialog::UpdateHeading() {
    const int fills = plan_.Count(schedule::DayStatus::New);
    const int replaced = static_cast<int>(ReplacedDates().size());
    const int kept = plan_.Count(schedule::DayStatus::Conflict) - replaced;
    QString summary = QStringLiteral("Schemat %1 skriver %2: %3 fylls i")
                          .arg(QDir::toNativeSeparators(fileName_), Days(fills + replaced))
                          .arg(fills);
    summary +=
        replaced > 0 ? QStringLiteral(" och %1 ersätts.").arg(replaced) : QStringLiteral(".");
    // The pronoun follows the count: "den" for one kept day, "de" for more.
    if (kept > 0)
        summary += QStringLiteral(" %1 har redan ett annat pass och lämnas som %2 är om du inte "
                                  "kryssar i ”ersätt”.")
                       .arg(Days(kept), kept == 1 ? QStringLiteral("den") : QStringLiteral("de"));
    if (const QString unused = schedule::UnusedLinesText(plan_.unusedLines); !unused.isEmpty())
        summary += QStringLiteral(" ") + unused + QStringLiteral(".");
    summary += QStringLiteral(" Timtid och ob räknas ut som när tiderna skrivs in. Inget sparas "
                              "förrän du trycker på ”spara”.");
    heading_->setText(summary);
}

QString ImportDialog::Heading() const {
    return heading_->text();
}

// One row per planned day in plan order. ownTicks_ is reset to all unticked with the same length
// as the rows, since the handler and SetAllReplaced index it with at().
void ImportDialog::FillTable() {
    table_->setColumnCount(ColumnCount);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("ersätt"), QStringLiteral("datum"), QStringLiteral("dag"),
         QStringLiteral("starttid"), QStringLiteral("sluttid"), QStringLiteral("rast"),
         QStringLiteral("timtid"), QStringLiteral("ötenkel"), QStringLiteral("ötkval"),
         QStringLiteral("övrig info"), QStringLiteral("läge"), QStringLiteral("från")});
    table_->verticalHeader()->hide();
    table_->setRowCount(static_cast<int>(plan_.days.size()));
    ownTicks_.assign(plan_.days.size(), false);
    const QColor conflictColor(0xFF, 0xE4, 0xC4);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const schedule::PlannedDay& day = plan_.days[static_cast<std::size_t>(row)];
        const QDate& date = day.shift.date;
        auto* replace = Item(QString());
        // Only conflicting days get a checkbox. ReplacedDates and SetAllReplaced tell those rows
        // apart by the checkable flag, not by the plan.
        if (day.status == schedule::DayStatus::Conflict) {
            replace->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            replace->setCheckState(Qt::Unchecked);
        }
        table_->setItem(row, Replace, replace);
        table_->setItem(row, Date, Item(date.toString(Qt::ISODate)));
        table_->setItem(
            row, Weekday,
            Item(platform::FromAnsi(timetext::WeekdayName(date.dayOfWeek())).trimmed()));
        table_->setItem(row, Start, Item(Clock(day.after.StartTime)));
        table_->setItem(row, End, Item(Clock(day.after.EndTime)));
        table_->setItem(
            row, Break,
            Item(Clock(day.after.BreakTime) +
                 (day.breakGiven ? QStringLiteral(" (ur filen)") : QStringLiteral(" (behålls)"))));
        table_->setItem(
            row, Working,
            Item(timetext::SecondsToExactHoursText(rules::CountedWorkingTime(day.after))));
        table_->setItem(row, OvertimeSingle, Item(Hours(day.after.OvertimeSingle)));
        table_->setItem(row, OvertimeQualified, Item(Hours(day.after.OvertimeQualified)));
        table_->setItem(row, Note, Item(platform::FromAnsi(day.after.Note.View())));
        // The summary in the column; where in the file, with the event's UID, in its tooltip.
        table_->setItem(row, Source, Item(day.shift.title));
        table_->item(row, Source)->setToolTip(day.shift.source);
        table_->setItem(row, State, Item(StateText(day, false)));
        table_->item(row, State)->setToolTip(table_->item(row, State)->text());
        // Every one of the row's cells was set above, so each item here exists. Conflicts are
        // tinted and days already present are greyed.
        for (int col = 0; col < ColumnCount; ++col) {
            QTableWidgetItem* item = table_->item(row, col);
            if (day.status == schedule::DayStatus::Conflict)
                item->setBackground(conflictColor);
            else if (day.status == schedule::DayStatus::Unchanged)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
    // Every column within the dialog: the short ones as wide as their texts, the source at
    // most kSourceWidth (its whole text in the tooltip), and the state taking the rest,
    // wrapping its text; each row as high as its texts.
    table_->setWordWrap(true);
    // Columns are first sized to their contents. Source is then capped and left resizable by hand,
    // and State stretches into whatever width remains; with no horizontal bar, its text wraps
    // instead of scrolling.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->resizeColumnsToContents();
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Source, QHeaderView::Interactive);
    table_->setColumnWidth(Source, std::min(table_->columnWidth(Source), kSourceWidth));
    header->setSectionResizeMode(State, QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// While settingAll_ is set, the handler neither records these ticks as the user's nor rewrites the
// heading per row. Turning the box off restores each row from ownTicks_, so a day ticked by hand
// stays ticked.
void ImportDialog::SetAllReplaced(bool replaced) {
    // On: every day ticked. Off: the days as the user ticked them one by one.
    settingAll_ = true;
    for (int row = 0; row < table_->rowCount(); ++row) {
        QTableWidgetItem* item = table_->item(row, Replace);
        const bool ticked = replaced || ownTicks_.at(static_cast<std::size_t>(row));
        // Rows without a checkbox are left alone, so an unchanged or new day never gains a check
        // state.
        if (item->flags().testFlag(Qt::ItemIsUserCheckable))
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    settingAll_ = false;
    UpdateHeading();
}

// Read from the check states, so the result covers ticks by hand and by "ersätt alla" alike; as a
// set, two rows on one date count once.
std::set<QDate> ImportDialog::ReplacedDates() const {
    std::set<QDate> dates;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QTableWidgetItem* item = table_->item(row, Replace);
        if (item->flags().testFlag(Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            dates.insert(plan_.days[static_cast<std::size_t>(row)].shift.date);
    }
    return dates;
}

// Returns an empty string when the user cancels. The start folder falls back to the home folder
// when there is no download folder or it does not exist.
QString DialogImportQuestions::AskScheduleFile(QWidget* parent) {
    // Where a browser saves the schedule the employer's system hands out.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Importera schema"), folder,
        QStringLiteral("Scheman (*.ics *.csv);;Kalenderfiler (*.ics);;CSV-filer (*.csv);;Alla "
                       "filer (*)"));
}

// Modal. Any ending other than acceptance counts as a cancel and yields nullopt, while an accepted
// dialog with no ticks yields an empty set.
std::optional<std::set<QDate>> DialogImportQuestions::Preview(QWidget* parent,
                                                              const QString& fileName,
                                                              const schedule::ImportPlan& plan) {
    ImportDialog dialog(fileName, plan, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ReplacedDates();
}

// schedule::WritesOf is given a predicate telling whether a date was ticked for replacing. Each
// write it yields becomes one change, keyed by year, month and day, carrying its entry.
std::vector<DayEntryChange> ImportChanges(const schedule::ImportPlan& plan,
                                          const std::set<QDate>& replaced) {
    std::vector<DayEntryChange> changes;
    for (const schedule::DayWrite& write :
         schedule::WritesOf(plan, [&](const QDate& date) { return replaced.contains(date); }))
        changes.push_back({write.date.year(), write.date.month(), write.date.day(), write.entry});
    return changes;
}

} // namespace app
