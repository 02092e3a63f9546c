#pragma once
// A schedule file from disk, iCalendar or CSV, told apart by its content.

#include "schedule/schedule.h"

#include <QString>

namespace schedule {

// Larger than any schedule of thirteen years: a file this big is not one.
inline constexpr qint64 kLargestScheduleFile = 32 * 1024 * 1024;

// Reads `path`: an iCalendar file when its text begins with BEGIN:VCALENDAR (or its name ends
// in .ics), a CSV file otherwise. A file that cannot be opened or read gives the sentence why.
ReadResult ReadScheduleFile(const QString& path);

} // namespace schedule
