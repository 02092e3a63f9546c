#include "rules/resplit.h"

#include "platform/errors.h"
#include "rules/supplements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

struct Typed {
    int year, month, day;
    std::uint32_t start, end;
};

// Shifts as the built-in rules split them when they were typed, in whichever era each lies.
std::unique_ptr<store::PersonBook> RecordWith(const std::vector<Typed>& shifts) {
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    for (const Typed& t : shifts) {
        store::DayRecord& day = record->Day(t.year, t.month, t.day);
        day.StartTime = t.start;
        day.EndTime = t.end;
        day.BreakTime = Clock(0, 30);
        rules::SplitDayOf(t.year, t.month, t.day, day, rules::kBuiltInLimits);
    }
    return record;
}

std::vector<std::string> Dates(const std::vector<rules::ResplitDay>& days) {
    std::vector<std::string> dates;
    for (const rules::ResplitDay& d : days)
        dates.push_back(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                        std::to_string(d.day));
    return dates;
}

// March 2026 begins on a Sunday. With the evening from 19:00, exactly the weekdays whose
// shifts touch 18:00-19:00 change, from the chosen month to the last of the newest era, across
// the file's seam at 2031; February, a Friday (its own limit), a Saturday and a shift from
// 19:00 keep their values.
TEST(PlanResplit, AnEveningFromNineteenChangesExactlyTheDaysTouchingEighteenToNineteen) {
    const auto record = RecordWith({
        {2026, 2, 25, Clock(14), Clock(23)}, // Wednesday before the chosen month
        {2026, 3, 2, Clock(14), Clock(23)},  // Monday: 18-19 leaves obvard
        {2026, 3, 3, Clock(7), Clock(15)},   // Tuesday day shift
        {2026, 3, 4, Clock(19), Clock(23)},  // Wednesday from 19:00
        {2026, 3, 5, Clock(17, 30), Clock(18, 30)},
        {2026, 3, 6, Clock(14), Clock(23)},  // Friday: weekend from 18:00, its own limit
        {2026, 3, 7, Clock(16), Clock(20)},  // Saturday
        {2026, 3, 11, Clock(14), Clock(23)}, // Wednesday 14-23
        {2030, 12, 2, Clock(18), Clock(19)}, // the first file's last month
        {2031, 3, 5, Clock(14), Clock(23)},  // a Wednesday in the next file
    });
    // A day the month lacks is no day, and a damaged one cannot be split.
    record->Day(2026, 4, 31).StartTime = Clock(14);
    record->Day(2026, 4, 31).EndTime = Clock(23);
    record->Day(2026, 3, 10).StartTime = 0x8000'0000u;

    rules::SplitLimits evening;
    evening.eveningFrom = Clock(19);
    const rules::ResplitPlan plan = rules::PlanResplit(*record, 2026, 3, evening);

    EXPECT_EQ(Dates(plan.changed), (std::vector<std::string>{"2026-3-2", "2026-3-5", "2026-3-11",
                                                             "2030-12-2", "2031-3-5"}));
    const rules::ResplitDay& wednesday = plan.changed.at(2);
    EXPECT_EQ(wednesday.before.ObWeekday, 14400u);
    EXPECT_EQ(wednesday.after.ObWeekday, 10800u);
    EXPECT_EQ(wednesday.after.ObNight, 3600u);
    EXPECT_EQ(plan.change, (std::array<std::int64_t, 4>{-16200, 0, 0, 0}));
    EXPECT_EQ(Dates(plan.damaged), (std::vector<std::string>{"2026-3-10"}));
    EXPECT_EQ(rules::ResplitSummary(plan).toStdString(),
              "5 dagar från mars 2026 till december 2043 ändras: obvard −4,50 timmar. 1 dag "
              "har skadade tider och behåller sina värden (först den 2026-03-10).");
    EXPECT_EQ(rules::ResplitDayText(wednesday).toStdString(), "2026-03-11: obvard 4,00 → 3,00");
}

TEST(PlanResplit, TheRulesTheDaysWereTypedWithChangeNothing) {
    const auto record = RecordWith({{2026, 3, 2, Clock(14), Clock(23)},
                                    {2026, 12, 24, Clock(7), Clock(15)},
                                    {2026, 12, 23, Clock(14), Clock(30)}});
    const rules::ResplitPlan plan = rules::PlanResplit(*record, 2018, 1, rules::kBuiltInLimits);
    EXPECT_TRUE(plan.changed.empty());
    EXPECT_EQ(rules::ResplitSummary(plan).toStdString(),
              "Inga dagar från januari 2018 till december 2030 ändras.");
}

TEST(PlanResplit, AMonthTheRecordDoesNotHoldIsRefused) {
    const auto record = RecordWith({});
    EXPECT_THROW(rules::PlanResplit(*record, 2017, 12, rules::kBuiltInLimits),
                 platform::RangeError);
    EXPECT_THROW(rules::PlanResplit(*record, 2100, 1, rules::kBuiltInLimits), platform::RangeError);
    EXPECT_THROW(rules::PlanResplit(*record, 2026, 13, rules::kBuiltInLimits),
                 platform::RangeError);
}

} // namespace
