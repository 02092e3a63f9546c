/*
 * Drives the platform widgets through a real QApplication and checks what they do from the
 * outside. The grid tests put a StringGrid over LoggingModel, which records every setData, submit
 * and revert. Each grid test then compares those logged calls with what its keys, clicks and
 * program calls should cause. Grid numbering puts the fixed row and column at 0, so grid cell (c,
 * r) is model index (r-1, c-1). Further tests cover LaidOutTexts, UpDown, ComboBox, the edit-mask
 * translation, LabeledEdit, ShortcutsFirst and the default error reporter. main selects the
 * offscreen platform and the C locale before any test runs.
 */
#include "platform/errors.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/laidouttexts.h"
#include "platform/widgets/shortcutsfirst.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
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
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>

#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace platform;

namespace {

// Counts the pixels of `rect` in `image` that differ from `color`.
int PixelsOtherThan(const QImage& image, const QRect& rect, QColor color) {
    int count = 0;
    // Both edges of rect are included, because QRect's right() and bottom() are its last column
    // and row inside. A result of 0 means the whole rect is exactly that colour.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) != color)
                ++count;
        }
    }
    return count;
}

// A 5 x 5 table model that logs what the grid asks of it: "set c,r <text>" for setData,
// "submit" and "revert". Cells are numbered as the grid numbers them (the fixed row and
// column are 0). Column `refusedCol` cannot be typed into.
class LoggingModel : public QAbstractTableModel {
public:
    // Entries are appended in call order, so a test either compares the whole list or filters it
    // for "set ".
    QStringList calls;
    // The column is in grid numbering. -1 matches no column, so every cell stays editable until a
    // test sets this.
    int refusedCol = -1;
    // This is what submit answers. The tests set it to false to see the grid refuse to leave its
    // cell.
    bool submitAnswer = true;
    // Keys are (column, row) in grid numbering. A missing cell reads as an empty string.
    std::map<std::pair<int, int>, QString> shown; // DisplayRole
    // This is keyed by column only, so every row of that column gets the same edit text. For
    // example, exact[2] makes both (2,2) and (2,3) start their editor from "exact".
    std::map<int, QString> exact;                 // EditRole by column, else the shown text
    // Keys are grid rows. The value is a QVariant, so a QBrush set by a test is returned as it is.
    std::map<int, QVariant> rowBackground;        // the fixed column's BackgroundRole by row
    // Grid rows whose vertical header answers true for kFramedRole.
    std::set<int> framedRows;

    // Only the root has rows. A valid parent gets 0, as a flat table model must. rows starts at 5.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 5;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Model rows and columns start at 0, while the grid's data cells start at 1, so one is
        // added to each. Model index (0, 0) is cell (1, 1).
        const std::pair<int, int> cell{index.column() + 1, index.row() + 1};
        const auto text = shown.find(cell);
        const QString display = text == shown.end() ? QString() : text->second;
        if (role == Qt::DisplayRole)
            return display;
        // The edit text falls back to the shown text, so the editor and the cell differ only when
        // a test sets exact.
        if (role == Qt::EditRole)
            return exact.count(cell.first) != 0 ? exact.at(cell.first) : display;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Sections 0 to 4 read "h1" to "h5". The grid shows these in its row 0.
        if (orientation == Qt::Horizontal)
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("h%1").arg(section + 1))
                                           : QVariant();
        // The model's section is a row index, so one is added to look up the grid row.
        if (role == Qt::BackgroundRole && rowBackground.count(section + 1) != 0)
            return rowBackground.at(section + 1);
        // The answer is a bool for every row, false unless the grid row is in framedRows.
        if (role == kFramedRole)
            return framedRows.count(section + 1) != 0;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A cell is refused only by leaving out ItemIsEditable. It stays enabled and selectable.
        return index.column() + 1 == refusedCol ? flags : flags | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // The call is logged before the role is checked, so a setData with any role appears in
        // calls.
        calls << QStringLiteral("set %1,%2 %3")
                     .arg(index.column() + 1)
                     .arg(index.row() + 1)
                     .arg(value.toString());
        if (role != Qt::EditRole)
            return false;
        // Only EditRole is stored, and it goes into shown, so Cell reads back what was typed.
        // dataChanged lets the views repaint the cell.
        shown[{index.column() + 1, index.row() + 1}] = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    bool submit() override {
        calls << QStringLiteral("submit");
        return submitAnswer;
    }
    // Nothing is restored here. A test that wants a visible reload sets exact itself before
    // pressing Escape.
    void revert() override { calls << QStringLiteral("revert"); }

    // A new table of `count` rows, as another month is.
    void Reset(int count) {
        // A reset rather than a row removal, so the views see a whole new table, as when another
        // month is shown.
        beginResetModel();
        rows = count;
        endResetModel();
    }

