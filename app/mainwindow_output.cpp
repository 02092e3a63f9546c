// The window's outputs of the month and year on view: "summera", "utskrift", "pdf", "år"
// and the rules window, each on the record as the window holds it (every edit in it).

#include "app/mainwindow.h"
#include "app/persondocument.h"

#include "app/personpayslips.h"
#include "app/personrules.h"
#include "app/yearoverview.h"
#include "pay/summary.h"
#include "platform/widgets/edits.h"
#include "report/report.h"
#include "store/personbook.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <array>
#include <optional>

namespace app {

namespace {} // namespace

// Empties the eleven figure fields and the rules window's summary. ComputeSummary starts here, so
// a month it cannot reckon shows no figures instead of the last month's.
void MainWindow::ClearSummary() {
    for (platform::LabeledEdit* edit :
         {ui_->hoursEdit, ui_->weekdayHoursEdit, ui_->nightHoursEdit, ui_->weekendHoursEdit,
          ui_->majorHolidayHoursEdit, ui_->monthPayEdit, ui_->weekdayAmountEdit,
          ui_->nightAmountEdit, ui_->weekendAmountEdit, ui_->majorHolidayAmountEdit,
          ui_->netPayEdit})
        edit->clear();
    personRules_->ClearSummary();
}

void MainWindow::ComputeSummary() {
    ClearSummary();
    // Each early return leaves the fields empty, as ClearSummary left them.
    if (!store::HasMonthInRange(document_->Record()))
        return;
    if (!MonthIsSound(document_->ViewYear(), document_->ViewMonth()))
        return;
    // The holiday-pay box, the tax spin and the person's rules all go into the reckoning. An empty
    // result keeps the fields cleared.
    const std::optional<pay::MonthSummary> summary = pay::ComputeSummary(
        document_->Record(), document_->ViewYear(), document_->ViewMonth(),
        ui_->holidayPayCheck->isChecked(), ui_->taxSpin->Position(), personRules_->Rules());
    if (!summary)
        return;
    // The texts and the edits are paired by index, so the edits must stay in the order
    // SummaryTexts returns its figures. Reordering one array alone puts each figure in the wrong
    // field.
    const std::array<QString, 11> texts = pay::SummaryTexts(*summary);
    const std::array<platform::LabeledEdit*, 11> edits = {ui_->hoursEdit,
                                                          ui_->weekdayHoursEdit,
                                                          ui_->nightHoursEdit,
                                                          ui_->weekendHoursEdit,
                                                          ui_->majorHolidayHoursEdit,
                                                          ui_->monthPayEdit,
                                                          ui_->weekdayAmountEdit,
                                                          ui_->nightAmountEdit,
                                                          ui_->weekendAmountEdit,
                                                          ui_->majorHolidayAmountEdit,
                                                          ui_->netPayEdit};
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(texts[i]);
    personRules_->ShowSummary(*summary);
    // The label names the tax actually deducted, not a fixed 30 %.
    ui_->netPayEdit->SetLabelText(pay::NetPayLabel(summary->taxPercent));
}

// Gives the record only when CheckNoTextWaits finds no text waiting in a cell, the settings or the
// rules. A null result means the caller must stop.
const store::PersonRecord* MainWindow::RecordAsShown() {
    return CheckNoTextWaits() ? &document_->Record() : nullptr;
}

void MainWindow::OnPrint() {
    const store::PersonRecord* record = RecordAsShown();
    if (record == nullptr || !store::HasMonthInRange(*record) ||
        !MonthIsSound(document_->ViewYear(), document_->ViewMonth()))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The print queue names the job as "pdf" names its file.
    const QString pdfName =
        report::SuggestedPdfName(*record, document_->ViewYear(), document_->ViewMonth());
    // completeBaseName drops only the last suffix, so a suggested name such as "a.b.pdf" becomes
    // the job name "a.b".
    printer.setDocName(QFileInfo(pdfName).completeBaseName());
    // A cancelled dialog prints nothing. The suggested file lies in the folder that "pdf" last
    // saved to.
    if (!dialogs_->RunPrintDialog(this, printer,
                                  QDir(report::PdfStartFolder(lastPdfFolder_)).filePath(pdfName)))
        return;
    // Only a device that could not start is reported. Any other outcome passes without a message.
    if (report::PrintReportOn(printer, *record, document_->ViewYear(), document_->ViewMonth()) ==
        report::PrintOutcome::DeviceFailed)
        dialogs_->ShowProblem(this, QStringLiteral("Utskriften kunde inte startas. Kontrollera "
                                                   "skrivaren och försök igen."));
}

void MainWindow::OnPdf() {
    const store::PersonRecord* shown = RecordAsShown();
    if (shown == nullptr || !store::HasMonthInRange(*shown) ||
        !MonthIsSound(document_->ViewYear(), document_->ViewMonth()))
        return;
    const store::PersonRecord& record = *shown;
    const QString path =
        dialogs_->AskPdfFileName(this, QStringLiteral("Spara tidrapporten som PDF"),
                                 QDir(report::PdfStartFolder(lastPdfFolder_))
                                     .filePath(report::SuggestedPdfName(
                                         record, document_->ViewYear(), document_->ViewMonth())));
    // An empty path is a cancelled dialog, and nothing is written.
    if (path.isEmpty())
        return;
    // The folder is remembered before the write, so the next print or pdf dialog starts there even
    // if this write fails.
    lastPdfFolder_ = QFileInfo(path).absolutePath();
    QString error;
    // On failure WriteReportPdf fills error, and that text is what the dialog shows.
    if (report::WriteReportPdf(path, record, document_->ViewYear(), document_->ViewMonth(), &error))
        dialogs_->Inform(
            this,
            QStringLiteral("Tidrapporten sparades i %1.").arg(QDir::toNativeSeparators(path)));
    else
        dialogs_->ShowProblem(this, error);
}

void MainWindow::OnYearOverview() {
    // The year as the record holds it: every edit is in it, and a refused text must be
    // mended first.
    if (!CheckNoTextWaits() || !store::HasMonthInRange(document_->Record()))
        return;
    // The overview covers the whole year, so any one month that is not sound stops it.
    for (int month = 1; month <= store::kMonthCount; ++month)
        if (!MonthIsSound(document_->ViewYear(), month))
            return;
    app::OpenYearOverview(this, document_->Record(), document_->ViewYear(), personRules_->Rules(),
                          ui_->holidayPayCheck->isChecked(), ui_->taxSpin->Position(),
                          personPayslips_->Payslips(), *dialogs_);
}

void MainWindow::OnPayslip() {
    // The month reckoned as "summera" reckons it, on the record with every edit in it.
    if (!CheckNoTextWaits() || !store::HasMonthInRange(document_->Record()) ||
        !MonthIsSound(document_->ViewYear(), document_->ViewMonth()))
        return;
    // The same arguments as ComputeSummary, so the payslip gets the figures "summera" would show.
    // No summary, no payslip edit.
    const std::optional<pay::MonthSummary> summary = pay::ComputeSummary(
        document_->Record(), document_->ViewYear(), document_->ViewMonth(),
        ui_->holidayPayCheck->isChecked(), ui_->taxSpin->Position(), personRules_->Rules());
    if (summary)
        personPayslips_->EditMonth(document_->ViewYear(), document_->ViewMonth(), *summary);
}

void MainWindow::OnRules() {
    // A new split rule is offered for the days as the record holds them.
    if (!CheckNoTextWaits() || !store::HasMonthInRange(document_->Record()))
        return;
    // Gets the whole book, not only the record, together with the year and month on view.
    personRules_->EditRules(document_->Book(), document_->ViewYear(), document_->ViewMonth());
}

} // namespace app
