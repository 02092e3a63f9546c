// The year summary: every month exactly as the month summary computes it, the total of the
// months' figures as printed, the tab-separated year table, and a record left as it was.
// Linked against the summary library alone, which needs no widgets.

#include "pay/summary.h"
#include "pay/yearsummary.h"
#include "platform/errors.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "store/extended80.h"
#include "support/testrecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using testrecord::Clock;

constexpr int kYear = 2026;

// The summary figures by name, for field-by-field comparisons with a readable failure.
struct Figure {
    const char* name;
    long double pay::MonthSummary::*member;
};
constexpr Figure kFigures[] = {
    {"hours", &pay::MonthSummary::hours},
    {"obWeekdayHours", &pay::MonthSummary::obWeekdayHours},
    {"obNightHours", &pay::MonthSummary::obNightHours},
    {"obWeekendHours", &pay::MonthSummary::obWeekendHours},
    {"obMajorHolidayHours", &pay::MonthSummary::obMajorHolidayHours},
    {"basePay", &pay::MonthSummary::basePay},
    {"obWeekdayPay", &pay::MonthSummary::obWeekdayPay},
    {"obNightPay", &pay::MonthSummary::obNightPay},
    {"obWeekendPay", &pay::MonthSummary::obWeekendPay},
    {"obMajorHolidayPay", &pay::MonthSummary::obMajorHolidayPay},
    {"grossPay", &pay::MonthSummary::grossPay},
    {"netPay", &pay::MonthSummary::netPay},
};

// A shift on (month, day), split into supplements as the window splits a typed shift.
void Shift(store::PersonRecord& record, int month, int day, std::uint32_t start, std::uint32_t end,
           std::uint32_t breakTime) {
    testrecord::SetSplitShift(record, kYear, month, day, start, end, breakTime);
}

// Shifts in every month of 2026, different in each: a day shift, an evening shift, a night
// past midnight and a weekend day, minutes that make the hours' texts round, and the major
// holidays of the year worked. Plus shifts of 2025 and 2027 that 2026 must not count. The
// month on view is March 2019, which must play no part.
std::unique_ptr<store::PersonRecord> WorkedYear() {
    auto record = testrecord::Month(2019, 3);
    testrecord::SetSampleRates(*record);
    record->TaxPercent = 31;
    for (int month = 1; month <= 12; ++month) {
        const auto m = static_cast<std::uint32_t>(month);
        Shift(*record, month, 2, Clock(7), Clock(15, 10 + m), Clock(0, 30));
        Shift(*record, month, 9 + month, Clock(14), Clock(21, 50), Clock(0, 20 + m));
        Shift(*record, month, 16, Clock(22), Clock(30, m), Clock(0, 30));
        for (int day = 20; day < 20 + month % 4; ++day)
            Shift(*record, month, day, Clock(6, 40), Clock(14, 3 * m), Clock(0, 45));
    }
    Shift(*record, 12, 24, Clock(7), Clock(19), Clock(1));
    Shift(*record, 4, 3, Clock(8), Clock(16), 0);   // Good Friday
    Shift(*record, 6, 19, Clock(10), Clock(18), 0); // Midsummer Eve
    store::DayEntry(*record, 2025, 12, 31).StartTime = Clock(1);
    store::DayEntry(*record, 2025, 12, 31).EndTime = Clock(9);
    store::DayEntry(*record, 2027, 1, 1).EndTime = Clock(9);
    return record;
}

pay::MonthSummary MonthOf(const store::PersonRecord& record, int month, bool holidayPay, int tax) {
    return pay::ComputeSummary(record, kYear, month, holidayPay, tax).value();
}

struct Terms {
    bool holidayPay;
    int tax;
};
constexpr Terms kTerms[] = {{false, 31}, {true, 31}, {true, 0}, {false, 99}};

TEST(ComputeYearSummary, EveryMonthIsTheMonthSummaryExactly) {
    const auto record = WorkedYear();
    for (const Terms& terms : kTerms) {
        const auto year = pay::ComputeYearSummary(*record, kYear, terms.holidayPay, terms.tax);
        ASSERT_TRUE(year.has_value());
        EXPECT_EQ(year->year, kYear);
        EXPECT_EQ(year->holidayPay, terms.holidayPay);
        EXPECT_EQ(year->taxPercent, terms.tax);
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << "month " << month << ", holiday pay "
                                            << terms.holidayPay << ", tax " << terms.tax);
            const pay::MonthSummary expected = MonthOf(*record, month, terms.holidayPay, terms.tax);
            const pay::MonthSummary& got = year->months.at(static_cast<std::size_t>(month - 1));
            // Data in every month, or the comparison would prove little.
            ASSERT_GT(expected.hours, 20.0L);
            for (const Figure& figure : kFigures)
                EXPECT_EQ(got.*figure.member, expected.*figure.member) << figure.name;
            EXPECT_EQ(got.taxPercent, terms.tax);
            EXPECT_EQ(pay::SummaryTexts(got), pay::SummaryTexts(expected));
        }
    }
}

