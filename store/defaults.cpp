#include "store/defaults.h"

#include "platform/checked.h"

#include <array>
#include <cstring>
#include <string_view>

namespace store {
namespace {

// One row per person. The rows are alike today; they stay tables so that the defaults of
// one person can differ without touching the loading code. The earlier version's tables
// held strings of capacity 80, copied with the field's capacity of 79.
constexpr std::array<std::string_view, kPersonCount> kDefaultNames{};
constexpr std::array<std::string_view, kPersonCount> kDefaultPersonalNumbers{};
constexpr std::array<std::string_view, kPersonCount> kDefaultAreas{};
constexpr std::array<std::uint8_t, kPersonCount> kDefaultTaxPercents{30, 30, 30, 30, 30,
                                                                     30, 30, 30, 30, 30};

} // namespace

void ResetToBaseDefaults(PersonRecord& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.Year = 2018;
    record.Month = 9;
    record.HourlyWage = Extended80::From(135.23L);
    record.ObWeekdayRate = Extended80::From(19.40L);
    record.ObNightRate = Extended80::From(39.50L);
    record.ObWeekendRate = Extended80::From(48.30L);
    record.ObMajorHolidayRate = Extended80::From(124.24L);
}

void ApplyPersonDefaults(PersonRecord& record, int person) {
    platform::CheckRange(person, 0, kPersonCount - 1);
    const auto n = static_cast<std::size_t>(person);
    record.Name.Assign(kDefaultNames[n]);
    record.PersonalNumber.Assign(kDefaultPersonalNumbers[n]);
    record.Area.Assign(kDefaultAreas[n]);
    record.TaxPercent = kDefaultTaxPercents[n];
}

} // namespace store
