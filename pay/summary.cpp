/*
 * Turns a month of a person's day records into hours and pay figures, and produces the texts and
 * labels the result edits show. SumMonthSeconds adds seconds over every day position.
 * ComputeSummary divides each sum once by 3600 and multiplies it by the record's rates, or by the
 * pay rules' rates for overtime. It then adds holiday pay to the base pay only and takes a flat
 * tax off the gross. SummaryTexts and SummaryLabels match index for index, and so do OvertimeTexts
 * and OvertimeLabels.
 */
#include "pay/summary.h"

#include "platform/checked.h"
#include "platform/codepage.h"
#include "rules/supplements.h"
#include "timetext/timetext.h"

namespace pay {

namespace {

constexpr long double kSecondsPerHour = 3600.0L;
constexpr long double kPercent = 100.0L;

} // namespace

// Width 0 means RealToSpacePadded adds no fill. The result is converted from the ANSI code page
// into a QString.
QString FigureText(long double value) {
    return platform::FromAnsi(timetext::RealToSpacePadded(0, value));
}

MonthSeconds SumMonthSeconds(const store::PersonRecord& record, int year, int month) {
    MonthSeconds sums;
    // Runs over all kDaysPerMonth positions, whatever the month's length.
    for (int d = 1; d <= store::kDaysPerMonth; ++d) {
        const store::DayRecord& day = store::DayEntry(record, year, month, d);
        // Working time goes through CountedWorkingTime, which may throw for a damaged day. The
        // supplement and overtime seconds are added as they are stored.
        sums.worked += rules::CountedWorkingTime(day);
        sums.obWeekday += day.ObWeekday;
        sums.obNight += day.ObNight;
        sums.obWeekend += day.ObWeekend;
        sums.obMajorHoliday += day.ObMajorHoliday;
        sums.overtimeSingle += day.OvertimeSingle;
        sums.overtimeQualified += day.OvertimeQualified;
    }
    return sums;
}

std::optional<MonthSummary> ComputeSummary(const store::PersonRecord& record, int year, int month,
                                           bool holidayPay, int taxPercent,
                                           const rules::PayRules& payRules) {
    // Returns before reading any day, so no summary is computed for an out-of-range month.
    if (!store::IsMonthInRange(year, month))
        return std::nullopt;

    // Seconds first, hours after one division each, so no day is rounded on its own.
    const MonthSeconds seconds = SumMonthSeconds(record, year, month);
    MonthSummary s;
    // One division of the month's total: 792000 seconds give exactly 220 hours.
    s.hours = seconds.worked / kSecondsPerHour;
    s.obWeekdayHours = seconds.obWeekday / kSecondsPerHour;
    s.obNightHours = seconds.obNight / kSecondsPerHour;
    s.obWeekendHours = seconds.obWeekend / kSecondsPerHour;
    s.obMajorHolidayHours = seconds.obMajorHoliday / kSecondsPerHour;
    s.overtimeSingleHours = seconds.overtimeSingle / kSecondsPerHour;
    s.overtimeQualifiedHours = seconds.overtimeQualified / kSecondsPerHour;

    s.basePay = s.hours * record.HourlyWage.Value();
    s.obWeekdayPay = s.obWeekdayHours * record.ObWeekdayRate.Value();
    s.obNightPay = s.obNightHours * record.ObNightRate.Value();
    s.obWeekendPay = s.obWeekendHours * record.ObWeekendRate.Value();
    s.obMajorHolidayPay = s.obMajorHolidayHours * record.ObMajorHolidayRate.Value();
    s.overtimeSinglePay = s.overtimeSingleHours * payRules.overtimeSingleRate;
    s.overtimeQualifiedPay = s.overtimeQualifiedHours * payRules.overtimeQualifiedRate;
    s.overtimePay = s.overtimeSinglePay + s.overtimeQualifiedPay;

    // The factor applies to the base pay only. With a factor of 1.12, a base pay of 30000 becomes
    // 33600, and holidayPay is 3600.
    const long double basePayWithHoliday =
        holidayPay ? s.basePay * rules::HolidayPayFactor(payRules) : s.basePay;
    s.holidayPay = basePayWithHoliday - s.basePay;
    // Added left to right in this order: extended-precision sums depend on it in the last bit.
    // Overtime comes last, so with no overtime pay (+0) the sum is the one it always was.
    const long double total = basePayWithHoliday + s.obWeekdayPay + s.obNightPay + s.obWeekendPay +
                              s.obMajorHolidayPay + s.overtimeSinglePay + s.overtimeQualifiedPay;
    // CheckedSub throws when 100 - taxPercent overflows. A tax of 30 gives 70 / 100 = 0.7, so a
    // total of 40000 nets 28000.
    const long double netFactor = platform::CheckedSub(100, taxPercent) / kPercent;
    // The gross already includes holiday pay when it was chosen.
    s.grossPay = total;
    s.netPay = total * netFactor;
    s.taxPercent = taxPercent;
    return s;
}

// The order must stay in step with SummaryLabels, because callers pair them by index.
std::array<QString, 11> SummaryTexts(const MonthSummary& s) {
    return {FigureText(s.hours),
            FigureText(s.obWeekdayHours),
            FigureText(s.obNightHours),
            FigureText(s.obWeekendHours),
            FigureText(s.obMajorHolidayHours),
            FigureText(s.basePay),
            FigureText(s.obWeekdayPay),
            FigureText(s.obNightPay),
            FigureText(s.obWeekendPay),
            FigureText(s.obMajorHolidayPay),
            FigureText(s.netPay)};
}

// The gross pay appears only here, not among the eleven figures.
std::array<QString, kOvertimeFigureCount> OvertimeTexts(const MonthSummary& s) {
    return {FigureText(s.overtimeSingleHours), FigureText(s.overtimeQualifiedHours),
            FigureText(s.overtimeSinglePay), FigureText(s.overtimeQualifiedPay),
            FigureText(s.grossPay)};
}

std::array<QString, kOvertimeFigureCount> OvertimeLabels() {
    return {QStringLiteral("öt enkel"), QStringLiteral("öt kval"), QStringLiteral("öt enkel"),
            QStringLiteral("öt kval"), QStringLiteral("brutto")};
}

// The percent sign after %1 is literal text: 30 gives "månadslön 30% skatt".
QString NetPayLabel(int taxPercent) {
    return QStringLiteral("månadslön %1% skatt").arg(taxPercent);
}

std::array<QString, 11> SummaryLabels(int taxPercent) {
    return {
        QStringLiteral("timmar"),      QStringLiteral("ob vardag"),   QStringLiteral("ob natt"),
        QStringLiteral("ob helg"),     QStringLiteral("ob storhelg"), QStringLiteral("månadslön"),
        QStringLiteral("ob vardag"),   QStringLiteral("ob natt"),     QStringLiteral("ob helg"),
        QStringLiteral("ob storhelg"), NetPayLabel(taxPercent)};
}

} // namespace pay
