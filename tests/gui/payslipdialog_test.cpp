// "lönekontroll" of a month: the paid figures typed line by line, the difference and the
// verdict following each keystroke, a figure that does not read named, and every field told
// apart by a screen reader.

#include "app/payslipdialog.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using pay::PayslipLine;

// 24 hours at 152.40 and 8 night hours at 43.20, tax 30 %.
pay::MonthSummary November() {
    // The reckoned month that every test compares against: gross 3657.60 + 345.60 = 4003.20 and
    // net 4003.20 × 0.7 = 2802.24, so the reckoned tax is 1200.96.
    pay::MonthSummary s;
    s.hours = 24;
    s.basePay = 3'657.60L;
    s.obNightHours = 8;
    s.obNightPay = 345.60L;
    s.grossPay = s.basePay + s.obNightPay;
    s.netPay = s.grossPay * 0.7L;
    s.taxPercent = 30;
    return s;
}

void TypeOver(QLineEdit& field, const QString& text) {
    field.selectAll();
    // Typing over the whole selection replaces it, but typing nothing would leave the old text, so
    // an empty answer deletes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Delete);
    else
        QTest::keyClicks(&field, text);
}

TEST(PayslipDialog, TheDifferenceAndTheVerdictFollowTheTyping) {
    app::PayslipDialog dialog(2026, 11, November(), nullptr);
    EXPECT_EQ(dialog.Verdict().toStdString(), "Lönebeskedet för november 2026 är inte inlagt.");
    TypeOver(dialog.HoursField(PayslipLine::Wage), QStringLiteral("24"));
    TypeOver(dialog.AmountField(PayslipLine::Wage), QStringLiteral("3657,60"));
    // Paid 172,80 against a reckoned 345,60 leaves 172,80 short, and the verdict names that sum as
    // owed.
    TypeOver(dialog.AmountField(PayslipLine::ObNight), QStringLiteral("172,80"));
    EXPECT_EQ(dialog.DifferenceLabel(PayslipLine::ObNight).text().toStdString(), "172,80");
    EXPECT_EQ(dialog.Verdict().toStdString(),
              "Arbetsgivaren är skyldig dig 172,80 kr för november 2026.");
    // A point is read as the decimal sign too; 345,60 − 345,00 leaves 0,60, and that shortfall
    // still gives the verdict that the pay is right.
    TypeOver(dialog.AmountField(PayslipLine::ObNight), QStringLiteral("345.00"));
    EXPECT_EQ(dialog.DifferenceLabel(PayslipLine::ObNight).text().toStdString(), "0,60");
    EXPECT_EQ(dialog.Verdict().toStdString(), "Lönen stämmer för november 2026.");

    // Hours are kept in hundredths and amounts in öre, so 24 hours become 24'00 and 3657,60 kr
    // become 3'657'60.
    const app::PayslipDialog::Typed typed = dialog.Chosen();
    ASSERT_TRUE(typed.ok);
    ASSERT_TRUE(typed.paid.has_value());
    EXPECT_EQ(typed.paid->lines[static_cast<std::size_t>(PayslipLine::Wage)],
              (pay::PaidLine{24'00, 3'657'60}));
    // The night hours were never typed, so that part stays empty, and a line with no typed field
    // has no value at all.
    EXPECT_EQ(typed.paid->lines[static_cast<std::size_t>(PayslipLine::ObNight)],
              (pay::PaidLine{std::nullopt, 345'00}));
    EXPECT_FALSE(typed.paid->lines[static_cast<std::size_t>(PayslipLine::ObWeekday)].has_value());
}

TEST(PayslipDialog, AFigureThatDoesNotReadIsNamedAndKeepsTheDialogOpen) {
    app::PayslipDialog dialog(2026, 11, November(), nullptr);
    dialog.show();
    // A figure that does not read makes the answer not ok, and accept() then leaves the dialog
    // open.
    TypeOver(dialog.AmountField(PayslipLine::ObNight), QStringLiteral("12 kr"));
    EXPECT_FALSE(dialog.Chosen().ok);
    EXPECT_EQ(dialog.Problem().toStdString(),
              "ob natt, utbetalt kr: ”12 kr” är inget belopp i kronor (högst två decimaler).");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // Emptying the bad amount first means that the next problem can only come from the date.
    TypeOver(dialog.AmountField(PayslipLine::ObNight), QString());
    TypeOver(dialog.DateField(), QStringLiteral("2026-12-32"));
    EXPECT_TRUE(dialog.Problem().contains(QStringLiteral("Lönebeskedets datum")));
    TypeOver(dialog.DateField(), QString());
    // Every field empty again: the month is not entered.
    const app::PayslipDialog::Typed typed = dialog.Chosen();
    EXPECT_TRUE(typed.ok);
    // With every field empty the answer is ok but holds no payslip, which means no payslip is
    // entered for the month.
    EXPECT_FALSE(typed.paid.has_value());
}

TEST(PayslipDialog, AnEnteredPayslipIsShownAndEveryFieldHasItsOwnName) {
    pay::PaidMonth paid;
    // Paid tax 1300,96 against the reckoned 1200,96 is 100,00 more than the flat 30 %.
    paid.lines[static_cast<std::size_t>(PayslipLine::Tax)] = pay::PaidLine{std::nullopt, 1'300'96};
    paid.paidOn = QDate(2026, 12, 25);
    app::PayslipDialog dialog(2026, 11, November(), &paid);
    EXPECT_EQ(dialog.AmountField(PayslipLine::Tax).text().toStdString(), "1300,96");
    EXPECT_EQ(dialog.DateField().text().toStdString(), "2026-12-25");
    // The tax line has no hours.
    EXPECT_FALSE(dialog.HoursField(PayslipLine::Tax).isEnabled());
    // The tax withheld above the flat 30 % is shown but not held against the employer; the
    // wage and night lines left out are.
    EXPECT_EQ(dialog.DifferenceLabel(PayslipLine::Tax).text().toStdString(),
              "100,00 (räknas inte)");
    // The wage and night lines were not entered, so they count as unpaid: 3657,60 + 345,60 =
    // 4003,20.
    EXPECT_EQ(dialog.Verdict().toStdString(),
              "Arbetsgivaren är skyldig dig 4003,20 kr för november 2026.");
    QSet<QString> names;
    // Each line edit must have a name of its own, because a repeated name is reported in the
    // failure message.
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
        const QString name = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("ob natt, utbetalt kronor")));
}

} // namespace
