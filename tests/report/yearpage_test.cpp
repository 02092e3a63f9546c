// The year overview's drawing: the chart's legend, axis and stacked bars on a recording
// canvas, the page with its table, and the PDF file read back with poppler's tools.

#include "pay/summary.h"
#include "pay/yearsummary.h"
#include "platform/canvas/paintercanvas.h"
#include "platform/canvas/recordingcanvas.h"
#include "report/yearchart.h"
#include "report/yearpage.h"
#include "support/testrecord.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using platform::RecordingCanvas;
using Fill = RecordingCanvas::Fill;
using Text = RecordingCanvas::Text;

// Height of one text line on the recording canvas; the legend uses it as the side of each colour
// swatch, and BarsByMonth uses it to tell the legend's row from the bars below it.
constexpr int kText = RecordingCanvas::kTextHeight;

// One month's input to YearOf: total worked hours, then the four supplement classes in the order
// StackedHours returns them after the ordinary part.
struct Hours {
    long double hours, weekday, night, weekend, majorHoliday;
};

// Fills only the listed months (1-based keys) of a 2026 year taxed at 30%; unlisted months keep
// their defaults, a key outside 1..12 makes at() throw, and of the totals only total.hours is
// summed.
pay::YearSummary YearOf(const std::map<int, Hours>& months) {
    pay::YearSummary year;
    year.year = 2026;
    year.taxPercent = 30;
    for (const auto& [month, h] : months) {
        pay::MonthSummary& m = year.months.at(static_cast<std::size_t>(month - 1));
        m.hours = h.hours;
        m.obWeekdayHours = h.weekday;
        m.obNightHours = h.night;
        m.obWeekendHours = h.weekend;
        m.obMajorHolidayHours = h.majorHoliday;
        year.total.hours += h.hours;
    }
    return year;
}

// Tells the chart's hour-class fills (swatches and bar segments) apart from any other fill drawn
// in other colours.
bool IsClassColour(std::uint32_t rgb) {
    return std::any_of(report::kHourClasses.begin(), report::kHourClasses.end(),
                       [rgb](const report::HourClass& c) { return c.rgb == rgb; });
}

// The bar segments (fills in a class colour below the legend's line), by month: the chart
// gives every month an equal slot across the plot, so a fill's month follows from its x.
std::map<int, std::vector<Fill>> BarsByMonth(const RecordingCanvas& canvas, const QRect& area) {
    // Legend swatches have their top at area.top(), so requiring a top below area.top() + kText
    // keeps only bar segments.
    std::vector<Fill> segments;
    for (const Fill& fill : canvas.Fills()) {
        if (IsClassColour(fill.rgb) && fill.rect.top() > area.top() + kText)
            segments.push_back(fill);
    }
    // Each distinct left edge is one bar, ranked left to right, so a month's key is its rank among
    // months that have bars, not its calendar number: bars for January, February, April and
    // December get keys 0, 1, 2 and 3. This relies on every segment of one bar sharing its left
    // edge.
    std::vector<int> lefts;
    for (const Fill& fill : segments)
        lefts.push_back(fill.rect.left());
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    std::map<int, std::vector<Fill>> bars;
    for (const Fill& fill : segments) {
        const auto at = std::find(lefts.begin(), lefts.end(), fill.rect.left());
        bars[static_cast<int>(at - lefts.begin())].push_back(fill);
    }
    return bars;
}

// Segments of a bar touch without gaps, so the sum of their heights is the bar's full height.
int BarHeight(const std::vector<Fill>& segments) {
    int height = 0;
    for (const Fill& fill : segments)
        height += fill.rect.height();
    return height;
}