private:
    // Five data rows plus the fixed row make a 6 x 6 grid with the five columns.
    int rows = 5;
};

// A window with an edit that takes the focus first and the grid over a logging model.
class GridTest : public testing::Test {
protected:
    // The line edit is made first, so it takes the focus when the window activates. Each test then
    // enters the grid on purpose.
    void SetUp() override {
        window.resize(640, 400);
        other = new QLineEdit(&window);
        other->setGeometry(0, 0, 100, 20);
        grid = new StringGrid(&window);
        grid->setGeometry(0, 30, 640, 370);
        grid->setModel(&model);
        window.show();
        window.activateWindow();
        // The focus checks below only hold once the window is active. An ASSERT failure here skips
        // the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(other->hasFocus());
    }

    QLineEdit* Editor() const {
        // The editor is the index widget of the current cell. It is null when no editor is open,
        // for example while another control has the focus.
        return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    }

    void Click(int col, int row) {
        // The centre of CellRect is clicked on the grid's viewport.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
    }

    // Gives the grid the focus (its editor opens on (1, 1)) and forgets the calls so far.
    void EnterGrid() {
        // TabFocusReason is the reason a user tabbing in would give. Focus alone is expected to
        // open the editor on (1, 1).
        grid->setFocus(Qt::TabFocusReason);
        ASSERT_NE(Editor(), nullptr);
        // The calls made while opening the editor are dropped, so later expectations start from
        // empty.
        model.calls.clear();
    }

    // Declared before the window, so it outlives the grid that shows it.
    LoggingModel model;
    QWidget window;
    // Both widgets are children of window and are deleted with it.
    QLineEdit* other = nullptr;
    StringGrid* grid = nullptr;
};

TEST_F(GridTest, CellsReadAsTheModelShowsThemInGridNumbering) {
    model.shown[{3, 4}] = QStringLiteral("shown");
    grid->SetCornerText(QStringLiteral("dag"));
    // The counts include the fixed row and column, so five model columns give 6.
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->Cell(3, 4), QStringLiteral("shown"));
    EXPECT_EQ(grid->Cell(2, 0), QStringLiteral("h2")) << "row 0 is the column headers";
    EXPECT_EQ(grid->Cell(0, 0), QStringLiteral("dag"));
    // Each point is one past an edge: -1 lies before the fixed row or column, and 6 lies past the
    // last data cell. None is clamped into the grid.
    const std::pair<int, int> outside[] = {{-1, 0}, {6, 0}, {0, -1}, {0, 6}};
    for (const auto& [col, row] : outside) {
        SCOPED_TRACE(testing::Message() << col << "," << row);
        EXPECT_EQ(grid->Cell(col, row), QString());
        EXPECT_EQ(grid->CellRect(col, row), QRect());
    }
}

TEST_F(GridTest, EditorOpensAtOnceWithTheModelsExactText) {
    model.shown[{1, 1}] = QStringLiteral("as shown");
    model.exact[1] = QStringLiteral("07:30");
    // Giving the grid the focus is enough to open the editor. No click is needed.
    grid->setFocus(Qt::TabFocusReason);

    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Loading the editor is no change: nothing is set, the cell keeps its text.
    EXPECT_EQ(model.calls.filter(QStringLiteral("set ")), QStringList());
    // The editor starts from exact[1], not from "as shown", so it is loaded from EditRole and not
    // from DisplayRole.
    EXPECT_EQ(editor->text(), QStringLiteral("07:30"));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("as shown"));
}

