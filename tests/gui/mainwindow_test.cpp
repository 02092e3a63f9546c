// The main window driven through real input events on the offscreen platform.

#include "app/mainwindow.h"
#include "app/monthmodel.h"
#include "pay/summary.h"
#include "platform/appinfo.h"
#include "platform/datetime.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "store/datafile.h"
#include "store/persondata.h"
#include "tests/gui/windowfixture.h"
#include "timetext/calendar.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>

namespace {

using namespace testwindow;

// The text of a PDF file's pages, through poppler's pdftotext.
QString PdfText(const QString& path) {
    // pdftotext is run with -layout, and "-" sends the text to standard output.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds. On a failure it returns a marked text instead of an empty one, so
    // the contains checks fail with the reason visible.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(pdftotext.errorString());
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

TEST_F(MainWindowTest, StartWithoutFilesShowsTheDefaultsAndWritesNothing) {
    Open();
    // The [*] is Qt's placeholder for the modified mark in the title. It stays hidden while
    // isWindowModified is false.
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Skiftora (%1) – person 0 – september 2018[*]")
                                          .arg(QString::fromUtf8(platform::kVersionDate)));
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(Ui().yearEdit->text(), QStringLiteral("2018"));
    EXPECT_EQ(Ui().monthBox->currentText(), QStringLiteral("September"));
    // Typing at once goes into the start of today (the 15th), not into the month box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0730"));
    // "0730" typed without a colon is stored as 7 × 3600 + 30 × 60 = 27000 seconds.
    EXPECT_EQ(store::DayEntry(Shown(), 2018, 9, 15).StartTime, 27000u);
    EXPECT_EQ(Ui().monthBox->currentText(), QStringLiteral("September"));
    // Escape ends the edit that the typing opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    const QStringList rates = {Ui().wageEdit->text(), Ui().weekdayRateEdit->text(),
                               Ui().nightRateEdit->text(), Ui().weekendRateEdit->text(),
                               Ui().majorHolidayRateEdit->text()};
    EXPECT_EQ(rates, (QStringList{"135.23", "19.40", "39.50", "48.30", "124.24"}));
    EXPECT_TRUE(Ui().nameEdit->text().isEmpty());
    EXPECT_EQ(Ui().taxEdit->text().trimmed(), QStringLiteral("30"));
    // September has 30 days, plus the header row.
    EXPECT_EQ(Grid().RowCount(), 31); // September: header + 30 days
    EXPECT_EQ(Grid().Cell(0, 1), QStringLiteral(" 1 L"));
    EXPECT_EQ(Grid().Cell(0, 3), QStringLiteral(" 3 M 36"));
    EXPECT_EQ(Grid().Cell(11, 0), QStringLiteral("övrig info..................................."));
    // Only opening the window and typing must not create the person file.
    EXPECT_FALSE(QFile::exists(DataFile(0)));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(MainWindowTest, TypingAStartTimeStoresItAndResplitsTheRow) {
    Open();
    // 12 September 2018 is a Wednesday.
    TypeIntoCell(1, 12, QStringLiteral("0730"));
    const store::DayRecord& day = store::DayEntry(Shown(), 2018, 9, 12);
    EXPECT_EQ(day.StartTime, 27000u);
    TypeIntoCell(2, 12, QStringLiteral("2300"));
    EXPECT_EQ(day.EndTime, 82800u);
    EXPECT_EQ(Grid().Cell(4, 12), QStringLiteral("15.50"));
    // 14400 seconds is 4 hours of weekday supplement, and 3600 is 1 hour of night. The grid shows
    // them in columns 7 and 8.
    EXPECT_EQ(day.ObWeekday, 14400u);
    EXPECT_EQ(day.ObNight, 3600u);
    EXPECT_EQ(Grid().Cell(7, 12), QStringLiteral("04.00"));
    EXPECT_EQ(Grid().Cell(8, 12), QStringLiteral("01.00"));
    // A half-hour break takes the working time from 15.50 to 15.00.
    TypeIntoCell(3, 12, QStringLiteral("0030"));
    EXPECT_EQ(Grid().Cell(4, 12), QStringLiteral("15.00"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(MainWindowTest, MajorHolidaysOf2026EarnMajorHolidaySupplement) {
    Open();
    struct Case {
        int month, day;
        std::uint32_t majorHoliday;
    };
    // Christmas Eve (a Thursday) and Good Friday 2026 (3 April), 07:00 to 15:00 with a
    // half-hour break: the whole working day counts.
    const Case cases[] = {{12, 24, 27000}, {4, 3, 27000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "2026-" << c.month << "-" << c.day);
        ShowMonth(2026, c.month);
        TypeIntoCell(1, c.day, QStringLiteral("0700"));
        TypeIntoCell(2, c.day, QStringLiteral("1500"));
        TypeIntoCell(3, c.day, QStringLiteral("0030"));
        const store::DayRecord& day = store::DayEntry(Shown(), 2026, c.month, c.day);
        EXPECT_EQ(day.ObMajorHoliday, c.majorHoliday);
        EXPECT_EQ(Grid().Cell(10, c.day), QStringLiteral("07.50"));
    }
}

TEST_F(MainWindowTest, TabPassesOverComputedColumns) {
    Open();
    QLineEdit* editor = ClickCell(3, 5);
    ASSERT_NE(editor, nullptr);
    // Tab from the break column skips column 4, the computed working time, and lands on column 5.
    QTest::keyClick(editor, Qt::Key_Tab); // rast -> ötenkel, past timtid
    EXPECT_EQ(Grid().Col(), 5);
    EXPECT_EQ(Grid().Row(), 5);
    // A click on a computed supplement column does not move the current cell.
    ClickCell(7, 5); // a supplement cell: refused
    EXPECT_EQ(Grid().Col(), 5);
}

TEST_F(MainWindowTest, PersonChangeSavesThePersonLeft) {
    Open();
    TypeInto(*Ui().nameEdit, QStringLiteral("Åsa"));
    // Changing the person saves the person being left, here person 0 with the typed name.
    QTest::keyClick(Ui().personEdit, Qt::Key_Up);
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(Book().CurrentFileName(), QStringLiteral("pel_vik1.dat"));
    QFile saved(DataFile(0));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The saved file is exactly one record long.
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(store::kPersonDataSize));
    // The name is stored from byte 82 of the record.
    EXPECT_EQ(bytes.mid(82, 4), QByteArray("\x03\xC5sa", 4));
    EXPECT_TRUE(Ui().nameEdit->text().isEmpty()); // person 1 has the defaults
    // Person 1 has not been edited, so no file is written for it.
    EXPECT_FALSE(QFile::exists(DataFile(1)));
}

TEST_F(MainWindowTest, SaveWritesTheRecordByteForByte) {
    Open();
    TypeIntoCell(1, 3, QStringLiteral("0600"));
    TypeIntoCell(11, 3, QStringLiteral("nattpass"));
    TypeInto(*Ui().wageEdit, QStringLiteral("150.75"));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    QFile saved(DataFile(0));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file on disk must match the in-memory record byte for byte.
    EXPECT_EQ(saved.readAll(), RecordBytes());
    EXPECT_EQ(Shown().HourlyWage.Value(), 150.75L);
    EXPECT_EQ(store::DayEntry(Shown(), 2018, 9, 3).Note.View(), "nattpass");
    EXPECT_FALSE(window_->HasUnsavedChanges());
}

TEST_F(MainWindowTest, HiddenRowsOfFebruaryCarryTheirEntriesThrough) {
    Open();
    // Day 30 of February exists in the record even though no February has it. The test puts values
    // there and checks that a round of showing other months leaves them alone.
    store::DayRecord& ghost = store::DayEntry(Shown(), 2024, 2, 30);
    ghost.StartTime = 3600;
    // If the grid wrote back this hidden day as it would be shown, 1200 seconds would turn into
    // 1140. The checks below catch that.
    ghost.ObWeekday = 1200; // 20 minutes: shown as 00.33, which reads back as 19 minutes
    ghost.Note.Assign("kvar");
    ShowMonth(2024, 2);
    // February 2024 has 29 days, plus the header row, so there is no row for the 30th.
    EXPECT_EQ(Grid().RowCount(), 30);
    EXPECT_EQ(app::MakeDayRow(Shown(), 2024, 2, 30).texts[1], QStringLiteral("01:00"))
        << "a day the month lacks is no row of the grid, but still reads as it is stored";
    ShowMonth(2024, 3);
    // Moving to March and back again must not overwrite the day that is never shown.
    ShowMonth(2024, 2);
    EXPECT_EQ(ghost.StartTime, 3600u);
    EXPECT_EQ(ghost.ObWeekday, 1200u);
    EXPECT_EQ(ghost.Note.View(), "kvar");
}

TEST_F(MainWindowTest, ClosingWithUnsavedHoursAsks) {
    Open();
    EXPECT_TRUE(window_->close()); // nothing typed: no question
    // Nothing unsaved, so closing asks nothing at all.
    EXPECT_EQ(dialogs_->saveQuestions, 0);

    Open();
    TypeIntoCell(1, 4, QStringLiteral("0800"));
    // The answers are used in order. The first close is cancelled and writes nothing; the second
    // close saves.
    dialogs_->saveAnswers = {Answer::Cancel, Answer::Save};
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(QFile::exists(DataFile(0)));
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(dialogs_->saveQuestions, 2);
    QFile saved(DataFile(0));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The save done while closing writes the current record.
    EXPECT_EQ(saved.readAll(), RecordBytes());
}

TEST_F(MainWindowTest, FailedSaveKeepsTheDataAndThePerson) {
    Open();
    // Confirmations are answered yes, so any failure here comes from the folder and not from a
    // refused question.
    dialogs_->confirmAnswer = true; // whatever the store asks first, the save must still fail
    // A folder where the file should be: the save cannot complete.
    ASSERT_TRUE(QDir().mkpath(DataFile(0)));
    TypeIntoCell(1, 10, QStringLiteral("0900"));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems.front().contains(QStringLiteral("pel_vik0.dat")));
    EXPECT_TRUE(dialogs_->problems.front().contains(QStringLiteral("en mapp")));

    // The person change saves too, fails, and offers staying first.
    QTest::keyClick(Ui().personEdit, Qt::Key_Up);
    ASSERT_EQ(dialogs_->leaveQuestions.size(), 1);
    const QString question = dialogs_->leaveQuestions.front();
    EXPECT_TRUE(question.contains(QStringLiteral("pel_vik0.dat"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("försvinner allt du har ändrat för person 0")))
        << question.toStdString();
    // The failed save on a person change is reported only through the leave question, not through
    // a second problem box as well.
    EXPECT_EQ(dialogs_->problems.size(), 1) << "one box, not two";
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(Book().CurrentFileName(), QStringLiteral("pel_vik0.dat"));
    EXPECT_EQ(store::DayEntry(Shown(), 2018, 9, 10).StartTime, 32400u);
    dialogs_->saveAnswers = {Answer::Save};
    // "Save" is chosen, but the save fails, so the window does not close.
    EXPECT_FALSE(window_->close()); // "Ja" but the save fails: stay open

    // Going on without saving is the user's own choice, and then it is not locked.
    dialogs_->leaveAnswer = true;
    // With leaving confirmed, the person changes even though the save failed. The folder is left
    // where it was.
    QTest::keyClick(Ui().personEdit, Qt::Key_Up);
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(Book().CurrentFileName(), QStringLiteral("pel_vik1.dat"));
    EXPECT_TRUE(QFileInfo(DataFile(0)).isDir());
}

TEST_F(MainWindowTest, PersonChangeSavesOnlyWhenSomethingChanged) {
    Open();
    QTest::keyClick(Ui().personEdit, Qt::Key_Up);
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("1"));
    // Person 0 was never edited, so leaving it creates no file.
    EXPECT_FALSE(QFile::exists(DataFile(0))) << "person 0 had nothing to save";

    // Another window saves person 1 meanwhile; leaving the unedited person 1 here neither
    // asks to overwrite that save nor writes anything.
    QByteArray theirs = RecordBytes();
    // Changes the name bytes from offset 82 on, so this file differs from what this window holds
    // for person 1.
    theirs[82] = 3;
    theirs.replace(83, 3, "Per");
    {
        QFile other(DataFile(1));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DataFile(1)).path()));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        ASSERT_EQ(other.write(theirs), theirs.size());
    }
    QTest::keyClick(Ui().personEdit, Qt::Key_Up);
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("2"));
    // Person 1 was not edited here, so leaving it must neither ask to overwrite the other save nor
    // write over it.
    EXPECT_TRUE(dialogs_->confirmations.isEmpty())
        << dialogs_->confirmations.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs_->leaveQuestions.isEmpty());
    QFile saved(DataFile(1));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), theirs);
}

