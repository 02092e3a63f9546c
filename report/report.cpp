#include "report/report.h"

#include "pay/summary.h"
#include "platform/appinfo.h"
#include "platform/canvas/paintercanvas.h"
#include "platform/canvas/recordingcanvas.h"
#include "platform/checked.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/systemreason.h"
#include "report/pdffile.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"
#include "timetext/timetext.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

namespace report {

namespace {

constexpr int kMarginParts = 26;  // the left margin is a 26th of the page width
constexpr int kBandCount = 46;    // bands of the page; the last one is only the foot
constexpr int kDrawnBands = 45;   // bands with content, rules or footer
constexpr int kTableColumns = 26; // table edges 0..26
constexpr int kFooterColumns = 16;
constexpr int kPayrollColumns = 9; // the footer block left of the signatures
constexpr int kFirstDayBand = 5;
constexpr int kSumsBand = 36;
constexpr int kTableBottomBand = 36;
constexpr int kLastFullRule = 38;
// Text offsets inside a cell and the title's distance from the right border, in device
// pixels. The horizontal inset is at least a quarter of a line's height (about 0.8 mm), so at
// a printer's resolution too a text keeps clear of the rules on either side of its cell.
constexpr int kTextDx = 8;
constexpr int kLineHeightsPerInset = 4;
constexpr int kTextDy = 10;
constexpr int kTitleRightGap = 10;
// The blank border of the paper around the form on every side, beyond what the printer
// cannot print, so no printer cuts the form's edge.
constexpr qreal kPageMarginMm = 10.0;

// Every rule and the border with one pen, its width in points so the lines print the same at
// any printer resolution (a device pixel at 1200 dpi is a hairline many printers drop).
constexpr double kRulePoints = 0.5;
// The form's texts start at the canvas's 8 points; a form text or a figure wider than its
// cell is set smaller, down to this size, rather than run into the next cell. Personal texts
// keep the size and are cut instead.
constexpr double kSmallestPoints = 4.0;
constexpr double kPointStep = 0.25;
constexpr char16_t kCutMark = u'\u2026'; // "…" where a personal text was cut

// A PDF page with the resolution of a common laser printer, so pen width and text offsets
// look as they do on paper, and a margin a printer can reach, so the border prints too.

constexpr char kTitle[] = "Tidrapport T3 för timavlönad personal";
constexpr char kNoClock[] = "00:00";
constexpr char kNoHours[] = "00.00";
constexpr char kNoSum[] = "0.00";

// A text of the form at a table column; its cell reaches to table edge `end`.
struct Placed {
    int column;
    int end;
    const char* text; // UTF-8
};

// Band 2 rules the edges between the groups only; band 3 and below rule every edge of the
// table except inside the note column (19..22).
constexpr std::array kGroupEdges = {1, 2, 3, 5, 7, 11, 13, 14, 18, 23, 24, 25};
constexpr int kNoteColumn = 18;
constexpr int kFirstEdgeAfterNote = 23; // edges 19..22 lie inside the note column

// In band 3 a group head reaches to the next edge ruled there.
constexpr auto kGroupHeads = std::to_array<Placed>({
    {4, 5, "Ötid"},
    {6, 7, "Obtid"},
    {12, 13, "Ötid"},
    {14, 18, "Obtid"},
});

constexpr auto kColumnHeads = std::to_array<Placed>({
    {0, 1, "Datum"},  {1, 2, "From"},     {2, 3, "Tom"},
    {3, 4, "Timtid"}, {4, 5, "enkel"},    {5, 6, "kval"},
    {6, 7, "vard"},   {7, 8, "vardnatt"}, {8, 9, "helg"},
    {9, 10, "storh"}, {11, 12, "Timtid"}, {12, 13, "enkel"},
    {13, 14, "kval"}, {14, 15, "vard"},   {15, 16, "vardnatt"},
    {16, 17, "helg"}, {17, 18, "storh"},  {18, 23, "vik för/eller ava"},
    {23, 24, "sjuk"}, {24, 25, "las"},    {25, kTableColumns, "konto"},
});

// A footer text at a footer column; its cell reaches to footer edge `end` (16: the border).
struct FooterText {
    int band;
    int column;
    int end;
    const char* text; // UTF-8
};

constexpr auto kFooterTexts = std::to_array<FooterText>({
    // The caption heads the whole payroll block and hides the column rules beneath it.
    {38, 0, 9, "löneuppgifter ifylles av lönekontoret"},
    {38, 10, 16, "underskrift"},
    {39, 1, 2, "ö-tid"},
    {39, 3, 4, "ob-tid"},
    {39, 10, 16, "Uppgiftslämnare"},
    {40, 0, 1, "antaltim"},
    {40, 1, 2, "enkel"},
    {40, 2, 3, "kval"},
    {40, 3, 4, "vardkväll"},
    {40, 4, 5, "vardnatt"},
    {40, 5, 6, "veckoslut"},
    {40, 6, 7, "storhelg"},
    {40, 7, 8, "arbdag"},
    {40, 8, 9, "avvkonto"},
    {42, 10, 16, "ansv arbledare"},
    {44, 10, 16, "attest"},
});

constexpr int kFooterRulesBand = 37;
// Bands whose bottom rule runs on across the signature area, closing its boxes.
constexpr std::array kSignatureRules = {41, 43};

// Whole device pixels, every division truncating, so each position of the form is a pixel
// position derived from the page size alone.
struct Units {
    int R; // right edge
    int B; // bottom edge
    int m; // left margin, where the border and every rule start
    int h; // band height
    int u; // table column unit
    int f; // footer column unit