TEST_F(GridTest, EveryChangeOfTheEditorTextGoesToTheModel) {
    EnterGrid();
    // Each keystroke is expected as its own setData carrying the whole text so far: four keys give
    // four calls.
    QTest::keyClicks(Editor(), QStringLiteral("0730"));
    EXPECT_EQ(model.calls,
              (QStringList{QStringLiteral("set 1,1 0"), QStringLiteral("set 1,1 07"),
                           QStringLiteral("set 1,1 073"), QStringLiteral("set 1,1 0730")}));

    // Clicking (5,2) moves the editor there, and the calls of that move are cleared before typing.
    Click(5, 2);
    model.calls.clear();
    QTest::keyClicks(Editor(), QStringLiteral("ab"));
    // Backspace is a change like any other and sets "a" again.
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
    // The paste of "xy" arrives as one setData with "axy", not as one call per character.
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.calls,
              (QStringList{QStringLiteral("set 5,2 a"), QStringLiteral("set 5,2 ab"),
                           QStringLiteral("set 5,2 a"), QStringLiteral("set 5,2 axy")}));
    EXPECT_EQ(grid->Cell(5, 2), QStringLiteral("axy"));

    // Leaving is no change: the model is asked to let the cell go, nothing is set.
    model.calls.clear();
    // Moving down asks the model to submit but sets nothing.
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(model.calls.contains(QStringLiteral("submit")));
    EXPECT_EQ(model.calls.filter(QStringLiteral("set ")), QStringList());
    // The editor's own undo would bypass the model: the keys never reach it.
    QTest::keyClicks(Editor(), QStringLiteral("q"));
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    // Cell (5,3) was empty, so "q" is exactly what was typed. Undo reaching the editor would have
    // emptied it.
    EXPECT_EQ(Editor()->text(), QStringLiteral("q"));
}

TEST_F(GridTest, KeyboardMovesLikeASpreadsheetPassingRefusedCells) {
    // Column 3 refuses editing, so every move must step over it.
    model.refusedCol = 3;
    EnterGrid();
    struct Step {
        const char* what;
        std::function<void()> act;
        int col, row;
    };
    // Each helper returns an action instead of pressing the key, so a key is pressed only when its
    // step runs inside the loop.
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [this, k, modifiers] { QTest::keyClick(Editor(), k, modifiers); };
    };
    // Moves the cursor to the end of the text without selecting, so that Right leaves the cell.
    const auto toEnd = [this] { Editor()->end(false); };
    // Each step starts where the one before left the cursor, so the order matters. From (1,1), Tab
    // goes to (2,1), the next Tab skips column 3 to (4,1), a click on (3,2) leaves it there, and
    // Shift+Tab skips back to (2,1).
    const Step steps[] = {
        {"Tab to an allowed cell", key(Qt::Key_Tab), 2, 1},
        {"Tab passes over the refused column", key(Qt::Key_Tab), 4, 1},
        {"a click on the refused column does nothing", [this] { Click(3, 2); }, 4, 1},
        {"Shift+Tab passes over it backwards", key(Qt::Key_Tab, Qt::ShiftModifier), 2, 1},
        {"Backtab at the row's start goes on to the end of the row before",
         [this] {
             // The click puts the cursor on the first data cell of row 2. Backtab then wraps to
             // the last cell of row 1, (5,1), which is editable.
             Click(1, 2);
             QTest::keyClick(Editor(), Qt::Key_Backtab);
         },
         5, 1},
        {"Tab at the row's end goes on to the next row", key(Qt::Key_Tab), 1, 2},
        {"Enter moves down one row", key(Qt::Key_Return), 1, 3},
        {"Right at the editor's end moves to the next cell",
         [this, toEnd] {
             toEnd();
             QTest::keyClick(Editor(), Qt::Key_Right);
         },
         2, 3},
        {"Left at the editor's start passes over nothing it may not enter",
         [this] {
             // With the cursor at the start, Left leaves the cell, going from (2,3) to (1,3).
             Editor()->home(false);
             QTest::keyClick(Editor(), Qt::Key_Left);
         },
         1, 3},
        {"Up moves back a row", key(Qt::Key_Up), 1, 2},
        {"Shift+Tab from the first cell stays",
         [this] {
             // (1,1) is the first data cell, so there is nothing before it to go to.
             Click(1, 1);
             QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ShiftModifier);
         },
         1, 1},
        {"Tab from the last cell does not wrap to the first",
         [this] {
             // (5,5) is the last cell of the five-row table.
             Click(5, 5);
             QTest::keyClick(Editor(), Qt::Key_Tab);
         },
         5, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(grid->Col(), step.col);
        EXPECT_EQ(grid->Row(), step.row);
        // An ASSERT here ends the loop, because every later step acts on the editor.
        ASSERT_NE(Editor(), nullptr) << "the editor stays open on the current cell";
        EXPECT_TRUE(Editor()->hasFocus());
    }
    // None of these moves reverts. A revert is expected only from Escape.
    EXPECT_FALSE(model.calls.contains(QStringLiteral("revert")));
}

