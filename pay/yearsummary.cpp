/*
 * Builds a year's month summaries and their totals, and shows them as a tab-separated table and as
 * overview columns. ComputeYearSummary runs ComputeSummary for each month and rethrows a
 * FrameworkError as MonthSummaryError naming the month. It then totals every additive figure with
 * PrintedTotal, so the sum row equals the sum of the printed month figures. kOverviewColumns pairs
 * each heading with a member pointer, which keeps OverviewHeadings and OverviewTexts in the same
 * order.
 */
#include "pay/yearsummary.h"

#include "platform/codepage.h"
#include "timetext/calendar.h"

#include <optional>

namespace pay {

namespace {

// Every figure of a month summary that adds up over the year. The tax percentage does not:
// it is the same in every month.
constexpr std::array kAddedFigures = {
    &MonthSummary::hours,
    &MonthSummary::obWeekdayHours,
    &MonthSummary::obNightHours,
    &MonthSummary::obWeekendHours,
    &MonthSummary::obMajorHolidayHours,
    &MonthSummary::basePay,
    &MonthSummary::obWeekdayPay,
    &MonthSummary::obNightPay,
    &MonthSummary::obWeekendPay,
    &MonthSummary::obMajorHolidayPay,
    &MonthSummary::grossPay,
    &MonthSummary::netPay,
    &MonthSummary::overtimeSingleHours,
    &MonthSummary::overtimeQualifiedHours,
    &MonthSummary::overtimeSinglePay,
    &MonthSummary::overtimeQualifiedPay,
    &MonthSummary::overtimePay,
};

struct OverviewColumn {
    const char* heading; // UTF-8; the net pay's names the tax
    long double MonthSummary::*figure;
};

// This order sets the overview's columns. A heading containing %1 gets the tax percentage.
constexpr std::array<OverviewColumn, kOverviewColumnCount> kOverviewColumns = {{
    {"timmar", &MonthSummary::hours},
    {"ob vardag", &MonthSummary::obWeekdayHours},
    {"ob natt", &MonthSummary::obNightHours},
    {"ob helg", &MonthSummary::obWeekendHours},
    {"ob storhelg", &MonthSummary::obMajorHolidayHours},
    {"öt enkel", &MonthSummary::overtimeSingleHours},
    {"öt kval", &MonthSummary::overtimeQualifiedHours},
    {"övertid kr", &MonthSummary::overtimePay},
    {"brutto", &MonthSummary::grossPay},
    {"netto %1% skatt", &MonthSummary::netPay},
}};

// A figure as its text shows it, in whole hundredths; nothing for a figure too large for
// that, whose text could not be added up by hand anyway.
std::optional<qint64> PrintedHundredths(long double figure) {
    bool isNumber = false;
    // Removes the point and parses the text: "312.40" gives 31240. isNumber is false when the text
    // is not a whole number that fits in a qint64.
    const qint64 hundredths = FigureText(figure).remove(QLatin1Char('.')).toLongLong(&isNumber);
    return isNumber ? std::optional(hundredths) : std::nullopt;
}

// The total of a figure over the months, as the sum of the months' printed texts.
long double PrintedTotal(const YearSummary& summary, long double MonthSummary::*figure) {
    // The exact sum is kept alongside. Once one month fails to parse, printable stays false and
    // the exact sum is returned instead.
    qint64 hundredths = 0;
    long double exact = 0;
    bool printable = true;
    for (const MonthSummary& month : summary.months) {
        exact += month.*figure;
        const std::optional<qint64> printed = PrintedHundredths(month.*figure);
        printable = printable && printed.has_value();
        if (printable)
            hundredths += *printed;
    }
    // Adding printed texts can differ from the exact sum. Three months of 0.004 each print "0.00"
    // and total 0.00, while their exact sum of 0.012 would print "0.01".
    return printable ? static_cast<long double>(hundredths) / 100.0L : exact;
}

} // namespace

// Keeps the cause's message and adds the month it came from.
MonthSummaryError::MonthSummaryError(int month, const platform::FrameworkError& cause)
    : FrameworkError(cause.what()), month_(month) {}

std::optional<YearSummary> ComputeYearSummary(const store::PersonRecord& record, int year,
                                              bool holidayPay, int taxPercent,
                                              const rules::PayRules& payRules) {
    // Rejects the year before any month is computed.
    if (year < store::kFirstYear || year > store::kLastYear)
        return std::nullopt;
    YearSummary summary;
    summary.year = year;
    summary.holidayPay = holidayPay;
    summary.taxPercent = taxPercent;
    // The tax percentage is not in kAddedFigures, so the total row gets it here.
    summary.total.taxPercent = taxPercent;
    for (int month = 1; month <= store::kMonthCount; ++month) {
        MonthSummary& figures = summary.months.at(static_cast<std::size_t>(month - 1));
        try {
            // Year and month are in range, so there always is a summary.
            figures = ComputeSummary(record, year, month, holidayPay, taxPercent, payRules).value();
        } catch (const platform::FrameworkError& e) {
            // The first failing month ends the whole computation.
            throw MonthSummaryError(month, e);
        }
    }
    for (const auto figure : kAddedFigures)
        summary.total.*figure = PrintedTotal(summary, figure);
    return summary;
}

QString YearSummaryTable(const YearSummary& summary) {
    const QChar tab = QLatin1Char('\t');
    // The header row is "månad", then the eleven summary labels, then the overtime labels,
    // separated by tabs.
    QString table = QStringLiteral("månad");
    for (const QString& label : SummaryLabels(summary.taxPercent))
        table += tab + label;
    for (const QString& label : OvertimeLabels())
        table += tab + label;
    table += QLatin1Char('\n');
    // Each row follows the header's column order, with the figures in the same two-decimal texts
    // the window shows.
    const auto addRow = [&](const QString& first, const MonthSummary& figures) {
        table += first;
        for (const QString& text : SummaryTexts(figures))
            table += tab + text;
        for (const QString& text : OvertimeTexts(figures))
            table += tab + text;
        table += QLatin1Char('\n');
    };
    for (int month = 1; month <= store::kMonthCount; ++month)
        addRow(QString::number(month), summary.months.at(static_cast<std::size_t>(month - 1)));
    // The totals row is formatted exactly like a month row.
    addRow(QStringLiteral("summa"), summary.total);
    return table;
}

std::array<QString, kOverviewColumnCount> OverviewHeadings(int taxPercent) {
    std::array<QString, kOverviewColumnCount> headings;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        headings[i] = QString::fromUtf8(kOverviewColumns[i].heading);
        // Only a heading with a placeholder is passed through arg(), so the other headings stay
        // exactly as written.
        if (headings[i].contains(QStringLiteral("%1")))
            headings[i] = headings[i].arg(taxPercent);
    }
    return headings;
}

std::array<QString, kOverviewColumnCount> OverviewTexts(const MonthSummary& month) {
    std::array<QString, kOverviewColumnCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = FigureText(month.*kOverviewColumns[i].figure);
    return texts;
}

QString MonthTitle(int month) {
    // The month name comes from the ANSI code page and is converted into a QString.
    return platform::FromAnsi(timetext::MonthName(month));
}

} // namespace pay
