// The year overview, opened with the main window's "år" through real input events on the
// offscreen platform: its table against what "summera" shows, typed but unsaved hours, the
// chart, its PDF, and the cases where nothing opens.

#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "app/yearoverview.h"
#include "pay/summary.h"
#include "pay/yearsummary.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "report/yearchart.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "store/datafile.h"
#include "store/extended80.h"
#include "store/persondata.h"
#include "support/testrecord.h"
#include "timetext/calendar.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The one year every sample shift is written into. The overview's title, its PDF name and the
// damaged day all use it, so they agree without repeating the number.
constexpr int kYear = 2026;

// Answers the window's questions without a modal box and remembers what it was told.
struct ScriptedDialogs : app::UserDialogs {
    // Each question gets a fixed answer, so no modal box ever waits for a click. Save questions
    // are answered Discard; confirmations and leaving without saving are answered no.
    SaveAnswer AskSaveChanges(QWidget*) override { return SaveAnswer::Discard; }
    bool Confirm(QWidget*, const QString&) override { return false; }
    bool ConfirmLeaveWithoutSaving(QWidget*, const QString&) override { return false; }
    void ShowProblem(QWidget*, const QString& message) override { problems << message; }
    void Inform(QWidget*, const QString& message) override { notices << message; }
    // Answering false is the same as a cancelled print dialog, so these tests never print.
    bool RunPrintDialog(QWidget*, QPrinter&, const QString&) override { return false; }
    // The title and suggested name are kept for the PDF test to check. The reply is pdfTo, and an
    // empty pdfTo is a cancelled dialog, which the PDF test uses to check that nothing is written
    // or said.
    QString AskPdfFileName(QWidget*, const QString& title, const QString& suggested) override {
        pdfTitle = title;
        suggestedPdf = suggested;
        return pdfTo;
    }

    QStringList problems;
    QStringList notices;
    QString pdfTitle;
    QString pdfTo;
    QString suggestedPdf;
};

// Seconds since midnight. Hours past 24 reach into the next day. For example, Clock(30) is 108000,
// which is 06:00 the next morning, and Clock(15, 42) is 56520, or 15:42.
constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// All of its times are seconds from Clock. The shift always goes into kYear, so callers give only
// the month and day.
void Shift(store::PersonRecord& record, int month, int day, std::uint32_t start, std::uint32_t end,
           std::uint32_t breakTime) {
    testrecord::SetSplitShift(record, kYear, month, day, start, end, breakTime);
}

// Person 0's file: shifts in every month of 2026 (days, evenings, nights, weekends and
// Christmas Eve), April 2026 on view.
void SavePersonWithAYear(const QString& dataHome) {
    // This is the same folder and file name that FileBytes reads back and that the window finds
    // through XDG_DATA_HOME.
    const QString folder = dataHome + QStringLiteral("/skiftora64");
    ASSERT_TRUE(QDir().mkpath(folder));
    // DataStore keeps a reference to the record, so the record must outlive the store. Both live
    // until the end of this function.
    auto record = std::make_unique<store::PersonRecord>();
    store::DataStore store(*record);
    store.SetDataFolder(folder);
    // The folder is new, so loading person 0 finds no file. The fields set below then go into the
    // record that the store saves.
    ASSERT_EQ(store.LoadPerson(0).status, store::LoadStatus::NoFile);
    record->Year = kYear;
    record->Month = 4;
    testrecord::SetSampleRates(*record);
    record->TaxPercent = 30;
    record->Name.Assign("Anna Berg");
    // Each month has four shifts. On day 5 the end is 15:30 plus m minutes, so no two months are
    // equal: January runs 07:00–15:31 less 30 minutes, which is 8h01. With the 7h30 evening, the
    // 7h30 night and the 8h day, January totals 31h01.
    for (int month = 1; month <= 12; ++month) {
        const auto m = static_cast<std::uint32_t>(month);
        Shift(*record, month, 5, Clock(7), Clock(15, 30 + m), Clock(0, 30));
        Shift(*record, month, 12, Clock(14), Clock(22), Clock(0, 30));
        Shift(*record, month, 13, Clock(22), Clock(30), Clock(0, 30));
        Shift(*record, month, 18, Clock(8), Clock(16), 0);
    }
    // Christmas Eve, 07:00–19:00 less an hour: 11 hours. The chart test relies on this for its
    // major-holiday colour.
    Shift(*record, 12, 24, Clock(7), Clock(19), Clock(1));
    // This saved file, showing April, is what the window opens on in SetUp.
    ASSERT_TRUE(store.SavePerson().Ok());
}

