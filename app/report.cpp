#include "app/report.h"

#include "app/appinfo.h"
#include "app/summary.h"
#include "platform/canvas/paintercanvas.h"
#include "platform/canvas/recordingcanvas.h"
#include "platform/checked.h"
#include "platform/codepage.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"
#include "timetext/timetext.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <array>
#include <cstdint>
#include <string>

namespace app {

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
// Text offsets inside a cell and the title's distance from the right border. Device pixels:
// they do not grow with the resolution.
constexpr int kTextDx = 8;
constexpr int kTextDy = 10;
constexpr int kTitleRightGap = 10;

// A PDF page with the resolution of a common laser printer, so pen width and text offsets
// look as they do on paper, and a margin a printer can reach, so the border prints too.
constexpr int kPdfResolution = 600;
constexpr qreal kPdfMarginMm = 5.0;

constexpr char kTitle[] = "Tidrapport T3 för timavlönad personal";
constexpr char kNoClock[] = "00:00";
constexpr char kNoHours[] = "00.00";
constexpr char kNoSum[] = "0.00";

struct Placed {
    int column;
    const char* text; // UTF-8
};

// Band 2 rules the edges between the groups only; band 3 and below rule every edge of the
// table except inside the note column (19..22).
constexpr std::array kGroupEdges = {1, 2, 3, 5, 7, 11, 13, 14, 18, 23, 24, 25};
constexpr int kNoteColumn = 18;
constexpr int kFirstEdgeAfterNote = 23; // edges 19..22 lie inside the note column

constexpr auto kGroupHeads = std::to_array<Placed>({
    {4, "Ötid"},
    {6, "Obtid"},
    {12, "Ötid"},
    {14, "Obtid"},
});

constexpr auto kColumnHeads = std::to_array<Placed>({
    {0, "Datum"},  {1, "From"},     {2, "Tom"},
    {3, "Timtid"}, {4, "enkel"},    {5, "kval"},
    {6, "vard"},   {7, "vardnatt"}, {8, "helg"},
    {9, "storh"},  {11, "Timtid"},  {12, "enkel"},
    {13, "kval"},  {14, "vard"},    {15, "vardnatt"},
    {16, "helg"},  {17, "storh"},   {18, "vik för/eller ava"},
    {23, "sjuk"},  {24, "las"},     {25, "konto"},
});

struct FooterText {
    int band;
    int column;
    const char* text; // UTF-8
};

constexpr auto kFooterTexts = std::to_array<FooterText>({
    {38, 0, "löneuppgifter ifylles av lönekontoret"},
    {38, 10, "underskrift"},
    {39, 1, "ö-tid"},
    {39, 3, "ob-tid"},
    {39, 10, "Uppgiftslämnare"},
    {40, 0, "antaltim"},
    {40, 1, "enkel"},
    {40, 2, "kval"},
    {40, 3, "vardkväll"},
    {40, 4, "vardnatt"},
    {40, 5, "veckoslut"},
    {40, 6, "storhelg"},
    {40, 7, "arbdag"},
    {40, 8, "avvkonto"},
    {42, 10, "ansv arbledare"},
    {44, 10, "attest"},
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

QString HoursText(std::uint32_t seconds) {
    return timetext::SecondsToHoursText(platform::ToSigned(seconds));
}

class ReportPage {
public:
    ReportPage(platform::Canvas& canvas, const store::TPersonData& record)
        : canvas_(canvas), record_(record), year_(static_cast<int>(record.Year)),
          month_(static_cast<int>(record.Month)), u_(Units::Of(canvas)) {}

    void Draw() {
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
    int TableEdge(int j) const { return u_.m + j * u_.u; }
    int FooterEdge(int j) const { return u_.m + j * u_.f; }
    int BandTop(int k) const { return (k - 1) * u_.h; }

    void TableText(int band, int column, const QString& text) {
        canvas_.TextOut(TableEdge(column) + kTextDx, BandTop(band) + kTextDy, text);
    }
    // Zero times and empty texts leave their cell blank.
    void TableTextUnless(int band, int column, const QString& text, const char* blank) {
        if (text != QLatin1String(blank))
            TableText(band, column, text);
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
        // From the middle of the page, ending just above the bottom border.
        canvas_.TextOut(u_.R / 2, u_.B - canvas_.TextHeight(QStringLiteral("X")) - 1,
                        app::Caption());
    }

    void BandContent(int k) {
        if (k == 1) {
            TableText(k, 2, platform::FromAnsi(timetext::MonthName(month_)));
            const QString title = Utf8(kTitle);
            canvas_.TextOut(u_.R - canvas_.TextWidth(title) - kTitleRightGap, kTextDy, title);
            TableText(k, 6, platform::FromAnsi(record_.PersonalNumber.View()));
            TableText(k, 11, platform::FromAnsi(record_.Name.View()));
        } else if (k == 2) {
            std::string started;
            timetext::DateText(21, started);
            TableText(k, 2, platform::FromAnsi(started));
            TableText(k, 6, platform::FromAnsi(record_.Area.View()));
            for (int j : kGroupEdges)
                Rule(TableEdge(j), 2 * u_.h, TableEdge(j), kTableBottomBand * u_.h);
        } else if (k == 3) {
            // Rules first: the group heads span two columns and hide the edge between them.
            for (int j = 1; j <= kNoteColumn; ++j)
                Rule(TableEdge(j), 3 * u_.h, TableEdge(j), kTableBottomBand * u_.h);
            for (int j = kFirstEdgeAfterNote; j < kTableColumns; ++j)
                Rule(TableEdge(j), 3 * u_.h, TableEdge(j), kTableBottomBand * u_.h);
            for (const Placed& head : kGroupHeads)
                TableText(k, head.column, Utf8(head.text));
        } else if (k == 4) {
            for (const Placed& head : kColumnHeads)
                TableText(k, head.column, Utf8(head.text));
        } else if (k >= kFirstDayBand && k < kSumsBand) {
            DayRow(k - kFirstDayBand + 1, k);
        } else if (k == kSumsBand) {
            SumsRow(k);
        }
    }

    // Day numbers 1..31 whatever the month's length: the form has 31 rows.
    void DayRow(int d, int band) {
        const store::TDayEntry& day = store::DayEntry(record_, year_, month_, d);
        TableText(band, 0, platform::FromAnsi(timetext::IntToSpacePadded(d, 2)));
        TableTextUnless(band, 1, timetext::SecondsToClockText(platform::ToSigned(day.StartTime)),
                        kNoClock);
        TableTextUnless(band, 2, timetext::SecondsToClockText(platform::ToSigned(day.EndTime)),
                        kNoClock);

        TableTextUnless(band, 3, timetext::SecondsToHoursText(rules::CountedWorkingTime(day)),
                        kNoHours);

        TableTextUnless(band, 4, HoursText(day.OvertimeSingle), kNoHours);
        TableTextUnless(band, 5, HoursText(day.OvertimeQualified), kNoHours);
        int column = 6;
        for (const std::uint32_t seconds :
             {day.ObWeekday, day.ObNight, day.ObWeekend, day.ObMajorHoliday})
            TableTextUnless(band, column++, HoursText(seconds), kNoHours);
        TableTextUnless(band, kNoteColumn, platform::FromAnsi(day.Note.View()), "");
    }

    void SumsRow(int band) {
        TableText(band, 0, QStringLiteral("Summa"));
        // The exact seconds of the days, not their two-decimal texts, so the month's hours
        // carry no per-day rounding; the same sums as the month summary.
        const MonthSeconds month = SumMonthSeconds(record_);
        const std::array<std::pair<int, long double>, 5> sums = {{
            {3, month.worked},
            {6, month.obWeekday},
            {7, month.obNight},
            {8, month.obWeekend},
            {9, month.obMajorHoliday},
        }};
        for (const auto& [column, seconds] : sums) {
            const long double hours = seconds / 3600.0L;
            TableTextUnless(band, column, platform::FromAnsi(timetext::RealToSpacePadded(0, hours)),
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
                canvas_.TextOut(FooterEdge(text.column) + kTextDx, BandTop(k) + kTextDy,
                                Utf8(text.text));
        }
    }

    platform::Canvas& canvas_;
    const store::TPersonData& record_;
    const int year_;
    const int month_;
    const Units u_;
};

} // namespace

bool PrintReport(platform::Canvas& canvas, const store::TPersonData& record) {
    if (!store::HasMonthInRange(record))
        return false;
    ReportPage(canvas, record).Draw();
    return true;
}

PrintOutcome PrintReportOn(QPagedPaintDevice& device, const store::TPersonData& record) {
    if (!store::HasMonthInRange(record))
        return PrintOutcome::MonthOutOfRange;
    // A damaged day raises its error here, before a job is begun: a printer cannot take back
    // a half-drawn page, and a form missing its lower rows must not reach the payroll office.
    // The errors depend on the record only, so a dry run on any page finds them all.
    platform::RecordingCanvas dryRun(0, 0);
    PrintReport(dryRun, record);

    // Again after the print dialog: a portrait choice made there would squeeze the form.
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        return PrintOutcome::DeviceFailed;
    platform::PainterCanvas canvas(painter);
    PrintReport(canvas, record);
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::DeviceFailed;
}

bool WriteReportPdf(const QString& path, const store::TPersonData& record, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    const QString where = QDir::toNativeSeparators(path);

    // Drawn into memory first, so an existing file is replaced only by a complete report.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                        QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                        QPageLayout::Millimeter));
        writer.setCreator(app::Caption());
        writer.setTitle(Utf8(kTitle));
        switch (PrintReportOn(writer, record)) {
        case PrintOutcome::Printed:
            break;
        case PrintOutcome::MonthOutOfRange:
            return fail(QStringLiteral("Ingen giltig månad att skriva ut (år %1, månad %2).")
                            .arg(record.Year)
                            .arg(record.Month));
        case PrintOutcome::DeviceFailed:
            return fail(QStringLiteral("Kunde inte skapa PDF-filen %1.").arg(where));
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return fail(QStringLiteral("Kunde inte spara %1: %2").arg(where, file.errorString()));
    return true;
}

QString NameForFileName(const store::TPersonData& record) {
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

QString SuggestedPdfName(const store::TPersonData& record) {
    const QString person = NameForFileName(record);
    QString name = QStringLiteral("tidrapport-%1-%2")
                       .arg(record.Year, 4, 10, QLatin1Char('0'))
                       .arg(record.Month, 2, 10, QLatin1Char('0'));
    if (!person.isEmpty())
        name += QLatin1Char('-') + person;
    return name + QStringLiteral(".pdf");
}

} // namespace app