TEST_F(GridTest, ACellTheModelWillNotSubmitKeepsTheEditorAndEscapeRevertsIt) {
    EnterGrid();
    // From here on every submit fails, so leaving (1,1) is refused.
    model.submitAnswer = false;
    QList<QModelIndex> refused;
    QObject::connect(grid, &StringGrid::leaveRefused,
                     [&](const QModelIndex& cell) { refused << cell; });
    // The model accepts any text through setData. Only submit refuses, so "25:99" is held as data.
    QTest::keyClicks(Editor(), QStringLiteral("25:99"));
    model.calls.clear();
    // These are four ways out: Tab, Down, Return and a click on another cell.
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
    // Each attempt asks submit once. Four moves give four submits and no set or revert.
    EXPECT_EQ(model.calls, QStringList(4, QStringLiteral("submit")));
    ASSERT_EQ(refused.size(), 4);
    // The refusal names the cell being left: model index (0, 0) is grid cell (1, 1).
    EXPECT_EQ(refused.front(), model.index(0, 0));
    EXPECT_EQ(Editor()->text(), QStringLiteral("25:99"));

    model.calls.clear();
    // exact is set only now, so the reload after revert shows a text different from "25:99".
    model.exact[1] = QStringLiteral("as entered");
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(model.calls, QStringList{QStringLiteral("revert")});
    EXPECT_EQ(Editor()->text(), QStringLiteral("as entered")) << "Escape reloads the editor";
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("as entered")) << "ready to be typed over";
    // With submit granted again, Tab leaves to (2,1).
    model.submitAnswer = true;
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridTest, ARectangleIsCopiedAndPastedAsTabSeparatedText) {
    // Column 2 gets the edit text "exact" in every row, though nothing is shown there.
    model.exact[2] = QStringLiteral("exact");
    model.shown[{1, 2}] = QStringLiteral("a");
    model.shown[{3, 3}] = QStringLiteral("c");
    QList<QStringList> pasted;
    QModelIndex pastedAt;
    QObject::connect(grid, &StringGrid::pasteRequested,
                     [&](const QModelIndex& at, const QList<QStringList>& texts) {
                         pastedAt = at;
                         pasted = texts;
                     });
    EnterGrid();
    Click(1, 2);
    // From (1,2), two Shift+Right and one Shift+Down extend the selection over columns 1 to 3 and
    // rows 2 to 3.
    QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedCells(), QRect(QPoint(1, 2), QPoint(3, 3)));
    EXPECT_EQ(grid->Col(), 1) << "extending the selection leaves the current cell";
    QTest::keyClick(Editor(), Qt::Key_C, Qt::ControlModifier);
    // Copied texts are those an editor starts from.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\texact\t\n\texact\tc\n"));

    // The copy traced: row 2 gives "a", "exact" and "" (column 3 has no text in row 2). Row 3
    // gives "" (no (1,3)), "exact" and "c". Cells are joined by tabs, and each row ends with a
    // line end. Pasting uses Windows line ends and a final line end, and the text still splits
    // into two rows of two.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    // The grid does not write the cells itself. It emits pasteRequested at the current cell, (1,2)
    // in grid numbering, which is model row 1, column 0.
    EXPECT_EQ(pastedAt, model.index(1, 0));
    EXPECT_EQ(pasted, (QList<QStringList>{{"1", "2"}, {"3", "4"}}));

    // One text without tabs or line ends is typed into the editor as usual.
    pasted.clear();
    model.calls.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(pasted.isEmpty());
    ASSERT_FALSE(model.calls.isEmpty());
    // Only the start of the last call is checked, because where "x" lands depends on the editor's
    // cursor and selection.
    EXPECT_TRUE(model.calls.back().startsWith(QStringLiteral("set 1,2 ")));
}

