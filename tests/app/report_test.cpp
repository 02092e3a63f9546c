// The printed time report on a recording canvas (every line and text at its exact place and
// in its order), the painter canvas's defaults, and the PDF file read back as text.

#include "app/appinfo.h"
#include "app/report.h"
#include "platform/canvas/paintercanvas.h"
#include "platform/canvas/recordingcanvas.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "testrecord.h"
#include "timetext/calendar.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::RecordingCanvas;
using testrecord::Clock;
using testrecord::Day;
using testrecord::SetShift;
using Line = RecordingCanvas::Line;
using Text = RecordingCanvas::Text;

// W = 3301, H = 2301 give R = 3300, B = 2300 and the units m = 3300 div 26 = 126,
// h = 2300 div 46 = 50, u = 3174 div 26 = 122, f = 3174 div 16 = 198: none divides evenly,
// so a rounding unit shows. The positions below are worked out by hand from these.
constexpr int kWidth = 3301;
constexpr int kHeight = 2301;

// Table column c: x = 126 + 122c + 8; footer column c: x = 126 + 198c + 8; band k text:
// y = 50(k - 1) + 10.
constexpr int TableX(int column) {
    return 134 + 122 * column;
}
constexpr int FooterX(int column) {
    return 134 + 198 * column;
}
constexpr int BandY(int band) {
    return 50 * band - 40;
}

Line L(int x1, int y1, int x2, int y2) {
    return {QPoint(x1, y1), QPoint(x2, y2)};
}
Text T(int x, int y, const QString& text) {
    return {QPoint(x, y), text};
}

RecordingCanvas Print(const store::TPersonData& record) {
    RecordingCanvas canvas(kWidth, kHeight);
    EXPECT_TRUE(app::PrintReport(canvas, record));
    return canvas;
}

std::vector<Text> TextsAt(const RecordingCanvas& canvas, int y) {
    std::vector<Text> texts = canvas.Texts();
    std::erase_if(texts, [y](const Text& t) { return t.at.y() != y; });
    return texts;
}

// Position of an item in drawing order; -1 when it was never drawn.
template <typename Item> long IndexOf(const RecordingCanvas& canvas, const Item& item) {
    const auto& items = canvas.Items();
    const auto it = std::find(items.begin(), items.end(), RecordingCanvas::Item(item));
    return it == items.end() ? -1 : it - items.begin();
}

bool Drew(const RecordingCanvas& canvas, const Line& line) {
    return IndexOf(canvas, line) >= 0;
}

// April 2026 with the person's texts filled in.
std::unique_ptr<store::TPersonData> April() {
    auto record = testrecord::Month(2026, 4);
    testrecord::SetText(record->Name, QStringLiteral("Åsa Berg"));
    testrecord::SetText(record->PersonalNumber, QStringLiteral("19800101-1234"));
    testrecord::SetText(record->Area, QStringLiteral("Avdelning 3"));
    return record;
}

TEST(PrintReport, BorderBannerAndHeading) {
    const RecordingCanvas canvas = Print(*April());
    const auto& items = canvas.Items();
    ASSERT_GE(items.size(), 5u);
    // The border comes first, its top edge one pixel down; then the banner, ending one pixel
    // above the bottom border (2300 - text height 20 - 1).
    const std::vector<RecordingCanvas::Item> frame = {
        L(126, 1, 3300, 1),   L(3300, 1, 3300, 2300),        L(3300, 2300, 126, 2300),
        L(126, 2300, 126, 1), T(1650, 2279, app::Caption()),
    };
    EXPECT_EQ(std::vector(items.begin(), items.begin() + 5), frame);

    // The title is right-aligned 10 pixels inside the border: 37 characters of 10 pixels.
    const std::vector<Text> band1 = {
        T(TableX(2), 10, QStringLiteral("April")),
        T(2920, 10, QStringLiteral("Tidrapport T3 för timavlönad personal")),
        T(TableX(6), 10, QStringLiteral("19800101-1234")),
        T(TableX(11), 10, QStringLiteral("Åsa Berg")),
    };
    EXPECT_EQ(TextsAt(canvas, BandY(1)), band1);
    // The start stamp pinned in main().
    const std::vector<Text> band2 = {
        T(TableX(2), 60, QStringLiteral("2026-04-15 08:09:10")),
        T(TableX(6), 60, QStringLiteral("Avdelning 3")),
    };
    EXPECT_EQ(TextsAt(canvas, BandY(2)), band2);
}

