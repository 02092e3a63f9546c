#pragma once
// A person's pay rules: the clock limits the supplement split uses, the holiday-pay
// percentage and the two overtime rates. The built-in set is the rule the program has always
// applied; with it every split and every sum comes out to the same bytes as before. A person's
// own set lives in the settings file beside the data file (settings/rulesfile.h), never in the
// data file, which the earlier Windows version still reads.

#include <QString>

#include <cstdint>
#include <span>

namespace rules {

// Clock limits in seconds after midnight of the shift's first day, each within 00:00..24:00.
// Parts "from" a limit run on without an upper end (a night shift's end lies past 86400).
struct SplitLimits {
    std::int32_t eveningFrom = 64'800;        // weekday evening (kinds 1..4) from 18:00
    std::int32_t nightFrom = 79'200;          // weekday night from 22:00; the evening ends here
    std::int32_t morningUntil = 25'200;       // Monday's weekend morning until 07:00
    std::int32_t eveFrom = 64'800;            // kind 5 (Friday, eve of a holiday): weekend from
    std::int32_t majorEveFrom = 64'800;       // kind 8 (eve of a major holiday): major from
    std::int32_t dayAfterMajorUntil = 25'200; // kind 10 (day after a major holiday): until
    bool operator==(const SplitLimits&) const = default;
};

inline constexpr std::int32_t kDaySeconds = 86'400;

// Holiday pay in hundred-thousandths of a percent. The agreement's factor has always been
// 1.1239536 ("12%" in the check box's caption), so the built-in set holds 12,39536 %.
inline constexpr std::int32_t kHolidayPayUnitsPerPercent = 100'000;
inline constexpr std::int32_t kBuiltInHolidayPay = 1'239'536;

struct PayRules {
    SplitLimits limits;
    std::int32_t holidayPay = kBuiltInHolidayPay; // 0..100 % in hundred-thousandths
    long double overtimeSingleRate = 0;           // "öt enkel", kronor per hour, not negative
    long double overtimeQualifiedRate = 0;        // "öt kval", kronor per hour, not negative
    bool operator==(const PayRules&) const = default;
};

// Each limit with the name the "regler" window and the settings file give it, in the order
// both show them.
struct NamedLimit {
    const char* name; // UTF-8
    std::int32_t SplitLimits::*limit;
};
std::span<const NamedLimit> NamedLimits();

inline constexpr SplitLimits kBuiltInLimits{};
inline constexpr PayRules kBuiltInRules{};

// The factor the base pay is multiplied by when holiday pay is chosen. One division of two
// exact integers, so it is the extended value nearest the decimal factor: for the built-in
// percentage exactly 1.1239536L, the factor the sums have always used.
inline long double HolidayPayFactor(const PayRules& rules) {
    constexpr long double kWhole = 100.0L * kHolidayPayUnitsPerPercent;
    return (kWhole + static_cast<long double>(rules.holidayPay)) / kWhole;
}

// The largest overtime rate a person can set, kronor per hour: far above any wage, small
// enough that no month's pay loses an öre to the extended precision.
inline constexpr long double kMostOvertimeRate = 1'000'000.0L;

// Why the rules cannot be used (a Swedish clause naming the value), or empty when they can:
// every limit within 00:00..24:00, the Monday morning ending no later than the evening
// begins and the evening no later than the night; holiday pay 0..100 %; overtime rates
// 0..kMostOvertimeRate.
QString RulesProblem(const PayRules& rules);

} // namespace rules
