#pragma once
// The person every benchmark works on: a full record, every day of 2018..2030 planned in a
// rotation of day, evening and night shifts with days off, as a year-round shift worker's
// file looks after years of use. An empty record would flatter every path that skips zero
// times.

#include "store/persondata.h"

namespace bench {

// The month the window and the report show.
inline constexpr int kSampleYear = 2026;
inline constexpr int kSampleMonth = 4;

// Person 0's defaults, then every day's times, supplements, some overtime and notes, with
// the month on view set to kSampleYear-kSampleMonth.
void FillSampleRecord(store::PersonRecord& record);

} // namespace bench