TEST(PrintReport, RulesOfTableAndFooter) {
    const RecordingCanvas canvas = Print(*April());
    const Line drawn[] = {
        L(736, 100, 736, 1800),    // group edge 5 from band 2 to the table's foot
        L(614, 150, 614, 1800),    // edge 4 from band 3 only
        L(2322, 150, 2322, 1800),  // edge 18, left of the note column
        L(2932, 150, 2932, 1800),  // edge 23, right of it
        L(126, 50, 3300, 50),      // rule 1, full width
        L(126, 1900, 3300, 1900),  // rule 38, the last full one
        L(126, 1950, 1908, 1950),  // rule 39, payroll block only
        L(126, 2050, 1908, 2050),  // rule 41 across the block...
        L(1908, 2050, 3300, 2050), // ...and across the signatures
        L(1908, 2150, 3300, 2150), // so is rule 43
        L(126, 2250, 1908, 2250),  // rule 45
        L(324, 1850, 324, 2300),   // footer edge 1 from band 38 to the bottom
        L(1908, 1850, 1908, 2300), // footer edge 9
    };
    for (const Line& line : drawn)
        EXPECT_TRUE(Drew(canvas, line)) << line.from.x() << "," << line.from.y();
    const Line absent[] = {
        L(614, 100, 614, 1800),   // edge 4 has no rule in band 2
        L(2444, 150, 2444, 1800), // edges 19..22 lie inside the note column
        L(2810, 150, 2810, 1800), L(1908, 2000, 3300, 2000), // rule 40 stops at the signature area
        L(126, 2300, 3300, 2300), // there is no rule 46: the border closes the page
    };
    for (const Line& line : absent)
        EXPECT_FALSE(Drew(canvas, line)) << line.from.x() << "," << line.from.y();
    // 4 border + 12 + 21 vertical table rules + 45 + 2 horizontal rules + 9 footer edges.
    EXPECT_EQ(canvas.Lines().size(), 93u);
}

TEST(PrintReport, HeadsAndFooterTexts) {
    const RecordingCanvas canvas = Print(*April());
    const Text expected[] = {
        T(TableX(4), 110, QStringLiteral("Ötid")),
        T(TableX(14), 110, QStringLiteral("Obtid")),
        T(TableX(0), 160, QStringLiteral("Datum")),
        T(TableX(11), 160, QStringLiteral("Timtid")),
        T(TableX(18), 160, QStringLiteral("vik för/eller ava")),
        T(TableX(25), 160, QStringLiteral("konto")),
        T(FooterX(0), 1860, QStringLiteral("löneuppgifter ifylles av lönekontoret")),
        T(FooterX(10), 1860, QStringLiteral("underskrift")),
        T(FooterX(1), 1910, QStringLiteral("ö-tid")),
        T(FooterX(3), 1910, QStringLiteral("ob-tid")),
        T(FooterX(10), 1910, QStringLiteral("Uppgiftslämnare")),
        T(FooterX(0), 1960, QStringLiteral("antaltim")),
        T(FooterX(3), 1960, QStringLiteral("vardkväll")),
        T(FooterX(8), 1960, QStringLiteral("avvkonto")),
        T(FooterX(10), 2060, QStringLiteral("ansv arbledare")),
        T(FooterX(10), 2160, QStringLiteral("attest")),
    };
    for (const Text& text : expected)
        EXPECT_GE(IndexOf(canvas, text), 0) << text.text.toStdString();
    EXPECT_EQ(TextsAt(canvas, BandY(3)).size(), 4u);
    EXPECT_EQ(TextsAt(canvas, BandY(4)).size(), 21u);
    EXPECT_EQ(TextsAt(canvas, BandY(40)).size(), 9u);
    for (int band : {37, 41, 43, 45})
        EXPECT_TRUE(TextsAt(canvas, BandY(band)).empty()) << band;
}

