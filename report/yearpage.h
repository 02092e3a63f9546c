#pragma once
// The year overview as one landscape page: a heading with the person and the year, the table
// of the twelve months (hours, the four supplement hours, gross and net pay) with the total
// row, and the chart of hours per month below. The window's "pdf" and the command line write
// it as a PDF file.

#include "pay/yearsummary.h"
#include "platform/canvas/canvas.h"
#include "store/persondata.h"

#include <QString>

namespace report {

// "Årsöversikt 2026": the page's and the window's title.
QString YearTitle(int year);
// "inkl. semesterlön 12%, 30% skatt": how the pay figures were reckoned.
QString YearTerms(const pay::YearSummary& summary);

// Draws the page. `person` heads it (see PersonHeading).
void DrawYearPage(platform::Canvas& canvas, const pay::YearSummary& summary, const QString& person);

// Writes the page as a one-page landscape A4 PDF file at `path`, replacing the file only
// when the whole page was written. On failure returns false and, when `error` is given,
// puts a message for the user there.
bool WriteYearPdf(const QString& path, const pay::YearSummary& summary, const QString& person,
                  QString* error);

// "Anna Berg, 19800101-1234": the person's name and personal number, either left out when
// empty.
QString PersonHeading(const store::PersonRecord& record);

// "arsoversikt-2026-anna-berg.pdf", named as the month's report is.
QString SuggestedYearPdfName(const store::PersonRecord& record, int year);

} // namespace report