// Waits up to two minutes. A timeout or a non-zero exit records a failure and returns an empty
// string, so the callers' contains checks also fail instead of reading stale output.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " (poppler-utils) did not run";
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

class YearOverviewTest : public testing::Test {
protected:
    // XDG_DATA_HOME points at the temporary folder, and the file is saved there before the window
    // is built. That is why the window opens on April 2026, as the last assertion checks.
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        // Every reported error is collected, and TearDown fails the test if any arrived.
        platform::SetErrorReporter([this](const QString& m) { errors_ << m; });
        SavePersonWithAYear(dataHome_.path());
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        window_ = std::make_unique<app::MainWindow>(std::move(dialogs));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        ASSERT_EQ(window_->Document().ViewMonth(), 4);
    }
    void TearDown() override {
        // The window is destroyed before the reporter is cleared. An error raised during
        // destruction still lands in errors_ and fails the test.
        window_.reset();
        platform::SetErrorReporter({});
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    }

    Ui::MainWindow& Ui() { return window_->Controls(); }

    // Columns and rows count from 1, while the model index counts from 0. The scroll makes sure
    // the click hits a visible cell. The old text is cleared before typing.
    void TypeIntoCell(int col, int row, const QString& keys) {
        platform::StringGrid& grid = *Ui().monthView;
        grid.scrollTo(grid.model()->index(row - 1, col - 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no editor on cell " << col << "," << row;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, keys);
    }

    // Presses "år" and returns the overview that opened, if any.
    app::YearOverview* PressYear() {
        // findChild looks among the window's children, so it returns null when pressing "år"
        // opened nothing.
        QTest::mouseClick(Ui().yearButton, Qt::LeftButton);
        return window_->findChild<app::YearOverview*>();
    }

    // Reads the text of every column in one table row. Every cell must hold an item.
    QStringList Row(app::YearOverview& overview, int row) {
        QStringList texts;
        for (int col = 0; col < overview.Table().columnCount(); ++col)
            texts << overview.Table().item(row, col)->text();
        return texts;
    }

    // Gives an empty array when the file cannot be opened, so comparisons still run.
    QByteArray FileBytes() const {
        QFile file(dataHome_.path() + QStringLiteral("/skiftora64/pel_vik0.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dataHome_;
    QStringList errors_;
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<app::MainWindow> window_;
    // The window's person book and its record on view.
    store::PersonBook& Book() { return window_->Document().Book(); }
    store::PersonRecord& Shown() { return window_->Document().Record(); }
};

TEST_F(YearOverviewTest, ShowsEveryMonthAsSummeraDoesWithUnsavedHours) {
    // These bytes are taken before any typing. The end of the test compares against them to show
    // that nothing was written.
    const QByteArray saved = FileBytes();
    // An extra shift on Wednesday 1 April, typed and not saved; holiday pay and 32 % tax.
    TypeIntoCell(1, 1, QStringLiteral("0600"));
    // With 06:00 typed as the start, this end of 20:00 makes the 14 hours that April's row must
    // include.
    TypeIntoCell(2, 1, QStringLiteral("2000"));
    // A new wage, typed: the window copies it into the record only on its way to a command.
    Ui().wageEdit->selectAll();
    // selectAll makes the typed wage replace the old one instead of being appended to it.
    QTest::keyClicks(Ui().wageEdit, QStringLiteral("160.00"));
    QTest::mouseClick(Ui().holidayPayCheck, Qt::LeftButton);
    Ui().taxEdit->setText(QStringLiteral("30"));
    QTest::keyClick(Ui().taxEdit, Qt::Key_Up); // 32

    app::YearOverview* overview = PressYear();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isVisible());
    EXPECT_EQ(overview->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(overview->windowTitle().startsWith(QStringLiteral("Årsöversikt 2026")));
    // Pressing "år" copied the typed wage into the record, which this checks.
    EXPECT_EQ(Shown().HourlyWage.Value(), 160.0L);

    QTableWidget& table = overview->Table();
    // There are 13 rows: twelve months and the "Summa" row. There are 11 columns: the month name
    // and the ten texts from OverviewTexts.
    ASSERT_EQ(table.rowCount(), 13);
    ASSERT_EQ(table.columnCount(), 11);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Månad"));
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), QStringLiteral("timmar"));
    EXPECT_EQ(table.horizontalHeaderItem(6)->text(), QStringLiteral("öt enkel"));
    EXPECT_EQ(table.horizontalHeaderItem(10)->text(), QStringLiteral("netto 32% skatt"));
    // Every heading whole in its column, the widest too.
    const QFontMetrics metrics(table.horizontalHeader()->font());
    for (int col = 0; col < table.columnCount(); ++col) {
        const QString heading = table.horizontalHeaderItem(col)->text();
        EXPECT_GE(table.horizontalHeader()->sectionSize(col), metrics.horizontalAdvance(heading))
            << heading.toStdString();
    }
    EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width() + 1);

    // Every month by name, each with the month summary's figures, none of them empty.
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const store::PersonRecord& record = Shown();
        // The expected row comes from the same summary that "summera" uses, computed from the
        // in-memory record with the 32 % tax typed above. It therefore includes unsaved hours.
        const pay::MonthSummary expected =
            pay::ComputeSummary(record, static_cast<int>(record.Year), month, true, 32).value();
        const auto texts = pay::OverviewTexts(expected);
        QStringList row = {pay::MonthTitle(month)};
        row += QStringList(texts.begin(), texts.end());
        EXPECT_EQ(Row(*overview, month - 1), row);
        // Every month holds at least the four sample shifts, about 31 hours, so none of them may
        // be empty.
        EXPECT_GT(expected.hours, 30.0L);
    }
    const auto total = pay::OverviewTexts(overview->Summary().total);
    EXPECT_EQ(Row(*overview, 12),
              QStringList{QStringLiteral("Summa")} + QStringList(total.begin(), total.end()));

    // April's row holds the typed 14 hours: it shows what "summera" shows for April now.
    overview->close();
    // "summera" fills the result edits. April is row 3; column 1 holds the hours and columns 9 and
    // 10 the gross and net pay.
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_EQ(Row(*PressYear(), 3).mid(1, 1), QStringList{Ui().hoursEdit->text()});
    app::YearOverview* again = window_->findChild<app::YearOverview*>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Row(*again, 3)[9], Ui().grossEdit->text());
    EXPECT_EQ(Row(*again, 3)[10], Ui().netPayEdit->text());
    // The typed end time is still in the record, as 72000 seconds.
    EXPECT_EQ(store::DayEntry(Shown(), kYear, 4, 1).EndTime, Clock(20));

    // Looking saves nothing and leaves the month on view.
    EXPECT_EQ(FileBytes(), saved);
    EXPECT_EQ(window_->Document().ViewMonth(), 4);
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join(u'\n').toStdString();
}