    static Units Of(const platform::Canvas& canvas) {
        Units units{};
        units.B = canvas.PageHeight() - 1;
        units.R = canvas.PageWidth() - 1;
        units.m = units.R / kMarginParts;
        units.h = units.B / kBandCount;
        units.u = (units.R - units.m) / kTableColumns;
        units.f = (units.R - units.m) / kFooterColumns;
        return units;
    }
};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// "Utskriven 2026-12-17 10:06".
QString PrintedStamp(const platform::DateTime& now) {
    return QStringLiteral("Utskriven %1-%2-%3 %4:%5")
        .arg(now.Year(), 4, 10, QLatin1Char('0'))
        .arg(now.Month(), 2, 10, QLatin1Char('0'))
        .arg(now.Day(), 2, 10, QLatin1Char('0'))
        .arg(now.Hour(), 2, 10, QLatin1Char('0'))
        .arg(now.Minute(), 2, 10, QLatin1Char('0'));
}

// At least kPageMarginMm inside what the device can print on every side (or the margin chosen
// in the print dialog, where that is wider), the same on opposite sides so that the page is
// centred on the paper; landscape whatever was chosen before.
void SetReportPageLayout(QPagedPaintDevice& device) {
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    const QMarginsF chosen = layout.margins();
    const qreal across = std::max({least.left() + kPageMarginMm, least.right() + kPageMarginMm,
                                   chosen.left(), chosen.right()});
    const qreal down = std::max({least.top() + kPageMarginMm, least.bottom() + kPageMarginMm,
                                 chosen.top(), chosen.bottom()});
    layout.setMargins(QMarginsF(across, down, across, down));
    device.setPageLayout(layout);
}

// Durations in full: a 33-hour shift or a 25-hour overtime is 33.00 or 25.00, not 09.00.
QString HoursText(std::uint32_t seconds) {
    return timetext::SecondsToFullHoursText(platform::ToSigned(seconds));
}

class ReportPage {
public:
    ReportPage(platform::Canvas& canvas, const store::PersonRecord& record, int year, int month)
        : canvas_(canvas), record_(record), year_(year), month_(month), u_(Units::Of(canvas)),
          points_(canvas.FontSize()),
          textDx_(
              std::max(kTextDx, canvas.TextHeight(QStringLiteral("X")) / kLineHeightsPerInset)) {}

    void Draw() {
        canvas_.SetPenWidth(kRulePoints);
        headPoints_ = HeadPoints();
        Border();
        Banner();
        for (int k = 1; k <= kDrawnBands; ++k) {
            BandContent(k);
            HorizontalRules(k);
            FooterContent(k);
        }
    }

private:
    void Rule(int x1, int y1, int x2, int y2) {
        canvas_.MoveTo(x1, y1);
        canvas_.LineTo(x2, y2);
    }
    int TableEdge(int j) const { return j >= kTableColumns ? u_.R : u_.m + j * u_.u; }
    int FooterEdge(int j) const { return j >= kFooterColumns ? u_.R : u_.m + j * u_.f; }
    int BandTop(int k) const { return (k - 1) * u_.h; }

    // The room of a text that starts at `x` in a cell ending at `right`: it keeps the same
    // distance from the cell's right rule as from its left one.
    int Room(int x, int right) const { return right - textDx_ - x; }

