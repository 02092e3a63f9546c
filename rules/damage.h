#pragma once
// The damage gate: which values of a month a damaged file made impossible to show, sum or
// print, named by the month grid's column (or the rate's field), so every message about them
// can say the date and the column. Every path that turns a month into figures, pages or an
// import plan asks MonthDamage first and refuses with DamageSentence; the window paints "####"
// from DamagedValuesOfDay and offers the repair the sentence names.

#include "store/persondata.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace rules {

// A value that cannot be shown: a stored time of 2^31 seconds or more (the record holds
// unsigned values, every computation treats them as signed ones), or a working time
// end - start - break that does not fit in 32 signed bits although each time does.
enum class DamageKind {
    Value,       // a stored time of 2^31 or more, or a working time out of range
    AbsentDay,   // a value on a position the month lacks (31 April): never shown, yet summed
    Rate,        // a rate that is no amount: NaN, infinite, unnormal, negative or beyond
                 // kHighestRate
    MonthAbsent, // the month asked for is none the record holds
};

struct DamagedValue {
    DamageKind kind = DamageKind::Value;
    int day = 0;                 // 1..31, the entry's position in its month (also a day the
                                 // month lacks)
    int gridColumn = 0;          // the month grid's column: 1..3 the times, 4 the working
                                 // time, 5..10 overtime and supplements
    const char* columnName = ""; // that column's header without its padding, UTF-8:
                                 // "starttid", "timtid", "obvard", ...; for a rate its
                                 // field's label: "timlön", "ob vardag", ...
    std::uint32_t stored = 0;    // the stored value; 0 for the computed working time
    long double rate = 0;        // Rate: the stored rate
};

// No hourly wage or supplement rate is higher: a larger stored one comes from a damaged file.
inline constexpr long double kHighestRate = 100'000.0L;

// Whether a stored rate is an amount the figures can use.
bool RateFits(const store::Extended80& rate);

// The damaged values of one day entry, in column order. The working time is named only when
// the three times themselves are sound.
std::vector<DamagedValue> DamagedValuesOfDay(const store::DayRecord& day, int dayNumber);

// The damaged values of a month's 31 day entries (positions 1..31, days the month lacks
// included), each day in column order. Pass the month as &store::DayEntry(record, y, m, 1)
// gives it: MonthDays(record, y, m).
std::vector<DamagedValue>
DamagedValuesOfMonth(std::span<const store::DayRecord, store::kDaysPerMonth> days);

// The 31 entries of (year, month); throws platform::RangeError for a month the record does not
// hold, as store::DayEntry does.
inline std::span<const store::DayRecord, store::kDaysPerMonth>
MonthDays(const store::PersonRecord& record, int year, int month) {
    return std::span<const store::DayRecord, store::kDaysPerMonth>(
        &store::DayEntry(record, year, month, 1), store::kDaysPerMonth);
}

// The gate. Everything that stops (year, month) of `record` from becoming figures or pages:
// the damaged values of its days (in day and column order, a day the month lacks included)
// and the damaged rates. A month the record does not hold gives one MonthAbsent entry. The
// month is an argument, never the record's Year and Month: the month on view is the window's.
std::vector<DamagedValue> MonthDamage(const store::PersonRecord& record, int year, int month);

// The one sentence every path shows for a damaged month: the file, the first damaged place
// (a date, or "dag 31 i april, som månaden saknar", or a rate's field) and its column, how
// many more there are, and what makes the figures work again. `damage` must not be empty.
QString DamageSentence(const QString& file, int year, int month,
                       const std::vector<DamagedValue>& damage);

// The way out the window offers and the sentence names: none for a rate (a new one is typed
// over it), "rensa dagen" for damage on one day of the month, "rensa" otherwise.
QString RepairName(const std::vector<DamagedValue>& damage);

// The repair itself: `day` (position `dayNumber` of year/month) with every damaged value put
// to 0, and on a position the month lacks every value and the note emptied. Leaves every other
// byte as it was: nothing typed on a sound field is lost.
store::DayRecord Repaired(const store::DayRecord& day, int year, int month, int dayNumber);

} // namespace rules