TEST_F(MainWindowTest, RefusedOverwriteOnPersonChangeOffersStayingFirst) {
    Open();
    TypeInto(*Ui().nameEdit, QStringLiteral("Eva"));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    // Another copy saves person 0, then this window changes it and leaves.
    QFile other(DataFile(0));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    QByteArray theirs = other.readAll();
    // Changes one byte of the saved file, so the file no longer matches what this window last
    // wrote.
    theirs[322] = 12;
    ASSERT_TRUE(other.seek(0));
    ASSERT_EQ(other.write(theirs), theirs.size());
    other.close();
    TypeInto(*Ui().nameEdit, QStringLiteral("Eva Ek"));

    // The store notices the file changed since this window's save and asks before overwriting. The
    // answer is no, and the leave question that follows is also answered no, so the person stays.
    QTest::keyClick(Ui().personEdit, Qt::Key_Up); // "Nej" to overwriting, then "Stanna kvar"
    ASSERT_EQ(dialogs_->confirmations.size(), 1);
    EXPECT_TRUE(dialogs_->confirmations.front().contains(QStringLiteral("har ändrats")));
    ASSERT_EQ(dialogs_->leaveQuestions.size(), 1);
    EXPECT_TRUE(dialogs_->leaveQuestions.front().contains(QStringLiteral("valde att inte skriva")))
        << dialogs_->leaveQuestions.front().toStdString();
    EXPECT_EQ(Ui().personEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(Ui().nameEdit->text(), QStringLiteral("Eva Ek"));
    QFile kept(DataFile(0));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The other copy's bytes remain on disk unchanged.
    EXPECT_EQ(kept.readAll(), theirs);
}

// Alarms end a test that hangs instead of letting it block the whole run.
class Deadline {
public:
    // SIGALRM's default action ends the whole process. The destructor's alarm(0) cancels the alarm
    // once the test is done. A process has only one alarm, so a second Deadline would replace the
    // first.
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
};

TEST_F(MainWindowTest, OddThingsInTheFilesPlaceAreAnnouncedWhenTheWindowOpens) {
    // Opening a FIFO for reading blocks until something writes to it, so a hang in this test is
    // ended after 30 seconds.
    const Deadline deadline(30);
    const QString folder = dataHome_.path() + QStringLiteral("/skiftora64");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* words;
    } rows[] = {
        {"named pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
         "FIFO"},
        {"link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); },
         "enhetsfil"},
        {"folder", [](const QString& p) { return QDir().mkpath(p); }, "en mapp"},
        {"file 10 bytes too short",
         [](const QString& p) {
             QFile f(p);
             // A file that is 10 bytes shorter than one record.
             return f.open(QIODevice::WriteOnly) &&
                    f.write(QByteArray(store::kPersonDataSize - 10, '\0')) > 0;
         },
         "fattas"},
    };
    // Each row puts one odd thing at the data file's path, opens the window, and expects exactly
    // one message. That message names the file and what was found there, and never says the file
    // is missing.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.make(DataFile(0)));
        Open();
        ASSERT_EQ(dialogs_->problems.size(), 1);
        EXPECT_TRUE(dialogs_->problems.front().contains(QStringLiteral("pel_vik0.dat")));
        EXPECT_TRUE(dialogs_->problems.front().contains(QString::fromUtf8(row.words)))
            << dialogs_->problems.front().toStdString();
        EXPECT_FALSE(dialogs_->problems.front().contains(QStringLiteral("finns inte")));
        // The window is destroyed before the path is cleared, so the next row starts with a new
        // window.
        window_.reset();
        // isDir follows symlinks, so the isSymLink test keeps removeRecursively from following a
        // link. Links, the FIFO and plain files are removed as entries with QFile::remove.
        if (QFileInfo(DataFile(0)).isDir() && !QFileInfo(DataFile(0)).isSymLink())
            ASSERT_TRUE(QDir(DataFile(0)).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(DataFile(0)));
    }
}

