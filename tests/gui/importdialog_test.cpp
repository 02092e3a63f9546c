// "importera" in the window: the button through to the record, the preview's marks and ticks,
// and a broken file that leaves the record as it was.

#include "app/importdialog.h"
#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "platform/widgets/guard.h"
#include "schedule/schedulefile.h"
#include "store/personbook.h"
#include "store/persondata.h"
#include "timetext/calendar.h"
#include "timetext/exacttext.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the path of a schedule fixture by joining the SCHEDULE_FIXTURES directory, set when the
// tests are built, with the given name; a name with a subfolder such as "exporters/google.ics"
// works the same way.
QString Fixture(const char* name) {
    return QStringLiteral(SCHEDULE_FIXTURES "/") + QString::fromUtf8(name);
}

// Seconds since midnight, which is how the record stores times. Hours may pass 24 for a shift that
// ends the next morning: Clock(15, 30) is 55800, and Clock(29) is 104400, 05:00 on the following
// day.
constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// Stands in for every message box. A save question is answered "discard", every confirmation and
// leave question is answered no, print and PDF dialogs are cancelled, and each problem text is
// kept in problems so the tests can count it and read it.
struct QuietDialogs : app::UserDialogs {
    QStringList problems;
    SaveAnswer AskSaveChanges(QWidget*) override { return SaveAnswer::Discard; }
    bool Confirm(QWidget*, const QString&) override { return false; }
    bool ConfirmLeaveWithoutSaving(QWidget*, const QString&) override { return false; }
    // Problems are collected rather than shown, so a test can assert both how many boxes there
    // were and what each one said.
    void ShowProblem(QWidget*, const QString& message) override { problems << message; }
    void Inform(QWidget*, const QString&) override {}
    bool RunPrintDialog(QWidget*, QPrinter&, const QString&) override { return false; }
    QString AskPdfFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// Picks a file and answers the preview, remembering what it was shown.
struct ScriptedImport : app::ImportQuestions {
    QString file;
    // Cancels the preview when it holds no value. Otherwise it is the set of conflicting dates the
    // user ticked for replacing, and an empty set imports only the days that have no conflict.
    std::optional<std::set<QDate>> answer;
    int previews = 0;
    int conflictsShown = 0;
    // The name is compared with the path given to ImportFile, to show that a file opened with the
    // program reaches the preview itself.
    QString previewed; // the file name the last preview was shown

    QString AskScheduleFile(QWidget*) override { return file; }
    std::optional<std::set<QDate>> Preview(QWidget*, const QString& fileName,
                                           const schedule::ImportPlan& plan) override {
        ++previews;
        previewed = fileName;
        // Counted from the plan the window built, so it reports how many conflicts the preview was
        // handed, not what the dialog drew.
        conflictsShown = plan.Count(schedule::DayStatus::Conflict);
        return answer;
    }
};

class ImportWindowTest : public testing::Test {
protected:
    // XDG_DATA_HOME is pointed at a fresh temporary directory so the person files are read and
    // written there. Any error report fails the test at once instead of only being logged.
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        platform::SetErrorReporter(
            [](const QString& m) { ADD_FAILURE() << "error report: " << m.toStdString(); });
        // Raw pointers to the dialogs and to the import questions are taken before ownership moves
        // into the window. They stay valid until window_ is reset in TearDown.
        auto dialogs = std::make_unique<QuietDialogs>();
        dialogs_ = dialogs.get();
        window_ = std::make_unique<app::MainWindow>(std::move(dialogs));
        auto import = std::make_unique<ScriptedImport>();
        import_ = import.get();
        window_->SetImportQuestions(std::move(import));
        window_->show();
        // The window must be exposed before mouse clicks reach its buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // Typed before the import: another shift on the 5th, a note on the 10th.
        Day(3, 5).StartTime = Clock(8);
        // 08:00 to 16:00 on 5 March, and the march2026.ics fixture also fills that day. This is
        // the one conflict the preview is expected to show.
        Day(3, 5).EndTime = Clock(16);
        // 10 March has only a note. The import must keep it, even though the schedule may write
        // that day's times.
        Day(3, 10).Note.Assign("tandläkare");
    }

    void TearDown() override {
        // The window is destroyed while the failing error reporter is still set, so an error
        // raised during shutdown still fails the test.
        window_.reset();
        platform::SetErrorReporter({});
    }

