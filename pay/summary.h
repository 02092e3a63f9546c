#pragma once
// The month summary: hours worked, hours of each supplement class and of overtime, what each
// is paid, the gross pay before tax and the net month pay after holiday pay and a flat tax. A
// pure function of the record and the person's pay rules, so the window only has to show the
// texts.
//
// Worked hours are the sum of each day's exact working seconds. Summing the day's
// two-decimal "timtid" texts instead would lose up to a minute a day (07.33 reads back as
// 7 h 19 min), and thirty shifts of 7 h 20 min would pay 219.50 hours instead of 220.00.

#include "rules/payrules.h"
#include "store/persondata.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace pay {

// The month's seconds over day positions 1..31: exact working seconds of each day (no
// per-day rounding) and the stored supplement and overtime seconds, in 80-bit extended
// precision.
struct MonthSeconds {
    long double worked = 0;
    long double obWeekday = 0;
    long double obNight = 0;
    long double obWeekend = 0;
    long double obMajorHoliday = 0;
    long double overtimeSingle = 0;
    long double overtimeQualified = 0;
};

// (year, month) must be one the record holds (store::DayEntry). Throws as
// rules::CountedWorkingTime does for a damaged day.
MonthSeconds SumMonthSeconds(const store::PersonRecord& record, int year, int month);

// Every figure in 80-bit extended precision, unrounded; only the texts round.
struct MonthSummary {
    long double hours = 0;
    long double obWeekdayHours = 0;
    long double obNightHours = 0;
    long double obWeekendHours = 0;
    long double obMajorHolidayHours = 0;
    long double basePay = 0;    // without holiday pay, which reaches only the net pay
    long double holidayPay = 0; // what holiday pay adds to the base pay, 0 without it
    long double obWeekdayPay = 0;
    long double obNightPay = 0;
    long double obWeekendPay = 0;
    long double obMajorHolidayPay = 0;
    long double grossPay = 0; // before tax: pay, supplements, overtime, holiday pay when chosen
    long double netPay = 0;
    int taxPercent = 0;
    // Overtime ("ötenkel", "ötkval" of the days) at the person's two overtime rates. With
    // the built-in rates of 0 it adds nothing, and every other figure is as it always was.
    long double overtimeSingleHours = 0;
    long double overtimeQualifiedHours = 0;
    long double overtimeSinglePay = 0;
    long double overtimeQualifiedPay = 0;
    long double overtimePay = 0; // the two added
};

// The tax spin runs 0..99. A larger stored percentage (from a damaged or foreign file) counts
// as 99, in the window and on the command line alike.
inline constexpr int kMaxTaxPercent = 99;
inline int ShownTaxPercent(std::uint8_t stored) {
    return stored > kMaxTaxPercent ? kMaxTaxPercent : stored;
}

// The summary of (year, month) of the record (the era record that holds the year), over
// day entries 1..31 whatever the month's length, with the record's rates; the record's own
// Year and Month (the month on view) play no part. `taxPercent` is the tax spin's position;
// `payRules` gives the holiday-pay factor (rules::HolidayPayFactor, on the base pay only) and
// the overtime rates. nullopt, and nothing computed, when year or month is out of range.
// Throws as CountedWorkingTime does for a damaged day, and platform::IntOverflowError when
// 100 - taxPercent overflows.
std::optional<MonthSummary> ComputeSummary(const store::PersonRecord& record, int year, int month,
                                           bool holidayPay, int taxPercent,
                                           const rules::PayRules& payRules = rules::kBuiltInRules);

// A figure as the result edits show it: two decimals without fill, "." as decimal point.
QString FigureText(long double value);

// The eleven figures as the result edits show them, two decimals without fill: hours,
// the four supplement hours, base pay, the four supplement pays, net pay.
std::array<QString, 11> SummaryTexts(const MonthSummary& summary);

// "månadslön 30% skatt" with the percentage the net pay was taxed with.
QString NetPayLabel(int taxPercent);

// The labels of the eleven figures as the window's result edits carry them, in the order of
// SummaryTexts, the last one NetPayLabel(taxPercent).
std::array<QString, 11> SummaryLabels(int taxPercent);

// The figures that came with overtime, after the eleven wherever those are listed: the two
// overtime hours, their two pays and the gross pay before tax.
inline constexpr std::size_t kOvertimeFigureCount = 5;
std::array<QString, kOvertimeFigureCount> OvertimeTexts(const MonthSummary& summary);
std::array<QString, kOvertimeFigureCount> OvertimeLabels();

} // namespace pay
