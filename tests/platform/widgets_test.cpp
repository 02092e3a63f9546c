#include "platform/errors.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/shortcutsfirst.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>

#include <functional>
#include <map>
#include <vector>

using namespace platform;

namespace {

// Counts the pixels of `rect` in `image` that differ from `color`.
int PixelsOtherThan(const QImage& image, const QRect& rect, QColor color) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) != color)
                ++count;
        }
    }
    return count;
}

// A window with an edit that takes the focus first and a 6 x 6 grid whose handlers log
// every call as one line: "select c,r", "mask c,r", "text c,r <text in>", "set c,r <text>".
class GridTest : public testing::Test {
protected:
    void SetUp() override {
        SetErrorReporter([this](const QString& message) { reports << message; });
        window.resize(640, 400);
        other = new QLineEdit(&window);
        other->setGeometry(0, 0, 100, 20);
        grid = new StringGrid(&window);
        grid->setGeometry(0, 30, 640, 370);
        grid->SetColCount(6);
        grid->SetRowCount(6);
        grid->OnSelectCell = [this](int col, int row, bool& canSelect) {
            calls << QStringLiteral("select %1,%2").arg(col).arg(row);
            if (col == refusedCol)
                canSelect = false;
        };
        grid->OnGetEditMask = [this](int col, int row, QString& mask) {
            calls << QStringLiteral("mask %1,%2").arg(col).arg(row);
            mask = masks[col];
        };
        grid->OnGetEditText = [this](int col, int row, QString& text) {
            calls << QStringLiteral("text %1,%2 %3").arg(col).arg(row).arg(text);
            if (editTexts.count(col) != 0)
                text = editTexts[col];
        };
        grid->OnSetEditText = [this](int col, int row, const QString& text) {
            calls << QStringLiteral("set %1,%2 %3").arg(col).arg(row).arg(text);
            EXPECT_EQ(grid->Cell(col, row), text) << "the cell is stored before the handler";
            if (text.startsWith(QLatin1Char('-')))
                throw RangeError();
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(other->hasFocus());
    }

    void TearDown() override { SetErrorReporter({}); }

    QLineEdit* Editor() const {
        return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    }

    void Click(int col, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
    }

    // Gives the grid the focus (its editor opens on (1, 1)) and forgets the calls so far.
    void EnterGrid() {
        grid->setFocus(Qt::TabFocusReason);
        ASSERT_NE(Editor(), nullptr);
        calls.clear();
    }

    // Declared before the window, so they outlive it and its grid.
    QStringList calls;
    QStringList reports;
    int refusedCol = -1;
    std::map<int, QString> masks;
    std::map<int, QString> editTexts;
    QWidget window;
    QLineEdit* other = nullptr;
    StringGrid* grid = nullptr;
};

TEST_F(GridTest, StoreKeepsTheTextsOfHiddenRows) {
    grid->SetRowCount(32);
    grid->SetCell(3, 31, QStringLiteral("day 31"));
    grid->SetCell(0, 30, QStringLiteral("label 30"));
    grid->SetRowCount(29);
    EXPECT_EQ(grid->RowCount(), 29);
    EXPECT_EQ(grid->model()->rowCount(), 28);
    EXPECT_EQ(grid->Cell(3, 31), QStringLiteral("day 31"));
    grid->SetCell(2, 30, QStringLiteral("written while hidden"));
    EXPECT_EQ(grid->Cell(2, 30), QStringLiteral("written while hidden"));
    EXPECT_EQ(grid->Cell(5, 17), QString()) << "a cell never written reads as empty";

    grid->SetRowCount(32);
    EXPECT_EQ(grid->model()->index(30, 2).data().toString(), QStringLiteral("day 31"));
    EXPECT_EQ(grid->model()->index(29, 1).data().toString(),
              QStringLiteral("written while hidden"));
    EXPECT_EQ(grid->model()->headerData(29, Qt::Vertical).toString(), QStringLiteral("label 30"));

    const std::pair<int, int> outside[] = {{-1, 0}, {6, 0}, {0, -1}, {0, 32}};
    for (const auto& [col, row] : outside) {
        SCOPED_TRACE(testing::Message() << col << "," << row);
        EXPECT_THROW(grid->Cell(col, row), RangeError);
        EXPECT_THROW(grid->SetCell(col, row, QStringLiteral("x")), RangeError);
    }
    EXPECT_THROW(grid->SetRowCount(33), RangeError);
    EXPECT_THROW(grid->SetRowCount(0), RangeError);
}

TEST_F(GridTest, EditorOpensAtOnceWithMaskThenTextFromTheHandlers) {
    grid->SetCell(1, 1, QStringLiteral("as stored"));
    masks[1] = QStringLiteral("##:##");
    editTexts[1] = QStringLiteral("07:30");
    grid->setFocus(Qt::TabFocusReason);

    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Loading the editor is no change: nothing is handed on, the cell keeps its text.
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("mask 1,1"), QStringLiteral("text 1,1 as stored")}));
    EXPECT_EQ(editor->inputMask(), QStringLiteral("##:##;_"));
    EXPECT_EQ(editor->text(), QStringLiteral("07:30"));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("as stored"));
}