    // The largest size, from the form's own down to kSmallestPoints, at which `text` fits
    // `room`; kSmallestPoints when none does.
    double FittingPoints(const QString& text, int room) {
        double points = points_;
        canvas_.SetFontSize(points);
        while (points > kSmallestPoints && canvas_.TextWidth(text) > room) {
            points = std::max(kSmallestPoints, points - kPointStep);
            canvas_.SetFontSize(points);
        }
        canvas_.SetFontSize(points_);
        return points;
    }

    // `text` as far as it fits `room` at the current size, with "…" where it was cut.
    QString Cut(const QString& text, int room) const {
        if (canvas_.TextWidth(text) <= room)
            return text;
        qsizetype keep = text.size();
        QString cut;
        do {
            --keep;
            cut = text.left(keep);
            while (!cut.isEmpty() && cut.back().isSpace())
                cut.chop(1); // "…" right after the last word, the text's own start untouched
            cut += QChar(kCutMark);
        } while (keep > 0 && canvas_.TextWidth(cut) > room);
        return canvas_.TextWidth(cut) <= room ? cut : QString();
    }

    // A text of the form or a figure: set smaller when it does not fit its cell at the form's
    // size, so no letter runs into the next cell; cut only below the smallest size.
    void FittedText(int x, int y, int right, const QString& text, double points = 0) {
        const int room = Room(x, right);
        canvas_.SetFontSize(points > 0 ? points : FittingPoints(text, room));
        canvas_.TextOut(x, y, Cut(text, room));
        canvas_.SetFontSize(points_);
    }
    // A text somebody typed: at the form's size, cut where its cell or the page ends.
    void CutText(int x, int y, int right, const QString& text) {
        if (!text.isEmpty())
            canvas_.TextOut(x, y, Cut(text, Room(x, right)));
    }

    int TableX(int column) const { return TableEdge(column) + textDx_; }
    void TableText(int band, int column, int end, const QString& text, double points = 0) {
        FittedText(TableX(column), BandTop(band) + kTextDy, TableEdge(end), text, points);
    }
    // A value of a day or sums row; zero times and empty texts leave their cell blank.
    void CellUnless(int band, int column, const QString& text, const char* blank) {
        if (text == QLatin1String(blank))
            return;
        const int end = column == kNoteColumn ? kFirstEdgeAfterNote : column + 1;
        TableText(band, column, end, text);
    }

    // One size for all heads of the table, the largest at which each fits its cell, so the
    // heads read as one row.
    double HeadPoints() {
        double points = points_;
        for (const auto& heads :
             {std::span<const Placed>(kGroupHeads), std::span<const Placed>(kColumnHeads)}) {
            for (const Placed& head : heads)
                points =
                    std::min(points, FittingPoints(Utf8(head.text),
                                                   Room(TableX(head.column), TableEdge(head.end))));
        }
        return points;
    }

    void Border() {
        // The top edge at y = 1: a line at y = 0 is lost on some printers.
        canvas_.MoveTo(u_.m, 1);
        canvas_.LineTo(u_.R, 1);
        canvas_.LineTo(u_.R, u_.B);
        canvas_.LineTo(u_.m, u_.B);
        canvas_.LineTo(u_.m, 1);
    }

    void Banner() {
        // In the corner of the signature area, kTitleRightGap inside the right border and as
        // far above the bottom one as texts keep below their rule, so its white box leaves
        // the border whole: the payroll block's column rules reach the bottom border and
        // would cross it further left.
        const QString banner = platform::Caption();
        const int left = FooterEdge(kPayrollColumns) + textDx_;
        canvas_.SetFontSize(FittingPoints(banner, u_.R - kTitleRightGap - left));
        const int x = std::max(left, u_.R - kTitleRightGap - canvas_.TextWidth(banner));
        const int y = u_.B - canvas_.TextHeight(QStringLiteral("X")) - kTextDy;
        canvas_.TextOut(x, y, Cut(banner, u_.R - kTitleRightGap - x));
        canvas_.SetFontSize(points_);
    }