// Ordinary hours are the total minus all four supplement classes, floored at zero: 150 - (20 + 10
// + 30 + 5) = 85, while 4 - (5 + 1) would be -2 and becomes 0 with the supplements kept as they
// are.
TEST(StackedHours, OrdinaryHoursAreWhatNoSupplementClassTakes) {
    struct Case {
        const char* name;
        Hours in;
        std::array<long double, 5> stack;
    };
    const Case cases[] = {
        {"only ordinary", {160, 0, 0, 0, 0}, {160, 0, 0, 0, 0}},
        {"every class", {150, 20, 10, 30, 5}, {85, 20, 10, 30, 5}},
        {"all supplement", {40, 0, 0, 40, 0}, {0, 0, 0, 40, 0}},
        // Breaks taken in the evening: more supplement than worked hours.
        {"breaks in supplement time", {4, 5, 1, 0, 0}, {0, 5, 1, 0, 0}},
        {"nothing", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // YearOf places the single case in January, so months[0] is the month under test.
        EXPECT_EQ(report::StackedHours(YearOf({{1, c.in}}).months[0]), c.stack);
    }
}

TEST(DrawYearChart, LegendNamesEveryClassBesideItsColour) {
    RecordingCanvas canvas(1300, 700);
    const QRect area(50, 40, 1200, 600);
    report::DrawYearChart(canvas, area, YearOf({{1, {100, 0, 0, 0, 0}}}));
    const std::vector<Text> texts = canvas.Texts();
    for (const report::HourClass& hourClass : report::kHourClasses) {
        SCOPED_TRACE(hourClass.label);
        const std::vector<Fill> fills = canvas.Fills();
        // A swatch is found by its colour and a top exactly at the area's top, which no bar
        // segment can have.
        const auto found = std::find_if(fills.begin(), fills.end(), [&](const Fill& f) {
            return f.rgb == hourClass.rgb && f.rect.top() == area.top();
        });
        ASSERT_NE(found, fills.end()) << "no swatch";
        EXPECT_EQ(found->rect.size(), QSize(kText, kText));
        // The label right of its swatch, on the same line.
        const auto label = std::find_if(texts.begin(), texts.end(), [&](const Text& t) {
            return t.text == QString::fromUtf8(hourClass.label);
        });
        ASSERT_NE(label, texts.end()) << "no label";
        EXPECT_EQ(label->at.y(), area.top());
        EXPECT_GT(label->at.x(), found->rect.right());
        // The label must start past the swatch's right edge but within two text heights of it, so
        // it reads as belonging to that swatch.
        EXPECT_LT(label->at.x(), found->rect.right() + 2 * kText);
    }
}

// February has the same numbers as the StackedHours case, giving segments of 85, 20, 10, 30 and 5
// hours. April has 6 supplement hours against 4 worked, so it has no ordinary segment. December
// splits 100 hours into 50 ordinary and 50 major-holiday hours.
TEST(DrawYearChart, BarsStackTheClassesInOrderAndScaleWithTheHours) {
    RecordingCanvas canvas(1300, 700);
    const QRect area(50, 40, 1200, 600);
    const pay::YearSummary year = YearOf({
        {1, {100, 0, 0, 0, 0}},
        {2, {150, 20, 10, 30, 5}},
        {4, {4, 5, 1, 0, 0}},
        {12, {100, 0, 0, 0, 50}},
    });
    report::DrawYearChart(canvas, area, year);
    const std::map<int, std::vector<Fill>> bars = BarsByMonth(canvas, area);
    // Months with no hours draw no fills, so only four slots are found.
    ASSERT_EQ(bars.size(), 4u) << "bars for January, February, April and December only";

    const std::vector<Fill>& january = bars.at(0);
    const std::vector<Fill>& february = bars.at(1);
    ASSERT_EQ(january.size(), 1u);
    EXPECT_EQ(january[0].rgb, report::kHourClasses[0].rgb);
    ASSERT_EQ(february.size(), 5u);
    for (std::size_t c = 0; c < february.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(february[c].rgb, report::kHourClasses[c].rgb);
        // Each class sits on the one before it, and all bars stand on the same baseline.
        if (c > 0) {
            // QRect::bottom() is top + height - 1, hence the + 1 when checking that one segment
            // sits directly on the next.
            EXPECT_EQ(february[c].rect.bottom() + 1, february[c - 1].rect.top());
        }
    }
    // With the ordinary segment first in each stack, equal bottoms mean January's and February's
    // bars share one baseline.
    EXPECT_EQ(february[0].rect.bottom(), january[0].rect.bottom());
    // 150 hours stand one and a half times as high as 100, and 85 ordinary hours as high as
    // 85/20 times the 20 weekday-evening hours, give or take a pixel of rounding.
    EXPECT_NEAR(BarHeight(february), 1.5 * BarHeight(january), 1.5);
    EXPECT_NEAR(february[0].rect.height(), 85.0 / 20.0 * february[1].rect.height(), 5);
    // April: more supplement than worked hours, so no ordinary part.
    ASSERT_EQ(bars.at(2).size(), 2u);
    EXPECT_EQ(bars.at(2)[0].rgb, report::kHourClasses[1].rgb);
    // April's stack totals 5 + 1 = 6 hours, measured against February's 150.
    EXPECT_NEAR(BarHeight(bars.at(2)), 6.0 / 150.0 * BarHeight(february), 1.5);
    // December: half ordinary, half major holiday.
    ASSERT_EQ(bars.at(3).size(), 2u);
    EXPECT_EQ(bars.at(3)[1].rgb, report::kHourClasses[4].rgb);
    EXPECT_NEAR(bars.at(3)[0].rect.height(), bars.at(3)[1].rect.height(), 1);
    // December's slot lies right of April's, so months keep calendar order even with gaps between
    // them.
    EXPECT_GT(bars.at(3)[0].rect.left(), bars.at(2)[0].rect.left());

    // Every bar within the area; the tallest reaches no higher than the axis's top label.
    for (const auto& [index, segments] : bars) {
        // QRect::contains with a rectangle is true only when the whole segment lies inside the
        // area.
        for (const Fill& fill : segments)
            EXPECT_TRUE(area.contains(fill.rect)) << "month index " << index;
    }
}

TEST(DrawYearChart, AxisMonthNamesAndHoursAboveTheBars) {
    RecordingCanvas canvas(1300, 700);
    const QRect area(50, 40, 1200, 600);
    // With 163.25 hours in March as the only month, the axis must step by 20 up to 180, the first
    // step at or above the highest bar, and stop there.
    report::DrawYearChart(canvas, area, YearOf({{3, {163.25L, 0, 0, 0, 0}}}));
    const std::vector<Text> texts = canvas.Texts();
    const auto find = [&texts](const QString& text) {
        return std::find_if(texts.begin(), texts.end(),
                            [&text](const Text& t) { return t.text == text; });
    };
    // The month names left to right along the bottom.
    int previousX = area.left();
    for (const char* name :
         {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}) {
        SCOPED_TRACE(name);
        const auto at = find(QString::fromUtf8(name));
        ASSERT_NE(at, texts.end());
        EXPECT_GT(at->at.x(), previousX);
        // Month names sit within the last two text lines of the area.
        EXPECT_GT(at->at.y(), area.bottom() - 2 * kText);
        previousX = at->at.x();
    }
    // Steps of 20 hours up to 180, the first above the highest bar.
    for (const char* label : {"0", "20", "100", "160", "180"})
        EXPECT_NE(find(QString::fromLatin1(label)), texts.end()) << label;
    // 180 already lies above 163.25, so no 200 step is drawn.
    EXPECT_EQ(find(QStringLiteral("200")), texts.end());
    EXPECT_NE(find(QStringLiteral("163.25")), texts.end()) << "the bar's hours";
    // A bar's figure is printed with two decimals, so "0.00" over an empty month would show up
    // here.
    EXPECT_EQ(find(QStringLiteral("0.00")), texts.end()) << "no figure over an empty month";
}

TEST(DrawYearChart, AnEmptyYearSaysSo) {
    RecordingCanvas canvas(1300, 700);
    const QRect area(50, 40, 1200, 600);
    report::DrawYearChart(canvas, area, YearOf({}));
    // An empty year draws no bar segments, only the message naming the year.
    EXPECT_TRUE(BarsByMonth(canvas, area).empty());
    const std::vector<Text> texts = canvas.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Text& t) {
        return t.text == QStringLiteral("Inga arbetade timmar 2026");
    }));
}

