#pragma once
// A shift whose end lies before its start, as 22:00-06:00 is written on a schedule or typed
// the natural way, ends the next morning: the time sheet stores it as 22:00-30:00, and the
// nights the clock is changed as the hours actually worked (22:00-29:00 into summer time,
// 22:00-31:00 out of it; rules/swedishclock.h). The window offers that form (and writes it
// only when asked); an import takes it. One rule for both.

#include <QDate>

#include <cstdint>
#include <optional>

namespace rules {

// The end the next morning (end + 24 hours) when `end` lies before `start` on the shift's
// first day; nullopt otherwise. An end of 00:00 is an end not yet written (every empty day
// holds it), so it is left alone.
constexpr std::optional<std::int32_t> NextMorningEnd(std::int32_t start, std::int32_t end) {
    constexpr std::int32_t kDay = 24 * 3600;
    if (end <= 0 || end >= start || start >= kDay)
        return std::nullopt;
    return end + kDay;
}

// The end the sheet stores for such a shift starting on `date`: the next morning on the clock,
// counted in the hours that really pass; nullopt as above.
std::optional<std::int32_t> NextMorningEnd(const QDate& date, std::int32_t start, std::int32_t end);

} // namespace rules
