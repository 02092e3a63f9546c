#pragma once
// The window's questions answered without anyone there: every question declined, nothing
// shown. For the harnesses and benchmarks that drive the window and must never block on a box.

#include "app/userdialogs.h"

#include <QString>

namespace testsupport {

struct SilentDialogs : app::UserDialogs {
    SaveAnswer AskSaveChanges(QWidget*) override;
    bool Confirm(QWidget*, const QString&) override;
    bool ConfirmLeaveWithoutSaving(QWidget*, const QString&) override;
    void ShowProblem(QWidget*, const QString&) override;
    void Inform(QWidget*, const QString&) override;
    bool RunPrintDialog(QWidget*, QPrinter&, const QString&) override;
    QString AskPdfFileName(QWidget*, const QString&, const QString&) override;
};

} // namespace testsupport
