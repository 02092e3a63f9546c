#pragma once
// The window's import of a shift schedule: the file dialog, then a preview of the days the
// schedule fills (date, start, end, break kept or given, overtime, note, what the day holds
// now), where the days that already hold a different shift are marked and stay as they are
// unless ticked.
// The window applies the result as one step with MainWindow::ApplyDayEntries.

#include "app/dayentrychange.h"
#include "schedule/importplan.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>
#include <set>
#include <vector>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace app {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(const QString& fileName, const schedule::ImportPlan& plan,
                 QWidget* parent = nullptr);

    // The conflicting days the user ticked to replace.
    std::set<QDate> ReplacedDates() const;
    // How many days "importera" writes: the days filled in and the days ticked to replace.
    int WrittenDays() const;
    // The text above the table, which counts what will be written.
    QString Heading() const;

    QTableWidget& Table() { return *table_; }
    QCheckBox& ReplaceAll() { return *replaceAll_; }

private:
    void FillTable();
    void SetAllReplaced(bool replaced);
    void UpdateHeading();

    const schedule::ImportPlan& plan_;
    QString fileName_;
    QLabel* heading_ = nullptr;
    QTableWidget* table_ = nullptr;
    QCheckBox* replaceAll_ = nullptr;
    std::vector<bool> ownTicks_; // per row, as the user ticked it
    bool settingAll_ = false;    // "ersätt alla" is ticking, not the user
};

// The questions an import puts to the user, behind an interface so window tests answer them.
class ImportQuestions {
public:
    virtual ~ImportQuestions() = default;
    // The schedule file to import; empty when cancelled.
    virtual QString AskScheduleFile(QWidget* parent) = 0;
    // The preview; nullopt when cancelled, else the conflicting days to replace.
    virtual std::optional<std::set<QDate>> Preview(QWidget* parent, const QString& fileName,
                                                   const schedule::ImportPlan& plan) = 0;
};

// A file dialog and the ImportDialog.
class DialogImportQuestions : public ImportQuestions {
public:
    QString AskScheduleFile(QWidget* parent) override;
    std::optional<std::set<QDate>> Preview(QWidget* parent, const QString& fileName,
                                           const schedule::ImportPlan& plan) override;
};

// The day entries the window writes: the new days and the conflicts chosen for replacing.
std::vector<DayEntryChange> ImportChanges(const schedule::ImportPlan& plan,
                                          const std::set<QDate>& replaced);

} // namespace app