    void ClickImport() { QTest::mouseClick(window_->Controls().importButton, Qt::LeftButton); }

    QTemporaryDir dataHome_;
    QuietDialogs* dialogs_ = nullptr;
    ScriptedImport* import_ = nullptr;
    std::unique_ptr<app::MainWindow> window_;
    // The window's person book, its record on view, and a day of 2026 in it.
    store::PersonBook& Book() { return window_->Document().Book(); }
    store::PersonRecord& Shown() { return window_->Document().Record(); }
    store::DayRecord& Day(int month, int day) { return store::DayEntry(Shown(), 2026, month, day); }
};

// The empty answer replaces nothing. So the fixture's new days are written, the conflicting 5
// March keeps its typed shift, and the all-day event on the 20th writes nothing.
TEST_F(ImportWindowTest, TheButtonFillsTheDaysAndKeepsAConflictUnlessTicked) {
    EXPECT_EQ(window_->Controls().importButton->text(), QStringLiteral("&importera"));
    import_->file = Fixture("march2026.ics");
    import_->answer = std::set<QDate>{};
    ClickImport();
    EXPECT_EQ(import_->previews, 1);
    // The single conflict is 5 March, set up in SetUp.
    EXPECT_EQ(import_->conflictsShown, 1);
    EXPECT_TRUE(dialogs_->problems.isEmpty());
    EXPECT_EQ(Day(3, 2).StartTime, Clock(7));
    EXPECT_EQ(Day(3, 2).EndTime, Clock(15, 30));
    EXPECT_EQ(Day(3, 11).ObWeekday, Clock(4));
    // 29:00 is stored as Clock(29) = 104400 seconds, a shift that ends at 05:00 on the next day.
    EXPECT_EQ(Day(3, 28).EndTime, Clock(29));
    EXPECT_EQ(Day(3, 10).Note.View(), "tandläkare");
    EXPECT_EQ(Day(3, 5).StartTime, Clock(8)); // kept
    EXPECT_EQ(Day(3, 5).ObNight, 0u);
    EXPECT_EQ(Day(3, 20).EndTime, 0u); // the all-day event
    // The window says what happened and shows the first day put in, from September 2018.
    const Ui::MainWindow& ui = window_->Controls();
    EXPECT_EQ(ui.problemLabel->text(),
              QStringLiteral("Importen lade in 6 dagar, den första 2026-03-02; ångra med Ctrl+Z. "
                             "Inget är sparat förrän du trycker på ”spara”."));
    // Information in a colour of its own: neither the red of a refused entry nor plain text.
    const QColor told = ui.problemLabel->palette().color(QPalette::WindowText);
    // 0xb0, 0, 0 is the red used for a refused entry, so the information text must be some other
    // colour.
    EXPECT_NE(told, QColor(0xb0, 0x00, 0x00));
    EXPECT_NE(told, window_->palette().color(QPalette::WindowText));
    EXPECT_EQ(ui.yearSpin->Position(), 2026);
    // The month box is zero-based, so index 2 is March. Row 2 and column 1 of the month view are
    // the 2nd's start time, the first day the import wrote.
    EXPECT_EQ(ui.monthBox->currentIndex(), 2);
    EXPECT_EQ(ui.monthView->Row(), 2);
    EXPECT_EQ(ui.monthView->Col(), 1);
    EXPECT_EQ(ui.monthView->Cell(1, 2), QStringLiteral("07:00"));

    // Ticking 5 March replaces the typed 08:00–16:00. The imported 22:00 to 30:00 (06:00 the next
    // day) is 8 hours, all of them in the night class: Clock(8) = 28800.
    import_->answer = std::set<QDate>{QDate(2026, 3, 5)};
    ClickImport();
    EXPECT_EQ(Day(3, 5).StartTime, Clock(22));
    EXPECT_EQ(Day(3, 5).EndTime, Clock(30));
    EXPECT_EQ(Day(3, 5).ObNight, Clock(8));
}

