#pragma once
// A new content for one day of a person's record, as an import or a paste produces it: the
// window applies a list of them as one step the user can undo.

#include "store/persondata.h"

namespace app {

struct DayEntryChange {
    int year = 0;  // 2018..2099
    int month = 0; // 1..12
    int day = 0;   // 1..days of the month
    store::DayRecord entry{};
};

} // namespace app
