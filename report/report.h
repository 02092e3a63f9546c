#pragma once
// The printed time report: the selected month of the person as one landscape page, a ruled
// form headed "Tidrapport T3 för timavlönad personal" with one row per day number 1..31, a
// sums row, a block for the payroll office and boxes for signatures.
//
// Every position comes from the printable page size through four integer units, so the form
// fills any paper at any resolution; only the small text offsets are fixed device pixels.
// The report shows times only: no rate, pay or tax.

#include "platform/canvas/canvas.h"
#include "store/persondata.h"

#include <QString>

class QPagedPaintDevice;

namespace report {

// Draws the page of (year, month) from the record that holds it, as it is (the grid is not
// read); the record's own Year and Month play no part. Returns false, having drawn nothing,
// when the month is out of range. Throws platform::RangeError or
// platform::IntOverflowError for a day field of 2^31 seconds or more or an overflowing
// working time, leaving the page drawn up to that point.
bool PrintReport(platform::Canvas& canvas, const store::PersonRecord& record, int year, int month);

enum class PrintOutcome {
    Printed,
    MonthOutOfRange, // the device was not touched
    DeviceFailed,    // the device could not begin a page (no printer, unwritable file)
};

// Sets `device` (a QPrinter after its dialog, or a QPdfWriter) to landscape, whatever was
// chosen before, and prints the report on it as one job of one page. Throws as PrintReport,
// but before the device is touched, so a damaged record never starts a job.
PrintOutcome PrintReportOn(QPagedPaintDevice& device, const store::PersonRecord& record, int year,
                           int month);

// Writes the report as a one-page landscape A4 PDF file at `path`, replacing the file only
// when the whole report was written. On failure returns false and, when `error` is given,
// puts a message for the user there. Throws as PrintReport, and the file is then left as it
// was.
bool WriteReportPdf(const QString& path, const store::PersonRecord& record, int year, int month,
                    QString* error);

// The person's name as part of a file name: lower case, letters and digits, each run of other
// characters as one "-"; empty when the name has no letter or digit.
QString NameForFileName(const store::PersonRecord& record);

// A file name for the month's PDF, "tidrapport-2026-04-anna-berg.pdf": year, month and the
// person's name in lower case, characters other than letters and digits turned into "-".
QString SuggestedPdfName(const store::PersonRecord& record, int year, int month);

// The folder the PDF dialog starts in: `lastUsed` when it still exists, else the Documents
// folder when there is one, else the home folder; never the working directory.
QString PdfStartFolder(const QString& lastUsed);

} // namespace report
