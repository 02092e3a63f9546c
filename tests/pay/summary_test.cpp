// The month summary: hour sums from the record's exact seconds, pay in extended precision,
// holiday pay on the net only, and the texts and label the window shows.

#include "pay/summary.h"
#include "platform/errors.h"
#include "store/extended80.h"
#include "support/testrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

using testrecord::Clock;
using testrecord::Day;
using testrecord::SetShift;

using Texts = std::array<QString, 11>;

Texts Summarize(const store::TPersonData& record, bool holidayPay, int tax) {
    const std::optional<app::MonthSummary> summary = app::ComputeSummary(
        record, static_cast<int>(record.Year), static_cast<int>(record.Month), holidayPay, tax);
    if (!summary) {
        ADD_FAILURE() << "no summary";
        return {};
    }
    return app::SummaryTexts(*summary);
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
        EXPECT_EQ(app::ComputeSummary(*record, 2026, 4, c.holidayPay, c.tax)->taxPercent, c.tax);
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
        EXPECT_FALSE(app::ComputeSummary(*record, year, month, false, 30));
    }
}

TEST(ComputeSummary, DamagedDayOrImpossibleTaxRaises) {
    auto record = testrecord::Month(2026, 4);
    EXPECT_THROW(app::ComputeSummary(*record, 2026, 4, false, std::numeric_limits<int>::min()),
                 platform::IntOverflowError);
    SetShift(*record, 31, 0, 0x8000'0000u, 0);
    EXPECT_THROW(app::ComputeSummary(*record, 2026, 4, false, 30), platform::RangeError);
}

TEST(NetPayLabel, NamesTheTaxActuallyUsed) {
    EXPECT_EQ(app::NetPayLabel(0), "månadslön 0% skatt");
    EXPECT_EQ(app::NetPayLabel(32), "månadslön 32% skatt");
}

} // namespace