TEST_F(GridTest, TheProgramsChangesAskNothingAndKeepTheCursor) {
    EnterGrid();
    // (2,5) is on the last row, so the shorter table below has to move the cursor.
    Click(2, 5);
    ASSERT_EQ(grid->Row(), 5);
    QTest::keyClicks(Editor(), QStringLiteral("typed"));
    model.calls.clear();

    // The model written under the open editor: the user's text stays until the program
    // reloads the editor.
    model.shown[{2, 5}] = QStringLiteral("from the program");
    // The signal is emitted by hand, because writing into shown bypasses setData.
    emit model.dataChanged(model.index(4, 1), model.index(4, 1));
    EXPECT_EQ(Editor()->text(), QStringLiteral("typed"));
    // The reload reads EditRole. With no exact entry for column 2, that falls back to the new
    // shown text.
    grid->ReloadEditor();
    EXPECT_EQ(Editor()->text(), QStringLiteral("from the program"));
    grid->SetColWidth(0, 80);
    grid->SetColWidth(2, 90);
    grid->SetFixedRowHeight(30);
    grid->SetRowsHeight(40);
    grid->SetFixedColor(Qt::gray);
    EXPECT_EQ(grid->ColWidth(0), 80);
    EXPECT_EQ(grid->ColWidth(2), 90);
    // The fixed row's height is read through a cell of row 0.
    EXPECT_EQ(grid->CellRect(1, 0).height(), 30);
    EXPECT_EQ(grid->rowHeight(2), 40);

    // A shorter table (another month): the cursor stays on its column, on the last row left,
    // and the editor that had the focus opens there.
    model.Reset(3);
    // Row 5 no longer exists among 3 rows, so the cursor lands on row 3 and keeps column 2.
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(model.calls.filter(QStringLiteral("set ")), QStringList()) << "nothing set";
    // The program's move makes (4,1) the current cell.
    grid->ShowCellAtTop(4, 1);
    EXPECT_EQ(grid->Col(), 4);
    ASSERT_NE(Editor(), nullptr) << "the focused editor follows the program's move";

    // The same while another control has the focus (the user chose a month, say): no editor
    // opens until the grid is entered again.
    other->setFocus();
    // The grid lacks the focus, so the reset opens no editor.
    model.Reset(4);
    EXPECT_EQ(Editor(), nullptr);
    // The focus comes from a mouse this time. The cursor is expected to keep column 4 rather than
    // go back to (1,1).
    grid->setFocus(Qt::MouseFocusReason);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(model.calls.filter(QStringLiteral("set ")), QStringList());
}

TEST_F(GridTest, TheFixedColumnIsPaintedFromTheModelsHeaderData) {
    // This colour is distinct from both the blue row and the highlight used for the frame.
    const QColor fixed(0xC0, 0xC0, 0xC0);
    grid->SetFixedColor(fixed);
    model.rowBackground[2] = QBrush(Qt::blue);
    model.framedRows.insert(4);
    // The maps changed without any signal from the model, so Refresh is called before the header
    // is grabbed.
    grid->Refresh();

    // The fixed column is the vertical header, so its viewport is what gets painted.
    const QImage rows = grid->verticalHeader()->viewport()->grab().toImage();
    // Inside the edge lines that part a section from its neighbours.
    const auto inside = [&](int row) {
        const QRect rect = grid->CellRect(0, row);
        return QRect(rect.topLeft(), rect.size() - QSize(1, 1));
    };
    EXPECT_EQ(PixelsOtherThan(rows, inside(2), Qt::blue), 0) << "its own background";
    EXPECT_EQ(PixelsOtherThan(rows, inside(3), fixed), 0) << "else the fixed colour";
    const QColor frame = grid->palette().color(QPalette::Highlight);
    const QRect framed = inside(4);
    // The frame is looked for one pixel inside the left and top edges.
    EXPECT_EQ(rows.pixelColor(framed.left() + 1, framed.center().y()), frame);
    EXPECT_EQ(rows.pixelColor(framed.center().x(), framed.top() + 1), frame);
    EXPECT_EQ(rows.pixelColor(framed.center()), fixed) << "a frame, not a fill";
}

