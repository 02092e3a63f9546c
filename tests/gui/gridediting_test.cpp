// Typing a month into the real window: entering and leaving cells changes nothing, typed
// texts are read or refused with a sentence, the keyboard moves like a spreadsheet's, and
// undo, redo and paste work on the record.

#include "tests/gui/windowfixture.h"

#include "app/gridcolumns.h"
#include "pay/summary.h"
#include "platform/appinfo.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "store/defaults.h"
#include "store/personbook.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

namespace {

using namespace testwindow;
using store::DayRecord;

// An empty subclass of MainWindowTest, so every test below runs on that fixture's window, data
// folder, recorded dialogs and error list under a suite name of its own.
class GridEditingTest : public MainWindowTest {
protected:
};

// Wednesday 12 September 2018: a night shift 22:00 to 06:00 next morning with a half-hour
// break, as the window stored it. Thursday the 13th holds values an old file may have: a
// start with seconds, an end typed as "25:99" long ago (26:39), an overtime of 20 minutes
// and a supplement that no split would give.
store::PersonRecord NightShiftRecord() {
    // Starts from the fixture's night-shift month and overwrites only 13 September, so the 12th
    // keeps exactly the values the window itself stored.
    store::PersonRecord record = testwindow::NightShift();
    DayRecord& odd = store::DayEntry(record, 2018, 9, 13);
    // 27015 seconds is 07:30:15: the 27000 of 07:30 plus 15 seconds, which no typed
    // hours-and-minutes text can give.
    odd.StartTime = 27015;
    // 26 * 3600 + 39 * 60 is 95940 seconds. This end is past midnight, and its minutes are below
    // 60, so its text reads back to the same value.
    odd.EndTime = 26 * 3600 + 39 * 60;
    // 1200 seconds is the 20 minutes of overtime.
    odd.OvertimeSingle = 1200;
    odd.OvertimeQualified = 1140;
    // Set by hand so that a fresh split of this day would give another value. Any re-split caused
    // merely by passing over the row would then show up in the byte comparison.
    odd.ObWeekday = 1201;
    odd.Note.Assign("gammal");
    return record;
}

TEST_F(GridEditingTest, PassingOverStoredValuesChangesNoByte) {
    WriteFile(NightShiftRecord());
    Open();
    // Captured after Open, so every later comparison is against the bytes the window loaded, not
    // against the record the test built.
    const QByteArray before = RecordBytes();
    // The grid paints an end past midnight folded onto the clock (30:00 as 06:00), while the
    // editor holds the stored 30:00. Leaving it untouched therefore reads back the same seconds.
    EXPECT_EQ(Grid().Cell(2, 12), QStringLiteral("06:00")) << "painted folded, as printed";
    ClickCell(2, 12);
    EXPECT_EQ(Editor()->text(), QStringLiteral("30:00")) << "edited as typed";

    // Each case clicks its cell first and then runs its keys. Afterwards the record, the undo
    // stack and the modified flag must be exactly as Open left them.
    struct Case {
        const char* name;
        int col, row; // clicked first
        std::function<void()> keys;
    };
    // Builds a closure that copies the key list, so each case can keep its sequence in the array
    // and replay it later through Key.
    const auto keys = [this](std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        return [this, list] {
            for (const auto& [key, modifiers] : list)
                Key(key, modifiers);
        };
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The cases cover the ways an editor is left: Tab, Shift+Tab, arrows, Enter, End or Home
    // followed by Right or Left, a click and Escape. Row 13 is included so that its seconds, 26:39
    // and odd supplement are passed over too.
    const Case cases[] = {
        {"Tab from the start over end and break", 1, 12,
         keys({{Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, none}})},
        {"Shift+Tab back over the end", 3, 12,
         keys({{Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Tab, Qt::ShiftModifier}})},
        {"Down and Up through the end column", 2, 11,
         keys({{Qt::Key_Down, none},
               {Qt::Key_Down, none},
               {Qt::Key_Down, none},
               {Qt::Key_Up, none},
               {Qt::Key_Up, none}})},
        {"Enter down the end column", 2, 11,
         keys({{Qt::Key_Return, none}, {Qt::Key_Return, none}})},
        {"Right and Left through the odd row", 1, 13,
         keys({{Qt::Key_End, none},
               {Qt::Key_Right, none},
               {Qt::Key_End, none},
               {Qt::Key_Right, none},
               {Qt::Key_End, none},
               {Qt::Key_Right, none},
               {Qt::Key_Home, none},
               {Qt::Key_Left, none},
               {Qt::Key_Home, none},
               {Qt::Key_Left, none}})},
        {"a click from end to end", 2, 12, [this] { ClickCell(2, 13); }},
        {"Escape on the end", 2, 12, keys({{Qt::Key_Escape, none}})},
        {"overtimes entered and left", 5, 13,
         keys({{Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, Qt::ShiftModifier}})},
        {"the note entered and left", 11, 13, keys({{Qt::Key_Down, none}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(ClickCell(c.col, c.row), nullptr);
        c.keys();
        // A byte comparison, so even the 15 seconds of the 13th would show if an editor re-read
        // and rewrote its text.
        EXPECT_EQ(RecordBytes(), before);
        EXPECT_EQ(window_->UndoStack().count(), 0);
        EXPECT_FALSE(window_->isWindowModified());
    }
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join(u'\n').toStdString();

    // Typed and then taken back with Escape: the day, its computed columns and the stack
    // are as they were.
    TypeIntoCell(2, 12, QStringLiteral("05:00"));
    // The typed end is applied to the day while the editor is still open, before the cell is left.
    EXPECT_EQ(Day(2018, 9, 12).EndTime, 5u * 3600);
    // Escape here must take back the already-applied value, not just the editor text.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor()->text(), QStringLiteral("30:00"));
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(window_->UndoStack().count(), 0);
    // 22:00 to 30:00 is 8 hours; less the half-hour break, that gives 07.50, so the computed
    // column is back as well.
    EXPECT_EQ(Grid().Cell(4, 12), QStringLiteral("07.50"));
}

TEST_F(GridEditingTest, CorrectingANightShiftsStartKeepsItsEnd) {
    WriteFile(NightShiftRecord());
    Open();
    TypeIntoCell(1, 12, QStringLiteral("21:00"));
    // Tab leaves the start cell, which commits the typed 21:00; Shift+Tab returns to it.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    // The expected day is built by running the same SplitDayOf with the built-in limits on the
    // stored day with only its start changed. The supplements must therefore match what the rules
    // give.
    DayRecord expected = store::DayEntry(NightShiftRecord(), 2018, 9, 12);
    expected.StartTime = 21 * 3600;
    rules::SplitDayOf(2018, 9, 12, expected, rules::kBuiltInLimits);
    const DayRecord& day = Day(2018, 9, 12);
    // The end stays 30:00; the new start does not make the window read it again as a clock time.
    EXPECT_EQ(day.EndTime, 30u * 3600);
    // Compares the whole DayRecord, so every split field must agree with the expected one, not
    // just the times.
    EXPECT_EQ(std::memcmp(&day, &expected, sizeof day), 0);
    // 21:00 to 30:00 is 9 hours; less the 0:30 break, that gives 08.50.
    EXPECT_EQ(Grid().Cell(4, 12), QStringLiteral("08.50"));
    EXPECT_GT(day.ObNight, 0u);
    EXPECT_EQ(window_->UndoStack().count(), 1) << "one typed cell, one step";
}

TEST_F(GridEditingTest, TypedTimesAreStoredOrRefusedWithASentence) {
    Open();
    struct Case {
        const char* name;
        int col;
        const char* keys;
        // A pointer to the member the case checks, read below with `.*` on that case's day.
        std::uint32_t DayRecord::*field;
        std::uint32_t stored;   // the field afterwards (it starts at 0)
        const char* editorText; // what the editor holds afterwards
        bool refused;
    };
    // Stored values in seconds: 27000 is 7.5 h, 25200 is 7 h, 108000 is 30 h, 5400 is 1.5 h, 4500
    // is 1.25 h and 1800 is half an hour. A refused keystroke is simply dropped: "-7:30" leaves
    // "7:30", "0a030" leaves "0030", and the second point of "1.2.5" leaves "1.25".
    const Case cases[] = {
        {"four digits are a clock time", 1, "0730", &DayRecord::StartTime, 27000, "0730", false},
        {"three digits: one of hours", 1, "730", &DayRecord::StartTime, 27000, "730", false},
        {"one digit: whole hours", 1, "7", &DayRecord::StartTime, 25200, "7", false},
        {"a point between hours and minutes", 1, "7.30", &DayRecord::StartTime, 27000, "7.30",
         false},
        {"a colon typed by hand", 1, "7:30", &DayRecord::StartTime, 27000, "7:30", false},
        {"an end past midnight", 2, "30:00", &DayRecord::EndTime, 108000, "30:00", false},
        {"four digits past midnight", 2, "3000", &DayRecord::EndTime, 108000, "3000", false},
        {"minutes of 60 or more", 2, "25:99", &DayRecord::EndTime, 0, "25:99", true},
        {"no start after its own day", 1, "2400", &DayRecord::StartTime, 0, "2400", true},
        {"no end two days on", 2, "48:00", &DayRecord::EndTime, 0, "48:00", true},
        {"a minus sign never gets in", 1, "-7:30", &DayRecord::StartTime, 27000, "7:30", false},
        {"a letter never gets in", 3, "0a030", &DayRecord::BreakTime, 1800, "0030", false},
        {"hours with a decimal comma", 5, "1,5", &DayRecord::OvertimeSingle, 5400, "1,5", false},
        {"hours with a decimal point", 6, "7.5", &DayRecord::OvertimeQualified, 27000, "7.5",
         false},
        {"the old mask's four digits", 5, "0150", &DayRecord::OvertimeSingle, 5400, "0150", false},
        {"25 hours are no day's overtime", 5, "25", &DayRecord::OvertimeSingle, 0, "25", true},
        {"more than two decimals", 6, "1.555", &DayRecord::OvertimeQualified, 0, "1.555", true},
        {"two decimal points never get in", 6, "1.2.5", &DayRecord::OvertimeQualified, 4500, "1.25",
         false},
    };
    // Incremented before use, so the first case types into 2 September, and each case gets a day
    // whose fields all start at zero.
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++row; // a day of its own for each case
        // Kept so that each refused case can count exactly the dialogs that it alone caused.
        const int problemsBefore = static_cast<int>(dialogs_->problems.size());
        TypeIntoCell(c.col, row, QString::fromUtf8(c.keys));
        EXPECT_EQ(Editor()->text(), QString::fromUtf8(c.editorText));
        EXPECT_EQ(Day(2018, 9, row).*c.field, c.stored);
        const QString label = Ui().problemLabel->text();
        if (!c.refused) {
            EXPECT_TRUE(label.isEmpty()) << label.toStdString();
            continue;
        }
        // Named at once, and again when the cell is to be left; the cell is not left.
        EXPECT_TRUE(label.contains(QStringLiteral("%1 september 2018").arg(row)))
            << label.toStdString();
        EXPECT_TRUE(label.contains(QString::fromUtf8(app::ColumnAt(c.col).name)))
            << label.toStdString();
        // Tab must not leave a refused cell; the column stays the same.
        Key(Qt::Key_Tab);
        EXPECT_EQ(Grid().Col(), c.col);
        // The attempt to leave adds exactly one dialog, carrying the same sentence as the problem
        // line.
        ASSERT_EQ(dialogs_->problems.size(), problemsBefore + 1);
        EXPECT_EQ(dialogs_->problems.back(), label);
        // Saving says why it waits and writes nothing.
        QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
        // Saving adds a second dialog, and no data file is written, because this test never wrote
        // one.
        EXPECT_EQ(dialogs_->problems.size(), problemsBefore + 2);
        EXPECT_FALSE(QFile::exists(DataFile(0)));
        // Focus goes back to the grid first, so that Escape reaches the cell and not the save
        // button.
        Grid().setFocus();
        Key(Qt::Key_Escape);
        EXPECT_TRUE(Ui().problemLabel->text().isEmpty());
        // Columns 1 to 3 are clock times shown as hh:mm; the others are hours shown with a point.
        // The untouched zero field therefore reads "00:00" or "00.00".
        EXPECT_EQ(Editor()->text(), QString::fromUtf8(c.col <= 3 ? "00:00" : "00.00"))
            << "Escape shows the stored value again";
        Key(Qt::Key_Tab);
        EXPECT_NE(Grid().Col(), c.col) << "after Escape the cell can be left";
    }
    // A stray letter over a selected time leaves the time alone.
    ClickCell(2, 7);
    // A click selects the whole text, so any accepted key would replace it.
    ASSERT_TRUE(Editor()->hasSelectedText());
    // Both the letter and the minus sign are refused keystrokes, so the selected time is never
    // replaced.
    QTest::keyClicks(Editor(), QStringLiteral("x-"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("30:00"));
    EXPECT_EQ(Day(2018, 9, 7).EndTime, 108000u);
    EXPECT_TRUE(errors_.isEmpty()) << "no framework text: " << errors_.join(u'\n').toStdString();
}

TEST_F(GridEditingTest, KeyboardFlowSkipsComputedColumnsAndNeverWraps) {
    Open();
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int col, row;
    };
    // Starts on the break column of 5 September.
    ClickCell(3, 5);
    // Tab goes from 3 to 5 and from 6 to 11, skipping column 4 and columns 7 to 10, which show
    // computed values. From the note, Tab moves to the next day's start, and Enter moves down in
    // the same column.
    const Step steps[] = {
        {"rast to ötenkel", Qt::Key_Tab, Qt::NoModifier, 5, 5},
        {"ötenkel to ötkval", Qt::Key_Tab, Qt::NoModifier, 6, 5},
        {"ötkval to the note", Qt::Key_Tab, Qt::NoModifier, 11, 5},
        {"the note to the next day's start", Qt::Key_Tab, Qt::NoModifier, 1, 6},
        {"back to the note before", Qt::Key_Tab, Qt::ShiftModifier, 11, 5},
        {"Enter moves down one day", Qt::Key_Return, Qt::NoModifier, 11, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Key(step.key, step.modifiers);
        EXPECT_EQ(Grid().Col(), step.col);
        EXPECT_EQ(Grid().Row(), step.row);
    }
    // 30 September is the last day: Tab from its note and Enter stay there.
    ClickCell(11, 30);
    TypeIntoCell(11, 30, QStringLiteral("sist"));
    Key(Qt::Key_Tab);
    // Both keys are pressed in the last cell of the month; neither moves on or wraps to the top.
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid().Col(), 11);
    EXPECT_EQ(Grid().Row(), 30);
    // 1 September's note stays empty, so nothing wrapped around and landed on the first day.
    EXPECT_EQ(Day(2018, 9, 1).Note.View(), "");
    EXPECT_EQ(Day(2018, 9, 30).Note.View(), "sist");
}

TEST_F(GridEditingTest, TheNoteStopsAtItsCapacity) {
    Open();
    // 70 characters are typed; the editor takes only 64, and the note stores the same 64.
    TypeIntoCell(11, 7, QString(70, QLatin1Char('n')));
    EXPECT_EQ(Editor()->text().size(), 64);
    EXPECT_EQ(Day(2018, 9, 7).Note.View(), std::string(64, 'n'));
}

TEST_F(GridEditingTest, UndoAndRedoRunAcrossCellsAndFields) {
    Open();
    const QByteArray original = RecordBytes();
    TypeIntoCell(1, 4, QStringLiteral("0700"));
    TypeIntoCell(2, 4, QStringLiteral("1530"));
    TypeIntoCell(11, 5, QStringLiteral("kurs"));
    TypeInto(*Ui().wageEdit, QStringLiteral("150"));
    const QByteArray typed = RecordBytes();
    // Four steps: three grid cells and one rate edit.
    EXPECT_EQ(window_->UndoStack().count(), 4);
    EXPECT_TRUE(window_->isWindowModified());

    // From the rate edit, then from the grid's editor: the same stack.
    QTest::keyClick(Ui().wageEdit, Qt::Key_Z, Qt::ControlModifier);
    // One undo from the rate edit takes back the rate and shows the value it had before typing.
    EXPECT_EQ(Ui().wageEdit->text(), QStringLiteral("135.23"));
    ClickCell(1, 10);
    // Three more undos from the grid's editor take back the three cells, because the stack is
    // shared.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(RecordBytes(), original);
    EXPECT_EQ(Grid().Cell(4, 4), QStringLiteral("00.00"));
    // Undoing to the start clears the modified flag again.
    EXPECT_FALSE(window_->isWindowModified());
    // Ctrl+Shift+Z redoes all four steps in order.
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(RecordBytes(), typed);
    // 07:00 to 15:30 with no break is 8.5 hours.
    EXPECT_EQ(Grid().Cell(4, 4), QStringLiteral("08.50"));
    EXPECT_EQ(Ui().wageEdit->text(), QStringLiteral("150.00"));
}

TEST_F(GridEditingTest, APastedRangeIsCheckedLikeTypingAndUndoneInOneStep) {
    Open();
    const QByteArray original = RecordBytes();
    // The paste is anchored at the start cell of 3 September.
    ClickCell(1, 3);
    // A row copied from a spreadsheet, with a working time that lands on timtid and is
    // passed over.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("07:00\t15:30\t00:30\t99.99\t1,5\n22:00\t30:00\t00:30\n"));
    // The first row fills columns 1 to 5. The 99.99 lands on column 4, which is computed and
    // skipped, and "1,5" lands on column 5 as 5400 seconds. The second row fills 4 September.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Day(2018, 9, 3).EndTime, 15u * 3600 + 1800);
    EXPECT_EQ(Day(2018, 9, 3).OvertimeSingle, 5400u);
    EXPECT_EQ(Day(2018, 9, 4).EndTime, 30u * 3600);
    EXPECT_GT(Day(2018, 9, 4).ObNight, 0u) << "pasted times are split like typed ones";
    // 07:00 to 15:30 less 0:30 gives 8.00, computed from the times; the pasted 99.99 is not used.
    EXPECT_EQ(Grid().Cell(4, 3), QStringLiteral("08.00"));
    // A whole paste is a single undo step.
    EXPECT_EQ(window_->UndoStack().count(), 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(RecordBytes(), original);

    // One refused text refuses the whole paste, with the day and column named.
    QGuiApplication::clipboard()->setText(QStringLiteral("07:00\t15:30\n08:00\t25:99\n"));
    // The first row alone is valid, but because the second row's end is refused, nothing of the
    // paste is applied.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(RecordBytes(), original);
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems.back().contains(QStringLiteral("4 september 2018")));
    EXPECT_TRUE(dialogs_->problems.back().contains(QStringLiteral("sluttid")));

    // Copy gives the texts that read back exactly.
    TypeIntoCell(2, 3, QStringLiteral("3000"));
    // Extends the selection from the end cell over the start cell of the same day.
    Key(Qt::Key_Left, Qt::ShiftModifier); // no cell to the left of the start... stays
    Key(Qt::Key_C, Qt::ControlModifier);
    // The end is copied as 30:00, not as the painted 06:00, so pasting it back gives the same
    // seconds.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("00:00\t30:00\n"));
}

TEST_F(GridEditingTest, MonthBoxTakesAPrefixOrRefuses) {
    Open();
    QLineEdit& typed = *Ui().monthBox->lineEdit();
    struct Case {
        const char* keys;
        std::uint32_t month;
        bool refused;
    };
    // The cases run in order, and each one expects the month left by the case before. "xyz" and ""
    // keep the October from "Okt", and "13" keeps the February from "feb". Lower case is accepted
    // as well.
    const Case cases[] = {{"Okt", 10, false}, {"xyz", 10, true}, {"", 10, true},
                          {"feb", 2, false},  {"13", 2, true},   {"December", 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto problems = dialogs_->problems.size();
        typed.selectAll();
        QTest::keyClick(&typed, Qt::Key_Backspace);
        QTest::keyClicks(&typed, QString::fromUtf8(c.keys));
        QTest::keyClick(&typed, Qt::Key_Return);
        EXPECT_EQ(window_->Document().ViewMonth(), static_cast<int>(c.month));
        // The item index counts from zero, hence month - 1.
        EXPECT_EQ(Ui().monthBox->ItemIndex(), static_cast<int>(c.month) - 1);
        // Refusals are told on the problem line only, never in a dialog.
        EXPECT_EQ(dialogs_->problems.size(), problems) << "said on the problem line";
        EXPECT_EQ(Ui().problemLabel->text().contains(QStringLiteral("finns inte")), c.refused);
    }
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    const QByteArray saved = FileBytes();
    ASSERT_EQ(saved.size(), static_cast<qsizetype>(store::kPersonDataSize));
    // After the last case, bytes 4 to 7 of the file hold 12 as a little-endian 32-bit value.
    EXPECT_EQ(saved.mid(4, 4), QByteArray("\x0C\0\0\0", 4));
}

TEST_F(GridEditingTest, ATypedYearIsAppliedOnEnterOrRefused) {
    Open();
    platform::MaskEdit& year = *Ui().yearEdit;
    year.setFocus();
    year.selectAll();
    QTest::keyClicks(&year, QStringLiteral("2026"));
    QTest::keyClick(&year, Qt::Key_Return);
    EXPECT_EQ(window_->Document().ViewYear(), 2026);
    // The label of the first row follows the applied year.
    EXPECT_EQ(Grid().Cell(0, 1), QStringLiteral(" 1 T")) << "the grid shows 2026";

    year.selectAll();
    QTest::keyClicks(&year, QStringLiteral("2100"));
    // 2100 is refused: the view stays 2026, and the text is set back to it.
    QTest::keyClick(&year, Qt::Key_Return);
    EXPECT_EQ(window_->Document().ViewYear(), 2026);
    EXPECT_EQ(year.text(), QStringLiteral("2026"));
    EXPECT_TRUE(Ui().problemLabel->text().contains(QStringLiteral("2100")));

    // A year of the next file is a year like any other.
    year.selectAll();
    QTest::keyClicks(&year, QStringLiteral("2035"));
    QTest::keyClick(&year, Qt::Key_Return);
    EXPECT_EQ(window_->Document().ViewYear(), 2035);
    // 2035 lies in the second file's years, so era 1 becomes current.
    EXPECT_EQ(Book().CurrentEra(), 1);
}

TEST_F(GridEditingTest, RatesReadACommaAndRefuseWhatIsNoAmount) {
    Open();
    TypeInto(*Ui().wageEdit, QStringLiteral("160,50"));
    // A comma is read as the decimal separator.
    EXPECT_EQ(Shown().HourlyWage.Value(), 160.5L);
    TypeInto(*Ui().weekdayRateEdit, QStringLiteral("20,x"));
    // "20,x" is no amount, so the shown record keeps its earlier 19.4 while the edit still holds
    // the text.
    EXPECT_EQ(Shown().ObWeekdayRate.Value(), 19.4L) << "never a silent old value";
    TypeInto(*Ui().nameEdit, QStringLiteral("Eva")); // typing elsewhere keeps it
    EXPECT_EQ(Ui().weekdayRateEdit->text(), QStringLiteral("20,x"));
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    // Summing and saving each report the unreadable rate once, and neither goes ahead.
    ASSERT_EQ(dialogs_->problems.size(), 2);
    for (const QString& problem : dialogs_->problems)
        EXPECT_TRUE(problem.contains(QStringLiteral("ob vardag"))) << problem.toStdString();
    EXPECT_TRUE(Ui().hoursEdit->text().isEmpty());
    EXPECT_FALSE(QFile::exists(DataFile(0)));

    TypeInto(*Ui().weekdayRateEdit, QStringLiteral("20.25"));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    store::PersonRecord saved;
    const QByteArray bytes = FileBytes();
    // The file is the PersonRecord byte for byte, so it is copied straight back into one.
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(sizeof saved));
    std::memcpy(&saved, bytes.constData(), sizeof saved);
    EXPECT_EQ(saved.HourlyWage.Value(), 160.5L);
    EXPECT_EQ(saved.ObWeekdayRate.Value(), 20.25L);
}

TEST_F(GridEditingTest, FiguresAndTaxLabelNeverStale) {
    store::PersonRecord record = September2018();
    record.TaxPercent = 32;
    // 07:00 to 15:30 with a 0:30 break gives the 8.00 checked below.
    store::DayEntry(record, 2018, 9, 4) = {25200, 55800, 1800, 0, 0, 0, 0, 0, 0, {}, {}};
    WriteFile(record);
    store::PersonRecord other = September2018();
    other.TaxPercent = 150; // more than the spin holds: counted as 99, as the command line does
    WriteFile(other, 1);
    Open();
    EXPECT_EQ(Ui().taxSpin->Position(), 32);
    EXPECT_EQ(Ui().netPayEdit->LabelText(), QStringLiteral("månadslön 32% skatt"));

    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_EQ(Ui().hoursEdit->text(), QStringLiteral("8.00"));
    // Down on the month box moves to October; the September figures are cleared rather than left
    // on show.
    QTest::keyClick(Ui().monthBox, Qt::Key_Down); // October
    EXPECT_TRUE(Ui().hoursEdit->text().isEmpty());
    EXPECT_TRUE(Ui().netPayEdit->text().isEmpty());
    QTest::keyClick(Ui().monthBox, Qt::Key_Up);
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_FALSE(Ui().hoursEdit->text().isEmpty());
    // A note edit empties the figures too, even though it changes no hours.
    TypeIntoCell(11, 4, QStringLiteral("byte")); // an edit makes the figures stale too
    EXPECT_TRUE(Ui().hoursEdit->text().isEmpty());
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_FALSE(Ui().hoursEdit->text().isEmpty());
    // Up on the person edit switches to person 1. The figures are cleared, and the stored 150 is
    // shown and labelled as the maximum.
    QTest::keyClick(Ui().personEdit, Qt::Key_Up); // person 1
    EXPECT_TRUE(Ui().hoursEdit->text().isEmpty());
    EXPECT_EQ(Ui().taxSpin->Position(), pay::kMaxTaxPercent);
    EXPECT_EQ(Ui().netPayEdit->LabelText(), QStringLiteral("månadslön 99% skatt"));
    EXPECT_TRUE(window_->windowTitle().startsWith(
        QStringLiteral("Skiftora (%1) – person 1 – september 2018")
            .arg(QString::fromUtf8(platform::kVersionDate))))
        << window_->windowTitle().toStdString();
}

TEST_F(GridEditingTest, ClosingWithARefusedValueKeepsTheWindowOpenAndSaysWhy) {
    Open();
    TypeIntoCell(1, 8, QStringLiteral("0800"));
    TypeIntoCell(2, 8, QStringLiteral("25:99"));
    // The prepared answer would choose Save if the window asked.
    dialogs_->saveAnswers = {Answer::Save};
    // Close is refused before any save question while a refused value is pending.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(dialogs_->saveQuestions, 0) << "no half-saved record";
    ASSERT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(dialogs_->problems.front().contains(QStringLiteral("8 september 2018")));
    EXPECT_FALSE(QFile::exists(DataFile(0)));

    // Escape drops the refused text; then close asks once and saves, so the file equals the record
    // in memory.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(dialogs_->saveQuestions, 1);
    EXPECT_EQ(FileBytes(), RecordBytes());
}

TEST_F(GridEditingTest, ADamagedValueIsShownAsDamagedToldOnceAndSavedUnchanged) {
    store::PersonRecord record = September2018();
    record.Year = 2026;
    record.Month = 4;
    DayRecord& damaged = store::DayEntry(record, 2026, 4, 11);
    damaged.StartTime = 8 * 3600;
    damaged.EndTime = 16 * 3600;
    // The window is expected to treat this supplement as damaged.
    damaged.ObWeekday = 0xFFFFFFFFu;
    WriteFile(record);
    const QByteArray written = FileBytes();
    Open();
    // The damaged column is painted "####". Working time is still computed from 08:00 to 16:00.
    EXPECT_EQ(Grid().Cell(7, 11), QStringLiteral("####"));
    EXPECT_EQ(Grid().Cell(4, 11), QStringLiteral("08.00"));
    // A single dialog at open names the date, the column, the file and what to do.
    ASSERT_EQ(dialogs_->problems.size(), 1);
    const QString told = dialogs_->problems.front();
    for (const char* part : {"2026-04-11", "obvard", "pel_vik0.dat", "rensa dagen"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << told.toStdString();
    // Painting the row again and again tells nothing more.
    for (int i = 0; i < 3; ++i)
        (void)Grid().grab();
    QTest::keyClick(Ui().monthBox, Qt::Key_Down);
    QTest::keyClick(Ui().monthBox, Qt::Key_Up);
    EXPECT_EQ(dialogs_->problems.size(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();

    // Passing over the damaged day and saving writes the file's own bytes back.
    ClickCell(1, 11);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    // Passing over the day and saving writes the damaged bytes back exactly as read.
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    EXPECT_EQ(FileBytes(), written);

    // "summera" names the damage instead of adding it up.
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    ASSERT_EQ(dialogs_->problems.size(), 2);
    // Summing tells the same sentence again, so "once" holds only for painting and paging.
    EXPECT_EQ(dialogs_->problems.back(), told);
    EXPECT_TRUE(Ui().hoursEdit->text().isEmpty());

    // Editing another day changes only that day's bytes.
    TypeIntoCell(11, 14, QStringLiteral("x"));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    const QByteArray after = FileBytes();
    // The offset of 14 April is taken from a PersonRecord in memory, which matches the file, since
    // the file is that struct's bytes.
    const qsizetype day14 = reinterpret_cast<const char*>(&store::DayEntry(record, 2026, 4, 14)) -
                            reinterpret_cast<const char*>(&record);
    ASSERT_EQ(after.size(), written.size());
    // Every byte outside 14 April's DayRecord must match, including the damaged 11th.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i < day14 || i >= day14 + static_cast<qsizetype>(sizeof(DayRecord))) {
            ASSERT_EQ(after[i], written[i]) << "byte " << i;
        }
    }
}

TEST_F(GridEditingTest, WholeDayEntriesAreAppliedAsOneUndoableStep) {
    Open();
    const QByteArray original = RecordBytes();
    // Zero-initialised, so every other field of the entry is zero.
    DayRecord shift{};
    shift.StartTime = 7 * 3600;
    shift.EndTime = 15 * 3600;
    shift.Note.Assign("schema");
    // One day on view and one in another month.
    window_->ApplyDayEntries(QStringLiteral("importera schema"),
                             {{2018, 9, 20, shift}, {2019, 1, 2, shift}});
    EXPECT_EQ(Day(2018, 9, 20).Note.View(), "schema");
    EXPECT_EQ(Day(2019, 1, 2).StartTime, 7u * 3600);
    // 07:00 to 15:00 with no break gives 8 hours.
    EXPECT_EQ(Grid().Cell(4, 20), QStringLiteral("08.00")) << "the day on view is shown anew";
    EXPECT_EQ(window_->UndoStack().count(), 1);
    EXPECT_EQ(window_->UndoStack().undoText(), QStringLiteral("importera schema"));
    EXPECT_TRUE(window_->isWindowModified());
    // The click puts focus on the grid, so Ctrl+Z reaches the undo stack.
    ClickCell(1, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(RecordBytes(), original);

    // A step wholly in another month is shown before it is undone.
    window_->ApplyDayEntries(QStringLiteral("importera schema"), {{2019, 1, 2, shift}});
    // The undone step lies wholly in January 2019, so the view moves there before undoing.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window_->Document().ViewYear(), 2019);
    EXPECT_EQ(window_->Document().ViewMonth(), 1);
    EXPECT_EQ(Ui().monthBox->currentText(), QStringLiteral("Januari"));
    EXPECT_EQ(Day(2019, 1, 2).StartTime, 0u);
}

TEST_F(GridEditingTest, APersonWithoutAFileOpensOnTodaysMonth) {
    // The clock is fixed at 10 March 2026, 09:00. With no file for the person, the view opens on
    // that month, with the cursor on row 10, column 1.
    platform::SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
    Open();
    EXPECT_EQ(window_->Document().ViewYear(), 2026);
    EXPECT_EQ(window_->Document().ViewMonth(), 3);
    EXPECT_EQ(Ui().monthBox->currentText(), QStringLiteral("Mars"));
    EXPECT_EQ(Ui().yearEdit->text(), QStringLiteral("2026"));
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_EQ(Grid().Row(), 10) << "the cursor on today's start";
    EXPECT_EQ(Grid().Col(), 1);
}

} // namespace