// A figure's text in whole hundredths, as someone adding the printed rows reads it.
qint64 Hundredths(const QString& text) {
    bool isNumber = false;
    const qint64 value = QString(text).remove(QLatin1Char('.')).toLongLong(&isNumber);
    EXPECT_TRUE(isNumber) << text.toStdString();
    return value;
}

// Every total is the sum of the twelve texts above it, to the öre, in every figure; in this
// year the unrounded figures add up to another total in some of them.
TEST(ComputeYearSummary, TotalFootsWithThePrintedMonths) {
    const auto record = WorkedYear();
    for (const Terms& terms : kTerms) {
        SCOPED_TRACE(testing::Message()
                     << "holiday pay " << terms.holidayPay << ", tax " << terms.tax);
        const auto year = pay::ComputeYearSummary(*record, kYear, terms.holidayPay, terms.tax);
        ASSERT_TRUE(year.has_value());
        int differsFromUnrounded = 0;
        for (const Figure& figure : kFigures) {
            SCOPED_TRACE(figure.name);
            qint64 printed = 0;
            long double unrounded = 0;
            for (const pay::MonthSummary& month : year->months) {
                printed += Hundredths(pay::FigureText(month.*figure.member));
                unrounded += month.*figure.member;
            }
            EXPECT_EQ(Hundredths(pay::FigureText(year->total.*figure.member)), printed);
            if (pay::FigureText(unrounded) != pay::FigureText(year->total.*figure.member))
                ++differsFromUnrounded;
        }
        EXPECT_GT(differsFromUnrounded, 0) << "the year proves nothing about rounding";
        EXPECT_EQ(year->total.taxPercent, terms.tax);
    }
    const auto year = pay::ComputeYearSummary(*record, kYear, true, 31);
    ASSERT_TRUE(year.has_value());
    // Every class was worked in the year.
    for (const auto member :
         {&pay::MonthSummary::obWeekdayHours, &pay::MonthSummary::obNightHours,
          &pay::MonthSummary::obWeekendHours, &pay::MonthSummary::obMajorHolidayHours})
        EXPECT_GT(year->total.*member, 0.0L);

    // The worked hours from the days themselves: every shift of 2026 and nothing else, to
    // within the months' rounding to hundredths.
    long double seconds = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day)
            seconds += rules::CountedWorkingTime(store::DayEntry(*record, kYear, month, day));
    }
    EXPECT_NEAR(static_cast<double>(year->total.hours), static_cast<double>(seconds / 3600),
                12 * 0.005);
}

// Twelve months of one 7 h 20 min shift each: every month reads 7.33, so the year reads the
// 87.96 its rows add up to, not the 88.00 of the unrounded hours.
TEST(ComputeYearSummary, TotalIsTheSumOfTheRoundedMonths) {
    auto record = testrecord::Month(kYear, 1);
    record->HourlyWage = store::Extended80::From(100.0L);
    for (int month = 1; month <= 12; ++month) {
        store::DayRecord& day = store::DayEntry(*record, kYear, month, 15);
        day.StartTime = Clock(8);
        day.EndTime = Clock(15, 50);
        day.BreakTime = Clock(0, 30);
    }
    const auto year = pay::ComputeYearSummary(*record, kYear, false, 30);
    ASSERT_TRUE(year.has_value());
    for (const pay::MonthSummary& month : year->months) {
        EXPECT_EQ(pay::SummaryTexts(month)[0], QStringLiteral("7.33"));
        EXPECT_EQ(pay::SummaryTexts(month)[5], QStringLiteral("733.33"));
        EXPECT_EQ(pay::SummaryTexts(month)[10], QStringLiteral("513.33"));
    }
    const auto total = pay::SummaryTexts(year->total);
    EXPECT_EQ(total[0], QStringLiteral("87.96"));
    EXPECT_EQ(total[5], QStringLiteral("8799.96"));
    EXPECT_EQ(total[10], QStringLiteral("6159.96")); // 12 x 513.33
    EXPECT_EQ(pay::FigureText(year->total.grossPay), QStringLiteral("8799.96"));
}

