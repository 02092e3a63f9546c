#pragma once
// `skiftora --person P --versions` lists the versions of a person's data files, one line
// each: the time its content was saved, the data file, and the months whose days differ from
// the file now, with the hours then and now. The versions of the person's payslip file are
// listed among them; they are text, given back with `gunzip -N`, and --restore passes them by.
//
// `skiftora --person P --restore TIME [--year Y --month M]` puts the version saved at TIME
// back, the whole file or one month, with the window's safe save; the file it replaces is
// kept as a version itself, so a restore can be restored. TIME is the listing's time, or the
// start of it down to the minute ("2026-12-17T14:05", "2026-12-17 14:05:09").

#include <QString>

#include <optional>

namespace cli {

struct VersionsRequest {
    int person = 0;
    std::optional<QString> dataFolder;  // the data folder when not given
    std::optional<QString> restoreTime; // nullopt: list the versions
    int year = 0;                       // with restoreTime and month: the month to restore
    int month = 0;                      // 0: the whole file
};

struct VersionsOutcome {
    QString lines;                  // for standard output
    std::optional<QString> failure; // the one sentence for standard error
};

VersionsOutcome RunVersions(const VersionsRequest& request);

} // namespace cli
