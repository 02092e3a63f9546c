/*
 * Builds the list of a person's versions and the dialog that picks one to restore. VersionRowsOf
 * walks the versions' log, keeps the versions of one data file and compares each with the window's
 * record without unpacking it. The dialog shows those rows and unpacks only the version whose row
 * is current, once per change of row, to name what differs in its days. A restore button stores a
 * VersionChoice and accepts, and VersionQuestions::Ask returns that choice after the modal run.
 * The dialog holds the rows by reference, so they must outlive it, as they do in Ask.
 */
#include "app/versionsdialog.h"
#include "app/gridcolumns.h"
#include "platform/counttext.h"
#include "platform/widgets/screenfit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace app {

std::vector<VersionRow> VersionRowsOf(const QString& dataFolder, const QString& dataFile,
                                      const store::PersonRecord& current,
                                      const store::IndexProgress& progress) {
    // The current record's content is worked out once here and shared by every version's
    // comparison, rather than once per version.
    const store::VersionContent now = store::ContentOf(current);
    std::vector<VersionRow> rows;
    store::VisitVersions(
        dataFolder,
        [&](const store::IndexedVersion& version) {
            if (version.version.dataFile != dataFile)
                return;
            // The aggregate follows VersionRow's member order: restorable comes from whether the
            // log saw a whole record, problem and changes start empty, and current points at the
            // caller's record, which must therefore outlive the rows.
            VersionRow row{version.version, version.content.whole, {}, {}, &current};
            if (row.restorable) {
                row.changes = pay::ChangesOf(version, current, now);
            } else {
                // Rare: the log found no whole record in it; the version itself says why.
                ReadVersionRecord(row.version, row.problem);
            }
            rows.push_back(std::move(row));
        },
        progress);
    // No order from VisitVersions is relied on; the sort puts the newest first, which is the row
    // the dialog selects on opening.
    std::sort(rows.begin(), rows.end(), [](const VersionRow& a, const VersionRow& b) {
        return store::NewerFirst(a.version, b.version);
    });
    return rows;
}

std::unique_ptr<store::PersonRecord> ReadVersionRecord(const store::Version& version,
                                                       QString& problem) {
    // Two failures are told apart: no bytes at all gives the reader's reason, while bytes that
    // RecordOfBytes rejects give their size. On success `problem` is left untouched, so callers
    // test the pointer, not the text.
    const store::Unpacked kept = store::ReadVersion(version);
    std::unique_ptr<store::PersonRecord> record =
        kept.bytes ? store::RecordOfBytes(*kept.bytes) : nullptr;
    if (!kept.bytes)
        problem = QStringLiteral("kan inte läsas: ") + kept.reason;
    else if (!record)
        problem = QStringLiteral("inte en hel datafil (%1 byte)").arg(kept.bytes->size());
    return record;
}

QString SavedAtText(const store::Version& version) {
    // Converted to local time before formatting, so the text matches the user's clock.
    return version.savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// "2018–2030 (pel_vik3.dat)": the years a data file holds, which is what a user knows it by.
QString FileText(const QString& dataFile) {
    const int first = store::FirstYearOfDataFile(dataFile);
    // The last year is first + kYearCount − 1, since a data file holds kYearCount years starting
    // at its first.
    return QStringLiteral("%1–%2 (%3)").arg(first).arg(first + store::kYearCount - 1).arg(dataFile);
}

// What differs in `month` between the version's record and the row's current one: "ötenkel
// (2 dagar)"; empty without both records.
QString DifferencesOf(const VersionRow& row, const store::SheetMonth& month,
                      const store::PersonRecord* then) {
    if (then == nullptr || row.current == nullptr)
        return {};
    // The indexes are relative to the version's own data file; VersionRowsOf keeps only versions
    // of the window's file, so the same y and m address the current record too. Example: a file
    // starting in 2018 and november 2026 give y = 8 and m = 10.
    const int y = month.year - store::FirstYearOfDataFile(row.version.dataFile);
    const int m = month.month - 1;
    const QString differs = pay::DayDifferencesText(then->Days[y][m], row.current->Days[y][m]);
    // Days can read the same in the window while their bytes differ; the fallback keeps such a
    // month from looking unchanged.
    return differs.isEmpty() ? QStringLiteral("bara byte som fönstret inte visar") : differs;
}

} // namespace

