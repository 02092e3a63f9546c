// Shifts typed into the window on the eve of and the day after a major holiday: the grid's edit
// handler must split them by both kinds of the date, as every other road into the record does.

#include "app/pelvikdlg.h"
#include "platform/widgets/guard.h"
#include "store/persondata.h"
#include "timetext/calendar.h"
#include "ui_pelvikdlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Clock(std::uint32_t hours) {
    return hours * 3600;
}

class HolidaySplitTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        platform::SetErrorReporter([this](const QString& m) { errors_ << m; });
        window_ = std::make_unique<TPelvikDlg>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        platform::SetErrorReporter({});
    }

    Ui::TPelvikDlg& Ui() { return window_->Controls(); }
    platform::StringGrid& Grid() { return *Ui().StringGrid1; }

    // Replaces the text of cell (col, row) by typing into the editor a click opens.
    void TypeIntoCell(int col, int row, const QString& keys) {
        Grid().scrollTo(Grid().model()->index(row - 1, col - 1));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                          Grid().CellRect(col, row).center());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no editor on cell " << col << "," << row;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, keys);
    }

    // The year typed next to it and stepped with an arrow key (2018 is the first year, so it
    // is stepped down to), the month stepped with the arrow keys.
    void ShowMonth(int year, int month) {
        const bool first = year == 2018;
        Ui().MaskEdit1->setText(QString::number(first ? year + 1 : year - 1));
        QTest::keyClick(Ui().MaskEdit1, first ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(store::PersonRecord().Year, static_cast<std::uint32_t>(year));
        platform::ComboBox& months = *Ui().ComboBox1;
        for (int item = months.currentIndex(); item < month - 1; ++item)
            QTest::keyClick(&months, Qt::Key_Down);
        for (int item = months.currentIndex(); item > month - 1; --item)
            QTest::keyClick(&months, Qt::Key_Up);
        ASSERT_EQ(store::PersonRecord().Month, static_cast<std::uint32_t>(month));
    }

    QTemporaryDir dataHome_;
    QStringList errors_;
    std::unique_ptr<TPelvikDlg> window_;
};

TEST_F(HolidaySplitTest, TypedShiftsOnEvesAndDaysAfterEarnTheirWeekdayToo) {
    // Each supplement field with the text its cell must show; an empty text for a class the
    // day does not have, whose cell keeps whatever it showed.
    struct Field {
        std::uint32_t seconds;
        QString cell;
    };
    struct Case {
        const char* what;
        int year, month, day;
        QString start, end;
        Field weekday, night, weekend, majorHoliday;
    };
    const Field none{0, {}};
    const auto hours = [](std::uint32_t h, const char* cell) {
        return Field{Clock(h), QString::fromLatin1(cell)};
    };
    const std::vector<Case> cases = {
        {"Sunday after Midsummer Day", 2026, 6, 21, "0800", "1600", none, none, hours(8, "08.00"),
         hours(0, "00.00")},
        {"Easter Monday", 2026, 4, 6, "0500", "1300", none, none, hours(6, "06.00"),
         hours(2, "02.00")},
        {"2 January on a Friday", 2026, 1, 2, "1500", "2300", none, none, hours(5, "05.00"),
         hours(0, "00.00")},
        {"23 December on a Sunday", 2018, 12, 23, "0800", "2000", none, none, hours(10, "10.00"),
         hours(2, "02.00")},
        {"23 December on a Monday", 2024, 12, 23, "0500", "1300", hours(0, "00.00"),
         hours(0, "00.00"), hours(2, "02.00"), hours(0, "00.00")},
        {"2 January on a Thursday", 2025, 1, 2, "1400", "2300", hours(4, "04.00"),
         hours(1, "01.00"), none, hours(0, "00.00")},
        {"an ordinary Tuesday", 2026, 6, 16, "1500", "2300", hours(4, "04.00"), hours(1, "01.00"),
         none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowMonth(c.year, c.month);
        TypeIntoCell(1, c.day, c.start);
        TypeIntoCell(2, c.day, c.end);
        const store::TDayEntry& day =
            store::DayEntry(store::PersonRecord(), c.year, c.month, c.day);
        EXPECT_EQ(day.ObWeekday, c.weekday.seconds);
        EXPECT_EQ(day.ObNight, c.night.seconds);
        EXPECT_EQ(day.ObWeekend, c.weekend.seconds);
        EXPECT_EQ(day.ObMajorHoliday, c.majorHoliday.seconds);
        const Field* columns[] = {&c.weekday, &c.night, &c.weekend, &c.majorHoliday};
        for (int col = 7; col <= 10; ++col) {
            const QString& cell = columns[col - 7]->cell;
            if (!cell.isEmpty()) {
                EXPECT_EQ(Grid().Cell(col, c.day), cell) << "column " << col;
            }
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

} // namespace
