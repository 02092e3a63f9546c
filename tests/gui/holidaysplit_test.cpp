// Shifts typed into the window on the eve of and the day after a major holiday: the grid's edit
// handler must split them by both kinds of the date, as every other road into the record does.

#include "store/persondata.h"
#include "windowfixture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Clock(std::uint32_t hours) {
    return hours * 3600;
}

using namespace testwindow;

// The shared window fixture, opened once per test.
class HolidaySplitTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Open();
    }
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
        const store::DayRecord& day = store::DayEntry(Shown(), c.year, c.month, c.day);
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
