// Typing over a cell in the real window: however the editor opened (the cursor arriving by a
// key, a click, a double click, F2), typed text never merges with the shown text into a value
// nobody typed; what is stored is checked whole; an end before its start is offered as the
// next morning.

#include "tests/gui/windowfixture.h"

#include "rules/supplements.h"
#include "store/defaults.h"

#include <functional>

namespace {

using namespace testwindow;
using store::DayRecord;

constexpr std::uint32_t H = 3600;

class TypingOverTest : public MainWindowTest {
protected:
    // The middle of the open editor, where a click lands inside "30:00".
    QPoint Middle() { return Editor()->rect().center(); }

    void ExpectNightShiftEndsAt(std::uint32_t end) {
        DayRecord expected = store::DayEntry(NightShift(), 2018, 9, 12);
        expected.EndTime = end;
        rules::SplitDayOf(2018, 9, 12, expected, rules::kBuiltInLimits);
        const DayRecord& day = Day(2018, 9, 12);
        EXPECT_EQ(day.EndTime, end);
        EXPECT_EQ(std::memcmp(&day, &expected, sizeof day), 0) << "split as typed";
    }
};

TEST_F(TypingOverTest, EveryWayAnEditorOpensReplacesOrChecksTheWholeText) {
    struct Case {
        const char* name;
        std::function<void()> open; // leaves the editor on day 12's end
        const char* keys;
        std::uint32_t stored; // EndTime afterwards
        bool refused;
    };
    const Case cases[] = {
        {"a typed key after Tab: the whole text is replaced",
         [this] {
             ClickCell(1, 12);
             Key(Qt::Key_Tab);
         },
         "3100", 31 * H, false},
        {"a click into the open editor: the whole text is replaced",
         [this] {
             ClickCell(2, 12);
             QTest::mouseClick(Editor(), Qt::LeftButton, {}, Middle());
         },
         "2900", 29 * H, false},
        {"a second click a while later: still replaced",
         [this] {
             ClickCell(2, 12);
             QTest::mouseClick(Editor(), Qt::LeftButton, {}, Middle(), 600);
             QTest::mouseClick(Editor(), Qt::LeftButton, {}, QPoint(2, 2), 600);
         },
         "0700", 7 * H, false},
        {"a double click edits in place, and the merged text is refused whole",
         [this] {
             ClickCell(2, 12);
             QTest::mouseDClick(Editor(), Qt::LeftButton, {}, Middle());
         },
         "0700", 30 * H, true},
        {"a double click, then mending the minutes in place",
         [this] {
             ClickCell(2, 12);
             QTest::mouseDClick(Editor(), Qt::LeftButton, {}, Middle());
             Key(Qt::Key_End);
             Key(Qt::Key_Backspace);
             Key(Qt::Key_Backspace);
         },
         "30", 30 * H + 30 * 60, false},
        {"F2 edits in place at the end: appended digits are refused whole",
         [this] {
             ClickCell(2, 12);
             Key(Qt::Key_F2);
         },
         "15", 30 * H, true},
        {"F2, then the hours mended in place",
         [this] {
             ClickCell(2, 12);
             Key(Qt::Key_F2);
             Key(Qt::Key_Home);
             Key(Qt::Key_Delete);
             Key(Qt::Key_Delete);
         },
         "31", 31 * H, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(NightShift());
        Open();
        c.open();
        ASSERT_EQ(Grid().Col(), 2);
        ASSERT_EQ(Grid().Row(), 12);
        QTest::keyClicks(Editor(), QString::fromLatin1(c.keys));
        ExpectNightShiftEndsAt(c.stored);
        const QString line = Ui().problemLabel->text();
        EXPECT_EQ(line.contains(QStringLiteral("12 september 2018, kolumnen sluttid")), c.refused)
            << line.toStdString();
        EXPECT_EQ(Editor()->property("refused").toBool(), c.refused);
        window_.reset();
    }
}

TEST_F(TypingOverTest, TheIssuesClicksStoreExactlyWhatWasTyped) {
    Open();
    ShowMonth(2018, 10);
    // Day 1's start clicked once (the editor opens there, its text selected), then typed.
    ClickCell(1, 1);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, Editor()->rect().center());
    QTest::keyClicks(Editor(), QStringLiteral("0700"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(Editor(), QStringLiteral("1530"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(Editor(), QStringLiteral("0030"));
    // Twice into day 13's end and day 2's ötenkel.
    ClickCell(2, 13);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, Editor()->rect().center());
    QTest::keyClicks(Editor(), QStringLiteral("1600"));
    Key(Qt::Key_Tab);
    ClickCell(5, 2);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, Editor()->rect().center());
    QTest::keyClicks(Editor(), QStringLiteral("1,5"));
    Key(Qt::Key_Tab);
    QTest::keyClick(Editor(), Qt::Key_S, Qt::ControlModifier);

    const QByteArray bytes = FileBytes();
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(store::kPersonDataSize));
    store::PersonRecord saved;
    std::memcpy(&saved, bytes.constData(), sizeof saved);
    const DayRecord& first = store::DayEntry(saved, 2018, 10, 1);
    EXPECT_EQ(first.StartTime, 7 * H);
    EXPECT_EQ(first.EndTime, 15 * H + 1800);
    EXPECT_EQ(first.BreakTime, 1800u);
    EXPECT_EQ(store::DayEntry(saved, 2018, 10, 13).EndTime, 16 * H);
    EXPECT_EQ(store::DayEntry(saved, 2018, 10, 2).OvertimeSingle, 5400u);
    EXPECT_TRUE(dialogs_->problems.isEmpty()) << dialogs_->problems.join(u'\n').toStdString();
}

TEST_F(TypingOverTest, AnUnfinishedTextTurnsRedWhereverTheFocusGoes) {
    Open();
    TypeIntoCell(1, 4, QStringLiteral("07:3"));
    EXPECT_TRUE(Ui().problemLabel->text().isEmpty()) << "still being typed";
    EXPECT_FALSE(Editor()->property("refused").toBool());
    Ui().nameEdit->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(Ui().problemLabel->text().contains(QStringLiteral("inte färdigskrivet")));
    EXPECT_TRUE(Editor()->property("refused").toBool());
    EXPECT_EQ(Day(2018, 9, 4).StartTime, 0u);
}

TEST_F(TypingOverTest, AnEndBeforeTheStartIsOfferedAsTheNextMorning) {
    Open();
    TypeIntoCell(1, 5, QStringLiteral("2200"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(Editor(), QStringLiteral("0600"));
    // What was typed is kept; the line says what it gives and offers the next morning.
    EXPECT_EQ(Day(2018, 9, 5).EndTime, 6 * H);
    EXPECT_EQ(Ui().problemLabel->text(),
              QStringLiteral("Den 5 september 2018: 22:00–06:00 ger 0 timmar; menar du 30:00? "
                             "Tryck Ctrl+Enter för att skriva 30:00."));
    const int steps = window_->UndoStack().count();
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Day(2018, 9, 5).EndTime, 30 * H);
    EXPECT_GT(Day(2018, 9, 5).ObNight, 0u) << "split as the night it is";
    EXPECT_EQ(Editor()->text(), QStringLiteral("30:00"));
    EXPECT_TRUE(Ui().problemLabel->text().isEmpty());
    EXPECT_EQ(window_->UndoStack().count(), steps + 1) << "one step";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Day(2018, 9, 5).EndTime, 6 * H);
    // An end of 00:00 is no end yet: nothing is offered.
    TypeIntoCell(1, 6, QStringLiteral("2200"));
    EXPECT_TRUE(Ui().problemLabel->text().isEmpty());
}

// The nights the clock is changed, the offer is the hours actually worked, as the import
// stores the same night from a schedule: 7 hours into summer time, 9 out of it.
TEST_F(TypingOverTest, TheNextMorningOfferedTheNightsTheClockChangesIsTheHoursWorked) {
    struct Night {
        const char* what;
        int month, day;
        const char* offered;
        std::uint32_t end;
        bool saysClock;
    };
    const Night nights[] = {
        {"an ordinary Saturday night", 3, 17, "30:00", 30 * H, false},
        {"into summer time", 3, 24, "29:00", 29 * H, true},
        {"out of summer time", 10, 27, "31:00", 31 * H, true},
    };
    Open();
    for (const Night& night : nights) {
        SCOPED_TRACE(night.what);
        ShowMonth(2018, night.month);
        TypeIntoCell(1, night.day, QStringLiteral("2200"));
        Key(Qt::Key_Tab);
        QTest::keyClicks(Editor(), QStringLiteral("0600"));
        const QString line = Ui().problemLabel->text();
        EXPECT_TRUE(line.contains(QStringLiteral("menar du %1?").arg(night.offered)))
            << line.toStdString();
        EXPECT_EQ(line.contains(QStringLiteral("Klockan ställdes")), night.saysClock)
            << line.toStdString();
        Key(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(Day(2018, night.month, night.day).EndTime, night.end);
    }
}

} // namespace