TEST_F(GridTest, EveryChangeOfTheEditorTextIsStoredAndHandedOn) {
    masks[1] = QStringLiteral("##:##");
    EnterGrid();
    // Masked: the literal colon is part of every partial text.
    QTest::keyClicks(Editor(), QStringLiteral("0730"));
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("set 1,1 0:"), QStringLiteral("set 1,1 07:"),
                           QStringLiteral("set 1,1 07:3"), QStringLiteral("set 1,1 07:30")}));

    Click(5, 2);
    calls.clear();
    QTest::keyClicks(Editor(), QStringLiteral("ab"));
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("set 5,2 a"), QStringLiteral("set 5,2 ab"),
                                  QStringLiteral("set 5,2 a"), QStringLiteral("set 5,2 axy")}));
    EXPECT_EQ(grid->Cell(5, 2), QStringLiteral("axy"));

    // Leaving is no change: only the move is asked for, then the next cell's editor loads.
    calls.clear();
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("select 5,3"), QStringLiteral("mask 5,3"),
                                  QStringLiteral("text 5,3 ")}));
}

TEST_F(GridTest, KeyboardMovesLikeASpreadsheetPassingRefusedCells) {
    refusedCol = 3;
    EnterGrid();
    struct Step {
        const char* what;
        std::function<void()> act;
        int col, row;
        QStringList calls;
    };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [this, k, modifiers] { QTest::keyClick(Editor(), k, modifiers); };
    };
    const auto toEnd = [this] { Editor()->end(false); };
    const Step steps[] = {
        {"Tab to an allowed cell", key(Qt::Key_Tab), 2, 1, {"select 2,1", "mask 2,1", "text 2,1 "}},
        {"Tab passes over the refused column",
         key(Qt::Key_Tab),
         4,
         1,
         {"select 3,1", "select 4,1", "mask 4,1", "text 4,1 "}},
        {"a click on the refused column does nothing",
         [this] { Click(3, 2); },
         4,
         1,
         {"select 3,2"}},
        {"Shift+Tab passes over it backwards",
         key(Qt::Key_Tab, Qt::ShiftModifier),
         2,
         1,
         {"select 3,1", "select 2,1", "mask 2,1", "text 2,1 "}},
        {"Backtab at the row's start goes on to the end of the row before",
         [this] {
             Click(1, 2);
             calls.clear();
             QTest::keyClick(Editor(), Qt::Key_Backtab);
         },
         5,
         1,
         {"select 5,1", "mask 5,1", "text 5,1 "}},
        {"Tab at the row's end goes on to the next row",
         key(Qt::Key_Tab),
         1,
         2,
         {"select 1,2", "mask 1,2", "text 1,2 "}},
        {"Enter moves down one row",
         key(Qt::Key_Return),
         1,
         3,
         {"select 1,3", "mask 1,3", "text 1,3 "}},
        {"Right at the editor's end moves to the next cell",
         [this, toEnd] {
             toEnd();
             QTest::keyClick(Editor(), Qt::Key_Right);
         },
         2,
         3,
         {"select 2,3", "mask 2,3", "text 2,3 "}},
        {"Left at the editor's start passes over nothing it may not enter",
         [this] {
             Editor()->home(false);
             QTest::keyClick(Editor(), Qt::Key_Left);
         },
         1,
         3,
         {"select 1,3", "mask 1,3", "text 1,3 "}},
        {"Up moves back a row", key(Qt::Key_Up), 1, 2, {"select 1,2", "mask 1,2", "text 1,2 "}},
        {"Shift+Tab from the first cell stays",
         [this] {
             Click(1, 1);
             calls.clear();
             QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ShiftModifier);
         },
         1,
         1,
         {}},
        {"Tab from the last cell does not wrap to the first",
         [this] {
             Click(5, 5);
             calls.clear();
             QTest::keyClick(Editor(), Qt::Key_Tab);
         },
         5,
         5,
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        calls.clear();
        step.act();
        EXPECT_EQ(grid->Col(), step.col);
        EXPECT_EQ(grid->Row(), step.row);
        EXPECT_EQ(calls, step.calls);
        ASSERT_NE(Editor(), nullptr) << "the editor stays open on the current cell";
        EXPECT_TRUE(Editor()->hasFocus());
    }
}

