#pragma once
// `skiftora --person P --resplit YYYY-MM [--data-dir DIR]`: after the person's rules changed,
// the days of the months from YYYY-MM to the record's last month split again on the clock
// limits of the person's settings file, listed day by day and saved with the window's safe
// save. Months before YYYY-MM keep their stored values. A data file or a settings file that
// cannot be read, or a save that cannot be completed, changes nothing.

#include "cli/importcommand.h"

#include <QString>

#include <optional>

namespace cli {

struct ResplitRequest {
    int person = 0;
    int year = 0, month = 0; // the first month split again
    std::optional<QString> dataFolder;
};

// The listing for standard output, or the one sentence for standard error.
ImportOutcome RunResplit(const ResplitRequest& request);

} // namespace cli
