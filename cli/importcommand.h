#pragma once
// `skiftora --person P --import FILE [--data-dir DIR] [--replace]`: a shift schedule
// (iCalendar or CSV) put into a person's data file, every month it covers, with working
// times and supplements computed as typing would, saved with the window's safe save.
//
// Days that already hold a different shift stay as they are and are listed, unless
// `replace`. A schedule that cannot be read, a data file that cannot be read, or a save that
// cannot be completed changes nothing.

#include "store/personbook.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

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

// Takes one line of standard output (without its line break).
using LineSink = std::function<void(const QString& line)>;

// The days and skipped rows go to `print` one by one, once the import has succeeded (a
// schedule of the largest size lists hundreds of thousands, more than the file if held as
// one text); the outcome's `lines` is then the last line alone. A failure prints nothing.
ImportOutcome RunImport(const ImportRequest& request, const LineSink& print);

// The sentence for a command whose save wrote some of the person's files and not others: the
// days saved and those not, by file (`days` holds every date the command changed), why, and
// that running `command` again does the rest. `unsaved` are the eras a save still has to
// write afterwards.
QString PartlySavedSentence(const store::PersonBook& book, const std::vector<QDate>& days,
                            const std::array<bool, store::kEraCount>& unsaved, const QString& cause,
                            const QString& command);

} // namespace cli