TEST_F(GridTest, ACellThatMayNotBeLeftKeepsTheEditorAndEscapeAsksTheWindow) {
    EnterGrid();
    bool mayLeave = false;
    QStringList cancelled;
    grid->OnLeaveCell = [&](int col, int row, const QString& text, bool& canLeave) {
        calls << QStringLiteral("leave %1,%2 %3").arg(col).arg(row).arg(text);
        canLeave = mayLeave;
    };
    grid->OnCancelEdit = [&](int col, int row) {
        cancelled << QStringLiteral("%1,%2").arg(col).arg(row);
        editTexts[col] = QStringLiteral("as entered");
    };
    QTest::keyClicks(Editor(), QStringLiteral("25:99"));
    calls.clear();
    const std::function<void()> moves[] = {
        [this] { QTest::keyClick(Editor(), Qt::Key_Tab); },
        [this] { QTest::keyClick(Editor(), Qt::Key_Down); },
        [this] { QTest::keyClick(Editor(), Qt::Key_Return); },
        [this] { Click(4, 4); },
    };
    for (const auto& move : moves) {
        move();
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_EQ(grid->Row(), 1);
    }
    EXPECT_EQ(calls.size(), 4);
    EXPECT_TRUE(calls.front().startsWith(QStringLiteral("leave 1,1 25:99")));
    EXPECT_EQ(Editor()->text(), QStringLiteral("25:99"));

    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(cancelled, QStringList{QStringLiteral("1,1")});
    EXPECT_EQ(Editor()->text(), QStringLiteral("as entered")) << "Escape reloads the editor";
    mayLeave = true;
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridTest, ARectangleIsCopiedAndPastedAsTabSeparatedText) {
    editTexts[2] = QStringLiteral("exact");
    grid->SetCell(1, 2, QStringLiteral("a"));
    grid->SetCell(3, 3, QStringLiteral("c"));
    QList<QStringList> pasted;
    int pasteCol = 0, pasteRow = 0;
    grid->OnPaste = [&](int col, int row, const QList<QStringList>& texts) {
        pasteCol = col;
        pasteRow = row;
        pasted = texts;
    };
    EnterGrid();
    Click(1, 2);
    QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedCells(), QRect(QPoint(1, 2), QPoint(3, 3)));
    EXPECT_EQ(grid->Col(), 1) << "extending the selection leaves the current cell";
    QTest::keyClick(Editor(), Qt::Key_C, Qt::ControlModifier);
    // Copied texts are those an editor starts from.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\texact\t\n\texact\tc\n"));

    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasteCol, 1);
    EXPECT_EQ(pasteRow, 2);
    EXPECT_EQ(pasted, (QList<QStringList>{{"1", "2"}, {"3", "4"}}));

    // One text without tabs or line ends is typed into the editor as usual.
    pasted.clear();
    calls.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(pasted.isEmpty());
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.back().startsWith(QStringLiteral("set 1,2 ")));
}

