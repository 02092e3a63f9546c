/*
 * Builds the year overview dialog and opens it. OpenYearOverview computes the year's summary,
 * reports a month that cannot be summed, and checks the summary against the payslips. It then
 * builds the dialog, which keeps its own copies of both results, so later edits to the record do
 * not reach it. The constructor fills a read-only table above the chart inside one scrolling part,
 * with "pdf" and "stäng" below. The chart repaints from the dialog's copy through
 * report::DrawYearChart, and SavePdf writes the page from that same copy.
 */
#include "app/yearoverview.h"

#include "platform/canvas/paintercanvas.h"
#include "platform/widgets/screenfit.h"
#include "report/yearchart.h"
#include "report/yearpage.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// Pixels left clear on each side of the chart: a 640 by 280 widget draws the chart in 624 by 264.
constexpr int kChartMargin = 8;

// The chart, drawn by the same code as on the page.
class ChartView final : public QWidget {
public:
    ChartView(const pay::YearSummary& summary, QWidget* parent)
        : QWidget(parent), summary_(summary) {
        setMinimumSize(640, 280);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        platform::PainterCanvas canvas(painter);
        report::DrawYearChart(
            canvas, rect().adjusted(kChartMargin, kChartMargin, -kChartMargin, -kChartMargin),
            summary_);
    }

private:
    // Held by reference: the constructor passes the dialog's own summary_, so any other summary
    // handed in must outlive this widget.
    const pay::YearSummary& summary_;
};

// Flags without Qt::ItemIsEditable keep the cell read-only, and every cell is centred vertically.
// Only the total row passes bold.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment, bool bold) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

YearOverview::YearOverview(const pay::YearSummary& summary, const pay::YearCheck& check,
                           const QString& person, const QString& pdfName, UserDialogs& dialogs,
                           QWidget* parent)
    : QDialog(parent), summary_(summary), check_(check), person_(person), pdfName_(pdfName),
      dialogs_(dialogs) {
    // The person's name follows a dash only when it is not empty; otherwise the title is the year
    // title alone.
    setWindowTitle(report::YearTitle(summary_.year) +
                   (person_.isEmpty() ? QString() : QStringLiteral(" – ") + person_));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(report::YearTitle(summary_.year) + QStringLiteral(", ") +
                                     report::YearTerms(summary_),
                                 this));

    // The table and the chart scroll together when the screen is smaller than they are, so
    // the buttons below stay in view and the table keeps every column whole.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // Rows are the store::kMonthCount months plus the total row. Columns are the month name, the
    // pay::kOverviewColumnCount figures and the difference column, the same count FillTable gives
    // headings for.
    table_ = new QTableWidget(store::kMonthCount + 1, pay::kOverviewColumnCount + 2, content);
    FillTable();
    contentLayout->addWidget(table_);
    chart_ = new ChartView(summary_, content);
    contentLayout->addWidget(chart_, 1);
    platform::AddScrollingPart(*layout, content);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    pdf_ = new QPushButton(QStringLiteral("pdf"), this);
    auto* close = new QPushButton(QStringLiteral("stäng"), this);
    buttons->addWidget(pdf_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(pdf_, &QPushButton::clicked, this, &YearOverview::SavePdf);
    // QDialog::close also deletes the dialog when OpenYearOverview has set Qt::WA_DeleteOnClose.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    platform::ResizeWithinScreen(*this, QSize(860, 800));
}

