/*
 * Checks whether a person's pay rules can be used and hands out the named clock limits. One table
 * pairs each limit's UTF-8 name with a pointer to its member. RulesProblem walks that table for
 * range checks, then checks the order of the limits, the holiday pay and both overtime rates. It
 * returns the first problem found as Swedish text, or an empty string when there is none.
 */
#include "rules/payrules.h"

#include <cmath>

namespace rules {

namespace {

// NamedLimits returns the limits in this order, and the first limit out of range in this order is
// the one the message names.
constexpr NamedLimit kNamedLimits[] = {
    {"kväll från", &SplitLimits::eveningFrom},
    {"natt från", &SplitLimits::nightFrom},
    {"måndag morgon till", &SplitLimits::morningUntil},
    {"afton (dagtyp 5) från", &SplitLimits::eveFrom},
    {"storhelgsafton (dagtyp 8) från", &SplitLimits::majorEveFrom},
    {"dagen efter storhelg (dagtyp 10) till", &SplitLimits::dayAfterMajorUntil},
};

// The upper end is inclusive, so exactly 1 000 000 passes; NaN and infinities fail.
bool RateInRange(long double rate) {
    return std::isfinite(rate) && rate >= 0 && rate <= kMostOvertimeRate;
}

} // namespace

std::span<const NamedLimit> NamedLimits() {
    return kNamedLimits;
}

QString RulesProblem(const PayRules& rules) {
    const SplitLimits& limits = rules.limits;
    for (const NamedLimit& named : kNamedLimits) {
        const std::int32_t value = limits.*named.limit;
        // The value 86400 is allowed, since it is 24:00.
        if (value < 0 || value > kDaySeconds)
            return QStringLiteral("%1 måste ligga mellan 00:00 och 24:00")
                .arg(QString::fromUtf8(named.name));
    }
    // Order is checked only once every limit is in range, and equal values pass: a morning until
    // 18:00 with an evening from 18:00 is accepted.
    if (limits.morningUntil > limits.eveningFrom)
        return QStringLiteral("måndagsmorgonen måste sluta senast när kvällen börjar");
    if (limits.eveningFrom > limits.nightFrom)
        return QStringLiteral("kvällen måste börja senast när natten börjar");
    // 100 % is 10 000 000 units; the built-in 1 239 536 is 12,39536 %.
    if (rules.holidayPay < 0 || rules.holidayPay > 100 * kHolidayPayUnitsPerPercent)
        return QStringLiteral("semesterlönen måste ligga mellan 0 och 100 %");
    if (!RateInRange(rules.overtimeSingleRate))
        return QStringLiteral("öt enkel måste ligga mellan 0 och 1 000 000 kr i timmen");
    if (!RateInRange(rules.overtimeQualifiedRate))
        return QStringLiteral("öt kval måste ligga mellan 0 och 1 000 000 kr i timmen");
    return {};
}

} // namespace rules