TEST_F(GridTest, GridLinesAreQtsOwnAndEndWithTheTable) {
    model.shown[{2, 3}] = QStringLiteral("07:00");
    grid->SetColWidth(2, 90);
    // 21 matches the default section size given to the reference view below.
    grid->SetRowsHeight(21);
    // Qt's own table view with its own stroked lines, cells of the same sizes, beside it.
    QTableView qts(&window);
    qts.setGeometry(grid->geometry());
    qts.setModel(&model);
    qts.verticalHeader()->setFixedWidth(grid->verticalHeader()->width());
    qts.horizontalHeader()->setFixedHeight(grid->horizontalHeader()->height());
    qts.verticalHeader()->setDefaultSectionSize(21);
    for (int col = 0; col < model.columnCount(); ++col)
        qts.horizontalHeader()->resizeSection(col, grid->ColWidth(col + 1));
    qts.show();
    // Equal viewports make the pixel positions comparable one to one.
    ASSERT_EQ(qts.viewport()->size(), grid->viewport()->size());

    const QImage ours = grid->viewport()->grab().toImage();
    const QImage theirs = qts.viewport()->grab().toImage();
    // These are the last pixel column and row of the table, using Qt's own indexes (4 is the fifth
    // column and the fifth row).
    const int right = grid->columnViewportPosition(4) + grid->columnWidth(4) - 1;
    const int bottom = grid->rowViewportPosition(4) + grid->rowHeight(4) - 1;
    // There must be room past the table to check that nothing is drawn there.
    ASSERT_LT(right + 1, ours.width()) << "the viewport reaches past the table";
    ASSERT_LT(bottom + 1, ours.height());
    int compared = 0;
    QStringList differing;
    const auto compare = [&](int x, int y) {
        ++compared;
        if (ours.pixelColor(x, y) != theirs.pixelColor(x, y))
            differing << QStringLiteral("%1,%2").arg(x).arg(y);
    };
    // For each row, its last pixel row is compared across the width and one pixel beyond.
    for (int row = 0; row < model.rowCount(); ++row) {
        const int y = grid->rowViewportPosition(row) + grid->rowHeight(row) - 1;
        for (int x = 0; x <= right + 1; ++x)
            compare(x, y);
    }
    // For each column, its last pixel column is compared down the height and one pixel beyond.
    for (int col = 0; col < model.columnCount(); ++col) {
        const int x = grid->columnViewportPosition(col) + grid->columnWidth(col) - 1;
        for (int y = 0; y <= bottom + 1; ++y)
            compare(x, y);
    }
    ASSERT_GT(compared, 0);
    EXPECT_TRUE(differing.isEmpty())
        << differing.size() << " of " << compared << " pixels on the lines differ, the first at "
        << differing.value(0).toStdString();
    // Top-right pixel of the last column, on its vertical line.
    const QColor line = ours.pixelColor(right, 0);
    EXPECT_NE(line, grid->palette().color(QPalette::Base)) << "a line is drawn";
    EXPECT_EQ(ours.pixelColor(right + 1, 0), grid->palette().color(QPalette::Base))
        << "nothing past the last column";
    EXPECT_EQ(ours.pixelColor(0, bottom + 1), grid->palette().color(QPalette::Base))
        << "nothing below the last row";
}