void YearOverview::FillTable() {
    // The headings must match the columns made in the constructor: "Månad", the overview headings
    // for the tax percentage, then the difference heading.
    QStringList headings = {QStringLiteral("Månad")};
    for (const QString& heading : pay::OverviewHeadings(summary_.taxPercent))
        headings << heading;
    headings << report::kDifferenceHeading;
    table_->setHorizontalHeaderLabels(headings);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Figures fill columns from 1, and the owed text always goes in the last column,
    // pay::kOverviewColumnCount + 1.
    const auto fillRow = [this](int row, const QString& first, const pay::MonthSummary& figures,
                                const QString& owed, bool bold) {
        table_->setItem(row, 0, Cell(first, Qt::AlignLeft, bold));
        const auto texts = pay::OverviewTexts(figures);
        for (std::size_t c = 0; c < texts.size(); ++c)
            table_->setItem(row, static_cast<int>(c) + 1, Cell(texts[c], Qt::AlignRight, bold));
        table_->setItem(row, pay::kOverviewColumnCount + 1, Cell(owed, Qt::AlignRight, bold));
    };
    // Month 3 goes to row 2 and index 2 of both summary_.months and check_.months. at() throws if
    // either holds fewer months.
    for (int month = 1; month <= store::kMonthCount; ++month) {
        const auto i = static_cast<std::size_t>(month - 1);
        fillRow(month - 1, pay::MonthTitle(month), summary_.months.at(i),
                pay::MonthOwedText(check_.months.at(i)), false);
    }
    // The total row sits below the last month, in bold, with the year's owed amount in öre written
    // as kronor.
    fillRow(store::kMonthCount, QStringLiteral("Summa"), summary_.total,
            pay::KronorDotText(check_.owedOre), true);

    // Every column as wide as its heading and figures ("netto 30% skatt" the widest), the
    // last taking what the window has over; the table never narrower than that.
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    // The width is the sum of the column widths plus the frame on both sides.
    table_->setMinimumWidth(table_->horizontalHeader()->length() + 2 * table_->frameWidth());
    // Every row in view without scrolling.
    int height = table_->horizontalHeader()->height() + 2 * table_->frameWidth();
    for (int row = 0; row < table_->rowCount(); ++row)
        height += table_->rowHeight(row);
    table_->setMinimumHeight(height);
    table_->setMaximumHeight(height);
}

void YearOverview::SavePdf() {
    // Offered where the month's report is offered: the documents folder, else home.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = dialogs_.AskPdfFileName(
        this, QStringLiteral("Spara årsöversikten som PDF"), QDir(folder).filePath(pdfName_));
    // An empty path ends here, with nothing written and no message.
    if (path.isEmpty())
        return;
    QString error;
    // WriteYearPdf fills `error` when it fails, and ShowProblem shows that text.
    if (report::WriteYearPdf(path, summary_, person_, &error, &check_))
        dialogs_.Inform(
            this,
            QStringLiteral("Årsöversikten sparades i %1.").arg(QDir::toNativeSeparators(path)));
    else
        dialogs_.ShowProblem(this, error);
}

YearOverview* OpenYearOverview(QWidget* parent, const store::PersonRecord& record, int year,
                               const rules::PayRules& payRules, bool holidayPay, int taxPercent,
                               const pay::Payslips& payslips, UserDialogs& dialogs) {
    std::optional<pay::YearSummary> summary;
    try {
        // ComputeYearSummary throws MonthSummaryError for a month it cannot sum. Both %1 markers
        // take the year, and the month is padded to two digits: year 2024, month 3 gives
        // "2024-03".
        summary = pay::ComputeYearSummary(record, year, holidayPay, taxPercent, payRules);
    } catch (const pay::MonthSummaryError& e) {
        dialogs.ShowProblem(parent, QStringLiteral("Årsöversikten för %1 kan inte visas: månad "
                                                   "%1-%2 går inte att räkna ut (%3).")
                                        .arg(year)
                                        .arg(e.Month(), 2, 10, QLatin1Char('0'))
                                        .arg(QString::fromUtf8(e.what())));
        return nullptr;
    }
    // An empty summary without an exception returns nullptr and shows nothing.
    if (!summary)
        return nullptr;
    // The check is computed once, here, and the dialog copies both it and the summary.
    auto* overview = new YearOverview(*summary, pay::CheckYear(*summary, payslips),
                                      report::PersonHeading(record),
                                      report::SuggestedYearPdfName(record, year), dialogs, parent);
    // Once the dialog is closed it deletes itself, so the returned pointer must not be used after
    // that.
    overview->setAttribute(Qt::WA_DeleteOnClose);
    overview->setWindowModality(Qt::WindowModal);
    // show() returns at once, unlike exec(). Window modality blocks only the parent's window while
    // this one is open.
    overview->show();
    return overview;
}

} // namespace app
