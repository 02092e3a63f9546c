#include "app/importdialog.h"

#include "platform/codepage.h"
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
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

namespace {

enum Col { Replace, Date, Weekday, Start, End, Break, Working, State, Source, ColumnCount };

// The state's texts are the longest: they wrap within this width rather than push the rest
// of the row out of sight.
constexpr int kStateWidth = 300;

QString Clock(std::uint32_t seconds) {
    return timetext::SecondsToExactClockText(static_cast<std::int32_t>(seconds));
}

QString Days(int count) {
    return count == 1 ? QStringLiteral("1 dag") : QStringLiteral("%1 dagar").arg(count);
}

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
                        : QStringLiteral("har redan %1: lämnas om du inte kryssar i \"ersätt\"")
                              .arg(schedule::DayText(day.before));
        break;
    }
    if (!day.shift.remark.isEmpty())
        text += QStringLiteral("; ") + day.shift.remark;
    return text;
}

QTableWidgetItem* Item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ImportDialog::ImportDialog(const QString& fileName, const schedule::ImportPlan& plan,
                           QWidget* parent)
    : QDialog(parent), plan_(plan) {
    setWindowTitle(QStringLiteral("Importera schema"));
    const int fills = plan.Count(schedule::DayStatus::New);
    const int conflicts = plan.Count(schedule::DayStatus::Conflict);
    QString summary = QStringLiteral("Schemat %1 fyller i %2.")
                          .arg(QDir::toNativeSeparators(fileName), Days(fills));
    if (conflicts > 0)
        summary += QStringLiteral(" %1 redan ett annat pass och lämnas som de är om du inte "
                                  "kryssar i \"ersätt\".")
                       .arg(conflicts == 1 ? QStringLiteral("1 dag har")
                                           : QStringLiteral("%1 dagar har").arg(conflicts));
    summary += QStringLiteral(" Timtid och ob räknas ut som när tiderna skrivs in. Inget sparas "
                              "förrän du trycker på \"spara\".");
    auto* heading = new QLabel(summary, this);
    heading->setWordWrap(true);

    table_ = new QTableWidget(this);
    FillTable();
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != Replace || item->row() >= static_cast<int>(plan_.days.size()))
            return;
        QTableWidgetItem* state = table_->item(item->row(), State);
        if (state == nullptr)
            return;
        state->setText(StateText(plan_.days[static_cast<std::size_t>(item->row())],
                                 item->checkState() == Qt::Checked));
        state->setToolTip(state->text());
        table_->resizeRowToContents(item->row());
    });

    replaceAll_ = new QCheckBox(QStringLiteral("ersätt alla dagar som har ett annat pass"), this);
    replaceAll_->setEnabled(conflicts > 0);
    connect(replaceAll_, &QCheckBox::toggled, this, &ImportDialog::SetAllReplaced);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(table_, 1);
    layout->addWidget(replaceAll_);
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
    resize(900, 520);
}

void ImportDialog::FillTable() {
    table_->setColumnCount(ColumnCount);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("ersätt"), QStringLiteral("datum"), QStringLiteral("dag"),
         QStringLiteral("starttid"), QStringLiteral("sluttid"), QStringLiteral("rast"),
         QStringLiteral("timtid"), QStringLiteral("läge"), QStringLiteral("från")});
    table_->verticalHeader()->hide();
    table_->setRowCount(static_cast<int>(plan_.days.size()));
    const QColor conflictColor(0xFF, 0xE4, 0xC4);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const schedule::PlannedDay& day = plan_.days[static_cast<std::size_t>(row)];
        const QDate& date = day.shift.date;
        auto* replace = Item(QString());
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
        table_->setItem(row, Source, Item(day.shift.source));
        table_->setItem(row, State, Item(StateText(day, false)));
        table_->item(row, State)->setToolTip(table_->item(row, State)->text());
        for (int col = 0; col < ColumnCount; ++col) {
            QTableWidgetItem* item = table_->item(row, col);
            if (day.status == schedule::DayStatus::Conflict)
                item->setBackground(conflictColor);
            else if (day.status == schedule::DayStatus::Unchanged)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
    table_->setWordWrap(true);
    table_->resizeColumnsToContents();
    table_->setColumnWidth(State, kStateWidth);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeRowsToContents();
}

void ImportDialog::SetAllReplaced(bool replaced) {
    for (int row = 0; row < table_->rowCount(); ++row) {
        QTableWidgetItem* item = table_->item(row, Replace);
        if (item->flags().testFlag(Qt::ItemIsUserCheckable))
            item->setCheckState(replaced ? Qt::Checked : Qt::Unchecked);
    }
}

std::set<QDate> ImportDialog::ReplacedDates() const {
    std::set<QDate> dates;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QTableWidgetItem* item = table_->item(row, Replace);
        if (item->flags().testFlag(Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            dates.insert(plan_.days[static_cast<std::size_t>(row)].shift.date);
    }
    return dates;
}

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

std::optional<std::set<QDate>> DialogImportQuestions::Preview(QWidget* parent,
                                                              const QString& fileName,
                                                              const schedule::ImportPlan& plan) {
    ImportDialog dialog(fileName, plan, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ReplacedDates();
}

std::vector<DayEntryChange> ImportChanges(const schedule::ImportPlan& plan,
                                          const std::set<QDate>& replaced) {
    std::vector<DayEntryChange> changes;
    for (const schedule::DayWrite& write :
         schedule::WritesOf(plan, [&](const QDate& date) { return replaced.contains(date); }))
        changes.push_back({write.date.year(), write.date.month(), write.date.day(), write.entry});
    return changes;
}

} // namespace app
