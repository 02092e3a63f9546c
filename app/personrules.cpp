/*
 * Holds the person's pay rules, mirrors the two overtime rates in the window's edits and fills the
 * overtime result figures. Typed rates are read as they are typed, while a change made in the
 * regler window becomes a RulesEditCommand, whose redo and undo both go through SetRules. When
 * that change moves the split's limits, a chosen re-split is handed to apply_ as a separate set of
 * day changes. Load and SetRules both reset rules_ and the pending rate problems together, so the
 * edits and rateProblems_ never disagree with rules_.
 */
#include "app/personrules.h"

#include "app/gridcolumns.h"
#include "app/settingfields.h"
#include "platform/codepage.h"
#include "timetext/calendar.h"
#include "timetext/realtext.h"
#include "timetext/timetext.h"
#include "ui_mainwindow.h"

namespace app {

namespace {

// Member pointers to an edit of the window and to a field of PayRules, so one code path reads and
// writes either rate. Index 0 is the single rate and index 1 the qualified one, the same order as
// rateProblems_ and RateEdited's flag.
struct OvertimeRate {
    platform::LabeledEdit* Ui::MainWindow::*edit;
    long double rules::PayRules::*rate;
    const char* name;
};
const std::array<OvertimeRate, 2> kOvertimeRates = {{
    {&Ui::MainWindow::overtimeSingleRateEdit, &rules::PayRules::overtimeSingleRate, "öt enkel"},
    {&Ui::MainWindow::overtimeQualifiedRateEdit, &rules::PayRules::overtimeQualifiedRate,
     "öt kval"},
}};

// The result edits of the overtime figures, in the order of pay::OvertimeTexts.
std::array<platform::LabeledEdit*, pay::kOvertimeFigureCount> ResultEdits(Ui::MainWindow& ui) {
    return {ui.overtimeSingleHoursEdit, ui.overtimeQualifiedHoursEdit, ui.overtimeSingleAmountEdit,
            ui.overtimeQualifiedAmountEdit, ui.grossEdit};
}

// A change of the person's rules as a step of the undo stack.
class RulesEditCommand : public QUndoCommand {
public:
    RulesEditCommand(PersonRules& owner, const rules::PayRules& before,
                     const rules::PayRules& after)
        : QUndoCommand(QStringLiteral("ändra regler")), owner_(owner), before_(before),
          after_(after) {}
    void redo() override { owner_.SetRules(after_); }
    void undo() override { owner_.SetRules(before_); }

private:
    PersonRules& owner_;
    rules::PayRules before_;
    rules::PayRules after_;
};

} // namespace

PersonRules::PersonRules(Ui::MainWindow& ui, QWidget& window, UserDialogs& dialogs,
                         QUndoStack& undo, ApplyChanges apply, std::function<void()> changed)
    : ui_(ui), window_(window), dialogs_(dialogs), undo_(undo), apply_(std::move(apply)),
      changed_(std::move(changed)), questions_(std::make_unique<DialogRulesQuestions>()) {
    // i is captured by value, so each edit's signal reports its own rate: i == 1 is the qualified
    // one.
    for (std::size_t i = 0; i < kOvertimeRates.size(); ++i)
        connect(ui_.*kOvertimeRates[i].edit, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { RateEdited(i == 1, text); });
    for (platform::LabeledEdit* result : ResultEdits(ui_))
        result->setValidator(nullptr);
}

QString PersonRules::Load(const QString& folder, int person) {
    const settings::RulesLoad load = file_.Load(folder, person);
    rules_ = load.rules;
    // Pending problems are dropped because ShowRates rewrites both edits with the loaded rates.
    rateProblems_ = {};
    ShowRates();
    return load.message;
}

void PersonRules::ShowRates() {
    // The check box names the person's holiday pay; the built-in one keeps the caption it
    // has always had.
    const QString percent = rules_.holidayPay == rules::kBuiltInHolidayPay
                                ? QStringLiteral("12")
                                : settings::HolidayPayText(rules_.holidayPay);
    ui_.holidayPayCheck->setText(QStringLiteral("inkl. semester&lön %1%").arg(percent));
    for (const OvertimeRate& rate : kOvertimeRates) {
        QLineEdit& edit = *(ui_.*rate.edit);
        // Text is replaced only when it differs, so an edit already showing the value keeps its
        // cursor and its own editing history.
        const QString text = QString::fromLatin1(timetext::RealToSpacePadded(0, rules_.*rate.rate));
        if (edit.text() != text)
            edit.setText(text);
        MarkRefused(edit, false);
    }
}

QString PersonRules::Problem() const {
    for (const QString& problem : rateProblems_)
        if (!problem.isEmpty())
            return problem;
    return {};
}

// A typed rate goes straight into rules_ without an undo step. Each field keeps its own problem
// text, and Problem() reports the single rate's before the qualified one's.
void PersonRules::RateEdited(bool qualified, const QString& text) {
    const OvertimeRate& rate = kOvertimeRates.at(qualified ? 1 : 0);
    QLineEdit& edit = *(ui_.*rate.edit);
    QString& problem = rateProblems_.at(qualified ? 1 : 0);
    const std::optional<long double> value = timetext::ReadRateText(text);
    // A readable amount above kMostOvertimeRate is refused just as an unreadable text is.
    if (!value || *value > rules::kMostOvertimeRate) {
        // The rate keeps the value it had; the text waits, named, to be mended.
        problem = QStringLiteral("Fältet %1: ”%2” är inget belopp. Skriv till exempel 200,50.")
                      .arg(QString::fromUtf8(rate.name), text);
        MarkRefused(edit, true);
        return;
    }
    problem.clear();
    MarkRefused(edit, false);
    // Retyping the same value, e.g. "200,50" for 200.50, neither clears the figures nor runs
    // changed_.
    if (rules_.*rate.rate == *value)
        return;
    rules_.*rate.rate = *value;
    // The shown figures were reckoned with the old rate.
    ClearSummary();
    changed_();
}

// Typed texts waiting to be mended are discarded, since the edits now show the rates of `rules`.
void PersonRules::SetRules(const rules::PayRules& rules) {
    rules_ = rules;
    rateProblems_ = {};
    ShowRates();
    ClearSummary();
    changed_();
}

PersonRules::SaveOutcome PersonRules::SaveAsking() {
    if (!HasUnsavedChanges())
        return {true, false, {}};
    const SaveOutcome outcome = SaveAskingFirst(
        dialogs_, &window_, [this](store::Overwrite how) { return file_.Save(rules_, how); });
    if (outcome.saved)
        changed_();
    return outcome;
}

void PersonRules::ShowSummary(const pay::MonthSummary& summary) {
    const auto texts = pay::OvertimeTexts(summary);
    const auto edits = ResultEdits(ui_);
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(texts[i]);
}

void PersonRules::ClearSummary() {
    for (platform::LabeledEdit* edit : ResultEdits(ui_))
        edit->clear();
}

void PersonRules::EditRules(const store::PersonBook& book, int yearOnView, int monthOnView) {
    const std::optional<rules::PayRules> chosen = questions_->AskRules(&window_, rules_);
    if (!chosen || *chosen == rules_)
        return;
    // Read before the push, because the push runs redo, which replaces rules_ through SetRules.
    const rules::SplitLimits before = rules_.limits;
    undo_.push(new RulesEditCommand(*this, rules_, *chosen));
    // A re-split is offered only when the split's limits changed and a month is on view.
    if (rules_.limits == before || !store::IsMonthInRange(yearOnView, monthOnView))
        return;

    const rules::SplitLimits limits = rules_.limits;
    // limits are copied into the plan, and book is held by reference, which lasts because every
    // call to plan happens within this method.
    const auto plan = [&book, limits](int year, int month) {
        return rules::PlanResplit(book, year, month, limits);
    };
    const std::optional<std::pair<int, int>> from =
        questions_->AskResplit(&window_, yearOnView, monthOnView, plan);
    if (!from)
        return;
    // The plan is reckoned again for the month chosen, which may differ from the month on view.
    const rules::ResplitPlan chosenPlan = plan(from->first, from->second);
    std::vector<DayEntryChange> changes;
    changes.reserve(chosenPlan.changed.size());
    for (const rules::ResplitDay& day : chosenPlan.changed)
        changes.push_back({day.year, day.month, day.day, day.after});
    // The days go on the stack after the rules step, so undo takes them back first.
    apply_(QStringLiteral("dela om från %1").arg(MonthInWords(from->first, from->second)), changes);
}

} // namespace app