// A schedule of 2031 imported while 2026 is on view puts the next file's January 2031 on
// view, with the imported day in it; the first file's years keep their days.
TEST_F(ImportWindowTest, DaysAfter2030GoIntoTheirFileAndItsMonthIsShown) {
    // One CSV row dated 2031. The window has 2026 on view, so the import must move to the record
    // that holds 2031.
    const QString csv = dataHome_.filePath(QStringLiteral("2031.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("datum,starttid,sluttid\n2031-01-07,07:00,15:00\n");
    }
    // A start time on 2 January in the first record. If the month view after the import read the
    // wrong record, cell (1, 2) would show 09:00 here instead of 00:00.
    Book().Day(2018, 1, 2).StartTime = Clock(9); // where a wrong file would show
    // A snapshot of the first record, made after the change above. The import must leave it
    // exactly as it is.
    const QByteArray firstFile(reinterpret_cast<const char*>(&Book().Era(0)),
                               static_cast<qsizetype>(store::kPersonDataSize));
    import_->file = csv;
    import_->answer = std::set<QDate>{};
    ClickImport();
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join('\n').toStdString();
    const Ui::MainWindow& ui = window_->Controls();
    EXPECT_EQ(ui.yearSpin->Position(), 2031);
    EXPECT_EQ(ui.monthBox->currentIndex(), 0);
    // The book now has its second record (index 1) as current, the one the 2031 day went into.
    EXPECT_EQ(Book().CurrentEra(), 1);
    EXPECT_EQ(Book().Day(2031, 1, 7).StartTime, Clock(7));
    EXPECT_EQ(ui.monthView->Cell(1, 7), QStringLiteral("07:00"));
    EXPECT_EQ(ui.monthView->Cell(1, 2), QStringLiteral("00:00")) << "not a day of 2018";
    // The first 8 bytes are left out of the comparison. Everything after them must equal the
    // snapshot, so none of the first record's days were touched.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&Book().Era(0)) + 8,
                         static_cast<qsizetype>(store::kPersonDataSize) - 8),
              firstFile.mid(8));
}

TEST_F(ImportWindowTest, CancellingThePreviewOrABrokenFileChangesNothing) {
    // A byte copy of the whole shown record, used to prove that neither attempt below changes a
    // single byte.
    const QByteArray before(reinterpret_cast<const char*>(&Shown()),
                            static_cast<qsizetype>(store::kPersonDataSize));
    import_->file = Fixture("march2026.ics");
    // No value means the preview is cancelled. So even though the file reads and is previewed,
    // nothing is written.
    import_->answer = std::nullopt;
    ClickImport();
    EXPECT_EQ(import_->previews, 1);

    import_->file = Fixture("broken-value.ics");
    ClickImport();
    // Still 1 from the first import: a file that fails to read must not reach the preview at all.
    EXPECT_EQ(import_->previews, 1); // no preview of a file that does not read
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems.front().startsWith(QStringLiteral("Schemat ")));
    // The problem text names the failing event by its UID, so the user can find it in the file.
    EXPECT_TRUE(dialogs_->problems.front().contains(QStringLiteral("(UID m-utc)")));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&Shown()),
                         static_cast<qsizetype>(store::kPersonDataSize)),
              before);
}

// A file opened with the program (skiftora FILE, the desktop entry's %f) goes straight to the
// preview, without the file dialog; one that cannot be read is named in a sentence, and the
// window stays open with the record as it was.
TEST_F(ImportWindowTest, AFileOpenedWithTheProgramShowsItsPreviewOrIsNamed) {
    const QString missing = dataHome_.filePath(QStringLiteral("finns-inte.ics"));
    // Each case gives the path, how many previews it should produce, and a text the single problem
    // must contain. An empty problem means there must be no problem box at all.
    const struct {
        const char* name;
        QString file;
        int previews;
        QString problem;
    } cases[] = {
        {"a calendar file", Fixture("march2026.ics"), 1, {}},
        {"a file that does not exist", missing, 0,
         QStringLiteral("Schemat %1 kunde inte läsas och inget importerades: filen finns inte.")
             .arg(missing)},
        {"a folder", dataHome_.path(), 0, dataHome_.path()},
    };
    const QByteArray before(reinterpret_cast<const char*>(&Shown()),
                            static_cast<qsizetype>(store::kPersonDataSize));
    // The calendar file is previewed and then cancelled, so every case must leave the record
    // untouched, and the byte comparison after the loop holds for all three.
    import_->answer = std::nullopt; // the preview is cancelled
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters are reset for each case, because the scripted questions and the dialogs
        // live for the whole test.
        import_->previews = 0;
        dialogs_->problems.clear();
        // Called directly, as opening a file with the program does, so AskScheduleFile is never
        // asked.
        window_->ImportFile(c.file);
        EXPECT_EQ(import_->previews, c.previews);
        if (c.previews > 0) {
            EXPECT_EQ(import_->previewed, c.file);
        }
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(dialogs_->problems.isEmpty());
        } else {
            ASSERT_EQ(dialogs_->problems.size(), 1);
            EXPECT_TRUE(dialogs_->problems.front().contains(c.problem))
                << dialogs_->problems.front().toStdString();
        }
        // A file that cannot be read must not close the window.
        EXPECT_TRUE(window_->isVisible());
    }
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&Shown()),
                         static_cast<qsizetype>(store::kPersonDataSize)),
              before);
}

