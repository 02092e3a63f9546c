/*
 * Lays out the year overview page. A heading line holds the title, the person and the terms. Below
 * it comes a ruled table of months built by TableRows, with the chart in the space between the
 * table and a banner at the foot. Every size comes from the canvas's text height and page width.
 * WriteYearPdf passes a drawing function to WriteLandscapePdf, which returns an empty string on
 * success or a message otherwise. The remaining functions build the texts around the page: the
 * title, the terms, the person heading and the file name.
 */
#include "report/yearpage.h"

#include "platform/appinfo.h"
#include "platform/canvas/paintercanvas.h"
#include "platform/codepage.h"
#include "report/pdffile.h"
#include "report/report.h"
#include "report/yearchart.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace report {

namespace {

constexpr int kMarginParts = 40; // the page's margin is a 40th of its width

// The table of months: one row of texts per line, the month's name first.
struct TableRow {
    QString first;
    std::vector<QString> figures;
};

// Copies any range of QString, such as the fixed lists from the pay functions, into a vector.
template <typename Texts> std::vector<QString> Figures(const Texts& texts) {
    return {texts.begin(), texts.end()};
}

// Produces 14 rows: the headings, the twelve months and the sum. When a check is given, each row
// gets one more figure, and the heading row's count sets the number of columns.
std::vector<TableRow> TableRows(const pay::YearSummary& summary, const pay::YearCheck* check) {
    std::vector<TableRow> rows;
    rows.push_back({QStringLiteral("Månad"), Figures(pay::OverviewHeadings(summary.taxPercent))});
    for (int month = 1; month <= store::kMonthCount; ++month)
        rows.push_back(
            {pay::MonthTitle(month),
             Figures(pay::OverviewTexts(summary.months.at(static_cast<std::size_t>(month - 1))))});
    rows.push_back({QStringLiteral("Summa"), Figures(pay::OverviewTexts(summary.total))});
    if (check != nullptr) {
        rows.front().figures.push_back(kDifferenceHeading);
        for (int month = 1; month <= store::kMonthCount; ++month)
            rows[static_cast<std::size_t>(month)].figures.push_back(
                pay::MonthOwedText(check->months.at(static_cast<std::size_t>(month - 1))));
        rows.back().figures.push_back(pay::KronorDotText(check->owedOre));
    }
    return rows;
}

class YearPage {
public:
    YearPage(platform::Canvas& canvas, const pay::YearSummary& summary, const QString& person,
             const pay::YearCheck* check)
        : canvas_(canvas), summary_(summary), person_(person), check_(check),
          line_(canvas.TextHeight(QStringLiteral("X"))), pad_(std::max(1, line_ / 2)),
          row_(line_ * 3 / 2), margin_(canvas.PageWidth() / kMarginParts) {}

    void Draw() {
        const int right = canvas_.PageWidth() - margin_;
        const int bottom = canvas_.PageHeight() - margin_;
        int y = margin_;
        Heading(y, right);
        y += 2 * line_;
        y = Table(y);
        // The banner at the foot, right-aligned; the chart takes the space between.
        const QString banner = platform::Caption();
        canvas_.TextOut(right - canvas_.TextWidth(banner), bottom - line_, banner);
        // The chart keeps two lines clear below the table and two lines above the foot, where the
        // banner sits one line up.
        const QRect chart(QPoint(margin_, y + 2 * line_), QPoint(right, bottom - 2 * line_));
        DrawYearChart(canvas_, chart, summary_);
    }

private:
    void Rule(int x1, int y1, int x2, int y2) {
        canvas_.MoveTo(x1, y1);
        canvas_.LineTo(x2, y2);
    }

    void Heading(int y, int right) {
        const QString title = YearTitle(summary_.year);
        canvas_.TextOut(margin_, y, title);
        if (!person_.isEmpty())
            canvas_.TextOut(margin_ + canvas_.TextWidth(title) + 2 * line_, y, person_);
        const QString terms = YearTerms(summary_);
        canvas_.TextOut(right - canvas_.TextWidth(terms), y, terms);
    }

