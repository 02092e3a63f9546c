#pragma once
// "lönekontroll": a month's payslip beside what the month reckons. The person types what the
// payslip paid, line by line; the difference of each line and the month's verdict ("Arbetsgivaren
// är skyldig dig 312,40 kr för november 2026", "Lönen stämmer …") follow every keystroke. The
// comparison is pay/payslip.h's, the reading of a typed figure the payslip file's.

#include "pay/payslip.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;

namespace app {

class PayslipDialog : public QDialog {
    Q_OBJECT
public:
    PayslipDialog(int year, int month, const pay::MonthSummary& reckoned,
                  const pay::PaidMonth* paid, QWidget* parent = nullptr);

    // The payslip as typed (nullopt when every field is empty: the month is not entered), or
    // Problem() saying which field does not read.
    struct Typed {
        bool ok = false;
        std::optional<pay::PaidMonth> paid;
    };
    Typed Chosen() const;
    QString Problem() const;
    QString Verdict() const;
    // Closes only when every field reads; otherwise the line below the table names the field.
    void accept() override;

    QLineEdit& HoursField(pay::PayslipLine line) { return *hours_[Index(line)]; }
    QLineEdit& AmountField(pay::PayslipLine line) { return *amounts_[Index(line)]; }
    QLineEdit& DateField() { return *date_; }
    const QLabel& DifferenceLabel(pay::PayslipLine line) const {
        return *differences_[Index(line)];
    }

private:
    static std::size_t Index(pay::PayslipLine line) { return static_cast<std::size_t>(line); }
    void Update();

    int year_;
    int month_;
    pay::MonthSummary reckoned_;
    std::array<QLineEdit*, pay::kPayslipLineCount> hours_{};
    std::array<QLineEdit*, pay::kPayslipLineCount> amounts_{};
    std::array<QLabel*, pay::kPayslipLineCount> differences_{};
    QLineEdit* date_ = nullptr;
    QLabel* verdict_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace app
