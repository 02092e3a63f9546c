#pragma once
// `--check`: a month's payslip against what the month reckons, or a year's months, as
// tab-separated lines for scripts; and `--payslip FILE`: payslip rows put into a person's
// payslip file. The comparison itself is pay/payslip.h's, the file settings/payslipfile.h's.
//
// --check of a month prints one line per payslip line: rad, räknat timmar, utbetalt timmar,
// räknat kr, utbetalt kr, skillnad kr (hours empty for semesterlön and skatt; the paid columns
// "inte inlagd" for a month without a payslip), then "summa" with the sums of every line but
// the tax. Of a year, one line per month: ÅÅÅÅ-MM and its difference or "inte inlagd", then
// "summa". As diff does, the exit code is 0 when every entered month agrees within
// pay::kAgreeingOre per line, 1 when a difference remains, and 2 on trouble.

#include "pay/payslip.h"
#include "store/persondata.h"

#include <QString>

#include <optional>
#include <vector>

namespace cli {

// The exit code of a check that found a difference.
inline constexpr int kPayslipDiffers = 1;

struct CheckOutput {
    QString lines;
    bool agrees = true;
};

CheckOutput MonthCheckLines(const pay::MonthCheck& check);
CheckOutput YearCheckLines(const pay::YearCheck& year);

struct PayslipRequest {
    int person = 0;
    QString file;
    std::optional<QString> dataFolder; // the data folder when not given
};

struct PayslipOutcome {
    QString lines;                  // for standard output: one line per month put in
    std::optional<QString> failure; // the one sentence for standard error; nothing was saved
};

// Reads `file` (the payslip file's own form) whole, then puts each month it holds into the
// person's payslip file in place of what that month held, with the safe save.
PayslipOutcome RunPayslip(const PayslipRequest& request);

} // namespace cli