TEST(ImportDialog, MarksConflictsAndReplacesOnlyTickedDays) {
    // A book opened read-only, so filling days here writes no file.
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    record->Day(2026, 3, 5).StartTime = Clock(8);
    record->Day(2026, 3, 5).EndTime = Clock(16);
    // A break on 2 March that the schedule does not set. The preview shows it with "(behålls)",
    // meaning it is kept.
    record->Day(2026, 3, 2).BreakTime = Clock(0, 30);
    const schedule::ReadResult read = schedule::ReadScheduleFile(Fixture("march2026.ics"));
    ASSERT_TRUE(read.schedule) << read.error.toStdString();
    const schedule::ImportPlan plan =
        schedule::PlanImport(*record, *read.schedule, rules::kBuiltInLimits);

    app::ImportDialog dialog(QStringLiteral("schema.ics"), plan);
    QTableWidget& table = dialog.Table();
    // Seven rows: the six new days plus 5 March, which conflicts with the typed 08:00–16:00.
    ASSERT_EQ(table.rowCount(), 7);
    const auto text = [&](int row, int col) { return table.item(row, col)->text(); };
    EXPECT_EQ(text(0, 1), QStringLiteral("2026-03-02"));
    EXPECT_EQ(text(0, 5), QStringLiteral("00:30 (behålls)"));
    EXPECT_EQ(text(1, 1), QStringLiteral("2026-03-05"));
    EXPECT_EQ(text(1, 4), QStringLiteral("30:00"));
    // Column 10, "läge", describes the conflict with the times already stored.
    EXPECT_TRUE(text(1, 10).startsWith(QStringLiteral("har redan 08:00–16:00")));
    // The last row's note mentions that the clocks were set forward, because that shift crosses a
    // daylight-saving change.
    EXPECT_TRUE(text(6, 10).contains(QStringLiteral("klockan ställdes fram")));
    for (int row = 0; row < table.rowCount(); ++row) {
        SCOPED_TRACE(row);
        // Only a conflicting row can be ticked; rows that are simply filled in have no check box.
        EXPECT_EQ(table.item(row, 0)->flags().testFlag(Qt::ItemIsUserCheckable), row == 1);
    }

    EXPECT_TRUE(dialog.ReplacedDates().empty());
    EXPECT_TRUE(dialog.Heading().startsWith(
        QStringLiteral("Schemat schema.ics skriver 6 dagar: 6 fylls i. 1 dag har redan ett annat "
                       "pass och lämnas som den är om du inte kryssar i")))
        << dialog.Heading().toStdString();
    // "ersätt alla" ticks every conflict, so the replaced set becomes {5 March}, and the heading
    // counts 7 days, one of them replaced.
    dialog.ReplaceAll().setChecked(true);
    EXPECT_EQ(dialog.ReplacedDates(), std::set<QDate>{QDate(2026, 3, 5)});
    EXPECT_TRUE(dialog.Heading().startsWith(
        QStringLiteral("Schemat schema.ics skriver 7 dagar: 6 fylls i och 1 ersätts. Timtid")))
        << dialog.Heading().toStdString();
    dialog.ReplaceAll().setChecked(false);
    EXPECT_TRUE(dialog.ReplacedDates().empty());
    // A single tick gives the same replaced set as "ersätt alla" did, and the row's status turns
    // from "har redan" to "ersätter".
    table.item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(text(1, 10).startsWith(QStringLiteral("ersätter 08:00–16:00")));
    EXPECT_EQ(dialog.WrittenDays(), 7);
    // ImportChanges writes one change per written day: 6 new days plus 1 ticked replacement makes
    // 7, and with nothing ticked it is 6.
    EXPECT_EQ(app::ImportChanges(plan, dialog.ReplacedDates()).size(), 7u);
    EXPECT_EQ(app::ImportChanges(plan, {}).size(), 6u);
}

