#pragma once
// What every benchmark of this binary shares: the throw-away data folder the window and the
// store work in, with the sample person's file in it, and the count of error reports.

#include <QString>

namespace bench {

// $XDG_DATA_HOME/skiftora64/, holding pel_vik0.dat with the sample record. main() sets it up
// before any benchmark runs.
QString DataFolder();

// Every error report the window's guard would have shown. A benchmark that ran into one
// measured an error path, not the hot path, so the run fails at the end.
int ErrorReports();

} // namespace bench
