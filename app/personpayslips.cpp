/*
 * Keeps the person's payslips as a map keyed by (year, month), read from and written to the
 * payslip file, and turns the lönekontroll dialog's answers into undo steps. EditMonth asks
 * through questions_ and pushes a PayslipEditCommand. QUndoStack::push runs its redo at once, and
 * both redo and undo go through SetMonth, which writes the map and runs changed_. Because unsaved
 * changes are measured against the file's stored copy, an undo back to the loaded payslips counts
 * as no change.
 */
#include "app/personpayslips.h"

#include "app/gridcolumns.h"
#include "app/payslipdialog.h"

#include <QUndoCommand>

namespace app {

namespace {

// A copy of the month's payslip, or nullopt when the month has none.
std::optional<pay::PaidMonth> PaidOf(const pay::Payslips& payslips, int year, int month) {
    const auto found = payslips.find({year, month});
    return found == payslips.end() ? std::nullopt : std::optional(found->second);
}

// A month's payslip as typed, as a step of the undo stack.
class PayslipEditCommand : public QUndoCommand {
public:
    PayslipEditCommand(PersonPayslips& owner, int year, int month,
                       std::optional<pay::PaidMonth> before, std::optional<pay::PaidMonth> after)
        : QUndoCommand(QStringLiteral("ändra lönebeskedet för %1").arg(MonthInWords(year, month))),
          owner_(owner), year_(year), month_(month), before_(std::move(before)),
          after_(std::move(after)) {}
    void redo() override { owner_.SetMonth(year_, month_, after_); }
    void undo() override { owner_.SetMonth(year_, month_, before_); }

private:
    PersonPayslips& owner_;
    int year_;
    int month_;
    std::optional<pay::PaidMonth> before_;
    std::optional<pay::PaidMonth> after_;
};

} // namespace

std::optional<PayslipQuestions::Answer>
DialogPayslipQuestions::AskPayslip(QWidget* parent, int year, int month,
                                   const pay::MonthSummary& reckoned, const pay::PaidMonth* paid) {
    PayslipDialog dialog(year, month, reckoned, paid, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog closes only when every field reads.
    return Answer{dialog.Chosen().paid};
}

PersonPayslips::PersonPayslips(QWidget& window, UserDialogs& dialogs, QUndoStack& undo,
                               std::function<void()> changed)
    : window_(window), dialogs_(dialogs), undo_(undo), changed_(std::move(changed)),
      questions_(std::make_unique<DialogPayslipQuestions>()) {}

QString PersonPayslips::Load(const QString& folder, int person) {
    const settings::PayslipLoad load = file_.Load(folder, person);
    payslips_ = load.payslips;
    return load.message;
}

void PersonPayslips::SetMonth(int year, int month, const std::optional<pay::PaidMonth>& paid) {
    // nullopt erases the month. Erasing a month with no payslip leaves the map as it was, but
    // changed_ still runs.
    if (paid)
        payslips_[{year, month}] = *paid;
    else
        payslips_.erase({year, month});
    changed_();
}

PersonPayslips::SaveOutcome PersonPayslips::SaveAsking() {
    // Nothing differs from the file, so this reports saved without asking or writing.
    if (!HasUnsavedChanges())
        return {true, false, {}};
    const SaveOutcome outcome = SaveAskingFirst(
        dialogs_, &window_, [this](store::Overwrite how) { return file_.Save(payslips_, how); });
    if (outcome.saved)
        changed_();
    return outcome;
}

void PersonPayslips::EditMonth(int year, int month, const pay::MonthSummary& reckoned) {
    // The dialog gets a pointer to this local copy, not into the map, and the same copy becomes
    // the step's before.
    std::optional<pay::PaidMonth> before = PaidOf(payslips_, year, month);
    const std::optional<PayslipQuestions::Answer> answer =
        questions_->AskPayslip(&window_, year, month, reckoned, before ? &*before : nullptr);
    // A cancelled or unchanged answer pushes nothing, so no step on the stack leaves the payslips
    // as they were.
    if (!answer || answer->paid == before)
        return;
    undo_.push(new PayslipEditCommand(*this, year, month, std::move(before), answer->paid));
}

} // namespace app
