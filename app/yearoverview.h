#pragma once
// The year overview window: the twelve months of the person's year as a table with the total
// row, and the chart of hours per month stacked by class, with "pdf" to save both as one
// landscape page. The main window's "år" opens it on the record as it stands once the grid
// was copied back, so hours typed but not yet saved are in it; it shows the year as it was
// when opened.

#include "app/userdialogs.h"
#include "pay/payslip.h"
#include "pay/yearsummary.h"
#include "store/persondata.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

namespace app {

class YearOverview : public QDialog {
    Q_OBJECT
public:
    // `person` heads the window and the page; `pdfName` is the file name "pdf" suggests.
    // `check` sets each month against its payslip, in the column "skillnad".
    YearOverview(const pay::YearSummary& summary, const pay::YearCheck& check,
                 const QString& person, const QString& pdfName, UserDialogs& dialogs,
                 QWidget* parent = nullptr);

    const pay::YearSummary& Summary() const { return summary_; }
    const pay::YearCheck& Check() const { return check_; }
    QTableWidget& Table() { return *table_; }
    QWidget& Chart() { return *chart_; }
    QPushButton& PdfButton() { return *pdf_; }

    // "pdf": asks for a file name and saves the page there, telling where or why not.
    void SavePdf();

private:
    void FillTable();

    const pay::YearSummary summary_;
    const pay::YearCheck check_;
    const QString person_;
    const QString pdfName_;
    UserDialogs& dialogs_;
    QTableWidget* table_ = nullptr;
    QWidget* chart_ = nullptr;
    QPushButton* pdf_ = nullptr;
};

// Opens the overview of `year` of the record (the era record that holds the year), with the
// holiday-pay choice and tax percentage applied to every month and each month set against its
// payslip in `payslips`, as a window-modal window of
// `parent` that deletes itself when closed. Returns it, or nullptr when nothing opened: the
// year lies outside 2018..2099 (nothing happens), or a month cannot be summed (`dialogs` says
// which).
YearOverview* OpenYearOverview(QWidget* parent, const store::PersonRecord& record, int year,
                               const rules::PayRules& payRules, bool holidayPay, int taxPercent,
                               const pay::Payslips& payslips, UserDialogs& dialogs);

} // namespace app
