#pragma once
// The year summary: the month summary of each month of a year and the year's total, for the
// year overview in the window, its PDF page and the command line's year table.
//
// Every month's figures are the month summary's own ("summera" would show the same), so the
// year can never disagree with a month. The total adds the months' figures as they are
// printed, each rounded to hundredths as its text shows it, as a payslip adds the paid
// months: every total foots, the sum of the twelve texts above it to the öre.

#include "pay/summary.h"
#include "platform/errors.h"
#include "store/persondata.h"

#include <QString>

#include <array>
#include <optional>

namespace pay {

struct YearSummary {
    int year = 0;
    bool holidayPay = false;
    int taxPercent = 0;
    std::array<MonthSummary, store::kMonthCount> months{}; // January first
    MonthSummary total;                                    // the months' printed figures added
};

// A month that cannot be summed, a day of it damaged. what() is the framework's text of the
// cause, so a report reads as for the month alone; Month() says which month it was.
class MonthSummaryError : public platform::FrameworkError {
public:
    MonthSummaryError(int month, const platform::FrameworkError& cause);
    int Month() const { return month_; }

private:
    int month_;
};

// The summary of every month of `year` of the person, with the holiday-pay choice and the tax
// percentage applied to each month as "summera" applies them. The record is not changed; its
// Year and Month (the month on view) play no part. nullopt when `year` lies outside the
// record's years. Throws MonthSummaryError for the first month that ComputeSummary cannot sum.
std::optional<YearSummary>
ComputeYearSummary(const store::PersonRecord& record, int year, bool holidayPay, int taxPercent,
                   const rules::PayRules& payRules = rules::kBuiltInRules);

// The year as a tab-separated table, each line ending in "\n": a header ("månad", the month
// summary's eleven labels, then its overtime labels), one row per month (its number, then the
// month summary's eleven figure texts and its overtime texts), and the total row "summa".
QString YearSummaryTable(const YearSummary& summary);

// The columns of the year overview in the window and on its page: hours, the four supplement
// hours, the two overtime hours, overtime pay, gross pay and net pay.
inline constexpr int kOverviewColumnCount = 10;
std::array<QString, kOverviewColumnCount> OverviewHeadings(int taxPercent);
std::array<QString, kOverviewColumnCount> OverviewTexts(const MonthSummary& month);

// The Swedish name of a month 1..12, "Januari" to "December".
QString MonthTitle(int month);

} // namespace pay
