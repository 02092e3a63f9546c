#pragma once
// The "regler" window of a person (overtime rates, the clock limits of the supplement split,
// the holiday-pay percentage) and the offer to split stored months again after the limits
// changed. The texts are those of the settings file (settings/rulesfile.h).

#include "rules/payrules.h"
#include "rules/resplit.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace app {

class RulesDialog : public QDialog {
    Q_OBJECT
public:
    RulesDialog(const rules::PayRules& current, QWidget* parent = nullptr);

    // The rules as typed, or nullopt with Problem() saying which field is wrong.
    std::optional<rules::PayRules> Chosen();
    QString Problem() const;
    // The fields in the order shown: öt enkel, öt kval, the limits of rules::NamedLimits,
    // semesterlön.
    const std::vector<QLineEdit*>& Fields() const { return fields_; }
    // Fills the fields with the built-in rules.
    void ShowBuiltIn();

private:
    void Show(const rules::PayRules& shown);
    void accept() override;

    std::vector<QLineEdit*> fields_;
    QLabel* problem_ = nullptr;
};

class ResplitDialog : public QDialog {
    Q_OBJECT
public:
    using PlanOf = std::function<rules::ResplitPlan(int year, int month)>;
    ResplitDialog(int year, int month, PlanOf plan, QWidget* parent = nullptr);

    int Year() const;
    int Month() const;
    QString Summary() const;
    QSpinBox& YearBox() { return *year_; }
    QComboBox& MonthBox() { return *month_; }

private:
    void UpdateSummary();

    PlanOf plan_;
    QSpinBox* year_ = nullptr;
    QComboBox* month_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace app