TEST_F(MainWindowTest, TailOfALongerFileSurvivesASaveAnsweredWithDefaults) {
    const QString folder = dataHome_.path() + QStringLiteral("/skiftora64");
    ASSERT_TRUE(QDir().mkpath(folder));
    // One record plus 100000 extra bytes, every byte 07. Only the first 8 bytes are replaced, as
    // the comment after the line says.
    QByteArray file(static_cast<qsizetype>(store::kPersonDataSize) + 100'000, '\x07');
    file.replace(0, 8, QByteArray("\xea\x07\0\0\x04\0\0\0", 8)); // April 2026
    {
        QFile out(DataFile(0));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(file), file.size());
    }
    Open();
    // The size first; then the damage gate names what 07 bytes make of April (values on the
    // days April lacks).
    ASSERT_EQ(dialogs_->problems.size(), 2);
    EXPECT_TRUE(dialogs_->problems.front().contains(QStringLiteral("resten finns kvar")))
        << dialogs_->problems.front().toStdString();
    EXPECT_TRUE(dialogs_->problems.back().contains(QStringLiteral("som månaden saknar")))
        << dialogs_->problems.back().toStdString();
    TypeInto(*Ui().nameEdit, QStringLiteral("Ny"));
    // The confirmation is answered no, the default, because it warns that something "försvinner"
    // (disappears). The save is refused, and the file must stay as it was, its tail included.
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton); // "Nej", the default
    ASSERT_EQ(dialogs_->confirmations.size(), 1);
    EXPECT_TRUE(dialogs_->confirmations.front().contains(QStringLiteral("försvinner")))
        << dialogs_->confirmations.front().toStdString();
    EXPECT_EQ(dialogs_->problems.size(), 2) << "a refusal the user chose is no problem";
    QFile kept(DataFile(0));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), file);
}

