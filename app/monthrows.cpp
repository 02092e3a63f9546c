/*
 * Caches the painted rows of one month of a record and builds a DayRow for a day only when Row
 * first asks for it. Show must come before Row and points the cache at the record. The record is
 * held by pointer and must outlive use until the next Show or Clear. Invalidate drops a single day
 * after an edit.
 */
#include "app/monthrows.h"

#include "platform/checked.h"
#include "platform/datetime.h"
#include "rules/damage.h"
#include "timetext/calendar.h"

namespace app {

// The month comes from the record's own Year and Month, not from the caller.
void MonthRows::Show(const store::PersonRecord& record) {
    record_ = &record;
    year_ = static_cast<int>(record.Year);
    month_ = static_cast<int>(record.Month);
    rows_.fill(std::nullopt);
}

void MonthRows::Clear() {
    record_ = nullptr;
    year_ = month_ = 0;
    rows_.fill(std::nullopt);
}

// Days outside 1..kDayRows are ignored rather than thrown on.
void MonthRows::Invalidate(int day) {
    if (day >= 1 && day <= kDayRows)
        rows_[static_cast<std::size_t>(day - 1)].reset();
}

// After Clear, Shows(0, 0) still matches, but Row throws RangeError because record_ is null. A day
// past the month's end is built with exists false and today read from the clock when built.
const DayRow& MonthRows::Row(int day) {
    if (record_ == nullptr)
        throw platform::RangeError();
    platform::CheckRange(day, 1, kDayRows);
    std::optional<DayRow>& slot = rows_[static_cast<std::size_t>(day - 1)];
    if (slot)
        return *slot;
    DayRow row;
    const store::DayRecord& entry = store::DayEntry(*record_, year_, month_, day);
    row.exists = day <= timetext::DaysInMonth(static_cast<std::uint16_t>(year_),
                                              static_cast<std::uint16_t>(month_));
    if (row.exists) {
        const rules::DayKinds kinds = rules::DayKindsOf(year_, month_, day);
        row.kind = kinds.kind;
        row.red = rules::IsRedDay(kinds);
        const platform::DateTime now = platform::Now();
        row.today = now.Year() == year_ && now.Month() == month_ && now.Day() == day;
        row.texts[0] = DayLabel(year_, month_, day);
    }
    for (int col = 1; col < kColumnCount; ++col) {
        bool unshowable = false;
        row.texts[static_cast<std::size_t>(col)] = ShownCellText(entry, col, unshowable);
    }
    // What is painted as damaged is what the gate names, the same that "summera", "år", the
    // report and the command line refuse.
    for (const rules::DamagedValue& damaged : rules::DamagedValuesOfDay(entry, day)) {
        const auto col = static_cast<std::size_t>(damaged.gridColumn);
        row.damaged[col] = true;
        row.texts[col] = kDamagedText;
    }
    slot = std::move(row);
    return *slot;
}

} // namespace app