TEST(ComputeYearSummary, LeavesTheRecordAsItWas) {
    const auto record = WorkedYear();
    const auto before = std::make_unique<store::PersonRecord>(*record);
    ASSERT_TRUE(pay::ComputeYearSummary(*record, kYear, true, 31).has_value());
    EXPECT_EQ(std::memcmp(record.get(), before.get(), sizeof(store::PersonRecord)), 0);
}

TEST(ComputeYearSummary, MonthOnViewOutOfRangeDoesNotMatterButTheYearDoes) {
    auto record = WorkedYear();
    record->Month = 0; // typed text in the month selector
    record->Year = 1999;
    const auto year = pay::ComputeYearSummary(*record, kYear, false, 31);
    ASSERT_TRUE(year.has_value());
    EXPECT_EQ(year->months[4].hours, MonthOf(*record, 5, false, 31).hours);
    for (const int outside : {2017, 2100, 0})
        EXPECT_FALSE(pay::ComputeYearSummary(*record, outside, false, 31).has_value()) << outside;
    for (const int inside : {2018, 2030})
        EXPECT_TRUE(pay::ComputeYearSummary(*record, inside, false, 31).has_value()) << inside;
}

TEST(ComputeYearSummary, DamagedDayNamesItsMonth) {
    const auto record = WorkedYear();
    store::DayEntry(*record, kYear, 5, 7).EndTime = 0x8000'0000U;
    try {
        pay::ComputeYearSummary(*record, kYear, false, 31);
        ADD_FAILURE() << "no error";
    } catch (const pay::MonthSummaryError& e) {
        EXPECT_EQ(e.Month(), 5);
        EXPECT_STREQ(e.what(), "Range check error");
    }
}

TEST(YearSummaryTable, HeaderTwelveMonthRowsAndTheTotal) {
    const auto record = WorkedYear();
    const auto year = pay::ComputeYearSummary(*record, kYear, true, 31);
    ASSERT_TRUE(year.has_value());
    const QString table = pay::YearSummaryTable(*year);
    ASSERT_TRUE(table.endsWith(QLatin1Char('\n')));
    const QStringList lines = table.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1 + 12 + 1);

    QStringList header = {QStringLiteral("månad")};
    for (const QString& label : pay::SummaryLabels(31))
        header << label;
    for (const QString& label : pay::OvertimeLabels())
        header << label;
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')), header);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tmånadslön 31% skatt\töt enkel\t")));

    for (int month = 1; month <= 13; ++month) {
        SCOPED_TRACE(month);
        const QStringList fields = lines[month].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 17);
        const pay::MonthSummary& figures =
            month <= 12 ? year->months.at(static_cast<std::size_t>(month - 1)) : year->total;
        EXPECT_EQ(fields[0], month <= 12 ? QString::number(month) : QStringLiteral("summa"));
        const auto texts = pay::SummaryTexts(figures);
        const auto overtime = pay::OvertimeTexts(figures);
        EXPECT_EQ(fields.mid(1), QStringList(texts.begin(), texts.end()) +
                                     QStringList(overtime.begin(), overtime.end()));
    }
}

TEST(OverviewColumns, HoursSupplementsOvertimeGrossAndNet) {
    pay::MonthSummary month;
    month.hours = 160.5L;
    month.obWeekdayHours = 10.25L;
    month.obNightHours = 4;
    month.obWeekendHours = 16;
    month.obMajorHolidayHours = 8;
    month.basePay = 1; // not a column
    month.grossPay = 27345.678L;
    month.netPay = 18868.5178L;
    month.overtimeSingleHours = 3.5L;
    month.overtimeQualifiedHours = 2;
    month.overtimeSinglePay = 701.75L; // only the two added is a column
    month.overtimePay = 1201.745L;
    const std::array<QString, 10> texts = {"160.50", "10.25", "4.00",    "16.00",    "8.00",
                                           "3.50",   "2.00",  "1201.75", "27345.68", "18868.52"};
    EXPECT_EQ(pay::OverviewTexts(month), texts);
    const std::array<QString, 10> headings = {
        "timmar",   "ob vardag", "ob natt",    "ob helg", "ob storhelg",
        "öt enkel", "öt kval",   "övertid kr", "brutto",  "netto 32% skatt"};
    EXPECT_EQ(pay::OverviewHeadings(32), headings);
    EXPECT_EQ(pay::MonthTitle(1), QStringLiteral("Januari"));
    EXPECT_EQ(pay::MonthTitle(12), QStringLiteral("December"));
}

} // namespace