store::TDayEntry Shift(std::uint32_t start, std::uint32_t end, std::uint32_t breakTime) {
    store::TDayEntry day{};
    day.StartTime = start;
    day.EndTime = end;
    day.BreakTime = breakTime;
    return day;
}

// Day 12 lies in band 16 (text y = 760).
TEST(PrintReport, DayRowShowsOnlyWhatIsThere) {
    struct Case {
        const char* name;
        store::TDayEntry day;
        std::vector<std::pair<int, const char*>> cells; // table column, text
    };
    store::TDayEntry everything{};
    everything.StartTime = Clock(16);
    everything.EndTime = Clock(26); // 02:00 next morning
    everything.BreakTime = Clock(0, 30);
    everything.OvertimeSingle = Clock(1);
    everything.OvertimeQualified = Clock(0, 30);
    everything.ObWeekday = Clock(4);
    everything.ObNight = Clock(4);
    everything.ObWeekend = Clock(0, 15);
    everything.ObMajorHoliday = Clock(0, 45);
    everything.Note.Assign("vik f\xF6r Anna"); // Windows-1252

    const Case cases[] = {
        {"day shift",
         Shift(Clock(7), Clock(15, 30), Clock(0, 30)),
         {{0, "12"}, {1, "07:00"}, {2, "15:30"}, {3, "08.00"}}},
        {"past midnight",
         Shift(Clock(22), Clock(30), 0),
         {{0, "12"}, {1, "22:00"}, {2, "06:00"}, {3, "08.00"}}},
        {"starts at midnight", Shift(0, Clock(8), 0), {{0, "12"}, {2, "08:00"}, {3, "08.00"}}},
        {"break longer than shift",
         Shift(Clock(7), Clock(8), Clock(2)),
         {{0, "12"}, {1, "07:00"}, {2, "08:00"}}},
        {"nothing", Shift(0, 0, 0), {{0, "12"}}},
        {"every column",
         everything,
         {{0, "12"},
          {1, "16:00"},
          {2, "02:00"},
          {3, "09.50"},
          {4, "01.00"},
          {5, "00.50"},
          {6, "04.00"},
          {7, "04.00"},
          {8, "00.25"},
          {9, "00.75"},
          {18, "vik för Anna"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = April();
        Day(*record, 12) = c.day;
        std::vector<Text> expected;
        for (const auto& [column, text] : c.cells)
            expected.push_back(T(TableX(column), 760, QString::fromUtf8(text)));
        EXPECT_EQ(TextsAt(Print(*record), 760), expected);
    }
}

// A February of a common year still has 31 rows, and an empty month sums to nothing.
TEST(PrintReport, EmptyFebruaryShowsThirtyOneDayNumbersAndSummaOnly) {
    const RecordingCanvas canvas = Print(*testrecord::Month(2026, 2));
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        const std::vector<Text> row = {T(TableX(0), BandY(d + 4), QStringLiteral("%1").arg(d, 2))};
        EXPECT_EQ(TextsAt(canvas, BandY(d + 4)), row);
    }
    const std::vector<Text> sums = {T(TableX(0), 1760, QStringLiteral("Summa"))};
    EXPECT_EQ(TextsAt(canvas, 1760), sums);
}

// Thirty days of 7 h 20 min each print 07.33, yet sum to exactly 220 hours.
TEST(PrintReport, SumsRowAddsExactSecondsButNoOvertime) {
    auto record = April();
    for (int d = 1; d <= 30; ++d)
        SetShift(*record, d, Clock(7), Clock(14, 20), 0);
    Day(*record, 1).ObWeekday = Clock(1);
    Day(*record, 2).ObWeekday = Clock(0, 30);
    Day(*record, 6).ObWeekend = Clock(2);
    Day(*record, 3).OvertimeSingle = Clock(3);
    const RecordingCanvas canvas = Print(*record);
    EXPECT_GE(IndexOf(canvas, T(TableX(3), BandY(5), QStringLiteral("07.33"))), 0);
    const std::vector<Text> sums = {
        T(TableX(0), 1760, QStringLiteral("Summa")),
        T(TableX(3), 1760, QStringLiteral("220.00")),
        T(TableX(6), 1760, QStringLiteral("1.50")),
        T(TableX(8), 1760, QStringLiteral("2.00")),
    };
    EXPECT_EQ(TextsAt(canvas, 1760), sums);
}

// Texts hide earlier lines beneath them and later lines cross them, so the order is part of
// the form's look.
TEST(PrintReport, DrawingOrder) {
    auto record = April();
    SetShift(*record, 20, Clock(7), Clock(15), 0);
    const RecordingCanvas canvas = Print(*record);

    // A band's content comes after the rule above it and before the rule below it.
    for (int k = 1; k <= 36; ++k) {
        SCOPED_TRACE(k);
        const long above = k == 1 ? IndexOf(canvas, L(126, 1, 3300, 1))
                                  : IndexOf(canvas, L(126, 50 * (k - 1), 3300, 50 * (k - 1)));
        const long below = IndexOf(canvas, L(126, 50 * k, 3300, 50 * k));
        for (const Text& text : TextsAt(canvas, BandY(k))) {
            const long at = IndexOf(canvas, text);
            EXPECT_LT(above, at) << text.text.toStdString();
            EXPECT_LT(at, below) << text.text.toStdString();
        }
    }
    // The group heads span two columns and hide the band-3 edge between them.
    const long lastBand3Edge = IndexOf(canvas, L(3176, 150, 3176, 1800));
    EXPECT_LT(lastBand3Edge, IndexOf(canvas, T(TableX(4), 110, QStringLiteral("Ötid"))));
    // The payroll caption lies over footer edges 1..8, drawn before it, below rule 38.
    const long caption = IndexOf(
        canvas, T(FooterX(0), 1860, QStringLiteral("löneuppgifter ifylles av lönekontoret")));
    EXPECT_LT(IndexOf(canvas, L(1908, 1850, 1908, 2300)), caption);
    EXPECT_LT(IndexOf(canvas, L(126, 1900, 3300, 1900)), caption);
}

TEST(PrintReport, MonthOutOfRangeDrawsNothing) {
    const std::pair<std::uint32_t, std::uint32_t> months[] = {{2026, 0}, {2026, 13}, {2017, 5}};
    for (const auto& [year, month] : months) {
        SCOPED_TRACE(testing::Message() << year << "-" << month);
        RecordingCanvas canvas(kWidth, kHeight);
        EXPECT_FALSE(app::PrintReport(canvas, *testrecord::Month(year, month)));
        EXPECT_TRUE(canvas.Items().empty());
    }
}

TEST(PrintReport, DamagedTimeRaisesRangeError) {
    auto record = April();
    Day(*record, 7).StartTime = 0x8000'0000u;
    RecordingCanvas canvas(kWidth, kHeight);
    EXPECT_THROW(app::PrintReport(canvas, *record), platform::RangeError);
}

TEST(PainterCanvas, DefaultsAndOpaqueTextBackground) {
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterCanvas canvas(painter);
    EXPECT_EQ(painter.font().pointSize(), 8);
    EXPECT_EQ(canvas.PageWidth(), 200);
    EXPECT_EQ(canvas.PageHeight(), 60);

    const QString text = QStringLiteral("MMMM");
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 4);
    // A line under the text is hidden by it; a line drawn afterwards crosses it.
    canvas.MoveTo(0, 10 + height / 2);
    canvas.LineTo(199, 10 + height / 2);
    canvas.TextOut(20, 10, text);
    canvas.MoveTo(20 + width / 2, 0);
    canvas.LineTo(20 + width / 2, 59);
    painter.end();

    // Black pen outside the text and where the later line crosses it; inside the text the
    // earlier line shows white between the glyphs' strokes.
    EXPECT_EQ(image.pixel(10, 10 + height / 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20 + width / 2, 10 + height / 2), qRgb(0, 0, 0));
    int whiteOnTheHiddenLine = 0;
    for (int x = 20; x < 20 + width; ++x)
        whiteOnTheHiddenLine += image.pixel(x, 10 + height / 2) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(whiteOnTheHiddenLine, 0);
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(WriteReportPdf, WritesALandscapePageThatReadsBack) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    auto record = April();
    SetShift(*record, 14, Clock(7), Clock(15, 30), Clock(0, 30));

    QString error;
    ASSERT_TRUE(app::WriteReportPdf(path, *record, &error)) << error.toStdString();
    const QString text = RunTool(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Tidrapport T3 för timavlönad personal")));
    EXPECT_TRUE(text.contains(QStringLiteral("April")));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("14\\s+07:00\\s+15:30\\s+08\\.00"))))
        << text.toStdString();

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
            .match(RunTool(pdfinfo, {path}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
}

TEST(WriteReportPdf, ReportsWhyNothingWasWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QString path;
        std::uint32_t month;
    };
    const Case cases[] = {
        {"month out of range", dir.filePath(QStringLiteral("a.pdf")), 0},
        {"missing folder", dir.filePath(QStringLiteral("missing/b.pdf")), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(app::WriteReportPdf(c.path, *testrecord::Month(2026, c.month), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

// A portrait choice made in the print dialog does not survive; without a valid month the
// printer is not touched at all.
TEST(PrintReportOn, TurnsThePageToLandscapeUnlessThereIsNoMonth) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::uint32_t month;
        app::PrintOutcome outcome;
        QPageLayout::Orientation orientation;
        bool printed;
    };
    const Case cases[] = {
        {4, app::PrintOutcome::Printed, QPageLayout::Landscape, true},
        {0, app::PrintOutcome::MonthOutOfRange, QPageLayout::Portrait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("month%1.pdf").arg(c.month)));
        printer.setPageOrientation(QPageLayout::Portrait);
        EXPECT_EQ(app::PrintReportOn(printer, *testrecord::Month(2026, c.month)), c.outcome);
        EXPECT_EQ(printer.pageLayout().orientation(), c.orientation);
        EXPECT_EQ(QFile::exists(printer.outputFileName()), c.printed);
    }
}

// A damaged day raises its error before any page is begun: no half-drawn form is printed,
// and an earlier PDF file stays as it was.
TEST(PrintReportOn, DamagedDayStartsNoJob) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto record = April();
    Day(*record, 9).EndTime = 0xFFFF'FFFFu;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    EXPECT_THROW(app::PrintReportOn(printer, *record), platform::RangeError);
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));

    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_THROW(app::WriteReportPdf(path, *record, nullptr), platform::RangeError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

TEST(SuggestedPdfName, YearMonthAndASafeName) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Anna Berg"), QStringLiteral("tidrapport-2026-04-anna-berg.pdf")},
        {QStringLiteral("Åsa Öberg"), QStringLiteral("tidrapport-2026-04-åsa-öberg.pdf")},
        {QStringLiteral(" ../P:s \"x\"/ "), QStringLiteral("tidrapport-2026-04-p-s-x.pdf")},
        {QString(), QStringLiteral("tidrapport-2026-04.pdf")},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name.toStdString());
        auto record = testrecord::Month(2026, 4);
        testrecord::SetText(record->Name, name);
        EXPECT_EQ(app::SuggestedPdfName(*record), file);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and the PDF writer need a GUI application; the start stamp is pinned so the
    // report's date line is known.
    QGuiApplication app(argc, argv);
    platform::SetClock([] { return QDateTime(QDate(2026, 4, 15), QTime(8, 9, 10)); });
    timetext::InitStartStamp();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