    void Heading(int k) {
        const int y = BandTop(k) + kTextDy;
        // Month and year, so a filed report can be placed.
        const QString month = platform::FromAnsi(timetext::MonthName(month_)) + QLatin1Char(' ') +
                              QString::number(year_);
        TableText(k, 2, 6, month);
        // The title right-aligned inside the right border, at most from the name's column.
        const QString title = Utf8(kTitle);
        const int nameX = TableX(11);
        const double titlePoints = FittingPoints(title, u_.R - kTitleRightGap - nameX);
        canvas_.SetFontSize(titlePoints);
        const int titleX = std::max(nameX, u_.R - kTitleRightGap - canvas_.TextWidth(title));
        canvas_.TextOut(titleX, y, Cut(title, u_.R - kTitleRightGap - titleX));
        canvas_.SetFontSize(points_);
        CutText(TableX(6), y, TableEdge(11), platform::FromAnsi(record_.PersonalNumber.View()));
        // The name ends where the title begins, as far from it as a cell's rule.
        CutText(nameX, y, titleX, platform::FromAnsi(record_.Name.View()));
    }

    void BandContent(int k) {
        if (k == 1) {
            Heading(k);
        } else if (k == 2) {
            // When the page was printed, so the office can tell two prints of a month apart.
            TableText(k, 2, 6, PrintedStamp(platform::Now()));
            CutText(TableX(6), BandTop(k) + kTextDy, u_.R, platform::FromAnsi(record_.Area.View()));
            for (int j : kGroupEdges)
                Rule(TableEdge(j), 2 * u_.h, TableEdge(j), kTableBottomBand * u_.h);
        } else if (k == 3) {
            // Rules first: the group heads span two columns and hide the edge between them.
            for (int j = 1; j <= kNoteColumn; ++j)
                Rule(TableEdge(j), 3 * u_.h, TableEdge(j), kTableBottomBand * u_.h);
            for (int j = kFirstEdgeAfterNote; j < kTableColumns; ++j)
                Rule(TableEdge(j), 3 * u_.h, TableEdge(j), kTableBottomBand * u_.h);
            for (const Placed& head : kGroupHeads)
                TableText(k, head.column, head.end, Utf8(head.text), headPoints_);
        } else if (k == 4) {
            for (const Placed& head : kColumnHeads)
                TableText(k, head.column, head.end, Utf8(head.text), headPoints_);
        } else if (k >= kFirstDayBand && k < kSumsBand) {
            DayRow(k - kFirstDayBand + 1, k);
        } else if (k == kSumsBand) {
            SumsRow(k);
        }
    }

    // Day numbers 1..31 whatever the month's length: the form has 31 rows.
    void DayRow(int d, int band) {
        const store::DayRecord& day = store::DayEntry(record_, year_, month_, d);
        TableText(band, 0, 1, platform::FromAnsi(timetext::IntToSpacePadded(d, 2)));
        CellUnless(band, 1, timetext::SecondsToClockText(platform::ToSigned(day.StartTime)),
                   kNoClock);
        CellUnless(band, 2, timetext::SecondsToClockText(platform::ToSigned(day.EndTime)),
                   kNoClock);

        CellUnless(band, 3, timetext::SecondsToFullHoursText(rules::CountedWorkingTime(day)),
                   kNoHours);

        CellUnless(band, 4, HoursText(day.OvertimeSingle), kNoHours);
        CellUnless(band, 5, HoursText(day.OvertimeQualified), kNoHours);
        int column = 6;
        for (const std::uint32_t seconds :
             {day.ObWeekday, day.ObNight, day.ObWeekend, day.ObMajorHoliday})
            CellUnless(band, column++, HoursText(seconds), kNoHours);
        CutText(TableX(kNoteColumn), BandTop(band) + kTextDy, TableEdge(kFirstEdgeAfterNote),
                platform::FromAnsi(day.Note.View()));
    }

    void SumsRow(int band) {
        TableText(band, 0, 1, QStringLiteral("Summa"));
        // The exact seconds of the days, not their two-decimal texts, so the month's hours
        // carry no per-day rounding; the same sums as the month summary, overtime included.
        const pay::MonthSeconds month = pay::SumMonthSeconds(record_, year_, month_);
        const std::array<std::pair<int, long double>, 7> sums = {{
            {3, month.worked},
            {4, month.overtimeSingle},
            {5, month.overtimeQualified},
            {6, month.obWeekday},
            {7, month.obNight},
            {8, month.obWeekend},
            {9, month.obMajorHoliday},
        }};
        for (const auto& [column, seconds] : sums) {
            const long double hours = seconds / 3600.0L;
            CellUnless(band, column, platform::FromAnsi(timetext::RealToSpacePadded(0, hours)),
                       kNoSum);
        }
    }