TEST_F(GridTest, ValuesSetByTheProgramRunNoHandler) {
    EnterGrid();
    Click(2, 5);
    ASSERT_EQ(grid->Row(), 5);
    calls.clear();

    grid->SetCell(2, 5, QStringLiteral("from the program"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("from the program"));
    grid->SetCell(0, 0, QStringLiteral("corner"));
    grid->SetColWidth(0, 80);
    grid->SetColWidth(2, 90);
    grid->SetRowHeight(0, 30);
    grid->SetRowHeight(2, 40);
    grid->SetFixedColor(Qt::gray);
    grid->Refresh();
    // Hiding the current row moves the current cell; the editor follows without asking.
    grid->SetRowCount(3);
    EXPECT_EQ(grid->Row(), 2);
    grid->SetColCount(2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(calls, QStringList());

    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(Editor()->text(), grid->Cell(1, 2));
    EXPECT_EQ(grid->ColWidth(0), 80);
    EXPECT_EQ(grid->RowHeight(0), 30);
    EXPECT_EQ(grid->RowHeight(2), 40);

    // The same while another control has the focus (the user chose a month, say): the editor
    // stays on its cell until the program hides it, and the grid asks again when entered.
    other->setFocus();
    ASSERT_NE(Editor(), nullptr);
    grid->SetCell(1, 2, QStringLiteral("new month"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("new month"));
    grid->SetRowCount(2);
    EXPECT_EQ(calls, QStringList());
    EXPECT_EQ(Editor(), nullptr);
    grid->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("mask 1,1"), QStringLiteral("text 1,1 ")}));
}

TEST_F(GridTest, HandlerErrorsAreReportedAndTheGridGoesOn) {
    EnterGrid();
    Click(5, 1);
    QTest::keyClicks(Editor(), QStringLiteral("-5"));
    EXPECT_EQ(reports, (QStringList{QStringLiteral("Range check error"),
                                    QStringLiteral("Range check error")}));
    EXPECT_EQ(grid->Cell(5, 1), QStringLiteral("-5"));

    // A failing OnSelectCell grants nothing; the next move works again.
    reports.clear();
    grid->OnSelectCell = [](int, int, bool&) { throw IntOverflowError(); };
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(reports, QStringList{QStringLiteral("Integer overflow")});
    EXPECT_EQ(grid->Row(), 1);
    grid->OnSelectCell = nullptr;
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    ASSERT_NE(Editor(), nullptr);
}

