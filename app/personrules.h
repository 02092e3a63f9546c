#pragma once
// The person's own pay rules in the main window: the two overtime rates beside the five rates,
// the overtime figures and the gross pay beside the summary's, and the "regler" window with
// the clock limits of the split and the holiday-pay percentage.
//
// The rules live in the settings file beside the data file (settings/rulesfile.h), not in the
// record: the window keeps them here, saves them with "spara" and with a change of person when
// they differ from the file, and counts them among the unsaved changes. A new split rule never
// rewrites stored days on its own: after the "regler" window the user may split again the
// months from a chosen one on. The new rules are one step on the document's undo stack and the
// re-split another, so undo takes back the days first, then the rules, and never reaches past
// them to an older typed shift.

#include "app/dayentrychange.h"
#include "app/userdialogs.h"
#include "pay/summary.h"
#include "rules/payrules.h"
#include "rules/resplit.h"
#include "settings/rulesfile.h"
#include "store/personbook.h"
#include "store/persondata.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace Ui {
class MainWindow;
}

namespace app {

// The questions of the "regler" window, behind an interface so window tests answer them.
class RulesQuestions {
public:
    virtual ~RulesQuestions() = default;
    // The "regler" window showing `current`; nullopt when cancelled, else the rules chosen.
    virtual std::optional<rules::PayRules> AskRules(QWidget* parent,
                                                    const rules::PayRules& current) = 0;
    // After a change of the split's limits: the first month to split again, starting at
    // (year, month); nullopt for none. `plan` tells what a month would change.
    using PlanOf = std::function<rules::ResplitPlan(int year, int month)>;
    virtual std::optional<std::pair<int, int>> AskResplit(QWidget* parent, int year, int month,
                                                          const PlanOf& plan) = 0;
};

// The dialogs themselves.
class DialogRulesQuestions : public RulesQuestions {
public:
    std::optional<rules::PayRules> AskRules(QWidget* parent,
                                            const rules::PayRules& current) override;
    std::optional<std::pair<int, int>> AskResplit(QWidget* parent, int year, int month,
                                                  const PlanOf& plan) override;
};

class PersonRules : public QObject {
public:
    using ApplyChanges =
        std::function<void(const QString& undoText, const std::vector<DayEntryChange>& changes)>;

    // `changed` runs whenever the rules in the window change (the title shows unsaved work).
    // A change of the rules in the "regler" window goes on `undo`.
    PersonRules(Ui::MainWindow& ui, QWidget& window, UserDialogs& dialogs, QUndoStack& undo,
                ApplyChanges apply, std::function<void()> changed);

    // Reads the person's settings file from `folder`; the sentence for the user when it cannot
    // be used (the built-in rules then hold), else empty.
    QString Load(const QString& folder, int person);
    const rules::PayRules& Rules() const { return rules_; }
    // Puts `rules` in place (as a step of the undo stack does, made or taken back).
    void SetRules(const rules::PayRules& rules);
    // The rules differ from the settings file's.
    bool HasUnsavedChanges() const { return !(rules_ == file_.Stored()); }
    // The sentence about an overtime rate whose text is no amount; empty when none.
    QString Problem() const;

    using SaveOutcome = app::SaveOutcome;
    // Writes the settings file when the rules differ from it, asking before it replaces a file
    // it must not silently replace.
    SaveOutcome SaveAsking();

    void ShowSummary(const pay::MonthSummary& summary);
    void ClearSummary();

    // "regler": the rules window, then, when the split's limits changed, the offer to split
    // again from the month on view (yearOnView, monthOnView) through every era of `book`.
    void EditRules(const store::PersonBook& book, int yearOnView, int monthOnView);

    void SetQuestions(std::unique_ptr<RulesQuestions> questions) {
        questions_ = std::move(questions);
    }

private:
    void ShowRates();
    void RateEdited(bool qualified, const QString& text);

    Ui::MainWindow& ui_;
    QWidget& window_;
    UserDialogs& dialogs_;
    QUndoStack& undo_;
    ApplyChanges apply_;
    std::function<void()> changed_;
    std::unique_ptr<RulesQuestions> questions_;
    settings::RulesFile file_;
    rules::PayRules rules_;
    std::array<QString, 2> rateProblems_; // öt enkel, öt kval
};

} // namespace app
