// The payslip against the reckoned month: which lines agree, what the employer owes, and the
// one krona of payroll rounding at its edges.

#include "pay/payslip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pay::PayslipLine;

// A November: 160 hours at 180 kr, 1.5 night hours at 43.20, 10 weekend hours at 60.10,
// holiday pay 12 % of the base, tax 30 % of the gross.
pay::MonthSummary November() {
    // Amounts here are in kronor, while the PaidLine figures below are in öre and hundredths of an
    // hour: 28800 is 160 h x 180, 64.80 is 1.5 x 43.20, 601 is 10 x 60.10 and 3456 is 12 % of
    // 28800.
    pay::MonthSummary s;
    s.hours = 160;
    s.basePay = 28'800;
    s.obNightHours = 1.5L;
    s.obNightPay = 64.80L;
    s.obWeekendHours = 10;
    s.obWeekendPay = 601;
    s.holidayPay = 3'456;
    // The gross comes to 32921.80 kr, so the 30 % tax is 9876.54 kr, which is the figure
    // PaidInFull withholds.
    s.grossPay = 28'800 + 64.80L + 601 + 3'456;
    s.netPay = s.grossPay * 0.7L;
    s.taxPercent = 30;
    return s;
}

// The payslip that pays exactly what November reckons.
pay::PaidMonth PaidInFull() {
    pay::PaidMonth paid;
    const auto set = [&](PayslipLine line, std::optional<std::int64_t> centiHours,
                         std::int64_t ore) {
        // The line's enum value is its index into lines; holiday pay and tax are set without
        // hours.
        paid.lines[static_cast<std::size_t>(line)] = pay::PaidLine{centiHours, ore};
    };
    set(PayslipLine::Wage, 160'00, 28'800'00);
    set(PayslipLine::ObNight, 1'50, 64'80);
    set(PayslipLine::ObWeekend, 10'00, 601'00);
    set(PayslipLine::HolidayPay, std::nullopt, 3'456'00);
    set(PayslipLine::Tax, std::nullopt, 9'876'54); // the gross's 30 %, 32921.80 x 0.3
    return paid;
}

// The payslip is taken by value, so each case changes its own copy and full stays as it is;
// nesting With changes two lines, and nullopt leaves a line out.
pay::PaidMonth With(pay::PaidMonth paid, PayslipLine line, std::optional<pay::PaidLine> value) {
    paid.lines[static_cast<std::size_t>(line)] = value;
    return paid;
}

// The line must be present, since its optional is dereferenced.
std::int64_t OrePaid(const pay::PaidMonth& paid, PayslipLine line) {
    return paid.lines[static_cast<std::size_t>(line)]->ore;
}

// Here paid empty means no payslip was entered; a positive owedOre is what the employer still owes
// and a negative one is paid too much.
struct MonthCase {
    const char* name;
    std::optional<pay::PaidMonth> paid;
    bool agrees;
    long double owedOre;
    const char* verdict;
};

TEST(CheckMonth, PayslipsThatMatchUnderpayOverpayLackALineOrAreMissing) {
    const pay::PaidMonth full = PaidInFull();
    // Night 64.80 paid as 32.40 owes 32.40 kr, a wage of 28900 against 28800 gives -100.00, and a
    // missing weekend line owes all of its 601.00. Wage +50 with holiday pay -50 sums to 0 but
    // still does not agree.
    const MonthCase cases[] = {
        {"matches", full, true, 0, "Lönen stämmer för november 2026"},
        {"night OB underpaid: 1.50 h paid as 0.75 h",
         With(full, PayslipLine::ObNight, pay::PaidLine{75, 32'40}), false, 32'40,
         "Arbetsgivaren är skyldig dig 32,40 kr för november 2026"},
        {"wage overpaid by 100 kr", With(full, PayslipLine::Wage, pay::PaidLine{160'00, 28'900'00}),
         false, -100'00, "Du har fått 100,00 kr för mycket för november 2026"},
        {"the weekend line left out", With(full, PayslipLine::ObWeekend, std::nullopt), false,
         601'00, "Arbetsgivaren är skyldig dig 601,00 kr för november 2026"},
        {"one line over, another as much under",
         With(With(full, PayslipLine::Wage, pay::PaidLine{160'00, 28'850'00}),
              PayslipLine::HolidayPay, pay::PaidLine{std::nullopt, 3'406'00}),
         false, 0, "Raderna stämmer inte för november 2026, men de går jämnt ut"},
        {"not entered", std::nullopt, true, 0, "Lönebeskedet för november 2026 är inte inlagt"},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a payslip passes nullptr; otherwise the pointer refers to the case's own
        // stored payslip.
        const pay::MonthCheck check =
            pay::CheckMonth(2026, 11, November(), c.paid ? &*c.paid : nullptr);
        EXPECT_EQ(check.entered, c.paid.has_value());
        EXPECT_EQ(check.agrees, c.agrees);
        EXPECT_EQ(check.owedOre, c.owedOre);
        EXPECT_EQ(pay::VerdictText(check).toStdString(), c.verdict);
    }
}

// Paying 63.80 against 64.80 is 100 öre off and agrees, while 63.79 is 101 öre off and does not;
// in both cases owedOre keeps the exact difference.
TEST(CheckMonth, ALineWithinOneKronaAgreesAndIsStillShownExactly) {
    struct Edge {
        std::int64_t paidOre;
        bool agrees;
    };
    const std::int64_t reckoned = 64'80;
    const Edge edges[] = {{reckoned - 1'00, true}, {reckoned - 1'01, false},
                          {reckoned + 1'00, true}, {reckoned + 1'01, false},
                          {reckoned - 99, true},   {reckoned, true}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(std::to_string(e.paidOre));
        const pay::PaidMonth paid =
            With(PaidInFull(), PayslipLine::ObNight, pay::PaidLine{1'50, e.paidOre});
        const pay::MonthCheck check = pay::CheckMonth(2026, 11, November(), &paid);
        const pay::CheckedLine& night = check.lines[static_cast<std::size_t>(PayslipLine::ObNight)];
        EXPECT_EQ(night.owedOre, reckoned - e.paidOre);
        EXPECT_EQ(night.agrees, e.agrees);
        EXPECT_EQ(check.agrees, e.agrees);
        // Every other line matches, so the month's sum is this one line's difference.
        EXPECT_EQ(check.owedOre, reckoned - e.paidOre);
    }
}

TEST(CheckMonth, TheTaxWithheldIsShownButNeverHeldAgainstTheEmployer) {
    // The tax tables withhold 500 kr more than the flat 30 %: the line says so, the month's
    // sum and verdict leave it out.
    const pay::PaidMonth full = PaidInFull();
    const pay::PaidMonth paid =
        With(full, PayslipLine::Tax,
             pay::PaidLine{std::nullopt, OrePaid(full, PayslipLine::Tax) + 500'00});
    const pay::MonthCheck check = pay::CheckMonth(2026, 11, November(), &paid);
    const pay::CheckedLine& tax = check.lines[static_cast<std::size_t>(PayslipLine::Tax)];
    // 30 % of 32921.80 is 9876.54, kept in öre.
    EXPECT_EQ(tax.reckonedOre, 9'876'54);
    // On the tax line, withholding 500 kr more than reckoned gives +500 00, and the month's agrees
    // and owedOre still leave it out.
    EXPECT_EQ(tax.owedOre, 500'00);
    EXPECT_FALSE(tax.agrees);
    EXPECT_TRUE(check.agrees);
    EXPECT_EQ(check.owedOre, 0);
}

TEST(CheckMonth, AReckonedAmountCountsAsTheTwoDecimalsSummeraShows) {
    // 1.5 h x 43.2033 = 64.80495: shown 64.80, so a payslip of 64.80 owes nothing exactly.
    pay::MonthSummary s = November();
    // 64.80495 rounds to 6480 öre, so a payslip of 64.80 owes exactly 0, not a fraction of an öre;
    // the reckoned hours stay 1.5 as given.
    s.obNightPay = 64.80495L;
    const pay::PaidMonth paid = PaidInFull();
    const pay::MonthCheck check = pay::CheckMonth(2026, 11, s, &paid);
    const pay::CheckedLine& night = check.lines[static_cast<std::size_t>(PayslipLine::ObNight)];
    EXPECT_EQ(night.reckonedOre, 64'80);
    EXPECT_EQ(night.owedOre, 0);
    EXPECT_EQ(night.reckonedHours, 1.5L);
}

TEST(PayslipTexts, KronorAndHours) {
    // KronorText takes öre and writes a decimal comma, keeping the minus on -5 öre; KronorDotText
    // writes a dot and shows negative zero as 0.00; HoursDotText takes hundredths of an hour.
    EXPECT_EQ(pay::KronorText(31240).toStdString(), "312,40");
    EXPECT_EQ(pay::KronorText(-5).toStdString(), "-0,05");
    EXPECT_EQ(pay::KronorDotText(0).toStdString(), "0.00");
    EXPECT_EQ(pay::KronorDotText(-0.0L).toStdString(), "0.00");
    EXPECT_EQ(pay::HoursDotText(1'50).toStdString(), "1.50");
    // Every row's name reads back to its own line, and a name not in the table gives nullopt.
    for (const pay::PayslipLineRow& row : pay::kPayslipLines)
        EXPECT_EQ(pay::PayslipLineOfName(pay::PayslipLineName(row.line)), row.line);
    EXPECT_EQ(pay::PayslipLineOfName(QStringLiteral("ob kväll")), std::nullopt);
}

} // namespace
