/*
 * Implements the program's questions with Qt message boxes and standard dialogs, plus
 * SaveAskingFirst, which drives a save through an optional confirmation. Each box uses the program
 * title and its own Swedish buttons, and sets a default and an Escape button explicitly. In the
 * confirmation, leave and repair boxes, Escape chooses the answer that changes nothing. The print
 * dialog is pointed at a given PDF path before it is shown.
 */
#include "app/userdialogs.h"

#include "platform/appinfo.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace app {

SaveOutcome SaveAskingFirst(UserDialogs& dialogs, QWidget* parent,
                            const std::function<store::SaveResult(store::Overwrite)>& save) {
    // The first attempt never overwrites without asking; the user is asked only when the result
    // says confirmation is needed.
    store::SaveResult result = save(store::Overwrite::OnlyIfSafe);
    if (result.NeedsConfirmation()) {
        if (!dialogs.Confirm(parent, result.message))
            return {false, true, {}};
        // The confirmed result replaces the first one, so a failure here is the one whose message
        // is returned.
        result = save(store::Overwrite::Confirmed);
    }
    if (!result.Ok())
        return {false, false, result.message};
    return {true, false, {}};
}

UserDialogs::SaveAnswer MessageBoxDialogs::AskSaveChanges(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(platform::kProgramTitle),
                    QStringLiteral("Spara ändringar?"), QMessageBox::NoButton, parent);
    // Alt+J, Alt+N and Alt+A answer, as in every other question of the program.
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nej"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Avbryt"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // Closing the box any other way, including with Escape, counts as Cancel.
    if (box.clickedButton() == yes)
        return SaveAnswer::Save;
    if (box.clickedButton() == no)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

bool MessageBoxDialogs::Confirm(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(platform::kProgramTitle), question,
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nej"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Any answer but Ja, including Escape, returns false.
    return box.clickedButton() == yes;
}

bool MessageBoxDialogs::ConfirmLeaveWithoutSaving(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(platform::kProgramTitle), message,
                    QMessageBox::NoButton, parent);
    QPushButton* stay = box.addButton(QStringLiteral("&Stanna kvar"), QMessageBox::RejectRole);
    QPushButton* leave =
        box.addButton(QStringLiteral("&Byt person utan att spara"), QMessageBox::DestructiveRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    // Only the leave button returns true; Escape and the default both mean staying.
    return box.clickedButton() == leave;
}

void MessageBoxDialogs::ShowProblem(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QString::fromUtf8(platform::kProgramTitle), message);
}

bool MessageBoxDialogs::OfferRepair(QWidget* parent, const QString& message,
                                    const QString& action) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(platform::kProgramTitle), message,
                    QMessageBox::NoButton, parent);
    // The caller's action text becomes the label of the repair button.
    QPushButton* repair = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* close = box.addButton(QStringLiteral("Stäng"), QMessageBox::RejectRole);
    box.setDefaultButton(close);
    box.setEscapeButton(close);
    box.exec();
    return box.clickedButton() == repair;
}

void MessageBoxDialogs::Inform(QWidget* parent, const QString& message) {
    QMessageBox::information(parent, QString::fromUtf8(platform::kProgramTitle), message);
}

bool MessageBoxDialogs::RunPrintDialog(QWidget* parent, QPrinter& printer, const QString& pdfPath) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Skriv ut tidrapport"));
    // "Skriv till fil (PDF)" offers the file "pdf" offers, not Qt's print.pdf in whatever
    // folder the program was started from. Qt's own dialog names its file field "filename".
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir::toNativeSeparators(pdfPath));
    return dialog.exec() == QDialog::Accepted;
}

QString MessageBoxDialogs::AskPdfFileName(QWidget* parent, const QString& title,
                                          const QString& suggestedPath) {
    // QFileDialog returns an empty string when the user cancels.
    return QFileDialog::getSaveFileName(parent, title, suggestedPath,
                                        QStringLiteral("PDF-filer (*.pdf)"));
}

} // namespace app
