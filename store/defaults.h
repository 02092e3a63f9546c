#pragma once
// The values a person's record holds before (or without) a data file.

#include "store/persondata.h"

namespace store {

inline constexpr int kPersonCount = 10; // persons 0..9, one file each

// Zero bytes everywhere (gaps, day entries, string bytes after the lengths), then the
// month on view and the five rates every person starts with.
void ResetToBaseDefaults(PersonRecord& record);

// The per-person defaults of name, personal number, area and tax percentage. Throws
// RangeError for a person outside 0..9 and then leaves the record as it was.
void ApplyPersonDefaults(PersonRecord& record, int person);

} // namespace store