TEST(PainterCanvas, FillRectFillsExactlyItsRectangle) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterCanvas canvas(painter);
    // Arguments are x, y, width, height and a 0xRRGGBB colour, so this fill covers pixels 10..29
    // across and 5..14 down.
    canvas.FillRect(10, 5, 20, 10, 0x2F3F8F);
    // The painter is ended before reading pixels, so the fill is finished on the image before it
    // is checked.
    painter.end();
    EXPECT_EQ(image.pixel(10, 5), qRgb(0x2F, 0x3F, 0x8F));
    EXPECT_EQ(image.pixel(29, 14), qRgb(0x2F, 0x3F, 0x8F));
    // These probes sit one pixel outside each edge: x = 30 and y = 15 just past the right and
    // bottom, x = 9 just before the left, so the fill may not spill over by a pixel.
    EXPECT_EQ(image.pixel(30, 14), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(29, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 5), qRgb(255, 255, 255));
}

// A year with hours in every month, from a record, as the window and the command line make it.
std::unique_ptr<store::PersonRecord> Person() {
    auto record = testrecord::Month(2026, 6);
    testrecord::SetText(record->Name, QStringLiteral("Åsa Berg"));
    testrecord::SetText(record->PersonalNumber, QStringLiteral("19800101-1234"));
    record->HourlyWage = store::Extended80::From(150.0L);
    // Day 10 of every month starts at Clock(7) and ends at Clock(15 + month % 3), so shift ends
    // cycle through 16, 17 and 15 for months 1, 2 and 3 and repeat that way through the year.
    for (int month = 1; month <= 12; ++month) {
        store::DayRecord& day = store::DayEntry(*record, 2026, month, 10);
        day.StartTime = testrecord::Clock(7);
        day.EndTime = testrecord::Clock(15 + static_cast<std::uint32_t>(month % 3));
    }
    return record;
}

