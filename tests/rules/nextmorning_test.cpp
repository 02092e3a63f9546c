#include "rules/nextmorning.h"
#include "rules/swedishclock.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr std::int32_t H = 3600;

struct Night {
    const char* what;
    QDate date; // the day the shift starts
    std::int32_t start, end;
    std::optional<std::int32_t> stored; // the end the sheet stores, if any is offered
    bool clockChanges;                  // the line says the clock was changed
};

} // namespace

// Typed in the window or read from a schedule, a night shift stores the hours worked: the
// nights the clock is changed differ from every other night by the hour that clock skipped or
// showed twice.
TEST(NextMorning, TheEndStoredIsTheHoursThatReallyPass) {
    const std::vector<Night> nights = {
        {"an ordinary night", QDate(2026, 3, 21), 22 * H, 6 * H, 30 * H, false},
        {"into summer time (last Sunday of March)", QDate(2026, 3, 28), 22 * H, 6 * H, 29 * H,
         true},
        {"out of summer time (last Sunday of October)", QDate(2026, 10, 24), 22 * H, 6 * H, 31 * H,
         true},
        {"another year's spring night", QDate(2018, 3, 24), 22 * H, 6 * H, 29 * H, true},
        {"the Sunday evening after the change", QDate(2026, 3, 29), 22 * H, 6 * H, 30 * H, false},
        {"a shift that ends before the clock is changed", QDate(2026, 10, 24), 23 * H, 1 * H,
         25 * H, false},
        {"an end after the start is no next morning", QDate(2026, 3, 28), 7 * H, 15 * H,
         std::nullopt, false},
        {"an end of 00:00 is no end yet", QDate(2026, 3, 28), 22 * H, 0, std::nullopt, false},
    };
    for (const Night& night : nights) {
        SCOPED_TRACE(night.what);
        const std::optional<std::int32_t> end =
            rules::NextMorningEnd(night.date, night.start, night.end);
        EXPECT_EQ(end, night.stored);
        if (end) {
            EXPECT_EQ(!rules::ClockChangeRemark(night.date, night.start, *end).isEmpty(),
                      night.clockChanges);
        }
    }
}
