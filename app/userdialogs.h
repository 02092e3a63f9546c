#pragma once
// The questions and notices the main window puts to the user. Behind an interface so that
// window tests answer them without a modal box.

#include "store/datafile.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace app {

class UserDialogs {
public:
    enum class SaveAnswer { Save, Discard, Cancel };

    virtual ~UserDialogs() = default;
    // "Spara ändringar?" with Ja / Nej / Avbryt.
    virtual SaveAnswer AskSaveChanges(QWidget* parent) = 0;
    // A yes/no question; true only for an explicit yes.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;
    // A save that failed or was refused before the person on view is left: true only when
    // the user chooses to go on without saving; staying is the default.
    virtual bool ConfirmLeaveWithoutSaving(QWidget* parent, const QString& message) = 0;
    // A problem the user must know about (a failed save, an unreadable file).
    virtual void ShowProblem(QWidget* parent, const QString& message) = 0;
    // A plain notice (where a file was written).
    virtual void Inform(QWidget* parent, const QString& message) = 0;
    // A damaged month, with the way out the sentence names (`action`: "rensa dagen" or
    // "rensa") on a button of its own; true only when the user chose it. Without a box of
    // its own the problem is shown and nothing repaired.
    virtual bool OfferRepair(QWidget* parent, const QString& message, const QString& action) {
        ShowProblem(parent, message);
        (void)action;
        return false;
    }
    // The print dialog, owned by the window; true when the user confirmed it. Printing to a
    // PDF file there offers `pdfPath`, the file the "pdf" button offers.
    virtual bool RunPrintDialog(QWidget* parent, QPrinter& printer, const QString& pdfPath) = 0;
    // The save dialog for a PDF file, titled `title` (which names what is saved), starting at
    // `suggestedPath`; empty when cancelled.
    virtual QString AskPdfFileName(QWidget* parent, const QString& title,
                                   const QString& suggestedPath) = 0;
};

// How a save of a file beside the data file ended.
struct SaveOutcome {
    bool saved = false;
    bool declined = false; // the user said no to replacing the file
    QString problem;
};
// Runs `save`, and when it must not replace the file silently, asks through `dialogs` and
// runs it again confirmed.
SaveOutcome SaveAskingFirst(UserDialogs& dialogs, QWidget* parent,
                            const std::function<store::SaveResult(store::Overwrite)>& save);

// Message boxes with Swedish buttons.
class MessageBoxDialogs : public UserDialogs {
public:
    SaveAnswer AskSaveChanges(QWidget* parent) override;
    bool Confirm(QWidget* parent, const QString& question) override;
    bool ConfirmLeaveWithoutSaving(QWidget* parent, const QString& message) override;
    void ShowProblem(QWidget* parent, const QString& message) override;
    void Inform(QWidget* parent, const QString& message) override;
    bool OfferRepair(QWidget* parent, const QString& message, const QString& action) override;
    bool RunPrintDialog(QWidget* parent, QPrinter& printer, const QString& pdfPath) override;
    QString AskPdfFileName(QWidget* parent, const QString& title,
                           const QString& suggestedPath) override;
};

} // namespace app