TEST_F(GridTest, EachCellIsDrawnOnceByTheHandlerOrElseTheDefaultWay) {
    const QColor fixed(0xC0, 0xC0, 0xC0);
    grid->SetFixedColor(fixed);
    grid->SetCell(2, 2, QStringLiteral("default text"));
    grid->SetCell(0, 2, QStringLiteral("label"));
    grid->SetCell(2, 0, QStringLiteral("header"));
    grid->SetCell(4, 3, QStringLiteral("WWWW"));
    struct Drawn {
        GridDrawState state;
        QColor brush;
    };
    std::map<std::pair<int, int>, Drawn> drawn;
    grid->OnDrawCell = [&](int col, int row, QRect rect, GridDrawState state, GridCanvas& canvas) {
        drawn[{col, row}] = {state, canvas.BrushColor()};
        const std::map<std::pair<int, int>, QColor> fills = {
            {{2, 2}, Qt::red}, {{0, 2}, Qt::blue}, {{2, 0}, Qt::green}, {{0, 0}, Qt::yellow}};
        if (const auto fill = fills.find({col, row}); fill != fills.end()) {
            canvas.SetBrushColor(fill->second);
            canvas.FillRect(rect);
        }
        if (col == 3 && row == 2) {
            canvas.SetBrushColor(Qt::white);
            canvas.FillRect(rect);
            canvas.TextRect(rect, rect.left() + 2, rect.top() + 2, QString(40, QLatin1Char('W')));
        }
    };

    const QImage cells = grid->viewport()->grab().toImage();
    EXPECT_EQ(PixelsOtherThan(cells, grid->CellRect(2, 2), Qt::red), 0);
    EXPECT_GT(PixelsOtherThan(cells, grid->CellRect(4, 3), grid->palette().color(QPalette::Base)),
              0)
        << "the default drawing shows the text where the handler draws nothing";
    const QRect written = grid->CellRect(3, 2);
    EXPECT_GT(PixelsOtherThan(cells, written, Qt::white), 0) << "the text is drawn";
    EXPECT_EQ(PixelsOtherThan(cells, grid->CellRect(4, 2), grid->palette().color(QPalette::Base)),
              0)
        << "the text stays inside its cell";

    const QImage rows = grid->verticalHeader()->viewport()->grab().toImage();
    // The fixed cells keep the edge lines that part them from their neighbours.
    const QRect inside = QRect(QPoint(0, 0), grid->CellRect(0, 2).size() - QSize(1, 1));
    EXPECT_EQ(PixelsOtherThan(rows, inside.translated(grid->CellRect(0, 2).topLeft()), Qt::blue),
              0);
    const QImage columns = grid->horizontalHeader()->viewport()->grab().toImage();
    EXPECT_EQ(
        PixelsOtherThan(columns, inside.translated(grid->CellRect(2, 0).topLeft()), Qt::green), 0);
    auto* corner = grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(PixelsOtherThan(corner->grab().toImage(), grid->CellRect(0, 0), Qt::yellow), 0);

    EXPECT_TRUE(drawn.at({2, 2}).state.Empty());
    EXPECT_EQ(drawn.at({2, 2}).brush, grid->palette().color(QPalette::Base));
    const GridDrawState current = drawn.at({1, 1}).state;
    EXPECT_TRUE(current.selected && current.focused && !current.fixed);
    for (const auto& cell : {std::pair{0, 2}, std::pair{2, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << cell.first << "," << cell.second);
        EXPECT_TRUE(drawn.at(cell).state.fixed);
        EXPECT_EQ(drawn.at(cell).brush, fixed);
    }
}

TEST(UpDownTest, PressAsksFirstAndContinuesFromTheEdit) {
    using Direction = UpDown::Direction;
    struct Case {
        const char* what;
        int min, max, increment, position;
        const char* typed; // nullptr: the edit shows the position
        Direction direction;
        bool allow;
        int proposed, position_after;
        const char* text_after;
    };
    const Case cases[] = {
        {"up granted", 0, 99, 2, 30, nullptr, Direction::Up, true, 32, 32, "32"},
        {"down granted", 0, 99, 2, 30, nullptr, Direction::Down, true, 28, 28, "28"},
        {"refused", 0, 99, 2, 98, nullptr, Direction::Up, false, 100, 98, "98"},
        {"from a typed number", 0, 99, 2, 30, " 7", Direction::Up, true, 9, 9, "9"},
        {"typed number beyond the range", 0, 99, 2, 30, "150", Direction::Down, true, 97, 97, "97"},
        {"typed text that is no number", 0, 99, 2, 30, "ab", Direction::Up, true, 32, 32, "32"},
        {"refused after typing", 0, 9, 1, 3, "9", Direction::Up, false, 10, 9, "9"},
        // A step whose negation has no int: the proposal stops at the ends of int.
        {"step of INT_MIN, down", -10, 10, INT_MIN, 0, nullptr, Direction::Down, false, INT_MAX, 0,
         "0"},
        {"step of INT_MIN, up", -10, 10, INT_MIN, 0, nullptr, Direction::Up, false, INT_MIN, 0,
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit edit;
        UpDown spin;
        spin.SetAssociate(&edit);
        spin.SetRange(c.min, c.max);
        spin.SetIncrement(c.increment);
        spin.SetPosition(c.position);
        if (c.typed != nullptr)
            edit.setText(QString::fromLatin1(c.typed));
        std::vector<std::pair<int, Direction>> asked;
        spin.OnChangingEx = [&](bool& allowChange, int newValue, Direction direction) {
            EXPECT_TRUE(allowChange) << "the permission starts granted";
            asked.emplace_back(newValue, direction);
            allowChange = c.allow;
        };
        spin.Press(c.direction);
        EXPECT_EQ(asked, (std::vector<std::pair<int, Direction>>{{c.proposed, c.direction}}));
        EXPECT_EQ(spin.Position(), c.position_after);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text_after));
    }
}

TEST(UpDownTest, ButtonsAndArrowKeysPressTheProgramDoesNot) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* spin = new UpDown(&window);
    spin->setGeometry(100, 0, 17, 21);
    std::vector<UpDown::Direction> pressed;
    spin->OnChangingEx = [&](bool&, int, UpDown::Direction direction) {
        pressed.push_back(direction);
    };
    spin->SetAssociate(edit);
    spin->SetRange(2018, 2030);
    spin->SetPosition(2024);
    EXPECT_EQ(edit->text(), QStringLiteral("2024"));
    spin->SetPosition(2040);
    EXPECT_EQ(spin->Position(), 2030) << "the position stays in the range";
    edit->setText(QStringLiteral(" 2026")); // typed: the position is what the edit shows
    EXPECT_EQ(spin->Position(), 2026);
    edit->setText(QStringLiteral("1999"));
    EXPECT_EQ(spin->Position(), 2018);
    spin->SetPosition(2020);
    EXPECT_TRUE(pressed.empty());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QList<QToolButton*> buttons = spin->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QToolButton* up = buttons[0]->y() < buttons[1]->y() ? buttons[0] : buttons[1];
    QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    using D = UpDown::Direction;
    EXPECT_EQ(pressed, (std::vector<D>{D::Up, D::Down, D::Up, D::Down}));
    EXPECT_EQ(edit->text(), QStringLiteral("2020"));

    // A failing handler is reported and grants nothing.
    QStringList reports;
    SetErrorReporter([&](const QString& message) { reports << message; });
    spin->OnChangingEx = [](bool&, int, UpDown::Direction) { throw RangeError(); };
    spin->Press(D::Up);
    SetErrorReporter({});
    EXPECT_EQ(reports, QStringList{QStringLiteral("Range check error")});
    EXPECT_EQ(spin->Position(), 2020);
}