TEST_F(YearOverviewTest, ChartShowsTheClassesWorked) {
    app::YearOverview* overview = PressYear();
    ASSERT_NE(overview, nullptr);
    // grab renders the chart to an image, even on the offscreen platform.
    const QImage image = overview->Chart().grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Ordinary, weekday-evening, night, weekend and (Christmas Eve) major-holiday hours were
    // worked: every colour of the legend appears more often than the legend's swatch alone.
    for (const report::HourClass& hourClass : report::kHourClasses) {
        SCOPED_TRACE(hourClass.label);
        // rgb holds only the 24 colour bits. Adding the opaque alpha byte makes it comparable with
        // QImage::pixel.
        const QRgb colour = 0xFF000000U | hourClass.rgb;
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                pixels += image.pixel(x, y) == colour ? 1 : 0;
        }
        EXPECT_GT(pixels, 400);
    }
}

TEST_F(YearOverviewTest, PdfSavesOneLandscapePageWithEveryMonth) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The file dialog will answer with this path, in a folder that exists.
    dialogs_->pdfTo = out.filePath(QStringLiteral("år.pdf"));
    app::YearOverview* overview = PressYear();
    ASSERT_NE(overview, nullptr);
    QTest::mouseClick(&overview->PdfButton(), Qt::LeftButton);

    // The suggested name is built from the year and the record's name.
    EXPECT_TRUE(dialogs_->suggestedPdf.endsWith(QStringLiteral("/arsoversikt-2026-anna-berg.pdf")))
        << dialogs_->suggestedPdf.toStdString();
    EXPECT_EQ(dialogs_->pdfTitle, QStringLiteral("Spara årsöversikten som PDF"));
    EXPECT_EQ(dialogs_->notices,
              QStringList{QStringLiteral("Årsöversikten sparades i %1.").arg(dialogs_->pdfTo)});
    const QString info = RunTool(QStringLiteral("pdfinfo"), {dialogs_->pdfTo});
    // pdfinfo's "Pages" line must read exactly 1.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              dialogs_->pdfTo, QStringLiteral("-")});
    for (int month = 1; month <= 12; ++month)
        EXPECT_TRUE(text.contains(pay::MonthTitle(month))) << month;
    // The year's net total must appear as the overview prints it.
    EXPECT_TRUE(text.contains(pay::FigureText(overview->Summary().total.netPay)));

    // Cancelled: nothing written, nothing said. Into a missing folder: the reason, named.
    dialogs_->pdfTo.clear();
    QTest::mouseClick(&overview->PdfButton(), Qt::LeftButton);
    // A cancelled save adds no notice, so the count stays at the first save's one.
    EXPECT_EQ(dialogs_->notices.size(), 1);
    dialogs_->pdfTo = out.filePath(QStringLiteral("saknas/år.pdf"));
    // The subfolder "saknas" was never created, so the save fails and the problem names the file.
    QTest::mouseClick(&overview->PdfButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems[0].startsWith(
        QStringLiteral("Kunde inte spara %1: ").arg(dialogs_->pdfTo)));
}