// Ticks of single days are the user's: "ersätt alla" on ticks every day, and off again gives
// back the days as they were ticked one by one.
TEST(ImportDialog, SingleTicksSurviveReplaceAll) {
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    const schedule::ReadResult read = schedule::ReadScheduleFile(Fixture("march2026.ics"));
    ASSERT_TRUE(read.schedule) << read.error.toStdString();
    // Another shift on three of the days the schedule fills.
    std::vector<QDate> conflicts;
    // The first plan is made on an empty book. The first three days it would write with an end
    // time are picked; days with no end time are skipped.
    for (const schedule::PlannedDay& day :
         schedule::PlanImport(*record, *read.schedule, rules::kBuiltInLimits).days) {
        if (conflicts.size() < 3 && day.after.EndTime != 0)
            conflicts.push_back(day.shift.date);
    }
    ASSERT_EQ(conflicts.size(), 3u);
    for (const QDate& date : conflicts) {
        store::DayRecord& day = record->Day(date.year(), date.month(), date.day());
        // A 01:00–02:00 shift on each picked day. Re-planning then finds exactly these three days
        // in conflict.
        day.StartTime = Clock(1);
        day.EndTime = Clock(2);
    }
    const schedule::ImportPlan plan =
        schedule::PlanImport(*record, *read.schedule, rules::kBuiltInLimits);
    ASSERT_EQ(plan.Count(schedule::DayStatus::Conflict), 3);
    app::ImportDialog dialog(QStringLiteral("schema.ics"), plan);
    QTableWidget& table = dialog.Table();
    // Finds a date's row by the ISO text in column 1, and returns -1 if the date is not there.
    const auto rowOf = [&](const QDate& date) {
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.item(row, 1)->text() == date.toString(Qt::ISODate))
                return row;
        }
        return -1;
    };
    // Only the second conflict is ticked by hand. This is the user's own choice that "ersätt alla"
    // must give back.
    table.item(rowOf(conflicts[1]), 0)->setCheckState(Qt::Checked);
    const std::set<QDate> own{conflicts[1]};
    EXPECT_EQ(dialog.ReplacedDates(), own);
    EXPECT_TRUE(dialog.Heading().contains(
        QStringLiteral(" och 1 ersätts. 2 dagar har redan ett annat pass och lämnas som de är om")))
        << dialog.Heading().toStdString();
    // Two rounds show that switching "ersätt alla" on and then off restores the single tick each
    // time, not only the first time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dialog.ReplaceAll().setChecked(true);
        EXPECT_EQ(dialog.ReplacedDates().size(), 3u);
        // The written days are the new days plus all three conflicts while "ersätt alla" is on,
        // and plus only the hand-ticked one after it is turned off.
        EXPECT_EQ(dialog.WrittenDays(), plan.Count(schedule::DayStatus::New) + 3);
        dialog.ReplaceAll().setChecked(false);
        EXPECT_EQ(dialog.ReplacedDates(), own);
        EXPECT_EQ(dialog.WrittenDays(), plan.Count(schedule::DayStatus::New) + 1);
    }
}