TEST(DrawYearPage, HeadingTableAndChartOnThePage) {
    const auto record = Person();
    // The arguments true and 30 show up in the heading as "inkl. semesterlön 12%, 30% skatt"; the
    // PDF test's false and 25 become "utan semesterlön, 25% skatt".
    const auto year = pay::ComputeYearSummary(*record, 2026, true, 30);
    ASSERT_TRUE(year.has_value());
    // A landscape canvas; the off-page checks below use the same 3300 by 2300 rectangle.
    RecordingCanvas canvas(3300, 2300);
    report::DrawYearPage(canvas, *year, report::PersonHeading(*record));

    const std::vector<Text> texts = canvas.Texts();
    const auto find = [&texts](const QString& text) {
        return std::find_if(texts.begin(), texts.end(),
                            [&text](const Text& t) { return t.text == text; });
    };
    for (const QString& expected :
         {QStringLiteral("Årsöversikt 2026"), QStringLiteral("Åsa Berg, 19800101-1234"),
          QStringLiteral("inkl. semesterlön 12%, 30% skatt"), QStringLiteral("Månad"),
          QStringLiteral("netto 30% skatt"), QStringLiteral("Summa")})
        EXPECT_NE(find(expected), texts.end()) << expected.toStdString();

    // One table row per month, in order, each with the month's figures at the same height.
    int previousY = 0;
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const auto name = find(pay::MonthTitle(month));
        ASSERT_NE(name, texts.end());
        EXPECT_GT(name->at.y(), previousY);
        previousY = name->at.y();
        const auto figures =
            pay::OverviewTexts(year->months.at(static_cast<std::size_t>(month - 1)));
        // Every figure OverviewTexts gives for the month must be drawn at exactly the y of the
        // month's name, which puts it on that table row.
        for (const QString& figure : figures) {
            const bool onTheRow = std::any_of(texts.begin(), texts.end(), [&](const Text& t) {
                return t.text == figure && t.at.y() == name->at.y();
            });
            EXPECT_TRUE(onTheRow) << figure.toStdString();
        }
    }
    const auto total = find(QStringLiteral("Summa"));
    ASSERT_NE(total, texts.end());
    EXPECT_GT(total->at.y(), previousY);
    // The total row's hours use the same FigureText formatting as the table's figures.
    const QString totalHours = pay::FigureText(year->total.hours);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const Text& t) {
        return t.text == totalHours && t.at.y() == total->at.y();
    }));

    // The chart below the table, and nothing drawn off the page.
    const std::vector<Fill> fills = canvas.Fills();
    ASSERT_FALSE(fills.empty());
    for (const Fill& fill : fills) {
        // Every fill on the page must lie below the total row, so the table itself draws no fills
        // and the chart comes after it.
        EXPECT_GT(fill.rect.top(), total->at.y());
        EXPECT_TRUE(QRect(0, 0, 3300, 2300).contains(fill.rect));
    }
    for (const Text& text : texts) {
        // Each text's box is taken as its point as top-left corner, the canvas's measured width,
        // and one text height.
        EXPECT_TRUE(QRect(0, 0, 3300, 2300)
                        .contains(QRect(text.at, QSize(canvas.TextWidth(text.text), kText))))
            << text.text.toStdString();
    }
}