QString MonthChangeText(const VersionRow& row, const pay::MonthChange& change,
                        const store::PersonRecord* then) {
    QString text = MonthInWords(change.month.year, change.month.month) + QStringLiteral(": ") +
                   pay::HoursChangeText(change);
    // The differences are appended only when both records are at hand; without `then`, as in the
    // list's third column, only the hours are told.
    if (const QString differs = DifferencesOf(row, change.month, then); !differs.isEmpty())
        text += QStringLiteral("; skiljer i ") + differs;
    return text;
}

QString RestoredText(const VersionRow& row, const std::optional<store::SheetMonth>& month,
                     const store::PersonRecord& then) {
    QString what;
    if (month) {
        what = MonthInWords(month->year, month->month);
        if (const QString differs = DifferencesOf(row, *month, &then); !differs.isEmpty())
            what += QStringLiteral(": ") + differs;
    } else {
        QStringList parts;
        constexpr std::size_t kNamed = 4; // more months are counted, not named
        for (std::size_t i = 0; i < row.changes.size() && i < kNamed; ++i)
            parts << MonthInWords(row.changes[i].month.year, row.changes[i].month.month);
        // Example: eight changed months give four names followed by a count of the other four;
        // with four or fewer, std::min makes `more` zero and no count is added, and the
        // subtraction never goes below zero.
        if (const std::size_t more = row.changes.size() - std::min(row.changes.size(), kNamed);
            more > 0)
            parts << platform::CountText(static_cast<qsizetype>(more), "månad", "månader") +
                         QStringLiteral(" till");
        const auto* before = reinterpret_cast<const char*>(row.current);
        const auto* after = reinterpret_cast<const char*>(&then);
        // The settings block is compared only when the row has a current record; the pointers
        // above are merely cast, not read, so a null current record is never touched.
        if (row.current != nullptr &&
            std::memcmp(before + store::kSettingsFirst, after + store::kSettingsFirst,
                        store::kSettingsEnd - store::kSettingsFirst) != 0)
            parts << QStringLiteral("satserna och uppgifterna ovanför griden");
        what = QStringLiteral("hela filen %1").arg(FileText(row.version.dataFile));
        if (!parts.isEmpty())
            what += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    return QStringLiteral("Versionen från %1 lade tillbaka %2; ångra med Ctrl+Z. Inget är sparat "
                          "förrän du trycker på ”spara”.")
        .arg(SavedAtText(row.version), what);
}

VersionsDialog::VersionsDialog(const std::vector<VersionRow>& rows, const QString& versionFolder,
                               QWidget* parent)
    : QDialog(parent), rows_(rows) {
    setWindowTitle(QStringLiteral("Versioner"));
    auto* layout = new QVBoxLayout(this);
    // The intro names the version folder even when the list is empty, so the user knows where
    // versions will appear.
    auto* intro = new QLabel(
        rows.empty()
            ? QStringLiteral("Inga versioner ännu. Varje gång du sparar behålls filen som "
                             "ersätts som en version i %1.")
                  .arg(QDir::toNativeSeparators(versionFolder))
            : QStringLiteral("Varje rad är datafilen som den sparades då (i %1). Månaderna är "
                             "de vars dagar skiljer från det som visas nu, med timmar då och "
                             "nu och, för versionen du väljer, vad i dagarna som skiljer. En "
                             "återställning blir en ändring som du kan ångra och som sparas "
                             "först med ”spara”.")
                  .arg(QDir::toNativeSeparators(versionFolder)),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("sparad"), QStringLiteral("år (fil)"),
                            QStringLiteral("månader som skiljer från nu")});
    // Items are added in the order of rows, so an item's index in the tree is its row's index in
    // rows_, which ShowRow and Choose rely on.
    for (const VersionRow& row : rows) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, SavedAtText(row.version));
        item->setText(1, FileText(row.version.dataFile));
        QStringList months;
        // MonthChangeText gets no version record here, so filling the column unpacks nothing; the
        // day differences appear only in the month list below.
        for (const pay::MonthChange& change : row.changes)
            months << MonthChangeText(row, change);
        // An unreadable version shows its problem; a readable one with no changed months gets
        // pay::ChangesText of the empty list; otherwise the months are joined.
        item->setText(2, !row.restorable       ? row.problem
                         : row.changes.empty() ? pay::ChangesText(row.changes)
                                               : months.join(QStringLiteral("; ")));
        item->setToolTip(2, item->text(2));
    }
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* listLabel = new QLabel(QStringLiteral("&versioner"), this);
    listLabel->setBuddy(list_);
    layout->addWidget(listLabel);
    layout->addWidget(list_, 2);

    months_ = new QListWidget(this);
    auto* monthsLabel =
        new QLabel(QStringLiteral("m&ånader i versionen som skiljer från nu"), this);
    monthsLabel->setBuddy(months_);
    layout->addWidget(monthsLabel);
    layout->addWidget(months_, 1);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    layout->addWidget(problem_);

    auto* buttons = new QDialogButtonBox(this);
    restoreMonth_ =
        buttons->addButton(QStringLiteral("återställ &månaden"), QDialogButtonBox::ActionRole);
    restoreAll_ =
        buttons->addButton(QStringLiteral("återställ &allt"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("&stäng"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // Both the row and the month selection lead to ShowRow, which also sets which restore buttons
    // are enabled.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { ShowRow(); });
    connect(months_, &QListWidget::currentRowChanged, this, [this] { ShowRow(); });
    connect(restoreMonth_, &QPushButton::clicked, this, [this] { Choose(false); });
    connect(restoreAll_, &QPushButton::clicked, this, [this] { Choose(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    platform::ResizeWithinScreen(*this, QSize(760, 460));
    // Selecting the newest row fires currentItemChanged and so ShowRow; the explicit call below
    // still covers an empty list, where no signal comes, so the buttons start disabled.
    if (!rows.empty())
        list_->setCurrentItem(list_->topLevelItem(0));
    list_->setFocus();
    ShowRow();
}

void VersionsDialog::ShowRow() {
    const int index = list_->indexOfTopLevelItem(list_->currentItem());
    const VersionRow* row = index >= 0 && static_cast<std::size_t>(index) < rows_.size()
                                ? &rows_[static_cast<std::size_t>(index)]
                                : nullptr;
    // monthsOfRow_ keeps a change of month within the same row from clearing the list and
    // unpacking the version again.
    if (row != nullptr && monthsOfRow_ != index) {
        // Blocked so that clearing, refilling and choosing the first month do not call ShowRow
        // again in the middle of this call.
        const QSignalBlocker quiet(months_);
        months_->clear();
        // The version chosen is read once, to say what differs in each of its months.
        QString unread;
        // This replaces the previous row's record; when the row is not restorable or its reading
        // fails, it is null and MonthChangeText leaves out the day differences, giving hours only.
        shownVersion_ = row->restorable ? ReadVersionRecord(row->version, unread) : nullptr;
        for (const pay::MonthChange& change : row->changes)
            months_->addItem(MonthChangeText(*row, change, shownVersion_.get()));
        monthsOfRow_ = index;
        if (months_->count() > 0)
            months_->setCurrentRow(0);
    }
    problem_->setText(row == nullptr || row->restorable
                          ? QString()
                          : QStringLiteral("Versionen kan inte återställas här: %1. Packa upp "
                                           "den med gunzip -N för att se den.")
                                .arg(row->problem));
    const bool restorable = row != nullptr && row->restorable;
    restoreAll_->setEnabled(restorable);
    // Restoring a month needs a selected month; restoring all needs only a restorable row.
    restoreMonth_->setEnabled(restorable && months_->currentRow() >= 0);
}

void VersionsDialog::Choose(bool wholeFile) {
    const int index = list_->indexOfTopLevelItem(list_->currentItem());
    // With no current item the index is -1 and nothing is chosen; otherwise it lies within rows_,
    // as there is one item per row.
    if (index < 0)
        return;
    const VersionRow& row = rows_[static_cast<std::size_t>(index)];
    VersionChoice choice{static_cast<std::size_t>(index), std::nullopt};
    if (!wholeFile) {
        const int month = months_->currentRow();
        // A stale or missing month selection ends the click without a choice, leaving the dialog
        // open.
        if (month < 0 || static_cast<std::size_t>(month) >= row.changes.size())
            return;
        choice.month = row.changes[static_cast<std::size_t>(month)].month;
    }
    // Only a complete choice is stored; accept then ends exec with Accepted, which Ask requires
    // before it reads Choice.
    choice_ = choice;
    accept();
}

std::optional<VersionChoice> VersionQuestions::Ask(QWidget* parent,
                                                   const std::vector<VersionRow>& rows,
                                                   const QString& versionFolder) {
    VersionsDialog dialog(rows, versionFolder, parent);
    // Closing the window, Escape or "stäng" all reject, so nullopt means nothing was chosen.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

} // namespace app
