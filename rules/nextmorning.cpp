/*
 * Adds the date to the constexpr rule: the +24-hour end it finds is passed through WorkedEnd for
 * the shift's first day.
 */
#include "rules/nextmorning.h"

#include "rules/swedishclock.h"

namespace rules {

std::optional<std::int32_t> NextMorningEnd(const QDate& date, std::int32_t start,
                                           std::int32_t end) {
    const std::optional<std::int32_t> onTheClock = NextMorningEnd(start, end);
    if (!onTheClock)
        return std::nullopt;
    return WorkedEnd(date, start, *onTheClock);
}

} // namespace rules