    // Draws the table with its top at `top`; returns its bottom.
    int Table(int top) {
        const std::vector<TableRow> rows = TableRows(summary_, check_);
        // Each column as wide as its widest text; names left-aligned, figures right-aligned.
        std::vector<int> widths(rows.front().figures.size() + 1, 0);
        for (const TableRow& row : rows) {
            widths[0] = std::max(widths[0], canvas_.TextWidth(row.first));
            for (std::size_t c = 0; c < row.figures.size(); ++c)
                widths[c + 1] = std::max(widths[c + 1], canvas_.TextWidth(row.figures[c]));
        }
        std::vector<int> edges(widths.size() + 1, 0);
        edges[0] = margin_;
        // Each edge adds a column width plus a pad on both sides. For example, margin 28, pad 6
        // and widths {40, 60} give edges 28, 80 and 152.
        for (std::size_t c = 0; c < widths.size(); ++c)
            edges[c + 1] = edges[c] + widths[c] + 2 * pad_;

        // The table's height is the row count times the row height, so 14 rows make 14 row
        // heights.
        const int bottom = top + static_cast<int>(rows.size()) * row_;
        for (const int x : edges)
            Rule(x, top, x, bottom);
        // Rules around the heading row and the total row.
        for (const int y : {top, top + row_, bottom - row_, bottom})
            Rule(edges.front(), y, edges.back(), y);

        int y = top;
        for (const TableRow& row : rows) {
            // Centres the text vertically in its row.
            const int textY = y + (row_ - line_) / 2;
            canvas_.TextOut(edges[0] + pad_, textY, row.first);
            for (std::size_t c = 0; c < row.figures.size(); ++c)
                canvas_.TextOut(edges[c + 2] - pad_ - canvas_.TextWidth(row.figures[c]), textY,
                                row.figures[c]);
            y += row_;
        }
        return bottom;
    }

    platform::Canvas& canvas_;
    const pay::YearSummary& summary_;
    const QString person_;
    const pay::YearCheck* check_;
    const int line_;   // text height
    const int pad_;    // space between a text and its cell's edge
    const int row_;    // table row height
    const int margin_; // page margin on every side
};

} // namespace

QString YearTitle(int year) {
    return QStringLiteral("Årsöversikt %1").arg(year);
}

QString YearTerms(const pay::YearSummary& summary) {
    return (summary.holidayPay ? QStringLiteral("inkl. semesterlön 12%")
                               : QStringLiteral("utan semesterlön")) +
           QStringLiteral(", %1% skatt").arg(summary.taxPercent);
}

void DrawYearPage(platform::Canvas& canvas, const pay::YearSummary& summary, const QString& person,
                  const pay::YearCheck* check) {
    YearPage(canvas, summary, person, check).Draw();
}

bool WriteYearPdf(const QString& path, const pay::YearSummary& summary, const QString& person,
                  QString* error, const pay::YearCheck* check) {
    return WriteLandscapePdf(
        path, YearTitle(summary.year),
        [&](QPdfWriter& writer) {
            QPainter painter;
            // A device that cannot begin the page yields the message instead of drawing.
            if (!painter.begin(&writer))
                return PdfNotCreated(path);
            platform::PainterCanvas canvas(painter);
            DrawYearPage(canvas, summary, person, check);
            // The result of end() is checked too, since a failure can still show up when the page
            // is finished.
            return painter.end() ? QString() : PdfNotCreated(path);
        },
        error);
}

QString PersonHeading(const store::PersonRecord& record) {
    QStringList parts;
    // Both fields are decoded from the ANSI code page and trimmed. Empty parts are dropped, so one
    // field alone appears without a comma, and neither gives an empty string.
    for (const QString& part : {platform::FromAnsi(record.Name.View()).trimmed(),
                                platform::FromAnsi(record.PersonalNumber.View()).trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QString SuggestedYearPdfName(const store::PersonRecord& record, int year) {
    const QString person = NameForFileName(record);
    // The year is zero-padded to four digits, for example 987 becomes "arsoversikt-0987". With no
    // usable name the result is just that plus ".pdf".
    QString name = QStringLiteral("arsoversikt-%1").arg(year, 4, 10, QLatin1Char('0'));
    if (!person.isEmpty())
        name += QLatin1Char('-') + person;
    return name + QStringLiteral(".pdf");
}

} // namespace report
