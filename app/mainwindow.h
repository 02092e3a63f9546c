#pragma once
// The main window. Everything the program does starts in one of its handlers:
//
// - person, year and month are chosen with the spins personSpin / yearSpin and monthBox (typed
//   or stepped); only a person change and "spara" write the data file;
// - the person is a document (app/persondocument.h): its book holds the only copy of the
//   month, the grid shows it through the month model (app/monthmodel.h), and every change the
//   user makes, in a cell, a pasted range or a setting edit, goes into the book at once as a
//   step on the document's undo stack (app/editcommands). Nothing is ever copied back from
//   the screen;
// - a text that cannot be stored (minutes of 60, an unfinished time, a rate that is no
//   amount) stays where it was typed, marked, with a sentence that names the day and the
//   column; the cell cannot be left, and saving, summing, changing month or person and
//   closing say why they wait, until it is mended or Escape puts the value back;
// - "summera" prices the month into the read-only edits, "utskrift" and "pdf" put the
//   month's time report on paper or into a PDF file, "år" opens the year overview.
//
// What was last loaded or saved is kept as a snapshot, so closing never loses typed hours
// without asking.

#include "app/dayentrychange.h"
#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "rules/damage.h"
#include "store/datafile.h"
#include "store/persondata.h"

#include <QUndoStack>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {
class MainWindow;
}
namespace app {
class ImportQuestions;
class MonthModel;
class PersonDocument;
class PersonPayslips;
class PersonRules;
class SettingFields;
class VersionQuestions;
struct RecordPatch;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Runs SetUpWindow. `dialogs` answers the window's questions (message boxes when null).
    explicit MainWindow(std::unique_ptr<app::UserDialogs> dialogs = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow& Controls() { return *ui_; }

    // True when the record differs from the last load or save, or a typed text waits that
    // could not be stored.
    bool HasUnsavedChanges();
    QUndoStack& UndoStack() { return document_->Undo(); }
    app::PersonDocument& Document() { return *document_; }

    // Writes whole day entries into the record (any month) as one step, labelled `undoText`,
    // and shows the month on view again. The entries come computed: their working-time
    // supplements are the caller's, as typing would have stored them.
    void ApplyDayEntries(const QString& undoText, const std::vector<app::DayEntryChange>& changes);

    void SetUpWindow();
    // The handlers keep their controls' names; beside each, the control as the user sees it.
    void OnYearChanging(bool& allowChange, int newValue, platform::UpDown::Direction); // year
    void OnPersonChanging(bool& allowChange, int newValue,
                          platform::UpDown::Direction);                               // person
    void OnTaxChanging(bool& allowChange, int newValue, platform::UpDown::Direction); // tax
    void OnMonthChosen();                                                             // the month
    void OnSave();                                                                    // "spara"
    void OnQuit();                                                                    // "avsluta"
    void OnSum();                                                                     // "summera"
    void OnPrint();                                                                   // "utskrift"
    void OnPdf();               // "pdf": the month's time report as a PDF file
    void OnYearOverview();      // "år": the year overview
    void OnHolidayPayToggled(); // "inkl. semesterlön 12%"
    // "importera": a schedule file, its preview, then its days as one step.
    void OnImport();
    // "regler": the person's own rules, then the offer to split stored months again.
    void OnRules();
    app::PersonRules& Rules() { return *personRules_; }
    // "lönekontroll": the month on view beside its payslip; what is typed is one step.
    void OnPayslip();
    app::PersonPayslips& Payslips() { return *personPayslips_; }
    // Replaces the file dialog and preview of "importera" (window tests answer them).
    void SetImportQuestions(std::unique_ptr<app::ImportQuestions> questions);
    // "versioner": the person's versions; one month or the whole file of one goes back into
    // the record as one step (app/versionsdialog.h).
    void OnVersions();
    void SetVersionQuestions(std::unique_ptr<app::VersionQuestions> questions);

    void SetupGrid();
    void ShowRecordInGrid();
    // Every edit is in the record already; this only makes sure no typed text waits that
    // could not be stored. When one does, it is named (in a box when `tell`) and the result
    // is false: the caller must not go on as if the screen and the record agreed.
    bool CheckNoTextWaits(bool tell = true);
    void ComputeSummary();
    // A tab-separated range pasted at grid column `col`, day `row`: checked as typing, one step.
    void OnPaste(int col, int row, const QList<QStringList>& texts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ConnectHandlers();
    // The month model and its delegate on the grid, and what the window does for them.
    void ConnectGrid();
    // Loads person n, announcing a file that could not be read or has the wrong size.
    void LoadPersonAndAnnounce(int person);
    // Saves the person on view, data file and rules, asking before it replaces a file it
    // must not silently replace.
    PersonDocument::SaveAttempt SaveAsking();
    // As SaveAsking, and shows why a save failed. True when the file was written.
    bool SaveWithConfirmation();
    bool DiffersFromFiles() const;
    // The record as the window shows it (every edit is in it already, saved or not), or null
    // when a typed text could not be stored: the check has said why, and nothing is printed.
    const store::PersonRecord* RecordAsShown();
    void SelectMonthItem();
    // After an import: the first day put in on view, the current cell its start time, and the
    // problem line saying how many days were put in.
    void ShowImported(const std::vector<app::DayEntryChange>& changes);
    void ShowSettings();
    void ClearSummary();
    void UpdateTitle();
    // Offers the repair of the month on view when the damage gate finds it damaged, once per
    // month for each person loaded (mainwindow_damage.cpp).
    void ReportDamage();
    // The damage gate before figures or pages: true for a sound month; otherwise the one
    // sentence is shown with its repair offered, and false.
    bool MonthIsSound(int year, int month);
    void OfferRepair(int year, int month, const std::vector<rules::DamagedValue>& damage);
    // "rensa dagen"/"rensa": every damaged value of the month put to 0, one undo step.
    void RepairMonth(int year, int month, const QString& repair);
    // A loaded Year or Month the file does not hold: the window opens on today's month
    // instead, and says so.
    void OpenOnAMonthTheFileHolds(const QString& file);
    void Notify(const QString& message);
    // Puts one change of the record on the undo stack (and so into the record).
    void Push(const QString& undoText, int mergeKey, std::vector<app::RecordPatch> patches);
    void RecordChanged(const std::vector<app::RecordPatch>& patches);
    void UndoOrRedo(bool undo);
    // Puts (year, month) on view, as the year spin and the month selector would.
    void ShowMonth(int year, int month);
    // The cell's editor marked as the model's typed text is, and the line above the grid.
    void ShowInputProblem();
    // The line above the grid: a typed text that could not be stored (once it is shown), else
    // a year or month the boxes refused, else what the last undo or redo took back, else the
    // next-morning offer for the cursor's day.
    void UpdateProblemLine();
    // The line above the grid: a fault, a piece of information, or an offer in plain text.
    enum class LineTone { Fault, Information, Plain };
    void ShowOnProblemLine(const QString& text, LineTone tone);
    // The offer of the cursor's day: an end before its start ("22:00–06:00 ger 0 timmar").
    void UpdateNextMorning();
    // Ctrl+Enter: the offered day's end moves to the next morning, as one undo step.
    void WriteNextMorning();
    // Shows the month on view from its start: day 1, or today in the current month, at the
    // top of the grid with the cursor on its start cell.
    void ShowMonthFromStart();
    void FocusMoved(QWidget* from, QWidget* to);
    void AddShortcuts();
    // The window's usual size within the screen it opens on, and the grid's least: eight days.
    void SizeWindow();
    // The part above the grid: as tall as its fields where the window has room, else scrolled.
    void FitTopArea();

    std::unique_ptr<Ui::MainWindow> ui_;
    std::unique_ptr<app::UserDialogs> dialogs_;
    std::unique_ptr<app::ImportQuestions> importQuestions_;
    std::unique_ptr<app::VersionQuestions> versionQuestions_;
    QString pendingNotice_; // shown once the window is on screen
    QString lastPdfFolder_; // where the last PDF went, for the next one
    std::unique_ptr<app::PersonDocument> document_;
    app::MonthModel* model_ = nullptr; // a child of the window, shown by the grid
    std::unique_ptr<app::SettingFields> settings_;
    std::vector<std::pair<int, int>> reportedMonths_; // damage told once per person loaded
    bool ratesReported_ = false;                    // a damaged rate was told for the person loaded
    bool sizedOnScreen_ = false;                    // sized again once shown, in the screen's style
    bool damageWaiting_ = false;                    // damage found before the window was on screen
    std::unique_ptr<app::PersonRules> personRules_; // the settings file's rules, overtime rates
    std::unique_ptr<app::PersonPayslips> personPayslips_; // the payslip file's months

    QString boxNotice_;    // why the year or month box refused what was typed
    QString stepNotice_;   // what the last undo or redo took back or made again
    bool undoing_ = false; // an undo or redo is being made
    struct NextMorningOffer {
        int year, month, day;
        std::int32_t start, end, nextMorning;
    };
    std::optional<NextMorningOffer> nextMorning_;
    const QWidget* typingField_ = nullptr; // the setting edit whose typing is being stored
};

} // namespace app
