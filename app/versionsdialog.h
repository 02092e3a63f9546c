#pragma once
// "versioner": the versions of the person on view, each with the time its content was saved,
// its data file and the months whose days differ from the window now ("november 2026"), with
// the hours then and now and, for the version chosen, which of the days' values differ.
// "återställ månaden" takes one month of the chosen version, "återställ allt" the whole
// file; the window puts either in as one step the user can undo, unsaved.

#include "pay/versiondiff.h"
#include "store/persondata.h"
#include "store/versions.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace app {

// One version as the dialog lists it: what the versions' log tells of it. Only the version
// chosen is unpacked: when its months are shown, and when it is restored.
struct VersionRow {
    store::Version version;
    bool restorable = false;                      // a whole record, as far as the log knows
    QString problem;                              // why not, when it is not
    std::vector<pay::MonthChange> changes;        // against the window's record
    const store::PersonRecord* current = nullptr; // that record, held by the window
};

// The person's versions (newest first), compared with `current`, the record of the data file
// `dataFile` as the window holds it; versions of other data files are left out. `progress`
// hears of a rebuild of the versions' log, the one step that may take long.
std::vector<VersionRow> VersionRowsOf(const QString& dataFolder, const QString& dataFile,
                                      const store::PersonRecord& current,
                                      const store::IndexProgress& progress = {});

// The record a version holds, read now; nullptr with `problem` set when it cannot be.
std::unique_ptr<store::PersonRecord> ReadVersionRecord(const store::Version& version,
                                                       QString& problem);

// What the user chose: the row, and one month of it or (nullopt) the whole file.
struct VersionChoice {
    std::size_t row = 0;
    std::optional<store::SheetMonth> month;
};

// "2026-12-17 14:05:09", the local time a version's content was saved.
QString SavedAtText(const store::Version& version);

// "november 2026: 8.00 h då, 6.00 h nu", and with `then`, the version's record, what differs
// from the row's current record: "november 2026: samma timmar (8.00 h); skiljer i ötenkel
// (2 dagar)".
QString MonthChangeText(const VersionRow& row, const pay::MonthChange& change,
                        const store::PersonRecord* then = nullptr);

// The line above the grid after `then`, the record of the version in `row`, was put back: its
// month, or (nullopt) the whole file, and what came back. Made before the record changes.
QString RestoredText(const VersionRow& row, const std::optional<store::SheetMonth>& month,
                     const store::PersonRecord& then);

class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    VersionsDialog(const std::vector<VersionRow>& rows, const QString& versionFolder,
                   QWidget* parent);

    // Set when the dialog ended with one of its two restore buttons.
    const std::optional<VersionChoice>& Choice() const { return choice_; }

    QTreeWidget& List() { return *list_; }
    QListWidget& Months() { return *months_; }
    QPushButton& RestoreMonthButton() { return *restoreMonth_; }
    QPushButton& RestoreAllButton() { return *restoreAll_; }

private:
    void ShowRow();
    void Choose(bool wholeFile);

    const std::vector<VersionRow>& rows_;
    std::unique_ptr<store::PersonRecord> shownVersion_; // the record of the row shown, read once
    QTreeWidget* list_ = nullptr;
    QListWidget* months_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* restoreMonth_ = nullptr;
    QPushButton* restoreAll_ = nullptr;
    int monthsOfRow_ = -1; // the row whose months the month list shows
    std::optional<VersionChoice> choice_;
};

// Asks which version to restore; the window tests answer without a dialog.
class VersionQuestions {
public:
    virtual ~VersionQuestions() = default;
    virtual std::optional<VersionChoice> Ask(QWidget* parent, const std::vector<VersionRow>& rows,
                                             const QString& versionFolder);
};

} // namespace app