// Every field the import writes is in the preview, overtime and note too, and every column
// lies within the dialog.
TEST(ImportDialog, ShowsEveryColumnItWritesWithinTheDialog) {
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    const schedule::ReadResult read = schedule::ReadScheduleFile(Fixture("export-semicolon.csv"));
    ASSERT_TRUE(read.schedule) << read.error.toStdString();
    const schedule::ImportPlan plan =
        schedule::PlanImport(*record, *read.schedule, rules::kBuiltInLimits);
    app::ImportDialog dialog(QStringLiteral("export.csv"), plan);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget& table = dialog.Table();
    QStringList headings;
    for (int col = 0; col < table.columnCount(); ++col)
        headings << table.horizontalHeaderItem(col)->text();
    // Twelve columns. Columns 7 and 8 are the two kinds of overtime and column 9 is the note, so
    // each of them is checked below.
    EXPECT_EQ(headings, QStringList({"ersätt", "datum", "dag", "starttid", "sluttid", "rast",
                                     "timtid", "ötenkel", "ötkval", "övrig info", "läge", "från"}));
    int night = -1;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 1)->text() == QStringLiteral("2026-03-03"))
            night = row;
    }
    ASSERT_GE(night, 0);
    // The plan's days are indexed with the table row, so this check assumes the rows keep the
    // plan's order.
    const schedule::PlannedDay& planned = plan.days.at(static_cast<std::size_t>(night));
    ASSERT_NE(planned.after.OvertimeSingle, 0u);
    EXPECT_EQ(
        table.item(night, 7)->text(),
        timetext::SecondsToExactHoursText(static_cast<std::int32_t>(planned.after.OvertimeSingle)));
    EXPECT_EQ(table.item(night, 8)->text(),
              timetext::SecondsToExactHoursText(
                  static_cast<std::int32_t>(planned.after.OvertimeQualified)));
    EXPECT_EQ(table.item(night, 9)->text(), QStringLiteral("Byte, \"natt\""));
    // The whole header fits in the viewport, so no column is hidden behind a horizontal scroll
    // bar.
    EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());
    for (int col = 0; col < table.columnCount(); ++col)
        EXPECT_GT(table.columnWidth(col), 0) << col;
    // The dialog itself must also fit within the screen's usable width.
    EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
}

// The preview of files as real programs write them: every day with the times and hours it
// stores and what the file calls it (the event's summary, not its UID), and the heading
// counting the lines the import passed over.
TEST(ImportDialog, PreviewOfRealExportsShowsTheirDaysAndTheLinesPassedOver) {
    struct Case {
        const char* file;
        // Points to text, so an empty heading is tested by looking at its first character.
        const char* heading;           // part of the heading, or "" when nothing was passed over
        std::vector<QStringList> rows; // date, start, end, working hours, "från"
        // The google case names the event's UID. The CSV case only requires "rad ", the line
        // marker of the file.
        const char* where;             // in every tooltip of "från": the place in the file
    };
    const Case cases[] = {
        {"exporters/google.ics",
         "4 fylls i. 6 rader som importen inte använder hoppades över.",
         {{"2026-03-03", "15:00", "23:00", "08.00", "Kvällspass"},
          {"2026-03-10", "15:00", "23:00", "08.00", "Kvällspass"},
          {"2026-03-25", "14:00", "22:00", "08.00", "Kvällspass"},
          {"2026-03-31", "15:00", "23:00", "08.00", "Kvällspass"}},
         "(UID 5k3q9v0hd1@google.com)"},
        {"exporters/staffplan.csv",
         "",
         {{"2026-03-06", "16:00", "24:00", "08.00", "rad 2"},
          {"2026-03-09", "22:00", "30:00", "08.00", "rad 3"},
          {"2026-03-28", "22:00", "29:00", "07.00", "rad 4"},
          {"2026-10-24", "22:00", "31:00", "09.00", "rad 5"}},
         "rad "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh empty read-only book for each file, so no day of one file conflicts with the
        // other file.
        auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
        const schedule::ReadResult read = schedule::ReadScheduleFile(Fixture(c.file));
        ASSERT_TRUE(read.schedule) << read.error.toStdString();
        const schedule::ImportPlan plan =
            schedule::PlanImport(*record, *read.schedule, rules::kBuiltInLimits);
        app::ImportDialog dialog(QStringLiteral("schema"), plan);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // When the case expects nothing passed over, the heading must not mention skipped lines at
        // all.
        if (*c.heading == '\0')
            EXPECT_FALSE(dialog.Heading().contains(QStringLiteral("hoppades över")))
                << dialog.Heading().toStdString();
        else
            EXPECT_TRUE(dialog.Heading().contains(QString::fromUtf8(c.heading)))
                << dialog.Heading().toStdString();
        QTableWidget& table = dialog.Table();
        std::vector<QStringList> rows;
        for (int row = 0; row < table.rowCount(); ++row) {
            // Reads the date, start, end and working hours (columns 1, 3, 4 and 6) and "från"
            // (column 11), in the same order as the case's rows.
            rows.push_back({table.item(row, 1)->text(), table.item(row, 3)->text(),
                            table.item(row, 4)->text(), table.item(row, 6)->text(),
                            table.item(row, 11)->text()});
            EXPECT_TRUE(table.item(row, 11)->toolTip().contains(QString::fromUtf8(c.where)))
                << table.item(row, 11)->toolTip().toStdString();
        }
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
