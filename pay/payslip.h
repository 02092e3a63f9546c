#pragma once
// The payslip beside the time sheet: what the employer paid for a month's work, line by line
// as payslips show it, against what the month reckons (pay/summary.h). A worker sees at once
// whether a line was underpaid or overpaid, instead of checking the payslip by hand.
//
// Amounts are kept in öre and hours in hundredths, as a payslip prints them, so a figure typed
// reads back exactly. A reckoned figure counts as the two decimals "summera" shows, so the
// difference is the one a reader of both would work out.

#include "pay/summary.h"
#include "pay/yearsummary.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace pay {

enum class PayslipLine {
    Wage,
    ObWeekday,
    ObNight,
    ObWeekend,
    ObMajorHoliday,
    OvertimeSingle,
    OvertimeQualified,
    HolidayPay,
    Tax,
};
inline constexpr std::size_t kPayslipLineCount = 9;

// The lines by the names payslips and the payslip file use, in the payslip's order. Holiday
// pay and tax are amounts only.
struct PayslipLineRow {
    PayslipLine line;
    const char* name;
    bool hasHours;
};
inline constexpr std::array<PayslipLineRow, kPayslipLineCount> kPayslipLines = {{
    {PayslipLine::Wage, "timlön", true},
    {PayslipLine::ObWeekday, "ob vardag", true},
    {PayslipLine::ObNight, "ob natt", true},
    {PayslipLine::ObWeekend, "ob helg", true},
    {PayslipLine::ObMajorHoliday, "ob storhelg", true},
    {PayslipLine::OvertimeSingle, "öt enkel", true},
    {PayslipLine::OvertimeQualified, "öt kval", true},
    {PayslipLine::HolidayPay, "semesterlön", false},
    {PayslipLine::Tax, "skatt", false},
}};

// The line's name ("ob natt") and the line of a name, nullopt for no line's name.
QString PayslipLineName(PayslipLine line);
std::optional<PayslipLine> PayslipLineOfName(const QString& name);

// One line as the payslip paid it.
struct PaidLine {
    std::optional<std::int64_t> centiHours; // hours x 100; none for a line without hours
    std::int64_t ore = 0;                   // kronor x 100
    bool operator==(const PaidLine&) const = default;
};

// A month's payslip: the lines entered (a line not entered paid nothing) and, when given, the
// day it was paid.
struct PaidMonth {
    std::array<std::optional<PaidLine>, kPayslipLineCount> lines;
    std::optional<QDate> paidOn;
    bool operator==(const PaidMonth&) const = default;
};

// A person's payslips by (year, month) of the work they pay.
using Payslips = std::map<std::pair<int, int>, PaidMonth>;

// Payroll systems round each line to the krona or less, so a line within this many öre of the
// reckoned amount agrees; the difference is still shown exactly.
inline constexpr std::int64_t kAgreeingOre = 100;

struct CheckedLine {
    PayslipLine line = PayslipLine::Wage;
    long double reckonedHours = 0; // 0 for a line without hours
    long double reckonedOre = 0;   // the reckoned amount as "summera" shows it, in öre
    std::optional<PaidLine> paid;
    // What the employer owes on the line (positive) or paid too much (negative), in öre. For
    // the tax withheld it is the withholding above the reckoned tax. 0 when nothing is entered.
    long double owedOre = 0;
    bool agrees = true;
};

struct MonthCheck {
    int year = 0;
    int month = 0;
    bool entered = false; // a payslip is entered for the month
    std::array<CheckedLine, kPayslipLineCount> lines;
    // The sum of the owed amounts of every line but the tax: employers withhold tax by the tax
    // tables, which a flat percentage only approximates, so the tax line is shown, never
    // added or held against the employer.
    long double owedOre = 0;
    bool agrees = true; // every line but the tax agrees (true for a month not entered)
};

// Whether a line's difference counts towards the month's.
constexpr bool CountsTowardsOwed(PayslipLine line) {
    return line != PayslipLine::Tax;
}

// The month's lines as `reckoned` has them (with holiday pay only when the summary includes
// it), against `paid` (nullptr for a month not entered).
MonthCheck CheckMonth(int year, int month, const MonthSummary& reckoned, const PaidMonth* paid);

// A year's months against their payslips, January first, and what the employer owes over the
// year: the sum of the months' differences (each a whole number of öre, so the total foots).
struct YearCheck {
    std::vector<MonthCheck> months;
    long double owedOre = 0;
    bool agrees = true; // every entered month agrees
};
YearCheck CheckYear(std::vector<MonthCheck> months);
// Each month of `summary` (as "summera" reckons it) against its payslip in `payslips`.
YearCheck CheckYear(const YearSummary& summary, const Payslips& payslips);
// A month's difference as the year overview shows it beside its other figures and as --check
// prints it: "312.40", or "inte inlagd".
QString MonthOwedText(const MonthCheck& check);

// Öre as "312,40" (Swedish: decimal comma, no thousands separator), and as "312.40" for
// scripts.
QString KronorText(long double ore);
QString KronorDotText(long double ore);
// Hundredths of an hour as "1.50".
QString HoursDotText(std::int64_t centiHours);

// "Arbetsgivaren är skyldig dig 312,40 kr för november 2026", "Du har fått 12,00 kr för mycket
// för november 2026", "Lönen stämmer för november 2026", or "Lönebeskedet för november 2026 är
// inte inlagt".
QString VerdictText(const MonthCheck& check);

} // namespace pay
