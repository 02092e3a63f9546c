// Time texts, day kinds and the supplement split: the pure functions under every keystroke,
// every painted row and every month shown.

#include "rules/daykind.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"
#include "timetext/timetext.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace {

struct TimeText {
    std::uint8_t code;
    std::string_view text;
};

// What the grid hands the parser: clock texts of the start, end and break columns (code 1)
// and decimal hours of the overtime columns (code 15), typed complete or half-way.
constexpr std::array<TimeText, 8> kTimeTexts = {{
    {1, "07:30"},
    {1, "22:00"},
    {1, "30:00"},
    {1, "0 :45"},
    {15, "01.50"},
    {15, "12.25"},
    {1, "  :  "},
    {15, "-2.00"},
}};

void BM_TimeTextToSeconds(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const TimeText& t = kTimeTexts[i++ % kTimeTexts.size()];
        benchmark::DoNotOptimize(timetext::TimeTextToSeconds(t.code, t.text));
    }
}
BENCHMARK(BM_TimeTextToSeconds);

// Code 1 for clock texts, code 16 for the two-decimal hours of every computed cell.
void BM_SecondsToTimeText(benchmark::State& state) {
    const auto code = static_cast<std::uint8_t>(state.range(0));
    constexpr std::array<std::int32_t, 6> kSeconds = {27'000, 81'000, 108'000, 1'800, 0, 30'600};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(timetext::SecondsToTimeText(code, kSeconds[i++ % 6]));
}
BENCHMARK(BM_SecondsToTimeText)->Arg(1)->Arg(16);

// One iteration classifies every day of the record's years; items are days.
void BM_DayKindOf_2018to2030(benchmark::State& state) {
    std::int64_t days = 0;
    for (auto _ : state) {
        for (int year = 2018; year <= 2030; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const int length = timetext::DaysInMonth(static_cast<std::uint16_t>(year),
                                                         static_cast<std::uint16_t>(month));
                for (int day = 1; day <= length; ++day) {
                    benchmark::DoNotOptimize(rules::DayKindOf(year, month, day));
                    ++days;
                }
            }
        }
    }
    state.SetItemsProcessed(days);
}
BENCHMARK(BM_DayKindOf_2018to2030)->Unit(benchmark::kMicrosecond);

// Every day kind against day, evening, night and split shifts.
void BM_SplitDaySupplements(benchmark::State& state) {
    struct Shift {
        std::uint32_t start, end, pause;
    };
    constexpr std::array<Shift, 4> kShifts = {{
        {25'200, 55'800, 1'800},
        {50'400, 81'000, 1'800},
        {79'200, 108'000, 2'700},
        {3'600, 100'800, 3'600},
    }};
    store::DayRecord day{};
    std::size_t i = 0;
    for (auto _ : state) {
        const Shift& shift = kShifts[i % kShifts.size()];
        day.StartTime = shift.start;
        day.EndTime = shift.end;
        day.BreakTime = shift.pause;
        const auto kind = static_cast<rules::DayKind>(1 + i % 10);
        const rules::DayKinds kinds{kind, static_cast<rules::DayKind>(1 + i % 7)};
        ++i;
        benchmark::DoNotOptimize(rules::SplitDaySupplements(kinds, day, rules::kBuiltInLimits));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SplitDaySupplements);

} // namespace
