// The month summary: hour sums from the record's exact seconds, pay in extended precision,
// holiday pay on the net only, and the texts and label the window shows.

#include "pay/summary.h"
#include "platform/errors.h"
#include "store/extended80.h"
#include "support/testrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace {

using testrecord::Clock;
using testrecord::Day;
using testrecord::SetShift;

using Texts = std::array<QString, 11>;

Texts Summarize(const store::PersonRecord& record, bool holidayPay, int tax) {
    const std::optional<pay::MonthSummary> summary = pay::ComputeSummary(
        record, static_cast<int>(record.Year), static_cast<int>(record.Month), holidayPay, tax);
    if (!summary) {
        ADD_FAILURE() << "no summary";
        return {};
    }
    return pay::SummaryTexts(*summary);
}

// 2026-04-14 is a Tuesday: 07:00-15:30 with half an hour's break is 8 hours, no supplement.
TEST(ComputeSummary, OneTuesdayShiftWithAndWithoutHolidayPay) {
    auto record = testrecord::Month(2026, 4);
    record->HourlyWage = store::Extended80::From(135.23L);
    SetShift(*record, 14, Clock(7), Clock(15, 30), Clock(0, 30));

    struct Case {
        bool holidayPay;
        int tax;
        const char* net;
    };
    const Case cases[] = {
        {false, 30, "757.29"}, // 1081.84 x 0.7
        {true, 30, "851.16"},  // 1081.84 x 1.1239536 x 0.7
        {false, 0, "1081.84"}, {true, 0, "1215.94"}, {false, 99, "10.82"}, {true, 99, "12.16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "holiday " << c.holidayPay << ", tax " << c.tax);
        const Texts texts = Summarize(*record, c.holidayPay, c.tax);
        EXPECT_EQ(texts[0], "8.00");
        EXPECT_EQ(texts[5], "1081.84"); // the base pay never includes holiday pay
        EXPECT_EQ(texts[10], c.net);
        EXPECT_EQ(pay::ComputeSummary(*record, 2026, 4, c.holidayPay, c.tax)->taxPercent, c.tax);
    }
}

TEST(ComputeSummary, WageZeroPaysTheSupplementsLessTax) {
    auto record = testrecord::Month(2026, 4);
    record->ObWeekdayRate = store::Extended80::From(21.50L);
    record->ObNightRate = store::Extended80::From(43.20L);
    record->ObWeekendRate = store::Extended80::From(60.10L);
    record->ObMajorHolidayRate = store::Extended80::From(120.70L);
    Day(*record, 3).ObWeekday = Clock(2);
    Day(*record, 9).ObNight = Clock(1, 30);
    Day(*record, 11).ObWeekend = Clock(3);
    Day(*record, 5).ObMajorHoliday = Clock(0, 30);

    // Holiday pay has nothing to act on: the supplements never get it.
    const Texts expected = {"0.00",  "2.00",  "1.50",   "3.00",  "0.50",  "0.00",
                            "43.00", "64.80", "180.30", "60.35", "261.34"};
    EXPECT_EQ(Summarize(*record, true, 25), expected);
}

TEST(ComputeSummary, EmptyMonthIsZeroEverywhere) {
    auto record = testrecord::Month(2026, 4);
    record->HourlyWage = store::Extended80::From(135.23L);
    Texts zeros;
    zeros.fill(QStringLiteral("0.00"));
    EXPECT_EQ(Summarize(*record, true, 30), zeros);
}

// Each day's text reads 07.33, which reads back as 7 h 19 min; the sum must not.
TEST(ComputeSummary, ThirtyShiftsOf7h20Make220Hours) {
    auto record = testrecord::Month(2026, 4);
    record->HourlyWage = store::Extended80::From(100.0L);
    for (int d = 1; d <= 30; ++d)
        SetShift(*record, d, Clock(7), Clock(14, 20), 0);
    const Texts texts = Summarize(*record, false, 0);
    EXPECT_EQ(texts[0], "220.00");
    EXPECT_EQ(texts[5], "22000.00");
}

TEST(ComputeSummary, CountsOnlyPositiveWorkingTimeAndIgnoresOvertime) {
    auto record = testrecord::Month(2026, 4);
    SetShift(*record, 1, Clock(8), Clock(9), Clock(2)); // break longer than the shift
    SetShift(*record, 2, Clock(22), Clock(30), 0);      // past midnight: 8 hours
    SetShift(*record, 3, Clock(8), Clock(8), 0);
    Day(*record, 3).OvertimeSingle = Clock(5);
    Day(*record, 3).OvertimeQualified = Clock(5);
    EXPECT_EQ(Summarize(*record, false, 0)[0], "8.00");
}

// A non-leap February still has day entries 29..31; whatever they hold is counted.
TEST(ComputeSummary, VisitsDays29To31OfAShortMonth) {
    auto record = testrecord::Month(2026, 2);
    SetShift(*record, 30, Clock(8), Clock(9), 0);
    Day(*record, 31).ObNight = Clock(2);
    const Texts texts = Summarize(*record, false, 0);
    EXPECT_EQ(texts[0], "1.00");
    EXPECT_EQ(texts[2], "2.00");
}

TEST(ComputeSummary, MonthOutOfRangeGivesNothing) {
    const std::pair<int, int> months[] = {{2026, 0}, {2026, 13}, {2017, 12}, {2100, 1}};
    const auto record = testrecord::Month(0, 0);
    for (const auto& [year, month] : months) {
        SCOPED_TRACE(testing::Message() << year << "-" << month);
        EXPECT_FALSE(pay::ComputeSummary(*record, year, month, false, 30));
    }
}

TEST(ComputeSummary, DamagedDayOrImpossibleTaxRaises) {
    auto record = testrecord::Month(2026, 4);
    EXPECT_THROW(pay::ComputeSummary(*record, 2026, 4, false, std::numeric_limits<int>::min()),
                 platform::IntOverflowError);
    SetShift(*record, 31, 0, 0x8000'0000u, 0);
    EXPECT_THROW(pay::ComputeSummary(*record, 2026, 4, false, 30), platform::RangeError);
}

TEST(NetPayLabel, NamesTheTaxActuallyUsed) {
    EXPECT_EQ(pay::NetPayLabel(0), "månadslön 0% skatt");
    EXPECT_EQ(pay::NetPayLabel(32), "månadslön 32% skatt");
}

} // namespace

namespace {

rules::PayRules OvertimeRates(long double single, long double qualified) {
    rules::PayRules payRules;
    payRules.overtimeSingleRate = single;
    payRules.overtimeQualifiedRate = qualified;
    return payRules;
}

// Overtime hours from the days' "ötenkel" and "ötkval", priced at the person's two rates to
// the öre, and the gross and net pay that follow. 2026-03: Tuesday the 3rd 07:00-15:00.
TEST(ComputeSummary, OvertimeIsSummedAndPricedToTheOre) {
    struct Case {
        const char* name;
        std::uint32_t single, qualified; // seconds, over two days
        long double singleRate, qualifiedRate;
        std::array<const char*, pay::kOvertimeFigureCount> texts; // hours, hours, pay, pay, gross
        int tax;
        const char* net;
    };
    const Case cases[] = {
        {"the worked example",
         Clock(3, 30),
         Clock(2),
         200.50L,
         250,
         {"3.50", "2.00", "701.75", "500.00", "2201.75"},
         25,
         "1651.31"},
        {"no overtime rates",
         Clock(3, 30),
         Clock(2),
         0,
         0,
         {"3.50", "2.00", "0.00", "0.00", "1000.00"},
         30,
         "700.00"},
        {"no overtime",
         0,
         0,
         200.50L,
         250,
         {"0.00", "0.00", "0.00", "0.00", "1000.00"},
         30,
         "700.00"},
        {"minutes and öre",
         Clock(0, 20),
         Clock(1, 10),
         199.99L,
         0.02L,
         {"0.33", "1.17", "66.66", "0.02", "1066.69"},
         30,
         "746.68"},
        {"a month of overtime",
         Clock(160),
         0,
         1234.56L,
         0,
         {"160.00", "0.00", "197529.60", "0.00", "198529.60"},
         30,
         "138970.72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = testrecord::Month(2026, 3);
        record->HourlyWage = store::Extended80::From(125.0L);
        SetShift(*record, 3, Clock(7), Clock(15), 0); // 8 h x 125 = 1000.00
        Day(*record, 3).OvertimeSingle = c.single / 2;
        Day(*record, 20).OvertimeSingle = c.single - c.single / 2;
        Day(*record, 31).OvertimeQualified = c.qualified;
        const std::optional<pay::MonthSummary> summary = pay::ComputeSummary(
            *record, 2026, 3, false, c.tax, OvertimeRates(c.singleRate, c.qualifiedRate));
        ASSERT_TRUE(summary.has_value());
        const auto texts = pay::OvertimeTexts(*summary);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], QString::fromUtf8(c.texts[i])) << i;
        EXPECT_EQ(pay::SummaryTexts(*summary)[10], QString::fromUtf8(c.net));
        EXPECT_EQ(pay::SummaryTexts(*summary)[5], QStringLiteral("1000.00"));
    }
}

// The built-in rules (overtime rates 0, the agreement's holiday-pay factor) give every figure
// to the last bit as the summary always gave it, overtime hours in the days or not.
TEST(ComputeSummary, TheBuiltInRulesChangeNoBitOfTheElevenFigures) {
    auto record = testrecord::Month(2026, 4);
    record->HourlyWage = store::Extended80::From(135.23L);
    record->ObWeekdayRate = store::Extended80::From(19.40L);
    record->ObNightRate = store::Extended80::From(39.50L);
    SetShift(*record, 14, Clock(14), Clock(23, 10), Clock(0, 30));
    SetShift(*record, 15, Clock(7), Clock(15, 20), Clock(0, 45));
    Day(*record, 14).ObWeekday = Clock(4);
    Day(*record, 14).ObNight = Clock(1, 10);
    Day(*record, 14).OvertimeSingle = Clock(1, 17);
    Day(*record, 15).OvertimeQualified = Clock(2, 3);
    for (const bool holidayPay : {false, true}) {
        SCOPED_TRACE(holidayPay);
        const pay::MonthSummary s = pay::ComputeSummary(*record, 2026, 4, holidayPay, 31).value();
        // What the summary computed before it knew of overtime, written out.
        const long double hours = (Clock(8, 40) + Clock(7, 35)) / 3600.0L;
        const long double base = hours * store::Extended80::From(135.23L).Value();
        const long double weekday = Clock(4) / 3600.0L * store::Extended80::From(19.40L).Value();
        const long double night = Clock(1, 10) / 3600.0L * store::Extended80::From(39.50L).Value();
        const long double total =
            (holidayPay ? base * 1.1239536L : base) + weekday + night + 0.0L + 0.0L;
        const long double net = total * (69 / 100.0L);
        EXPECT_EQ(std::memcmp(&s.basePay, &base, 10), 0);
        EXPECT_EQ(std::memcmp(&s.grossPay, &total, 10), 0);
        EXPECT_EQ(std::memcmp(&s.netPay, &net, 10), 0);
        EXPECT_EQ(s.overtimeSinglePay, 0.0L);
        EXPECT_EQ(pay::OvertimeTexts(s)[0], QStringLiteral("1.28"));
    }
}

// Another holiday-pay percentage reaches the net pay only, as the built-in one does.
TEST(ComputeSummary, TheHolidayPayPercentageIsThePersons) {
    auto record = testrecord::Month(2026, 4);
    record->HourlyWage = store::Extended80::From(100.0L);
    SetShift(*record, 14, Clock(7), Clock(17), 0); // 10 h: 1000.00
    rules::PayRules thirteen;
    thirteen.holidayPay = 13 * rules::kHolidayPayUnitsPerPercent;
    const pay::MonthSummary s = pay::ComputeSummary(*record, 2026, 4, true, 0, thirteen).value();
    EXPECT_EQ(pay::SummaryTexts(s)[5], QStringLiteral("1000.00"));
    EXPECT_EQ(pay::SummaryTexts(s)[10], QStringLiteral("1130.00"));
}

} // namespace
