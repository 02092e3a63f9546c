// What the versions' listing says differs in a month whose days changed: by the grid's
// column names, with the number of days, whatever the hours did.

#include "pay/versiondiff.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Days = store::DayRecord[store::kDaysPerMonth];

// The earlier days hold one shift on day 5, and the later days start as a copy of them, so only
// the case's change differs. Each differing column is named with the number of days it differs on,
// using "dag" for one and "dagar" otherwise; Gap101 bytes count for nothing.
TEST(DayDifferencesText, NamesEveryColumnThatDiffersWithItsDays) {
    const struct {
        const char* name;
        std::function<void(Days&)> change; // made to the later days
        const char* text;
    } cases[] = {
        {"nothing", [](Days&) {}, ""},
        {"overtime on two days, the hours the same",
         [](Days& d) {
             // OvertimeSingle changes on two days but OvertimeQualified on only one, giving 2 and
             // 1.
             d[0].OvertimeSingle = 5400;
             d[9].OvertimeSingle = 1800;
             d[9].OvertimeQualified = 900;
         },
         "ötenkel (2 dagar), ötkval (1 dag)"},
        {"a break and a supplement",
         [](Days& d) {
             d[2].BreakTime = 1800;
             d[2].ObNight = 3600;
         },
         "rast (1 dag), obvanatt (1 dag)"},
        {"a note", [](Days& d) { d[30].Note.Assign("byte"); }, "övrig info (1 dag)"},
        {"a shift moved by an hour",
         [](Days& d) {
             // Day 5 already runs 07:00-15:00, so moving it to 08:00-16:00 changes both columns on
             // one day while the hours stay 8.
             d[4].StartTime = 8 * 3600;
             d[4].EndTime = 16 * 3600;
         },
         "starttid (1 dag), sluttid (1 dag)"},
        {"only bytes no program writes", [](Days& d) { d[1].Gap101[0] = 0x5A; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Days then{};
        then[4].StartTime = 7 * 3600;
        then[4].EndTime = 15 * 3600;
        Days now{};
        std::copy(std::begin(then), std::end(then), std::begin(now));
        c.change(now);
        EXPECT_EQ(pay::DayDifferencesText(then, now), QString::fromUtf8(c.text));
    }
}

TEST(HoursChangeText, SaysWhenTheHoursAreTheSame) {
    const store::SheetMonth november{2026, 11};
    // The month comes with the then and now hours; equal hours are named once, and a missing
    // earlier figure reads as "skadad".
    EXPECT_EQ(pay::HoursChangeText({november, 8.0L, 8.0L}),
              QStringLiteral("samma timmar (8.00 h)"));
    EXPECT_EQ(pay::HoursChangeText({november, 8.0L, 6.5L}), QStringLiteral("8.00 h då, 6.50 h nu"));
    EXPECT_EQ(pay::HoursChangeText({november, std::nullopt, 6.5L}),
              QStringLiteral("skadad då, 6.50 h nu"));
}

} // namespace
