#include "rules/damage.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

using rules::DamagedValue;
using store::DayRecord;

TEST(Damage, EachStoredTimeOfTwoToTheThirtyFirstOrMoreIsNamedByItsColumn) {
    const struct {
        std::uint32_t DayRecord::*field;
        int column;
        const char* name;
    } cases[] = {
        {&DayRecord::StartTime, 1, "starttid"},       {&DayRecord::EndTime, 2, "sluttid"},
        {&DayRecord::BreakTime, 3, "rast"},           {&DayRecord::OvertimeSingle, 5, "ötenkel"},
        {&DayRecord::OvertimeQualified, 6, "ötkval"}, {&DayRecord::ObWeekday, 7, "obvard"},
        {&DayRecord::ObNight, 8, "obvanatt"},         {&DayRecord::ObWeekend, 9, "obhelg"},
        {&DayRecord::ObMajorHoliday, 10, "obsthelg"},
    };
    for (const auto& c : cases) {
        for (const std::uint32_t value : {0x8000'0000u, 0xFFFF'FFFFu}) {
            SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(value));
            DayRecord day{};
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
    DayRecord day{};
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
    DayRecord sound{};
    sound.StartTime = 79'200;
    sound.EndTime = 0x7FFF'FFFF;
    sound.BreakTime = 0x7FFF'FFFF;
    sound.ObWeekday = 0x7FFF'FFFF;
    EXPECT_TRUE(rules::DamagedValuesOfDay(sound, 1).empty());
}

TEST(Damage, MonthScanCoversEveryPositionAndOnlyThatMonth) {
    const auto record = std::make_unique<store::PersonRecord>();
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

// The gate over a whole month: the damaged-April record of the issue that brought the gate,
// ObWeekday 0xFFFFFFFF on Saturday 2026-04-11 and on position 31, which April lacks.
std::unique_ptr<store::PersonRecord> DamagedApril() {
    auto record = std::make_unique<store::PersonRecord>();
    store::DayEntry(*record, 2026, 4, 11).ObWeekday = 0xFFFF'FFFF;
    store::DayEntry(*record, 2026, 4, 31).ObWeekday = 0xFFFF'FFFF;
    return record;
}

TEST(DamageGate, NamesDaysAbsentDaysAndRatesWithOneSentence) {
    const auto record = DamagedApril();
    const std::vector<DamagedValue> april = rules::MonthDamage(*record, 2026, 4);
    ASSERT_EQ(april.size(), 2u);
    EXPECT_EQ(april[0].kind, rules::DamageKind::Value);
    EXPECT_EQ(april[1].kind, rules::DamageKind::AbsentDay);
    EXPECT_EQ(april[1].day, 31);
    EXPECT_EQ(rules::DamageSentence(QStringLiteral("/d/pel_vik0.dat"), 2026, 4, april),
              QStringLiteral("Datafilen /d/pel_vik0.dat är skadad den 2026-04-11 i kolumnen "
                             "obvard: det sparade värdet 4294967295 sekunder är orimligt (och 1 "
                             "skadat värde till); visa april 2026 i fönstret, välj ”rensa” och "
                             "spara, så räknas månaden igen"));
    EXPECT_TRUE(rules::MonthDamage(*record, 2026, 5).empty());

    // Only the absent day: a sound number is damage there too, and so is a note.
    store::DayEntry(*record, 2026, 4, 11).ObWeekday = 0;
    store::DayEntry(*record, 2026, 4, 31).ObWeekday = 3600;
    store::DayEntry(*record, 2026, 4, 31).Note.Assign("x");
    const std::vector<DamagedValue> absent = rules::MonthDamage(*record, 2026, 4);
    ASSERT_EQ(absent.size(), 2u);
    EXPECT_STREQ(absent[1].columnName, "övrig info");
    EXPECT_EQ(rules::DamageSentence(QStringLiteral("f.dat"), 2026, 4, absent),
              QStringLiteral("Datafilen f.dat har värden på dag 31 i april, som månaden saknar "
                             "(kolumnen obvard) (och 1 skadat värde till); visa april 2026 i "
                             "fönstret, välj ”rensa” och spara, så räknas månaden igen"));
    // 29 February of a leap year is a day; of another year it is not.
    store::DayEntry(*record, 2028, 2, 29).StartTime = 3600;
    store::DayEntry(*record, 2026, 2, 29).StartTime = 3600;
    EXPECT_TRUE(rules::MonthDamage(*record, 2028, 2).empty());
    EXPECT_EQ(rules::MonthDamage(*record, 2026, 2).size(), 1u);

    // A month the record does not hold: after the last year, or a year of a later file.
    const std::vector<DamagedValue> outside = rules::MonthDamage(*record, 2100, 1);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_TRUE(rules::DamageSentence(QStringLiteral("f.dat"), 2100, 1, outside)
                    .startsWith(QStringLiteral("Månaden 2100-01 finns inte i datafilen f.dat")));
    EXPECT_EQ(rules::MonthDamage(*record, 2031, 1).front().kind, rules::DamageKind::MonthAbsent);
}

TEST(DamageGate, RatesThatAreNoAmountAreDamage) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    store::Extended80 unnormal = store::Extended80::From(135.23L);
    unnormal.bytes[7] &= 0x7F; // the integer bit cleared under a set exponent
    const struct {
        const char* name;
        store::Extended80 rate;
        bool fits;
    } cases[] = {
        {"the default wage", store::Extended80::From(135.23L), true},
        {"zero", store::Extended80::From(0.0L), true},
        {"the highest rate", store::Extended80::From(rules::kHighestRate), true},
        {"NaN", store::Extended80::From(nan), false},
        {"infinity", store::Extended80::From(inf), false},
        {"negative", store::Extended80::From(-1.0L), false},
        {"1e30", store::Extended80::From(1e30L), false},
        {"an unnormal", unnormal, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules::RateFits(c.rate), c.fits);
        auto record = std::make_unique<store::PersonRecord>();
        record->HourlyWage = c.rate;
        const std::vector<DamagedValue> damage = rules::MonthDamage(*record, 2026, 4);
        EXPECT_EQ(damage.empty(), c.fits);
        if (!damage.empty()) {
            EXPECT_STREQ(damage[0].columnName, "timlön");
            EXPECT_TRUE(rules::RepairName(damage).isEmpty());
            EXPECT_TRUE(rules::DamageSentence(QStringLiteral("f.dat"), 2026, 4, damage)
                            .contains(QStringLiteral(
                                "skriv in ett nytt värde i fältet timlön i fönstret")));
        }
    }
}

// The repair puts exactly the damaged values to 0: everything typed on a sound field stays,
// and afterwards the gate finds nothing.
TEST(DamageGate, RepairClearsOnlyWhatTheGateNames) {
    auto record = DamagedApril();
    store::DayRecord& saturday = store::DayEntry(*record, 2026, 4, 11);
    saturday.StartTime = 8 * 3600;
    saturday.EndTime = 16 * 3600;
    saturday.ObWeekend = 8 * 3600;
    saturday.Note.Assign("kvar");
    EXPECT_EQ(rules::RepairName({{rules::DamageKind::Value, 11, 7, "obvard", 1, 0}}),
              QStringLiteral("rensa dagen"));
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        store::DayRecord& entry = store::DayEntry(*record, 2026, 4, day);
        entry = rules::Repaired(entry, 2026, 4, day);
    }
    EXPECT_TRUE(rules::MonthDamage(*record, 2026, 4).empty());
    EXPECT_EQ(saturday.ObWeekday, 0u);
    EXPECT_EQ(saturday.StartTime, 8u * 3600);
    EXPECT_EQ(saturday.ObWeekend, 8u * 3600);
    EXPECT_EQ(saturday.Note.View(), std::string_view("kvar"));

    // A working time out of range goes with the three times that make it.
    DayRecord overflow{};
    overflow.StartTime = 0x7FFF'FFFF;
    overflow.BreakTime = 0x7FFF'FFFF;
    overflow.OvertimeSingle = 3600;
    const DayRecord repaired = rules::Repaired(overflow, 2026, 4, 3);
    EXPECT_EQ(repaired.StartTime, 0u);
    EXPECT_EQ(repaired.BreakTime, 0u);
    EXPECT_EQ(repaired.OvertimeSingle, 3600u);
}

} // namespace
