#pragma once
// `skiftora --person P --import FILE [--data-dir DIR] [--replace]`: a shift schedule
// (iCalendar or CSV) put into a person's data file, every month it covers, with working
// times and supplements computed as typing would, saved with the window's safe save.
//
// Days that already hold a different shift stay as they are and are listed, unless
// `replace`. A schedule that cannot be read, a data file that cannot be read, or a save that
// cannot be completed changes nothing.

#include <QString>

#include <optional>

namespace cli {

struct ImportRequest {
    int person = 0;
    QString file;
    std::optional<QString> dataFolder; // the data folder when not given
    bool replace = false;
};

struct ImportOutcome {
    QString lines;                  // for standard output: one line per day and skipped event
    std::optional<QString> failure; // the one sentence for standard error; nothing was saved
};

ImportOutcome RunImport(const ImportRequest& request);

} // namespace cli
