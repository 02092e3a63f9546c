#pragma once
// The main window. Everything the program does starts in one of its handlers:
//
// - person, year and month are chosen with the spins UpDown2 / UpDown1 and ComboBox1; each
//   change first copies the grid back into the record (StoreGridToRecord), then shows the
//   new month (ShowRecordInGrid). Only a person change and "spara" write the data file;
// - the month grid StringGrid1 edits the record cell by cell: every keystroke in a start,
//   end or break cell is parsed, stored, and re-splits the day's supplements at once;
// - the day rows are painted from the record, not from the cell texts;
// - "summera" prices the month into the read-only edits, "utskrift" and "pdf" put the
//   month's time report on paper or into a PDF file, "år" opens the year overview.
//
// The record is the master; the grid's cells are a working copy of the month on view. What
// was last loaded or saved is kept as a snapshot, so closing never loses typed hours without
// asking.

#include "app/dayentrychange.h"
#include "app/userdialogs.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "store/datafile.h"
#include "store/persondata.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class TPelvikDlg;
}
namespace app {
class ImportQuestions;
}

class TPelvikDlg : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate. `dialogs` answers the window's questions (message boxes when null).
    explicit TPelvikDlg(std::unique_ptr<app::UserDialogs> dialogs = nullptr,
                        QWidget* parent = nullptr);
    ~TPelvikDlg() override;

    Ui::TPelvikDlg& Controls() { return *ui_; }

    // True when the record (with the grid copied back) differs from the last load or save.
    bool HasUnsavedChanges();

    // Writes whole day entries into the record (any month) as one step, labelled `undoText`,
    // and shows the month on view again. The entries come computed: their working-time
    // supplements are the caller's, as typing would have stored them.
    void ApplyDayEntries(const QString& undoText, const std::vector<app::DayEntryChange>& changes);

    void FormCreate();
    void UpDown1ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction);
    void UpDown2ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction);
    void UpDown3ChangingEx(bool& allowChange, int newValue, platform::UpDown::Direction);
    void ComboBox1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void CheckBox1Click();
    // "importera": a schedule file, its preview, then its days as one step.
    void ImportButtonClick();
    // Replaces the file dialog and preview of "importera" (window tests answer them).
    void SetImportQuestions(std::unique_ptr<app::ImportQuestions> questions);

    void SetupGrid();
    void FillGridFrame();
    void ShowRecordInGrid();
    void StoreGridToRecord();
    void ComputeSummary();

    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1GetEditMask(int col, int row, QString& mask);
    void StringGrid1GetEditText(int col, int row, QString& text);
    void StringGrid1SetEditText(int col, int row, const QString& text);
    void StringGrid1DrawCellfixed(int col, int row, QRect rect, platform::GridDrawState state,
                                  platform::GridCanvas& canvas);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ConnectHandlers();
    // Loads person n, announcing a file that could not be read or has the wrong size.
    void LoadPersonAndAnnounce(int person);
    struct SaveAttempt {
        bool saved = false;
        bool declined = false; // the user said no to replacing the file
        QString problem;       // why the save failed (when neither saved nor declined)
    };
    // Saves the person on view, asking before it replaces a file it must not silently
    // replace.
    SaveAttempt SaveAsking();
    // As SaveAsking, and shows why a save failed. True when the file was written.
    bool SaveWithConfirmation();
    void RememberSavedState();
    // The record with the window's edits copied in, so "utskrift" and "pdf" print a name,
    // rate or text typed but not yet saved.
    const store::TPersonData& RecordAsShown();
    void SelectMonthItem();

    std::unique_ptr<Ui::TPelvikDlg> ui_;
    std::unique_ptr<app::UserDialogs> dialogs_;
    std::unique_ptr<app::ImportQuestions> importQuestions_;
    std::vector<unsigned char> savedImage_; // the record as last loaded or saved
    QString pendingNotice_;                 // shown once the window is on screen
    QString lastPdfFolder_;                 // where the last PDF went, for the next one
};