    void HorizontalRules(int k) {
        const int y = k * u_.h;
        const int payrollRight = FooterEdge(kPayrollColumns);
        if (k <= kLastFullRule) {
            Rule(u_.m, y, u_.R, y);
            return;
        }
        Rule(u_.m, y, payrollRight, y);
        for (int band : kSignatureRules) {
            if (k == band)
                Rule(payrollRight, y, u_.R, y);
        }
    }

    void FooterContent(int k) {
        if (k == kFooterRulesBand) {
            for (int j = 1; j <= kPayrollColumns; ++j)
                Rule(FooterEdge(j), kFooterRulesBand * u_.h, FooterEdge(j), kBandCount * u_.h);
        }
        for (const FooterText& text : kFooterTexts) {
            if (text.band == k)
                FittedText(FooterEdge(text.column) + textDx_, BandTop(k) + kTextDy,
                           FooterEdge(text.end), Utf8(text.text));
        }
    }

    platform::Canvas& canvas_;
    const store::PersonRecord& record_;
    const int year_;
    const int month_;
    const Units u_;
    const double points_;   // the form's text size, the canvas's own
    const int textDx_;      // a text's inset from the rule left and right of it
    double headPoints_ = 0; // the table heads' common size
};

} // namespace

bool PrintReport(platform::Canvas& canvas, const store::PersonRecord& record, int year, int month) {
    if (!store::IsMonthInRange(year, month))
        return false;
    ReportPage(canvas, record, year, month).Draw();
    return true;
}

PrintOutcome PrintReportOn(QPagedPaintDevice& device, const store::PersonRecord& record, int year,
                           int month) {
    if (!store::IsMonthInRange(year, month))
        return PrintOutcome::MonthOutOfRange;
    // A damaged day raises its error here, before a job is begun: a printer cannot take back
    // a half-drawn page, and a form missing its lower rows must not reach the payroll office.
    // The errors depend on the record only, so a dry run on any page finds them all.
    platform::RecordingCanvas dryRun(0, 0);
    PrintReport(dryRun, record, year, month);

    // Again after the print dialog: a portrait choice made there would squeeze the form, and
    // margins taken from there could put it where the printer cannot reach.
    SetReportPageLayout(device);
    QPainter painter;
    if (!painter.begin(&device))
        return PrintOutcome::DeviceFailed;
    // The form keeps a 26th of its width blank at its left, where its border starts; half of
    // that blank moved to the right centres the form between the page margins.
    painter.translate(-((device.width() - 1) / kMarginParts) / 2, 0);
    platform::PainterCanvas canvas(painter);
    PrintReport(canvas, record, year, month);
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::DeviceFailed;
}

bool WriteReportPdf(const QString& path, const store::PersonRecord& record, int year, int month,
                    QString* error) {
    return WriteLandscapePdf(
        path, Utf8(kTitle),
        [&](QPdfWriter& writer) {
            switch (PrintReportOn(writer, record, year, month)) {
            case PrintOutcome::Printed:
                break;
            case PrintOutcome::MonthOutOfRange:
                return QStringLiteral("Ingen giltig månad att skriva ut (år %1, månad %2).")
                    .arg(year)
                    .arg(month);
            case PrintOutcome::DeviceFailed:
                return PdfNotCreated(path);
            }
            return QString();
        },
        error);
}

QString PdfStartFolder(const QString& lastUsed) {
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return lastUsed;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString NameForFileName(const store::PersonRecord& record) {
    // Letters and digits only, runs of anything else as one "-": safe as a file name on
    // every desktop, and readable.
    QString person;
    bool gap = false;
    for (const QChar c : platform::FromAnsi(record.Name.View()).toLower()) {
        if (!c.isLetterOrNumber()) {
            gap = true;
            continue;
        }
        if (gap && !person.isEmpty())
            person += QLatin1Char('-');
        gap = false;
        person += c;
    }
    return person;
}

QString SuggestedPdfName(const store::PersonRecord& record, int year, int month) {
    const QString person = NameForFileName(record);
    QString name = QStringLiteral("tidrapport-%1-%2")
                       .arg(year, 4, 10, QLatin1Char('0'))
                       .arg(month, 2, 10, QLatin1Char('0'));
    if (!person.isEmpty())
        name += QLatin1Char('-') + person;
    return name + QStringLiteral(".pdf");
}

} // namespace report