// Runs a command-line tool, waiting up to 120 seconds. If it cannot start, hangs, crashes or exits
// nonzero, the test gets a non-fatal failure and an empty string, so the checks on the output fail
// too instead of the test stopping.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " (poppler-utils) did not run";
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(WriteYearPdf, OneLandscapePageWithEveryMonth) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("year.pdf"));
    const auto record = Person();
    const auto year = pay::ComputeYearSummary(*record, 2026, false, 25);
    ASSERT_TRUE(year.has_value());
    QString error;
    ASSERT_TRUE(report::WriteYearPdf(path, *year, report::PersonHeading(*record), &error))
        << error.toStdString();

    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    // The trailing \n makes "Pages: 12" fail: after "1" a newline must follow, not "2".
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    ASSERT_TRUE(size.hasMatch());
    // pdfinfo gives the page size as width x height, so landscape means the first number is the
    // larger.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";

    const QString text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    for (int month = 1; month <= 12; ++month)
        EXPECT_TRUE(text.contains(pay::MonthTitle(month))) << month;
    for (const QString& expected :
         {QStringLiteral("Årsöversikt 2026"), QStringLiteral("Åsa Berg"),
          QStringLiteral("utan semesterlön, 25% skatt"), QStringLiteral("Summa"),
          pay::FigureText(year->total.hours), pay::FigureText(year->total.netPay),
          QStringLiteral("ordinarie tid"), QStringLiteral("ob storhelg")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

TEST(WriteYearPdf, AFileThatCannotBeWrittenIsReportedAndNotCreated) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The subdirectory "saknas" is never created, so writing the file has to fail.
    const QString path = dir.filePath(QStringLiteral("saknas/year.pdf"));
    const auto year = pay::ComputeYearSummary(*Person(), 2026, false, 25);
    ASSERT_TRUE(year.has_value());
    QString error;
    // An empty heading is accepted; the failure is reported through the return value and the error
    // text.
    EXPECT_FALSE(report::WriteYearPdf(path, *year, QString(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Kunde inte spara %1: ").arg(path)))
        << error.toStdString();
    // A failed write must leave no partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SuggestedYearPdfName, YearAndTheNameOfThePerson) {
    const auto record = Person();
    EXPECT_EQ(report::SuggestedYearPdfName(*record, 2026),
              QStringLiteral("arsoversikt-2026-åsa-berg.pdf"));
    testrecord::SetText(record->Name, QString());
    // With the name empty, both the name part of the file name and the name in the heading are
    // dropped, leaving only the personal number in the heading.
    EXPECT_EQ(report::SuggestedYearPdfName(*record, 2019), QStringLiteral("arsoversikt-2019.pdf"));
    EXPECT_EQ(report::PersonHeading(*record), QStringLiteral("19800101-1234"));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is constructed, because the platform plugin is chosen then; the
    // offscreen plugin lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and the PDF writer need a GUI application.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
