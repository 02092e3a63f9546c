#pragma once
// The day rows of the month on view as the grid paints them: each row's day kind, label and
// cell texts, worked out once per month shown and again only for a day that was edited, not
// for every painted cell. A value that cannot be shown is marked damaged.

#include "app/gridcolumns.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace app {

struct DayRow {
    rules::DayKind kind = 0;
    bool red = false;    // the label's colour: rules::IsRedDay
    bool today = false;  // the day is today, on the clock of platform::Now()
    bool exists = false; // a day of the month (not one of the entries a short month lacks)
    std::array<QString, kColumnCount> texts;
    std::array<bool, kColumnCount> damaged{};
};

class MonthRows {
public:
    // Shows (year, month) of `record` from now on; every row is worked out again.
    void Show(const store::PersonRecord& record);
    // Nothing shown (a month out of range).
    void Clear();
    // Day `day` changed in the record: its row is worked out again when next asked for.
    void Invalidate(int day);
    bool Shows(int year, int month) const { return year_ == year && month_ == month; }

    // Row of day 1..31; throws RangeError outside or when nothing is shown.
    const DayRow& Row(int day);

private:
    const store::PersonRecord* record_ = nullptr;
    int year_ = 0;
    int month_ = 0;
    std::array<std::optional<DayRow>, kDayRows> rows_;
};

} // namespace app