TEST(ComboBoxTest, TypedTextPicksTheItemItBeginsOrIsRefused) {
    ComboBox combo;
    combo.addItems({QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Mars"),
                    QStringLiteral("April")});
    int changes = 0;
    QStringList refused;
    combo.OnChange = [&] { ++changes; };
    combo.OnRefused = [&](const QString& typed) { refused << typed; };

    combo.SetItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Mars"));
    EXPECT_EQ(changes, 0);

    struct Case {
        const char* typed;
        int item;          // after Enter
        const char* shown; // the box's text after Enter
        bool refused;
    };
    const Case cases[] = {
        {"Jan", 0, "Januari", false},   {"april", 3, "April", false}, {"M", 2, "Mars", false},
        {"Okt", 2, "Mars", true},       {"", 2, "Mars", true},        {"-1", 2, "Mars", true},
        {" feb", 1, "Februari", false},
    };
    int expectedChanges = 0;
    combo.SetItemIndex(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        refused.clear();
        combo.lineEdit()->selectAll();
        QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(combo.lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(changes, expectedChanges) << "nothing is taken before Enter";
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        if (!c.refused)
            ++expectedChanges;
        EXPECT_EQ(changes, expectedChanges);
        EXPECT_EQ(combo.ItemIndex(), c.item);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(refused.size(), c.refused ? 1 : 0);
        combo.SetItemIndex(2);
    }

    changes = 0;
    combo.SetItemIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down); // the user steps to the next item
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);

    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.currentText(), QString());
    combo.SetItemIndex(4);
    EXPECT_EQ(combo.ItemIndex(), -1) << "an index past the items selects none";
    EXPECT_EQ(changes, 1);
}

TEST(UpDownTest, ATypedNumberIsProposedOnEnterAndPutBackWhenRefused) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* spin = new UpDown(&window);
    spin->SetAssociate(edit);
    spin->SetRange(2018, 2030);
    spin->SetPosition(2020);
    std::vector<int> proposed; // not QList: comparing empty ones trips UBSan
    QStringList refused;
    spin->OnChangingEx = [&](bool& allow, int value, UpDown::Direction) {
        proposed.push_back(value);
        allow = value != 2025; // the handler may refuse a number in range too
    };
    spin->OnTypedRefused = [&](const QString& typed) { refused << typed; };
    struct Case {
        const char* typed;
        int position;
        std::vector<int> proposed;
        bool refused;
    };
    const Case cases[] = {
        {"2026", 2026, {2026}, false}, {"2035", 2026, {}, true},  {"20", 2026, {}, true},
        {"2025", 2026, {2025}, true},  {"2026", 2026, {}, false}, {"abc", 2026, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        proposed.clear();
        refused.clear();
        edit->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(spin->Position(), c.position);
        EXPECT_EQ(edit->text(), QString::number(c.position)) << "the edit shows the position";
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(refused.size(), c.refused ? 1 : 0);
    }
}

