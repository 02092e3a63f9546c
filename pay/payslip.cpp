/*
 * Compares the pay a month's records reckon with what a payslip paid, line by line, and adds the
 * differences into a month verdict and then a year verdict. CheckMonth uses ReckonedLine to map
 * each payslip line to its reckoned hours and kronor. ShownOre turns those kronor into öre as
 * FigureText prints them, and the paid öre are subtracted from that. CheckYear adds up the months.
 * The text functions turn öre and hundredths into two-decimal strings and pick the Swedish verdict
 * sentence for a MonthCheck.
 */
#include "pay/payslip.h"

#include "platform/codepage.h"
#include "timetext/calendar.h"

#include <cmath>

namespace pay {

namespace {

// The two decimals FigureText shows, as öre: "312.40" is 31240. Every reckoned amount is
// compared as shown, so the window's figure and the difference never disagree by a rounding.
long double ShownOre(long double kronor) {
    // This parses the printed text instead of multiplying by 100, so the öre carry exactly the
    // rounding the shown figure has. trimmed() drops any padding. Example: 312.4 prints as
    // "312.40", and stripping the sign and point leaves "31240", which becomes 31240.
    QString digits = FigureText(kronor).trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    long double ore = 0;
    for (const QChar c : digits)
        ore = ore * 10 + (c.unicode() - u'0');
    return negative ? -ore : ore;
}

struct Reckoned {
    long double hours = 0;
    long double kronor = 0;
};

// Holiday pay and tax are amounts only, so their hours are 0. Tax is gross minus net, which is the
// flat percentage ComputeSummary took off.
Reckoned ReckonedLine(PayslipLine line, const MonthSummary& s) {
    switch (line) {
    case PayslipLine::Wage:
        return {s.hours, s.basePay};
    case PayslipLine::ObWeekday:
        return {s.obWeekdayHours, s.obWeekdayPay};
    case PayslipLine::ObNight:
        return {s.obNightHours, s.obNightPay};
    case PayslipLine::ObWeekend:
        return {s.obWeekendHours, s.obWeekendPay};
    case PayslipLine::ObMajorHoliday:
        return {s.obMajorHolidayHours, s.obMajorHolidayPay};
    case PayslipLine::OvertimeSingle:
        return {s.overtimeSingleHours, s.overtimeSinglePay};
    case PayslipLine::OvertimeQualified:
        return {s.overtimeQualifiedHours, s.overtimeQualifiedPay};
    case PayslipLine::HolidayPay:
        return {0, s.holidayPay};
    case PayslipLine::Tax:
        return {0, s.grossPay - s.netPay};
    }
    // Reached only for a value outside the enumerators, and gives zero hours and zero kronor.
    return {};
}

} // namespace

QString PayslipLineName(PayslipLine line) {
    // Indexes the table by the enum's value, so kPayslipLines must list the lines in enum order.
    return QString::fromUtf8(kPayslipLines[static_cast<std::size_t>(line)].name);
}

// Compares names exactly against each row in turn, and returns the first match.
std::optional<PayslipLine> PayslipLineOfName(const QString& name) {
    for (const PayslipLineRow& row : kPayslipLines) {
        if (name == QString::fromUtf8(row.name))
            return row.line;
    }
    return std::nullopt;
}

MonthCheck CheckMonth(int year, int month, const MonthSummary& reckoned, const PaidMonth* paid) {
    MonthCheck check;
    check.year = year;
    check.month = month;
    check.entered = paid != nullptr;
    // The index i addresses both kPayslipLines and paid->lines, so both arrays must keep the same
    // line order.
    for (std::size_t i = 0; i < kPayslipLineCount; ++i) {
        CheckedLine& line = check.lines[i];
        line.line = kPayslipLines[i].line;
        const Reckoned r = ReckonedLine(line.line, reckoned);
        line.reckonedHours = kPayslipLines[i].hasHours ? r.hours : 0;
        line.reckonedOre = ShownOre(r.kronor);
        // A month with no payslip keeps owedOre 0 and agrees true on every line.
        if (paid == nullptr)
            continue;
        line.paid = paid->lines[i];
        // A line the payslip leaves out paid nothing.
        const auto paidOre = static_cast<long double>(line.paid ? line.paid->ore : 0);
        // For tax the sign is reversed. Example: reckoned 31240 and paid 30000 owe 1240. Reckoned
        // tax 500000 and withheld 520000 give 20000.
        line.owedOre =
            line.line == PayslipLine::Tax ? paidOre - line.reckonedOre : line.reckonedOre - paidOre;
        // The bound is inclusive: a difference of 100 öre still agrees, and 101 does not.
        line.agrees = std::fabs(line.owedOre) <= kAgreeingOre;
        if (CountsTowardsOwed(line.line)) {
            check.owedOre += line.owedOre;
            check.agrees = check.agrees && line.agrees;
        }
    }
    return check;
}

// Months not entered add 0 and leave agrees true.
YearCheck CheckYear(std::vector<MonthCheck> months) {
    YearCheck year;
    year.months = std::move(months);
    for (const MonthCheck& month : year.months) {
        year.owedOre += month.owedOre;
        year.agrees = year.agrees && month.agrees;
    }
    return year;
}

YearCheck CheckYear(const YearSummary& summary, const Payslips& payslips) {
    std::vector<MonthCheck> months;
    for (int month = 1; month <= store::kMonthCount; ++month) {
        // Payslips are keyed by (year, month), with the month counted from 1.
        const auto paid = payslips.find({summary.year, month});
        months.push_back(CheckMonth(summary.year, month,
                                    summary.months.at(static_cast<std::size_t>(month - 1)),
                                    paid == payslips.end() ? nullptr : &paid->second));
    }
    return CheckYear(std::move(months));
}

QString MonthOwedText(const MonthCheck& check) {
    return check.entered ? KronorDotText(check.owedOre) : QStringLiteral("inte inlagd");
}

// Rounds the absolute öre to a whole number and adds the sign separately. -1240.4 gives "-12.40".
// -0.3 rounds to 0 and gives "0.00", with no minus sign.
QString KronorDotText(long double ore) {
    const long double whole = std::fabs(ore);
    const auto cents = static_cast<unsigned long long>(std::llroundl(whole));
    return QStringLiteral("%1%2.%3")
        .arg(ore < 0 && cents != 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString KronorText(long double ore) {
    return KronorDotText(ore).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Hundredths of an hour have the same two-decimal shape as öre, so 150 gives "1.50".
QString HoursDotText(std::int64_t centiHours) {
    return KronorDotText(static_cast<long double>(centiHours));
}

QString VerdictText(const MonthCheck& check) {
    const QString when = timetext::MonthInWords(check.year, check.month);
    if (!check.entered)
        return QStringLiteral("Lönebeskedet för %1 är inte inlagt").arg(when);
    if (check.agrees)
        return QStringLiteral("Lönen stämmer för %1").arg(when);
    // The lines disagree, but their differences add to less than one öre.
    if (std::fabs(check.owedOre) < 1)
        return QStringLiteral("Raderna stämmer inte för %1, men de går jämnt ut").arg(when);
    // A positive sum means the employer paid too little.
    if (check.owedOre > 0)
        return QStringLiteral("Arbetsgivaren är skyldig dig %1 kr för %2")
            .arg(KronorText(check.owedOre), when);
    return QStringLiteral("Du har fått %1 kr för mycket för %2")
        .arg(KronorText(-check.owedOre), when);
}

} // namespace pay
