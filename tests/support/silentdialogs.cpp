/*
 * Each of the window's questions gets its declining answer: the save prompt cancels, confirmations
 * and the print dialog return false, the PDF prompt returns an empty name, and notices show
 * nothing.
 */
#include "support/silentdialogs.h"

namespace testsupport {

app::UserDialogs::SaveAnswer SilentDialogs::AskSaveChanges(QWidget*) {
    return SaveAnswer::Cancel;
}
bool SilentDialogs::Confirm(QWidget*, const QString&) {
    return false;
}
bool SilentDialogs::ConfirmLeaveWithoutSaving(QWidget*, const QString&) {
    return false;
}
void SilentDialogs::ShowProblem(QWidget*, const QString&) {}
void SilentDialogs::Inform(QWidget*, const QString&) {}
bool SilentDialogs::RunPrintDialog(QWidget*, QPrinter&, const QString&) {
    return false;
}
QString SilentDialogs::AskPdfFileName(QWidget*, const QString&, const QString&) {
    return {};
}

} // namespace testsupport
