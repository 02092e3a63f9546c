#pragma once
// A person's payslips, kept in a small text file beside the data file: pel_vik3-lonebesked.csv
// beside pel_vik3.dat. The data file is never touched by it, so the earlier Windows version
// keeps reading pel_vikN.dat as before.
//
// The format, UTF-8, as the program writes it:
//
//   månad,rad,timmar,belopp
//   2026-11,timlön,160.00,28800.00
//   2026-11,ob natt,1.50,64.80
//   2026-11,semesterlön,,3456.00
//   2026-11,skatt,,8640.00
//   2026-11,datum,,2026-12-25          the payslip's date, when it is entered
//
// One row per month (of the work paid, ÅÅÅÅ-MM within the program's years) and line
// (pay::kPayslipLines, or "datum"); hours with at most two decimals, and none for semesterlön
// and skatt; amounts in kronor with at most two decimals, a minus sign for a deduction. The
// columns are found by the header's names, so a spreadsheet may reorder them; ";" between the
// fields, a decimal comma and the Windows code page read too, as Swedish spreadsheets save
// them. A file that breaks any of this or is larger than kMostPayslipFileBytes is not used: a
// sentence names the file and the line, and the file is not replaced unless the user confirms.

#include "pay/payslip.h"
#include "settings/sidefile.h"
#include "store/datafile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace settings {

// "pel_vik3-lonebesked.csv" for person 3; the person must lie in 0..9.
QString PayslipFileName(int person);

// A row is under 60 bytes: a megabyte holds the nine lines of every month of every year the
// program keeps many times over, and a foreign file cannot make a read take all memory.
inline constexpr qint64 kMostPayslipFileBytes = 1024 * 1024;

struct ParsedPayslips {
    std::optional<pay::Payslips> payslips; // nullopt when the text is not a usable file
    int line = 0;                          // the line the problem is on (1-based), 0 for none
    QString problem;                       // Swedish clause, empty when usable
};

ParsedPayslips ParsePayslipText(const QByteArray& text);

// A line's hours ("1,50", "160") and amount ("28 800,00", "-12.5") as the file and the window
// read them: hundredths, nullopt for anything else (more than two decimals, out of range).
std::optional<std::int64_t> ReadPayslipHours(const QString& text);
std::optional<std::int64_t> ReadPayslipAmount(const QString& text);

// The text the program writes: reads back to exactly `payslips`.
QByteArray PayslipText(const pay::Payslips& payslips);

enum class PayslipStatus {
    None,    // no file: no payslip entered
    Loaded,  // the file's payslips
    Damaged, // a file that cannot be used: no payslip, and a save needs confirmation
};

struct PayslipLoad {
    PayslipStatus status = PayslipStatus::None;
    pay::Payslips payslips;
    QString message; // Damaged: the sentence for the user, naming the file and the line
};

// The payslip file of a person and what is known of it, as the DataStore is for the data file.
class PayslipFile {
public:
    // Reads `folder` + PayslipFileName(person). An empty folder (no data folder) gives no
    // payslips. Never writes.
    PayslipLoad Load(const QString& folder, int person);

    // Writes `payslips` all or nothing with mode 0600. Refused, with the question to confirm,
    // when the file could not be used at load or has changed since it was read or written,
    // unless `overwrite` is Confirmed.
    store::SaveResult Save(const pay::Payslips& payslips,
                           store::Overwrite overwrite = store::Overwrite::OnlyIfSafe);

    // The payslips as the file holds them since the last load or save.
    const pay::Payslips& Stored() const { return stored_; }
    const QString& Path() const { return file_.Path(); }

private:
    SideFile file_;
    pay::Payslips stored_;
};

} // namespace settings
