#pragma once
// The system's reason for a failed file operation, in Swedish, for the sentences the user
// reads. The one place that turns an error number or a file type into words: every message
// about a data file, a folder or an output file takes its reason from here.

#include <QString>

#include <sys/types.h>

namespace platform {

// A clause that fits after "Kunde inte spara FIL: " or inside parentheses: "du saknar
// behörighet", "disken är full", ... An unknown number is named as such, never in English.
QString SystemReason(int errorNumber);

// Why something of type `mode` (st_mode of stat) is no data file: "det är en mapp", "det är en
// namngiven pipe (FIFO), inte en vanlig fil", ... Empty for a regular file.
QString FileTypeReason(mode_t mode);

} // namespace platform
