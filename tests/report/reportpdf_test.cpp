// The report on real devices: the painter canvas's defaults, the PDF file read back as text
// and words, the printer's page layout, and the names and folders the "pdf" button offers.

#include "platform/canvas/paintercanvas.h"
#include "platform/errors.h"
#include "report/report.h"
#include "reportrecords.h"
#include "support/testrecord.h"

#include <QDir>
#include <QFile>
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

using reporttest::April;
using reporttest::CrowdedMonth;
using testrecord::Clock;
using testrecord::Day;
using testrecord::SetShift;

TEST(PainterCanvas, DefaultsAndOpaqueTextBackground) {
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterCanvas canvas(painter);
    EXPECT_EQ(painter.font().pointSize(), 8);
    EXPECT_EQ(canvas.FontSize(), 8.0);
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

// Half a point is 600 / 72 / 2 = 4 pixels (rounded) at 600 dpi, and a 16-point font is twice
// as wide as an 8-point one.
TEST(PainterCanvas, PenAndFontSizesInPoints) {
    QImage image(400, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(23622); // 600 dpi
    image.setDotsPerMeterY(23622);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterCanvas canvas(painter);
    canvas.SetPenWidth(0.5);
    canvas.MoveTo(0, 50);
    canvas.LineTo(399, 50);
    const QString text = QStringLiteral("vardnatt");
    const int width8 = canvas.TextWidth(text);
    canvas.SetFontSize(16);
    EXPECT_EQ(canvas.FontSize(), 16.0);
    EXPECT_NEAR(canvas.TextWidth(text), 2 * width8, width8 / 20); // hinting
    painter.end();
    int dark = 0;
    for (int y = 40; y < 60; ++y)
        dark += qGray(image.pixel(200, y)) < 128 ? 1 : 0;
    EXPECT_GE(dark, 3);
    EXPECT_LE(dark, 5);
}

TEST(WriteReportPdf, WritesALandscapePageThatReadsBack) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils, which make test installs)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    auto record = April();
    SetShift(*record, 14, Clock(7), Clock(15, 30), Clock(0, 30));

    QString error;
    ASSERT_TRUE(report::WriteReportPdf(path, *record, static_cast<int>(record->Year),
                                       static_cast<int>(record->Month), &error))
        << error.toStdString();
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

struct WordBox {
    QRectF box;
    QString word;
};

// The words of a PDF with their boxes, as pdftotext -bbox finds them.
std::vector<WordBox> PdfWords(const QString& pdftotext, const QString& path) {
    const QString html = RunTool(pdftotext, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<WordBox> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

// The real fonts on a real page: the crowded March 2019 as a PDF, read back word by word.
TEST(WriteReportPdf, NoTwoWordsOverlapAndTheYearIsThere) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils, which make test installs)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("crowded.pdf"));
    QString error;
    ASSERT_TRUE(report::WriteReportPdf(path, *CrowdedMonth(), 2019, 3, &error))
        << error.toStdString();

    const std::vector<WordBox> words = PdfWords(pdftotext, path);
    ASSERT_GT(words.size(), 31u * 12u);
    for (std::size_t a = 0; a < words.size(); ++a) {
        for (std::size_t b = a + 1; b < words.size(); ++b) {
            const QRectF overlap = words[a].box.intersected(words[b].box);
            EXPECT_FALSE(overlap.width() > 0.01 && overlap.height() > 0.01)
                << words[a].word.toStdString() << " and " << words[b].word.toStdString();
        }
    }
    QStringList texts;
    for (const WordBox& w : words)
        texts << w.word;
    for (const char* expected : {"Mars", "2019", "vardnatt", "helg", "Summa", "Skiftora"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(texts.contains(QStringLiteral("vardnatthelg")));
}

// Through a printer as "utskrift" prints: whatever margins the print dialog left, every word
// stays at least 10 mm from each edge of the paper (a wider margin chosen there is kept), the
// form is centred, and the page says when it was printed.
TEST(PrintReportOn, TenMillimetresFromEveryEdgeAndCentred) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils, which make test installs)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr double kPointsPerMm = 72.0 / 25.4;
    const struct {
        const char* name;
        double chosenMm; // the margins the print dialog left
        double leastMm;  // the nearest a word may come to any edge
    } cases[] = {{"no margins", 0, 10}, {"Qt's own", 3.53, 10}, {"wide ones", 25, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(path);
        printer.setPageMargins(QMarginsF(c.chosenMm, c.chosenMm, c.chosenMm, c.chosenMm),
                               QPageLayout::Millimeter);
        ASSERT_EQ(report::PrintReportOn(printer, *CrowdedMonth(), 2019, 3),
                  report::PrintOutcome::Printed);

        const std::vector<WordBox> words = PdfWords(pdftotext, path);
        ASSERT_GT(words.size(), 31u * 12u);
        const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Point).size();
        double left = page.width(), right = page.width(), top = page.height(),
               bottom = page.height();
        QStringList texts;
        for (const WordBox& w : words) {
            left = std::min(left, w.box.left());
            top = std::min(top, w.box.top());
            right = std::min(right, page.width() - w.box.right());
            bottom = std::min(bottom, page.height() - w.box.bottom());
            texts << w.word;
        }
        for (const double gap : {left, right, top, bottom})
            EXPECT_GE(gap / kPointsPerMm, c.leastMm);
        // The border stands a little further in than the words at the left; the words at
        // either side lie within 2 mm of the same distance.
        EXPECT_NEAR(left / kPointsPerMm, right / kPointsPerMm, 2.0);
        EXPECT_TRUE(texts.contains(QStringLiteral("Utskriven"))) << texts.join(u' ').toStdString();
    }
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
        EXPECT_FALSE(report::WriteReportPdf(c.path, *testrecord::Month(2026, c.month), 2026,
                                            c.month, &error));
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
        report::PrintOutcome outcome;
        QPageLayout::Orientation orientation;
        bool printed;
    };
    const Case cases[] = {
        {4, report::PrintOutcome::Printed, QPageLayout::Landscape, true},
        {0, report::PrintOutcome::MonthOutOfRange, QPageLayout::Portrait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("month%1.pdf").arg(c.month)));
        printer.setPageOrientation(QPageLayout::Portrait);
        EXPECT_EQ(report::PrintReportOn(printer, *testrecord::Month(2026, c.month), 2026, c.month),
                  c.outcome);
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
    EXPECT_THROW(report::PrintReportOn(printer, *record, static_cast<int>(record->Year),
                                       static_cast<int>(record->Month)),
                 platform::RangeError);
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));

    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_THROW(report::WriteReportPdf(path, *record, static_cast<int>(record->Year),
                                        static_cast<int>(record->Month), nullptr),
                 platform::RangeError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

// The home folder is $HOME, so a scratch one shows each step: home without Documents, then
// Documents, then the folder used last while it exists.
TEST(PdfStartFolder, LastUsedThenDocumentsThenHome) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString last = home.filePath(QStringLiteral("rapporter"));

    EXPECT_EQ(report::PdfStartFolder(QString()), home.path()) << "no Documents folder";
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(report::PdfStartFolder(QString()), documents);
    EXPECT_EQ(report::PdfStartFolder(last), documents) << "the last folder is gone";
    ASSERT_TRUE(QDir().mkpath(last));
    EXPECT_EQ(report::PdfStartFolder(last), last);

    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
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
        EXPECT_EQ(report::SuggestedPdfName(*record, 2026, 4), file);
    }
}

} // namespace
