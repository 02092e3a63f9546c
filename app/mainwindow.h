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
// The document knows what differs from the files as last read or written, and asks before
// the window closes over it. The damage gate (app/damagenotice.h), the outputs of the month
// (app/monthoutputs.h) and "versioner" (app/versionsaction.h) are classes of their own that
// the window creates and connects its buttons to.

#include "app/dayentrychange.h"
#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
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
class DamageNotice;
class ImportQuestions;
class MonthModel;
class MonthOutputs;
class PersonDocument;
class PersonRules;
class SettingFields;
class VersionQuestions;
class VersionsAction;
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
    void OnHolidayPayToggled(); // "inkl. semesterlön 12%"
    // "importera": a schedule file, its preview, then its days as one step.
    void OnImport();
    // The preview of `file` and its days as one step, as "importera" after its file dialog
    // (also for a file named on the command line). A file that cannot be read is named.
    void ImportFile(const QString& file);
    app::PersonRules& Rules() { return *personRules_; }
    // Replaces the file dialog and preview of "importera" (window tests answer them).
    void SetImportQuestions(std::unique_ptr<app::ImportQuestions> questions);
    // Replaces the versions dialog of "versioner" (app/versionsaction.h).
    void SetVersionQuestions(std::unique_ptr<app::VersionQuestions> questions);

    void SetupGrid();
    void ShowRecordInGrid();
    // Every edit is in the record already; this only makes sure no typed text waits that
    // could not be stored. When one does, it is named (in a box when `tell`) and the result
    // is false: the caller must not go on as if the screen and the record agreed.
    bool CheckNoTextWaits(bool tell = true);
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
    // must not silently replace; the title says what is saved.
    PersonDocument::SaveAttempt SaveAsking();
    void SelectMonthItem();
    // After an import: the first day put in on view, the current cell its start time, and the
    // problem line saying how many days were put in.
    void ShowImported(const std::vector<app::DayEntryChange>& changes);
    void ShowSettings();
    void UpdateTitle();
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
    QString pendingNotice_; // shown once the window is on screen
    std::unique_ptr<app::PersonDocument> document_;
    app::MonthModel* model_ = nullptr; // a child of the window, shown by the grid
    std::unique_ptr<app::SettingFields> settings_;
    bool sizedOnScreen_ = false;                    // sized again once shown, in the screen's style
    std::unique_ptr<app::PersonRules> personRules_; // the settings file's rules, overtime rates
    std::unique_ptr<app::DamageNotice> damage_;     // the damage gate and its repair offers
    std::unique_ptr<app::MonthOutputs> outputs_;    // "summera", "utskrift", "pdf", "år", "regler"
    std::unique_ptr<app::VersionsAction> versions_; // "versioner"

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
