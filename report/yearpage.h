#pragma once
// The year overview as one landscape page: a heading with the person and the year, the table
// of the twelve months (hours, the four supplement hours, gross and net pay, and what each
// month's payslip left owing when the payslips are given) with the total row, and the chart of
// hours per month below. The window's "pdf" and the command line write it as a PDF file.

#include "pay/payslip.h"
#include "pay/yearsummary.h"
#include "platform/canvas/canvas.h"
#include "store/persondata.h"

#include <QString>

namespace report {

// "Årsöversikt 2026": the page's and the window's title.
QString YearTitle(int year);
// "inkl. semesterlön 12%, 30% skatt": how the pay figures were reckoned.
QString YearTerms(const pay::YearSummary& summary);

// The heading of the column that sets each month's payslip against it (pay::MonthOwedText),
// and the year's total below.
inline const QString kDifferenceHeading = QStringLiteral("skillnad");

// Draws the page. `person` heads it (see PersonHeading); with `check`, the table ends in the
// column "skillnad".
void DrawYearPage(platform::Canvas& canvas, const pay::YearSummary& summary, const QString& person,
                  const pay::YearCheck* check = nullptr);

// Writes the page as a one-page landscape A4 PDF file at `path`, replacing the file only
// when the whole page was written. On failure returns false and, when `error` is given,
// puts a message for the user there.
bool WriteYearPdf(const QString& path, const pay::YearSummary& summary, const QString& person,
                  QString* error, const pay::YearCheck* check = nullptr);

// "Anna Berg, 19800101-1234": the person's name and personal number, either left out when
// empty.
QString PersonHeading(const store::PersonRecord& record);

// "arsoversikt-2026-anna-berg.pdf", named as the month's report is.
QString SuggestedYearPdfName(const store::PersonRecord& record, int year);

} // namespace report