// A text laid out once is drawn as QPainter::drawText draws it with its top at the point.
TEST(LaidOutTextsTest, DrawsAsDrawTextAtTheSamePlace) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    QFont small = QApplication::font();
    small.setPixelSize(11);
    LaidOutTexts texts;
    // Three fonts times four texts: plain, bold and an 11-pixel size, with digits, mixed text and
    // Swedish letters.
    for (const QFont& font : {QApplication::font(), bold, small}) {
        for (const QString& text : {QStringLiteral("07:00"), QStringLiteral("17 T"),
                                    QStringLiteral("byte med Kim"), QStringLiteral("Åsa ÖÄå")}) {
            QImage laid(120, 30, QImage::Format_ARGB32_Premultiplied);
            QImage drawn = laid;
            // Both images are filled white before drawing, so only the text can make them differ.
            laid.fill(Qt::white);
            drawn.fill(Qt::white);
            {
                QPainter painter(&laid);
                painter.setFont(font);
                // painter.font() is used as the key, so the layout is made for the font the
                // painter actually draws with.
                painter.drawStaticText(QPoint(2, 2), texts.Of(text, painter.font()));
            }
            {
                QPainter painter(&drawn);
                painter.setFont(font);
                // drawText takes a baseline point. Adding the ascent puts the text's top at y = 2,
                // where drawStaticText places its top.
                painter.drawText(QPoint(2, 2 + QFontMetrics(painter.font()).ascent()), text);
            }
            EXPECT_EQ(laid, drawn) << text.toStdString() << " in " << font.toString().toStdString();
            QImage blank(laid.size(), laid.format());
            blank.fill(Qt::white);
            // This guards against both images matching because neither drew anything.
            EXPECT_NE(laid, blank) << "something is drawn";
        }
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
    // Traced: 30 + 2 = 32 and 30 - 2 = 28. 98 + 2 = 100 is proposed even though it lies above max,
    // then refused. " 7" reads as 7, giving 9. "150" is taken as 99, minus 2 gives 97. "ab" falls
    // back to the position 30, giving 32. The typed "9" proposes 10, and after the refusal the
    // position is 9, not 3.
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
    // A fresh edit and UpDown for each case, so no position or text carries over.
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
        // The handler is called once per press with the proposal. allowChange arrives true, and
        // the handler's answer is the case's allow.
        spin.OnChangingEx = [&](bool& allowChange, int newValue, Direction direction) {
            EXPECT_TRUE(allowChange) << "the permission starts granted";
            asked.emplace_back(newValue, direction);
            allowChange = c.allow;
        };
        spin.Press(c.direction);
        // Exactly one question per press, with a proposal that may lie outside the range.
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
    // None of these program changes or typed texts call OnChangingEx, as the check of pressed
    // shows.
    spin->SetPosition(2024);
    EXPECT_EQ(edit->text(), QStringLiteral("2024"));
    spin->SetPosition(2040);
    EXPECT_EQ(spin->Position(), 2030) << "the position stays in the range";
    edit->setText(QStringLiteral(" 2026")); // typed: the position is what the edit shows
    EXPECT_EQ(spin->Position(), 2026);
    // Typed text below the range reads as the lowest position, 2018.
    edit->setText(QStringLiteral("1999"));
    EXPECT_EQ(spin->Position(), 2018);
    spin->SetPosition(2020);
    EXPECT_TRUE(pressed.empty());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QList<QToolButton*> buttons = spin->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The two buttons are told apart by height: the higher one is up.
    QToolButton* up = buttons[0]->y() < buttons[1]->y() ? buttons[0] : buttons[1];
    QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];
    // Up, down, up, down, each granted: the text ends at 2020 whatever the step is.
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    using D = UpDown::Direction;
    EXPECT_EQ(pressed, (std::vector<D>{D::Up, D::Down, D::Up, D::Down}));
    EXPECT_EQ(edit->text(), QStringLiteral("2020"));

    // A failing handler is reported and grants nothing.
    QStringList reports;
    // The reporter captures a local list, so it is reset to the default before the list goes out
    // of scope.
    SetErrorReporter([&](const QString& message) { reports << message; });
    // The handler throws instead of answering, so the press must not move the position.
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

    // A change made by the program does not call OnChange.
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
    // Traced: "Jan" begins Januari, and "april" matches April whatever the case. "M" begins only
    // Mars. "Okt", "" and "-1" match nothing, so each is refused and Mars stays. "-1" is not taken
    // as an index. " feb" has a leading blank and still finds Februari.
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
        // The text is cleared with keys, as a user would clear it, so only typed text reaches the
        // box.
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
        // Each case starts again from Mars, and this program change adds nothing to changes.
        combo.SetItemIndex(2);
    }

    changes = 0;
    combo.SetItemIndex(0);
    // A step by the user counts as a change, unlike SetItemIndex.
    QTest::keyClick(&combo, Qt::Key_Down); // the user steps to the next item
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);

    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.currentText(), QString());
    // 4 is one past the last index, 3.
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
    // Traced from 2020: "2026" is proposed and granted. "2035" and "20" lie outside 2018 to 2030
    // and are refused without asking. "2025" is in range, but the handler refuses it. "2026"
    // equals the position, so nothing is proposed and nothing is refused. "abc" is refused.
    const Case cases[] = {
        {"2026", 2026, {2026}, false}, {"2035", 2026, {}, true},  {"20", 2026, {}, true},
        {"2025", 2026, {2025}, true},  {"2026", 2026, {}, false}, {"abc", 2026, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        proposed.clear();
        refused.clear();
        edit->setText(QString::fromUtf8(c.typed));
        // Return turns the typed text into a proposal. After a refusal the edit shows the position
        // again.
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
        // Each earlier mask is translated on its own, with no state kept between calls.
        EXPECT_EQ(QtInputMask(QString::fromLatin1(earlier)), QString::fromLatin1(qt));
    }

    MaskEdit edit;
    edit.SetEditMask(QStringLiteral("!99;1;_"));
    // EditMask returns the mask in its earlier form, as it was set.
    EXPECT_EQ(edit.EditMask(), QStringLiteral("!99;1;_"));
    QTest::keyClicks(&edit, QStringLiteral("1a23"));
    // Traced: the mask becomes "00;_", which takes two digits. "a" is rejected, "2" fills the
    // second place, and "3" finds no room, leaving "12".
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

    // The label is found through its buddy, not through the order of creation or of the layout
    // rows.
    EXPECT_EQ(wage->EditLabel(), wageLabel);
    EXPECT_EQ(hours->EditLabel(), hoursLabel);
    EXPECT_EQ(wage->LabelText(), QStringLiteral("timlön"));
    hours->SetLabelText(QStringLiteral("månadslön 32% skatt"));
    EXPECT_EQ(hoursLabel->text(), QStringLiteral("månadslön 32% skatt"));
    // Setting one edit's label text leaves the other label alone.
    EXPECT_EQ(wageLabel->text(), QStringLiteral("timlön"));
    // A screen reader hears the label's text as the edit's name.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(hours);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("månadslön 32% skatt"));

    // Without a label, or after it went first, the edit has no caption and still works.
    delete wageLabel;
    // A deleted label is no longer found.
    EXPECT_EQ(wage->EditLabel(), nullptr);
    EXPECT_EQ(wage->LabelText(), QString());
    // Setting the text with no label is accepted and has nothing to write to.
    wage->SetLabelText(QStringLiteral("område"));
    LabeledEdit orphan;
    EXPECT_EQ(orphan.EditLabel(), nullptr);
    orphan.SetLabelText(QStringLiteral("namn"));
    // The text is not kept in the edit itself, so without a label it reads empty.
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
        // The filter is made only in the filtered case, so the two runs differ by it alone.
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
    // An empty reporter selects the default message box.
    SetErrorReporter({});
    QStringList shown;
    bool failedWhileOpen = false;
    QTimer closer;
    // Every 10 ms the timer looks for a modal message box, records its title and text, and closes
    // it. The first time, it also reports while that box is open.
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
    // "second" is reported while the first box is still open, and the expected list holds no
    // "second".
    ReportError(QStringLiteral("second"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }));
    ReportError(QStringLiteral("third"));
    // "third" comes after the first box was closed, so it shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }));
    QCoreApplication::processEvents(); // a report that got through would show its box now
    // The default box's title is the application name.
    const QString title = QApplication::applicationName();
    EXPECT_EQ(shown,
              (QStringList{title + QStringLiteral(": first"), title + QStringLiteral(": third")}));
}

} // namespace

int main(int argc, char** argv) {
    // gtest removes its own flags from argv before QApplication reads the arguments.
    testing::InitGoogleTest(&argc, argv);
    // The widgets need a QApplication; the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The C locale is set so that texts the widgets make from numbers do not depend on the
    // machine's locale.
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
