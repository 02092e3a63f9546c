/*
 * Runs the main window's month and year outputs: the summary figures, printing, PDF export, the
 * year overview and the rules editor. Each entry point first calls noTextWaits_, then needs a
 * month on view. Every output except EditRules also needs DamageNotice to find the month, or for
 * the overview the whole year, sound before the record is read. lastPdfFolder_ carries the folder
 * of the last saved PDF to the next print or PDF dialog.
 */
#include "app/monthoutputs.h"

#include "app/damagenotice.h"
#include "app/persondocument.h"
#include "app/personrules.h"
#include "app/userdialogs.h"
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
#include <utility>

namespace app {

MonthOutputs::MonthOutputs(Ui::MainWindow& ui, PersonDocument& document, UserDialogs& dialogs,
                           DamageNotice& damage, PersonRules& rules, QWidget& window,
                           NoTextWaits noTextWaits)
    : ui_(ui), document_(document), dialogs_(dialogs), damage_(damage), rules_(rules),
      window_(window), noTextWaits_(std::move(noTextWaits)) {}

namespace {

// The order of these eleven edits must match the eleven texts of pay::SummaryTexts, because
// ComputeSummary pairs them by index.
std::array<platform::LabeledEdit*, 11> SummaryEdits(Ui::MainWindow& ui) {
    return {ui.hoursEdit,
            ui.weekdayHoursEdit,
            ui.nightHoursEdit,
            ui.weekendHoursEdit,
            ui.majorHolidayHoursEdit,
            ui.monthPayEdit,
            ui.weekdayAmountEdit,
            ui.nightAmountEdit,
            ui.weekendAmountEdit,
            ui.majorHolidayAmountEdit,
            ui.netPayEdit};
}

} // namespace

// Empties every summary edit and has the rules side drop its figures as well.
void MonthOutputs::ClearSummary() {
    for (platform::LabeledEdit* edit : SummaryEdits(ui_))
        edit->clear();
    rules_.ClearSummary();
}

// Differs from ComputeSummary only in the wait check, which may name the waiting text to the user.
void MonthOutputs::Sum() {
    if (noTextWaits_())
        ComputeSummary();
}

// Clearing first means each early return leaves the edits empty instead of showing the previous
// figures. The early returns are no month, a damaged month and no summary.
void MonthOutputs::ComputeSummary() {
    ClearSummary();
    if (!document_.HasMonthOnView())
        return;
    if (!damage_.MonthIsSound(document_.ViewYear(), document_.ViewMonth()))
        return;
    const std::optional<pay::MonthSummary> summary = pay::ComputeSummary(
        document_.Record(), document_.ViewYear(), document_.ViewMonth(),
        ui_.holidayPayCheck->isChecked(), ui_.taxSpin->Position(), rules_.Rules());
    if (!summary)
        return;
    // Text i goes into edit i.
    const std::array<QString, 11> texts = pay::SummaryTexts(*summary);
    const std::array<platform::LabeledEdit*, 11> edits = SummaryEdits(ui_);
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(texts[i]);
    rules_.ShowSummary(*summary);
    // The label names the tax actually deducted, not a fixed 30 %.
    ui_.netPayEdit->SetLabelText(pay::NetPayLabel(summary->taxPercent));
}

// noTextWaits_ is called first, so when text waits, the month and damage checks are never made.
bool MonthOutputs::MonthPrintable() {
    return noTextWaits_() && document_.HasMonthOnView() &&
           damage_.MonthIsSound(document_.ViewYear(), document_.ViewMonth());
}

// The print dialog is offered the suggested PDF name in the last PDF folder, and a cancelled
// dialog ends here. Only DeviceFailed is reported, any other outcome passes silently, and printing
// never updates lastPdfFolder_.
void MonthOutputs::Print() {
    if (!MonthPrintable())
        return;
    const store::PersonRecord& record = document_.Record();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The print queue names the job as "pdf" names its file.
    const QString pdfName =
        report::SuggestedPdfName(record, document_.ViewYear(), document_.ViewMonth());
    printer.setDocName(QFileInfo(pdfName).completeBaseName());
    if (!dialogs_.RunPrintDialog(&window_, printer,
                                 QDir(report::PdfStartFolder(lastPdfFolder_)).filePath(pdfName)))
        return;
    if (report::PrintReportOn(printer, record, document_.ViewYear(), document_.ViewMonth()) ==
        report::PrintOutcome::DeviceFailed)
        dialogs_.ShowProblem(&window_, QStringLiteral("Utskriften kunde inte startas. Kontrollera "
                                                      "skrivaren och försök igen."));
}

void MonthOutputs::Pdf() {
    if (!MonthPrintable())
        return;
    const store::PersonRecord& record = document_.Record();
    const QString path =
        dialogs_.AskPdfFileName(&window_, QStringLiteral("Spara tidrapporten som PDF"),
                                QDir(report::PdfStartFolder(lastPdfFolder_))
                                    .filePath(report::SuggestedPdfName(record, document_.ViewYear(),
                                                                       document_.ViewMonth())));
    // An empty path from the dialog ends the export without a message.
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, so it is kept for the next dialog even when the
    // write fails.
    lastPdfFolder_ = QFileInfo(path).absolutePath();
    QString error;
    if (report::WriteReportPdf(path, record, document_.ViewYear(), document_.ViewMonth(), &error))
        dialogs_.Inform(
            &window_,
            QStringLiteral("Tidrapporten sparades i %1.").arg(QDir::toNativeSeparators(path)));
    else
        dialogs_.ShowProblem(&window_, error);
}

// Every month 1..kMonthCount of the year must be sound, not just the one on view. A single damaged
// month ends this without a message here.
void MonthOutputs::YearOverview() {
    // The year as the record holds it: every edit is in it, and a refused text must be
    // mended first.
    if (!noTextWaits_() || !document_.HasMonthOnView())
        return;
    for (int month = 1; month <= store::kMonthCount; ++month)
        if (!damage_.MonthIsSound(document_.ViewYear(), month))
            return;
    app::OpenYearOverview(&window_, document_.Record(), document_.ViewYear(), rules_.Rules(),
                          ui_.holidayPayCheck->isChecked(), ui_.taxSpin->Position(), dialogs_);
}

// There is no damage check here. The rules window receives the whole book together with the year
// and month on view.
void MonthOutputs::EditRules() {
    // A new split rule is offered for the days as the record holds them.
    if (!noTextWaits_() || !document_.HasMonthOnView())
        return;
    rules_.EditRules(document_.Book(), document_.ViewYear(), document_.ViewMonth());
}

} // namespace app
