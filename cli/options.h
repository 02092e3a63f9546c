#pragma once
// The command line's options: what the arguments ask for, or the one sentence that says why
// they ask for nothing the program can do. Only parsing; cli/commandline runs the request.

#include "cli/checkcommand.h"
#include "cli/importcommand.h"
#include "cli/resplitcommand.h"
#include "cli/versionscommand.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

enum class Mode { Help, Version, Summary, Pdf, Csv, Check, Import, Resplit, Versions, Payslip };

struct Request {
    Mode mode = Mode::Help;
    int person = 0;
    int year = 0;
    int month = 0; // 0: the whole year
    bool holidayPay = false;
    std::optional<int> taxPercent; // the stored percentage when not given
    QString output;                // the PDF or CSV file
    std::optional<QString> dataFolder;
    ImportRequest import;     // Mode::Import
    ResplitRequest resplit;   // Mode::Resplit
    VersionsRequest versions; // Mode::Versions
    PayslipRequest payslip;   // Mode::Payslip
};

// A request, or the one sentence that says why there is none.
struct Parsed {
    std::optional<Request> request;
    QString error;
};

// The request the arguments make (the program's name first), or the sentence refusing them.
Parsed Parse(const QStringList& arguments);

// The help text of every option, as --help prints it.
QString HelpText();

} // namespace cli