TEST(EditMaskTest, EarlierMasksBecomeQtMasks) {
    const std::pair<const char*, const char*> table[] = {
        {"", ""},
        {"!99;1;_", "00;_"},    // optional digits, layout flag dropped
        {"####;0;_", "####;_"}, // digit or sign, keep-literals flag has no Qt form
        {"#;1;_", "#;_"},
        {"##:##", "##:##;_"}, // literals stay, blank defaults to '_'
        {"##.##", "##.##;_"},
        {"00/00;1; ", "99/99; "},         // required digits, blank of the mask's own choice
        {"LlAaCc", "AaNnXx;_"},           // letters, letters or digits, any characters
        {">L<l<>c", ">A<a!x;_"},          // case conversion
        {"\\0\\9H-X", "\\0\\9\\H-\\X;_"}, // literals that Qt would read as mask characters
        {"9_9", "0 0;_"},                 // '_' stands for a blank in the text
    };
    for (const auto& [earlier, qt] : table) {
        SCOPED_TRACE(earlier);
        EXPECT_EQ(QtInputMask(QString::fromLatin1(earlier)), QString::fromLatin1(qt));
    }

    MaskEdit edit;
    edit.SetEditMask(QStringLiteral("!99;1;_"));
    EXPECT_EQ(edit.EditMask(), QStringLiteral("!99;1;_"));
    QTest::keyClicks(&edit, QStringLiteral("1a23"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
}

TEST(LabeledEditTest, TheLabelIsTheSiblingThatNamesItAsBuddy) {
    QWidget window;
    auto* layout = new QFormLayout(&window);
    auto* wage = new LabeledEdit(&window);
    auto* hours = new LabeledEdit(&window);
    auto* wageLabel = new QLabel(QStringLiteral("timlön"), &window);
    auto* hoursLabel = new QLabel(QStringLiteral("timmar"), &window);
    // Buddies the other way round from the order the labels were made in.
    wageLabel->setBuddy(wage);
    hoursLabel->setBuddy(hours);
    layout->addRow(hoursLabel, hours);
    layout->addRow(wageLabel, wage);

    EXPECT_EQ(wage->EditLabel(), wageLabel);
    EXPECT_EQ(hours->EditLabel(), hoursLabel);
    EXPECT_EQ(wage->LabelText(), QStringLiteral("timlön"));
    hours->SetLabelText(QStringLiteral("månadslön 32% skatt"));
    EXPECT_EQ(hoursLabel->text(), QStringLiteral("månadslön 32% skatt"));
    EXPECT_EQ(wageLabel->text(), QStringLiteral("timlön"));
    // A screen reader hears the label's text as the edit's name.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(hours);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("månadslön 32% skatt"));

    // Without a label, or after it went first, the edit has no caption and still works.
    delete wageLabel;
    EXPECT_EQ(wage->EditLabel(), nullptr);
    EXPECT_EQ(wage->LabelText(), QString());
    wage->SetLabelText(QStringLiteral("område"));
    LabeledEdit orphan;
    EXPECT_EQ(orphan.EditLabel(), nullptr);
    orphan.SetLabelText(QStringLiteral("namn"));
    EXPECT_EQ(orphan.LabelText(), QString());
}

TEST(ShortcutsFirstTest, TheWindowsShortcutWinsOverAnEditsKeyBinding) {
    // Ctrl+A selects all in a line edit on every platform, as Ctrl+E goes to the end of the
    // line on X11: without the filter the edit keeps the key and the window's action stays
    // still.
    const struct {
        bool filtered;
        int triggered;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filtered);
        QWidget window;
        auto* layout = new QFormLayout(&window);
        auto* edit = new QLineEdit(QStringLiteral("135.23"), &window);
        layout->addRow(QStringLiteral("timlön"), edit);
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        window.addAction(action);
        int triggered = 0;
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        if (c.filtered)
            new ShortcutsFirst(window, {action});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(triggered, c.triggered);
        // Typed on: over the whole text when the edit took the key, after it when not.
        QTest::keyClick(edit, Qt::Key_7);
        EXPECT_EQ(edit->text(), c.filtered ? QStringLiteral("135.237") : QStringLiteral("7"));
    }
}

TEST(ReportErrorTest, DefaultBoxDropsReportsWhileOneIsOpen) {
    SetErrorReporter({});
    QStringList shown;
    bool failedWhileOpen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->windowTitle() + QStringLiteral(": ") + box->text();
            if (!failedWhileOpen) {
                failedWhileOpen = true;
                ReportError(QStringLiteral("while the box is open")); // a repaint failing again
            }
            box->accept();
        }
    });
    closer.start(10);
    ReportError(QStringLiteral("first"));
    ReportError(QStringLiteral("second"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }));
    ReportError(QStringLiteral("third"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }));
    QCoreApplication::processEvents(); // a report that got through would show its box now
    const QString title = QApplication::applicationName();
    EXPECT_EQ(shown,
              (QStringList{title + QStringLiteral(": first"), title + QStringLiteral(": third")}));
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The widgets need a QApplication; the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