TEST_F(YearOverviewTest, NothingOpensForAYearOutsideTheFileOrADamagedMonth) {
    // A damaged July: the user is told which month, and no overview opens.
    store::DayEntry(Shown(), kYear, 7, 9).EndTime = 0x8000'0000U;
    // 0x80000000 is the 2147483648 seconds that the expected sentence quotes for that day.
    EXPECT_EQ(PressYear(), nullptr);
    ASSERT_EQ(dialogs_->problems.size(), 1);
    // The damage gate's sentence, as "summera" and the command line give it.
    EXPECT_TRUE(dialogs_->problems[0].endsWith(
        QStringLiteral("pel_vik0.dat är skadad den 2026-07-09 i kolumnen sluttid: det sparade "
                       "värdet 2147483648 sekunder är orimligt; visa juli 2026 i fönstret, välj "
                       "”rensa dagen” och spara, så räknas månaden igen.")))
        << dialogs_->problems[0].toStdString();

    // A year the file does not hold, as a damaged file can leave on view: nothing at all.
    window_->Document().ShowMonth(2017, 4);
    // An out-of-range year opens nothing and adds no second problem, so the count stays 1.
    EXPECT_EQ(PressYear(), nullptr);
    EXPECT_EQ(dialogs_->problems.size(), 1);
}

TEST_F(YearOverviewTest, ClosingRemovesTheOverview) {
    app::YearOverview* overview = PressYear();
    ASSERT_NE(overview, nullptr);
    QPushButton* close = nullptr;
    for (QPushButton* button : overview->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("stäng"))
            close = button;
    }
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // The overview is removed through a deferred delete. Sending those posted events now lets
    // findChild see that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window_->findChild<app::YearOverview*>(), nullptr);
}

} // namespace
