// The printed time report on a recording canvas: every line and text at its exact place and
// in its order, none overlapping another. The report on real devices is reportpdf_test.cpp.

#include "platform/appinfo.h"
#include "platform/canvas/recordingcanvas.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "report/report.h"
#include "reportrecords.h"
#include "support/testrecord.h"
#include "timetext/calendar.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace platform {
// Readable lines and texts in failure messages.
void PrintTo(const RecordingCanvas::Line& line, std::ostream* os) {
    *os << "line (" << line.from.x() << "," << line.from.y() << ")-(" << line.to.x() << ","
        << line.to.y() << ")";
}
void PrintTo(const RecordingCanvas::Text& text, std::ostream* os) {
    *os << "text (" << text.at.x() << "," << text.at.y() << ") " << text.points << " pt \""
        << text.text.toStdString() << '"';
}
} // namespace platform

namespace {

using platform::RecordingCanvas;
using reporttest::April;
using reporttest::CrowdedMonth;
using reporttest::Shift;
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

RecordingCanvas Print(const store::PersonRecord& record) {
    RecordingCanvas canvas(kWidth, kHeight);
    EXPECT_TRUE(report::PrintReport(canvas, record, static_cast<int>(record.Year),
                                    static_cast<int>(record.Month)));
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

TEST(PrintReport, BorderBannerAndHeading) {
    const RecordingCanvas canvas = Print(*April());
    const auto& items = canvas.Items();
    ASSERT_GE(items.size(), 5u);
    // The border comes first, its top edge one pixel down; then the banner in the corner of
    // the signature area, ending 10 pixels above the bottom border (2300 - text height 20 -
    // 10) and 10 pixels inside the right one (3300 - 10 - 21 characters of 10 pixels).
    ASSERT_EQ(platform::Caption().size(), 21);
    const std::vector<RecordingCanvas::Item> frame = {
        L(126, 1, 3300, 1),
        L(3300, 1, 3300, 2300),
        L(3300, 2300, 126, 2300),
        L(126, 2300, 126, 1),
        T(3080, 2270, platform::Caption()),
    };
    EXPECT_EQ(std::vector(items.begin(), items.begin() + 5), frame);

    // The title is right-aligned 10 pixels inside the border: 37 characters of 10 pixels.
    const std::vector<Text> band1 = {
        T(TableX(2), 10, QStringLiteral("April 2026")),
        T(2920, 10, QStringLiteral("Tidrapport T3 för timavlönad personal")),
        T(TableX(6), 10, QStringLiteral("19800101-1234")),
        T(TableX(11), 10, QStringLiteral("Åsa Berg")),
    };
    EXPECT_EQ(TextsAt(canvas, BandY(1)), band1);
    // The moment of printing, from the clock pinned in main().
    const std::vector<Text> band2 = {
        T(TableX(2), 60, QStringLiteral("Utskriven 2026-04-15 08:09")),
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

// Day 12 lies in band 16 (text y = 760).
TEST(PrintReport, DayRowShowsOnlyWhatIsThere) {
    struct Case {
        const char* name;
        store::DayRecord day;
        std::vector<std::pair<int, const char*>> cells; // table column, text
    };
    store::DayRecord everything{};
    everything.StartTime = Clock(16);
    everything.EndTime = Clock(26); // 02:00 next morning
    everything.BreakTime = Clock(0, 30);
    everything.OvertimeSingle = Clock(1);
    everything.OvertimeQualified = Clock(0, 30);
    everything.ObWeekday = Clock(4);
    everything.ObNight = Clock(4);
    everything.ObWeekend = Clock(0, 15);
    everything.ObMajorHoliday = Clock(0, 45);
    everything.Note.Assign("vik f\xF6r Anna");                  // Windows-1252
    store::DayRecord longShift = Shift(Clock(6), Clock(39), 0); // to 15:00 the next day
    longShift.OvertimeSingle = Clock(25);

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
        {"33 hours with 25 hours overtime",
         longShift,
         {{0, "12"}, {1, "06:00"}, {2, "15:00"}, {3, "33.00"}, {4, "25.00"}}},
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

// Thirty days of 7 h 20 min each print 07.33, yet sum to exactly 220 hours; the overtime
// hours are summed beside them.
TEST(PrintReport, SumsRowAddsExactSecondsAndOvertime) {
    auto record = April();
    for (int d = 1; d <= 30; ++d)
        SetShift(*record, d, Clock(7), Clock(14, 20), 0);
    Day(*record, 1).ObWeekday = Clock(1);
    Day(*record, 2).ObWeekday = Clock(0, 30);
    Day(*record, 6).ObWeekend = Clock(2);
    Day(*record, 3).OvertimeSingle = Clock(3);
    Day(*record, 4).OvertimeSingle = Clock(0, 30);
    Day(*record, 31).OvertimeQualified = Clock(2); // a position April lacks, as the form shows it
    const RecordingCanvas canvas = Print(*record);
    EXPECT_GE(IndexOf(canvas, T(TableX(3), BandY(5), QStringLiteral("07.33"))), 0);
    const std::vector<Text> sums = {
        T(TableX(0), 1760, QStringLiteral("Summa")), T(TableX(3), 1760, QStringLiteral("220.00")),
        T(TableX(4), 1760, QStringLiteral("3.50")),  T(TableX(5), 1760, QStringLiteral("2.00")),
        T(TableX(6), 1760, QStringLiteral("1.50")),  T(TableX(8), 1760, QStringLiteral("2.00")),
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

// The box a text covers on a recording canvas: its width and height at its own size.
QRect Box(const Text& text) {
    RecordingCanvas measure(0, 0);
    measure.SetFontSize(text.points);
    return QRect(text.at, QSize(measure.TextWidth(text.text), measure.TextHeight(text.text)));
}

// A line crosses a box when it runs through the box's inside, not just along its edge.
bool Crosses(const Line& line, const QRect& box) {
    const QRect inside = box.adjusted(1, 1, -1, -1);
    if (line.from.x() == line.to.x()) {
        // By value: std::minmax of temporaries would return dangling references.
        const int top = std::min(line.from.y(), line.to.y());
        const int bottom = std::max(line.from.y(), line.to.y());
        return line.from.x() >= inside.left() && line.from.x() <= inside.right() &&
               top <= inside.bottom() && bottom >= inside.top();
    }
    const int left = std::min(line.from.x(), line.to.x());
    const int right = std::max(line.from.x(), line.to.x());
    return line.from.y() >= inside.top() && line.from.y() <= inside.bottom() &&
           left <= inside.right() && right >= inside.left();
}

// Whatever the texts, no two overlap, none leaves the border, and no rule drawn after a text
// runs through it (the banner included); on a page wide enough for the form's 8 points and on
// one so narrow that heads and figures must be set smaller.
TEST(PrintReport, NoTextOverlapsAnotherOrIsCrossed) {
    const QSize pages[] = {{kWidth, kHeight}, {2001, 1401}};
    for (const QSize page : pages) {
        SCOPED_TRACE(page.width());
        RecordingCanvas canvas(page.width(), page.height());
        ASSERT_TRUE(report::PrintReport(canvas, *CrowdedMonth(), 2019, 3));
        const int right = page.width() - 1;
        const int left = right / 26;
        const auto& items = canvas.Items();
        std::vector<std::pair<std::size_t, Text>> texts;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (const Text* text = std::get_if<Text>(&items[i]))
                texts.emplace_back(i, *text);
        }
        ASSERT_GT(texts.size(), 31u * 11u);
        for (std::size_t a = 0; a < texts.size(); ++a) {
            const auto& [at, text] = texts[a];
            const QRect box = Box(text);
            EXPECT_GT(box.left(), left) << testing::PrintToString(text);
            EXPECT_LT(box.right(), right) << testing::PrintToString(text);
            for (std::size_t b = a + 1; b < texts.size(); ++b)
                EXPECT_FALSE(box.intersects(Box(texts[b].second)))
                    << testing::PrintToString(text) << " and "
                    << testing::PrintToString(texts[b].second);
            for (std::size_t i = at + 1; i < items.size(); ++i) {
                const Line* line = std::get_if<Line>(&items[i]);
                EXPECT_FALSE(line != nullptr && Crosses(*line, box))
                    << testing::PrintToString(*line) << " over " << testing::PrintToString(text);
            }
        }
    }
}

// On a page 2001 pixels wide (R = 2000, m = 76, u = 74) a table cell leaves 74 - 2 * 8 = 58
// pixels for its text: the heads, 8 characters at most, are set at 5.75 points (58 pixels),
// all of them alike; a sum of six characters at 7.75 points (58 pixels).
TEST(PrintReport, HeadsAndFiguresAreSetSmallerToFitTheirCell) {
    auto record = April();
    for (int d = 1; d <= 30; ++d)
        SetShift(*record, d, Clock(7), Clock(14, 20), 0); // 220.00 hours
    RecordingCanvas canvas(2001, 1401);
    ASSERT_TRUE(report::PrintReport(canvas, *record, static_cast<int>(record->Year),
                                    static_cast<int>(record->Month)));
    // h = 1400 div 46 = 30: band k's texts at y = 30(k - 1) + 10.
    const std::vector<Text> heads = TextsAt(canvas, 100);
    ASSERT_EQ(heads.size(), 21u);
    for (const Text& head : heads)
        EXPECT_EQ(head.points, 5.75) << testing::PrintToString(head);
    EXPECT_EQ(IndexOf(canvas, Text{QPoint(76 + 7 * 74 + 8, 100), QStringLiteral("vardnatt"), 5.75}),
              IndexOf(canvas, heads[7]));
    for (const Text& head : TextsAt(canvas, 70))
        EXPECT_EQ(head.points, 5.75) << testing::PrintToString(head);
    EXPECT_GE(IndexOf(canvas, Text{QPoint(76 + 3 * 74 + 8, 1060), QStringLiteral("220.00"), 7.75}),
              0);
    // A figure that fits keeps the form's size.
    EXPECT_GE(IndexOf(canvas, Text{QPoint(76 + 3 * 74 + 8, 130), QStringLiteral("07.33"), 8.0}), 0);
}

// What somebody typed keeps the form's size and is cut where its cell ends, with "…": the
// name before the title, the personal number before the name's column, a note at the end of
// the note column. Page 2001 x 1401: title at x = 2000 - 10 - 370 = 1620.
TEST(PrintReport, LongPersonalTextsAreCutAtTheirCell) {
    const auto record = CrowdedMonth();
    RecordingCanvas canvas(2001, 1401);
    ASSERT_TRUE(report::PrintReport(canvas, *record, static_cast<int>(record->Year),
                                    static_cast<int>(record->Month)));
    const QString name = platform::FromAnsi(record->Name.View());
    const QString number = platform::FromAnsi(record->PersonalNumber.View());
    const QString note = platform::FromAnsi(Day(*record, 1).Note.View());
    ASSERT_GT(name.size(), 71); // wider than its room
    ASSERT_EQ(note.size(), 64);
    const struct {
        const char* name;
        Text cut;
        int right; // where the text must end, a cell's rule less the 8-pixel gap
    } cases[] = {
        // 1620 - 8 - 898 = 714 pixels: 70 characters and the mark
        {"name", T(898, 10, name.left(70) + QChar(0x2026)), 1612},
        // edge 11 at 890: 890 - 8 - 528 = 354 pixels, 34 characters and the mark
        {"personal number", T(528, 10, number.left(34) + QChar(0x2026)), 882},
        // edge 23 at 1778: 1778 - 8 - 1416 = 354 pixels on the day's row
        {"note", T(1416, 130, note.left(34) + QChar(0x2026)), 1770},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(IndexOf(canvas, c.cut), 0)
            << testing::PrintToString(TextsAt(canvas, c.cut.at.y()));
        EXPECT_LE(Box(c.cut).right(), c.right);
    }
    // The title itself is whole.
    EXPECT_GE(IndexOf(canvas, T(1620, 10, QStringLiteral("Tidrapport T3 för timavlönad personal"))),
              0);
}

// Every rule and the border with one pen of half a point, set before the first line.
TEST(PrintReport, EveryLineWithOnePenWidthInPoints) {
    const RecordingCanvas canvas = Print(*April());
    const std::vector<double>& widths = canvas.LinePenWidths();
    ASSERT_EQ(widths.size(), canvas.Lines().size());
    for (const double width : widths)
        ASSERT_EQ(width, 0.5);
}

TEST(PrintReport, MonthOutOfRangeDrawsNothing) {
    const std::pair<int, int> months[] = {{2026, 0}, {2026, 13}, {2017, 5}, {2100, 1}};
    const auto record = testrecord::Month(0, 0);
    for (const auto& [year, month] : months) {
        SCOPED_TRACE(testing::Message() << year << "-" << month);
        RecordingCanvas canvas(kWidth, kHeight);
        EXPECT_FALSE(report::PrintReport(canvas, *record, year, month));
        EXPECT_TRUE(canvas.Items().empty());
    }
}

TEST(PrintReport, DamagedTimeRaisesRangeError) {
    auto record = April();
    Day(*record, 7).StartTime = 0x8000'0000u;
    RecordingCanvas canvas(kWidth, kHeight);
    EXPECT_THROW(report::PrintReport(canvas, *record, static_cast<int>(record->Year),
                                     static_cast<int>(record->Month)),
                 platform::RangeError);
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
