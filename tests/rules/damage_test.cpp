#include "rules/damage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rules::DamagedValue;
using store::TDayEntry;

TEST(Damage, EachStoredTimeOfTwoToTheThirtyFirstOrMoreIsNamedByItsColumn) {
    const struct {
        std::uint32_t TDayEntry::*field;
        int column;
        const char* name;
    } cases[] = {
        {&TDayEntry::StartTime, 1, "starttid"},       {&TDayEntry::EndTime, 2, "sluttid"},
        {&TDayEntry::BreakTime, 3, "rast"},           {&TDayEntry::OvertimeSingle, 5, "ötenkel"},
        {&TDayEntry::OvertimeQualified, 6, "ötkval"}, {&TDayEntry::ObWeekday, 7, "obvard"},
        {&TDayEntry::ObNight, 8, "obvanatt"},         {&TDayEntry::ObWeekend, 9, "obhelg"},
        {&TDayEntry::ObMajorHoliday, 10, "obsthelg"},
    };
    for (const auto& c : cases) {
        for (const std::uint32_t value : {0x8000'0000u, 0xFFFF'FFFFu}) {
            SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(value));
            TDayEntry day{};
            day.*c.field = value;
            const std::vector<DamagedValue> found = rules::DamagedValuesOfDay(day, 11);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].day, 11);
            EXPECT_EQ(found[0].gridColumn, c.column);
            EXPECT_STREQ(found[0].columnName, c.name);
            EXPECT_EQ(found[0].stored, value);
        }
    }
}

TEST(Damage, WorkingTimeIsNamedOnlyWhenItAloneCannotBeComputed) {
    TDayEntry day{};
    day.StartTime = 0x7FFF'FFFF; // each time fits, end - start - break does not
    day.BreakTime = 0x7FFF'FFFF;
    std::vector<DamagedValue> found = rules::DamagedValuesOfDay(day, 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].gridColumn, 4);
    EXPECT_STREQ(found[0].columnName, "timtid");

    day.EndTime = 0xFFFF'FFFF; // now a time itself is damaged: that is what gets named
    found = rules::DamagedValuesOfDay(day, 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].columnName, "sluttid");

    // The largest sound values: a shift past midnight, a long break, large supplements.
    TDayEntry sound{};
    sound.StartTime = 79'200;
    sound.EndTime = 0x7FFF'FFFF;
    sound.BreakTime = 0x7FFF'FFFF;
    sound.ObWeekday = 0x7FFF'FFFF;
    EXPECT_TRUE(rules::DamagedValuesOfDay(sound, 1).empty());
}

TEST(Damage, MonthScanCoversEveryPositionAndOnlyThatMonth) {
    const auto record = std::make_unique<store::TPersonData>();
    record->Days[8][3][10].ObWeekday = 0xFFFF'FFFF;
    record->Days[8][3][30].Note.Assign("x");             // a note is never damage
    record->Days[8][3][30].OvertimeSingle = 0x9000'0000; // a day April lacks
    record->Days[8][4][0].StartTime = 0xFFFF'FFFF;       // another month

    // 2026 is year index 8; April month index 3.
    const std::vector<DamagedValue> april = rules::DamagedValuesOfMonth(record->Days[8][3]);
    ASSERT_EQ(april.size(), 2u);
    EXPECT_EQ(april[0].day, 11);
    EXPECT_STREQ(april[0].columnName, "obvard");
    EXPECT_EQ(april[1].day, 31);
    EXPECT_STREQ(april[1].columnName, "ötenkel");
    EXPECT_TRUE(rules::DamagedValuesOfMonth(record->Days[8][2]).empty());
}

} // namespace
