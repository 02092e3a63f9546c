#include "rules/payrules.h"
#include "rules/supplements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using rules::DayKinds;
using rules::SplitLimits;

constexpr std::int32_t Clock(std::int32_t hours, std::int32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

store::DayRecord Shift(std::int32_t start, std::int32_t end, std::int32_t breakTime) {
    store::DayRecord day{};
    day.StartTime = static_cast<std::uint32_t>(start);
    day.EndTime = static_cast<std::uint32_t>(end);
    day.BreakTime = static_cast<std::uint32_t>(breakTime);
    return day;
}

store::DayRecord Split(store::DayRecord day, const DayKinds& kinds, const SplitLimits& limits) {
    rules::SplitDaySupplements(kinds, day, limits);
    return day;
}

// The seconds of the shift that lie between two clock times.
std::int32_t Overlap(const store::DayRecord& day, std::int32_t from, std::int32_t until) {
    return std::max(0, std::min(static_cast<std::int32_t>(day.EndTime), until) -
                           std::max(static_cast<std::int32_t>(day.StartTime), from));
}

TEST(PayRules, TheBuiltInHolidayPayIsTheAgreementsFactorToTheLastBit) {
    const long double factor = rules::HolidayPayFactor(rules::kBuiltInRules);
    const long double agreement = 1.1239536L;
    EXPECT_EQ(std::memcmp(&factor, &agreement, 10), 0);
    rules::PayRules twelve;
    twelve.holidayPay = 12 * rules::kHolidayPayUnitsPerPercent;
    EXPECT_EQ(rules::HolidayPayFactor(twelve), 1.12L);
    twelve.holidayPay = 0;
    EXPECT_EQ(rules::HolidayPayFactor(twelve), 1.0L);
}

// The evening from 19:00 instead of 18:00, the example a person under such an agreement
// checks first: a Wednesday 14:00-23:00 gives three evening hours and one night hour.
TEST(PayRules, AnEveningFromNineteenOnAWednesday) {
    SplitLimits limits;
    limits.eveningFrom = Clock(19);
    const store::DayRecord day = Split(Shift(Clock(14), Clock(23), Clock(0, 30)),
                                       {rules::kWednesday, rules::kWednesday}, limits);
    EXPECT_EQ(day.ObWeekday, 10800u);
    EXPECT_EQ(day.ObNight, 3600u);
    EXPECT_EQ(day.ObWeekend, 0u);
    EXPECT_EQ(day.ObMajorHoliday, 0u);
}

// Each limit moved by an hour, over every kind and a sweep of shifts (day and night, with
// and without a break): exactly the hour between the old and the new limit moves, out of the
// class the limit bounds (and, where it is shared, into its neighbour), on exactly the kinds
// the limit belongs to. Everything else stays as the built-in rule splits it.
TEST(PayRules, MovingALimitMovesExactlyTheHourBetweenOnItsOwnKinds) {
    struct Case {
        const char* name;
        std::int32_t SplitLimits::*limit;
        std::int32_t moved;
        std::vector<rules::DayKind> kinds; // the kinds whose split changes
        std::uint32_t store::DayRecord::*loses;
        std::uint32_t store::DayRecord::*gains; // null: the hour earns nothing any more
        std::int32_t from, until;               // the hour that moves
    };
    const std::vector<Case> cases = {
        {"kväll från 19:00",
         &SplitLimits::eveningFrom,
         Clock(19),
         {1, 2, 3, 4},
         &store::DayRecord::ObWeekday,
         nullptr,
         Clock(18),
         Clock(19)},
        {"natt från 23:00",
         &SplitLimits::nightFrom,
         Clock(23),
         {1, 2, 3, 4},
         &store::DayRecord::ObNight,
         &store::DayRecord::ObWeekday,
         Clock(22),
         Clock(23)},
        {"måndag morgon till 06:00",
         &SplitLimits::morningUntil,
         Clock(6),
         {1},
         &store::DayRecord::ObWeekend,
         nullptr,
         Clock(6),
         Clock(7)},
        {"afton från 19:00",
         &SplitLimits::eveFrom,
         Clock(19),
         {5},
         &store::DayRecord::ObWeekend,
         nullptr,
         Clock(18),
         Clock(19)},
        {"storhelgsafton från 19:00",
         &SplitLimits::majorEveFrom,
         Clock(19),
         {8},
         &store::DayRecord::ObMajorHoliday,
         nullptr,
         Clock(18),
         Clock(19)},
        {"dagen efter storhelg till 06:00",
         &SplitLimits::dayAfterMajorUntil,
         Clock(6),
         {10},
         &store::DayRecord::ObMajorHoliday,
         nullptr,
         Clock(6),
         Clock(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitLimits limits;
        limits.*c.limit = c.moved;
        for (rules::DayKind kind = rules::kMonday; kind <= rules::kDayAfterMajorHoliday; ++kind) {
            const bool itsKind = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            for (std::int32_t start = 0; start < Clock(24); start += Clock(0, 30)) {
                for (std::int32_t length = Clock(1); length <= Clock(13); length += Clock(3)) {
                    SCOPED_TRACE("kind " + std::to_string(kind) + ", start " +
                                 std::to_string(start) + ", length " + std::to_string(length));
                    const store::DayRecord shift = Shift(start, start + length, Clock(0, 30));
                    const store::DayRecord before =
                        Split(shift, {kind, kind}, rules::kBuiltInLimits);
                    store::DayRecord expected = before;
                    if (itsKind) {
                        const auto hour =
                            static_cast<std::uint32_t>(Overlap(shift, c.from, c.until));
                        expected.*c.loses -= hour;
                        if (c.gains != nullptr)
                            expected.*c.gains += hour;
                    }
                    const store::DayRecord after = Split(shift, {kind, kind}, limits);
                    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0)
                        << after.ObWeekday << " " << after.ObNight << " " << after.ObWeekend << " "
                        << after.ObMajorHoliday;
                }
            }
        }
    }
}

// An eve of a major holiday on a weekday pays the weekday's classes until the major holiday
// begins: a later beginning gives the weekday evening the hour in between.
TEST(PayRules, AWeekdayEveOfAMajorHolidayFollowsItsOwnBeginning) {
    SplitLimits limits;
    limits.majorEveFrom = Clock(19);
    const store::DayRecord day =
        Split(Shift(Clock(14), Clock(23), 0), {rules::kMajorHolidayEve, rules::kWednesday}, limits);
    EXPECT_EQ(day.ObWeekday, 3600u);       // 18:00-19:00
    EXPECT_EQ(day.ObMajorHoliday, 14400u); // 19:00-23:00
    EXPECT_EQ(day.ObNight, 0u);
}

TEST(PayRules, RulesThatCannotBeUsedAreNamed) {
    struct Case {
        const char* name;
        void (*change)(rules::PayRules&);
        const char* says; // a part of the sentence; empty: no problem
    };
    const Case cases[] = {
        {"built-in", [](rules::PayRules&) {}, ""},
        {"evening at 24:00 and night too",
         [](rules::PayRules& r) { r.limits.eveningFrom = r.limits.nightFrom = Clock(24); }, ""},
        {"limit past 24:00", [](rules::PayRules& r) { r.limits.nightFrom = Clock(24) + 1; },
         "natt från måste ligga mellan 00:00 och 24:00"},
        {"negative limit", [](rules::PayRules& r) { r.limits.eveFrom = -1; },
         "afton (dagtyp 5) från måste ligga"},
        {"evening after night", [](rules::PayRules& r) { r.limits.eveningFrom = Clock(23); },
         "kvällen måste börja senast när natten börjar"},
        {"morning after evening", [](rules::PayRules& r) { r.limits.morningUntil = Clock(19); },
         "måndagsmorgonen måste sluta"},
        {"holiday pay above 100 %",
         [](rules::PayRules& r) { r.holidayPay = 100 * rules::kHolidayPayUnitsPerPercent + 1; },
         "semesterlönen"},
        {"negative overtime rate", [](rules::PayRules& r) { r.overtimeSingleRate = -0.01L; },
         "öt enkel"},
        {"overtime rate too large",
         [](rules::PayRules& r) { r.overtimeQualifiedRate = rules::kMostOvertimeRate * 2; },
         "öt kval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules::PayRules payRules;
        c.change(payRules);
        const QString problem = rules::RulesProblem(payRules);
        if (*c.says == '\0')
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << problem.toStdString();
    }
}

} // namespace