TEST_F(MainWindowTest, DayRowsArePaintedFromTheRecordWithTheirColours) {
    Open();
    // 2 September 2018 is a Sunday, 3 September a Monday.
    Ui().monthBox->setFocus();
    Grid().scrollToTop(); // the window opens with today, the 15th, at the top
    const QImage image = Grid().grab().toImage();
    const auto colourAt = [&](int col, int row) {
        QRect rect = Grid().CellRect(col, row);
        // A point 1 pixel in from the cell's left edge and 2 pixels up from its bottom, away from
        // the text.
        QPoint inside = rect.topLeft() + QPoint(1, rect.height() - 2);
        // Fixed cells are reported in their header's coordinates, cells in the viewport's.
        const QWidget* base =
            col == 0 ? static_cast<const QWidget*>(Grid().verticalHeader()) : Grid().viewport();
        return image.pixelColor(base->mapTo(&Grid(), inside));
    };
    // 2 September 2018 is a Sunday, so its day label is red; Monday the 3rd's is not.
    EXPECT_EQ(colourAt(0, 2), QColor(Qt::red));
    EXPECT_NE(colourAt(0, 3), QColor(Qt::red));
    // Column 2 of the 5th is painted in the palette's ToolTipBase colour, and column 4 in the
    // plain Base colour.
    EXPECT_EQ(colourAt(2, 5), Grid().palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(colourAt(4, 5), Grid().palette().color(QPalette::Base));
}

TEST_F(MainWindowTest, ANoteWiderThanItsCellIsCutAtTheCellsEdge) {
    Open();
    TypeIntoCell(11, 4, QStringLiteral("inventering av hela lagret"));
    // Moving the current cell away makes the note's cell paint as a normal cell.
    ClickCell(1, 6); // the note's cell painted as any other, not as the current one
    // A width of 40 pixels is far narrower than the note's text.
    Grid().SetColWidth(11, 40);
    Grid().scrollToTop();
    const QImage image = Grid().viewport()->grab().toImage();
    // past is where the view's column 10 ends. Nothing right of it on row 3 may be painted in any
    // colour other than Base.
    const int past = Grid().columnViewportPosition(10) + Grid().columnWidth(10);
    const QRect beyond(past, Grid().rowViewportPosition(3), image.width() - past,
                       Grid().rowHeight(3));
    // The region must be wide enough for overflowing text to show up in it.
    ASSERT_GT(beyond.width(), 100);
    const QColor base = Grid().viewport()->palette().color(QPalette::Base);
    int inked = 0;
    for (int y = beyond.top(); y <= beyond.bottom(); ++y)
        for (int x = beyond.left(); x <= beyond.right(); ++x)
            inked += image.pixelColor(x, y) != base ? 1 : 0;
    EXPECT_EQ(inked, 0) << "pixels of the note drawn past its column";
    const QRect cell = Grid().CellRect(11, 4);
    int inCell = 0;
    // Scans the cell's middle line up to its right edge and counts pixels that differ from its
    // top-left corner. Any difference means text was drawn inside the cell.
    for (int x = cell.left(); x < past - 1; ++x)
        inCell +=
            image.pixelColor(x, cell.center().y()) != image.pixelColor(cell.left(), cell.top()) ? 1
                                                                                                : 0;
    EXPECT_GT(inCell, 0) << "the note is shown in its cell";
}

TEST_F(MainWindowTest, SummaryPricesTheMonthWithTheTaxActuallyUsed) {
    Open();
    // Tuesday 4 September 2018, 07:00 to 15:30 with a half-hour break.
    TypeIntoCell(1, 4, QStringLiteral("0700"));
    // 07:00 to 15:30 minus 00:30 is 8 hours. 8 × 135.23 = 1081.84, and at 30% tax that leaves
    // 1081.84 × 0.70 = 757.288, shown as 757.29.
    TypeIntoCell(2, 4, QStringLiteral("1530"));
    TypeIntoCell(3, 4, QStringLiteral("0030"));
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_EQ(Ui().hoursEdit->text(), QStringLiteral("8.00"));
    EXPECT_EQ(Ui().monthPayEdit->text(), QStringLiteral("1081.84"));
    EXPECT_EQ(Ui().netPayEdit->text(), QStringLiteral("757.29"));
    EXPECT_EQ(Ui().netPayEdit->EditLabel()->text(), QStringLiteral("månadslön 30% skatt"));

    // Holiday pay changes only the net amount. The month's pay stays 1081.84.
    QTest::mouseClick(Ui().holidayPayCheck, Qt::LeftButton);
    Ui().taxEdit->setText(QStringLiteral("25")); // typed tax: the spin goes from there
    QTest::keyClick(Ui().taxEdit, Qt::Key_Down); // 23
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_EQ(Ui().monthPayEdit->text(), QStringLiteral("1081.84")); // no holiday pay here
    EXPECT_EQ(Ui().netPayEdit->EditLabel()->text(), QStringLiteral("månadslön 23% skatt"));
    // The tax the spin arrived at is stored in the record and is the one used in the label.
    EXPECT_EQ(Shown().TaxPercent, 23);
    // 1081.84 x 1.1239536 x 0.77
    EXPECT_EQ(Ui().netPayEdit->text(), QStringLiteral("936.27"));
}

// The command line prints the summary under these labels, so they must stay the window's.
TEST_F(MainWindowTest, ResultEditsCarryTheSummaryLabels) {
    Open();
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    const std::array<platform::LabeledEdit*, 11> edits = {Ui().hoursEdit,
                                                          Ui().weekdayHoursEdit,
                                                          Ui().nightHoursEdit,
                                                          Ui().weekendHoursEdit,
                                                          Ui().majorHolidayHoursEdit,
                                                          Ui().monthPayEdit,
                                                          Ui().weekdayAmountEdit,
                                                          Ui().nightAmountEdit,
                                                          Ui().weekendAmountEdit,
                                                          Ui().majorHolidayAmountEdit,
                                                          Ui().netPayEdit};
    // Written out, not taken from the summary: the window's labels are what is tested.
    const std::array<QString, 11> labels = {
        "timmar",    "ob vardag", "ob natt", "ob helg",     "ob storhelg",        "månadslön",
        "ob vardag", "ob natt",   "ob helg", "ob storhelg", "månadslön 30% skatt"};
    for (std::size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(edits[i]->LabelText(), labels[i]) << "figure " << i;
    // SummaryLabels(30) must give the same eleven labels, the last one with the 30% tax in its
    // text.
    EXPECT_EQ(pay::SummaryLabels(30), labels) << "the command line prints the same labels";
}

// Both print what the window shows: the name is typed but not saved.
TEST_F(MainWindowTest, PrintAndPdfWriteTheReportOfTheMonth) {
    Open();
    TypeInto(*Ui().nameEdit, QStringLiteral("Anna Berg")); // typed, not saved
    QTemporaryDir out;
    // The print dialog prints into this file, so the page can be read back with pdftotext.
    dialogs_->printTo = out.filePath(QStringLiteral("printed.pdf"));
    QTest::mouseClick(Ui().printButton, Qt::LeftButton);
    // Printing to a file offers the file "pdf" offers.
    EXPECT_TRUE(
        dialogs_->printPdfPath.endsWith(QStringLiteral("/tidrapport-2018-09-anna-berg.pdf")))
        << dialogs_->printPdfPath.toStdString();
    // The page itself, not only a PDF header: the form's title, the month and the stored name.
    const QString page = PdfText(dialogs_->printTo);
    EXPECT_TRUE(page.contains(QStringLiteral("Tidrapport T3 för timavlönad personal")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Anna Berg"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("September"), Qt::CaseInsensitive))
        << page.toStdString();

    ASSERT_TRUE(Ui().pdfButton->isVisible());
    dialogs_->pdfTo = out.filePath(QStringLiteral("rapport.pdf"));
    QTest::mouseClick(Ui().pdfButton, Qt::LeftButton);
    EXPECT_TRUE(
        dialogs_->suggestedPdf.endsWith(QStringLiteral("/tidrapport-2018-09-anna-berg.pdf")))
        << dialogs_->suggestedPdf.toStdString();
    EXPECT_EQ(dialogs_->pdfTitle, QStringLiteral("Spara tidrapporten som PDF"));
    // The file name that printing to a file offers and the one the PDF button suggests are the
    // same.
    EXPECT_EQ(dialogs_->printPdfPath, dialogs_->suggestedPdf);
    const QString exported = PdfText(dialogs_->pdfTo);
    EXPECT_TRUE(exported.contains(QStringLiteral("Tidrapport T3 för timavlönad personal")))
        << exported.toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral("Anna Berg"))) << exported.toStdString();
    // A successful PDF export gives one notice that names the file written.
    ASSERT_EQ(dialogs_->notices.size(), 1);
    EXPECT_TRUE(dialogs_->notices.front().contains(QStringLiteral("rapport.pdf")));

    // A folder that does not exist: a message, no file. The dialog starts where the last
    // PDF went.
    dialogs_->pdfTo = out.filePath(QStringLiteral("saknas/rapport.pdf"));
    QTest::mouseClick(Ui().pdfButton, Qt::LeftButton);
    // The suggestion now lies in the folder where the last PDF was written, not in the folder that
    // failed.
    EXPECT_EQ(dialogs_->suggestedPdf,
              out.filePath(QStringLiteral("tidrapport-2018-09-anna-berg.pdf")));
    // A folder that does not exist produces one problem box, and no file is written.
    EXPECT_EQ(dialogs_->problems.size(), 1);
    EXPECT_FALSE(QFile::exists(dialogs_->pdfTo));
}

} // namespace
