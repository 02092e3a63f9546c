#pragma once
// The person's payslips in the main window: "lönekontroll" opens the month on view beside its
// payslip, and what is typed there becomes one step on the document's undo stack, so Ctrl+Z
// takes it back as it takes back a typed shift. The payslips live in their own file beside the
// data file (settings/payslipfile.h), never in the record: "spara" writes them with the data
// file, and figures typed but not saved count among the unsaved changes.

#include "app/userdialogs.h"
#include "pay/payslip.h"
#include "settings/payslipfile.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace app {

// The "lönekontroll" dialog, behind an interface so window tests answer it.
class PayslipQuestions {
public:
    virtual ~PayslipQuestions() = default;
    // The month's payslip as typed: nullopt when cancelled; an empty payslip (no field filled
    // in) when the month is not entered.
    struct Answer {
        std::optional<pay::PaidMonth> paid;
    };
    virtual std::optional<Answer> AskPayslip(QWidget* parent, int year, int month,
                                             const pay::MonthSummary& reckoned,
                                             const pay::PaidMonth* paid) = 0;
};

// The dialog itself (app/payslipdialog.h).
class DialogPayslipQuestions : public PayslipQuestions {
public:
    std::optional<Answer> AskPayslip(QWidget* parent, int year, int month,
                                     const pay::MonthSummary& reckoned,
                                     const pay::PaidMonth* paid) override;
};

class PersonPayslips : public QObject {
public:
    // `changed` runs whenever the payslips in the window change (the title shows unsaved
    // work). A payslip typed in the dialog goes on `undo`.
    PersonPayslips(QWidget& window, UserDialogs& dialogs, QUndoStack& undo,
                   std::function<void()> changed);

    // Reads the person's payslip file from `folder`; the sentence for the user when it cannot
    // be used (no payslips are shown then), else empty.
    QString Load(const QString& folder, int person);
    const pay::Payslips& Payslips() const { return payslips_; }
    // Puts the payslip of (year, month) in place, or takes it away for nullopt (as a step of
    // the undo stack does, made or taken back).
    void SetMonth(int year, int month, const std::optional<pay::PaidMonth>& paid);
    // The payslips differ from the file's.
    bool HasUnsavedChanges() const { return payslips_ != file_.Stored(); }

    using SaveOutcome = app::SaveOutcome;
    // Writes the payslip file when the payslips differ from it, asking before it replaces a
    // file it must not silently replace.
    SaveOutcome SaveAsking();

    // "lönekontroll": the month (year, month) as `reckoned` has it beside its payslip; what is
    // typed there is one step.
    void EditMonth(int year, int month, const pay::MonthSummary& reckoned);

    void SetQuestions(std::unique_ptr<PayslipQuestions> questions) {
        questions_ = std::move(questions);
    }

private:
    QWidget& window_;
    UserDialogs& dialogs_;
    QUndoStack& undo_;
    std::function<void()> changed_;
    std::unique_ptr<PayslipQuestions> questions_;
    settings::PayslipFile file_;
    pay::Payslips payslips_;
};

} // namespace app
