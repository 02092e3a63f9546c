#pragma once
// The bash completion of the program's options, made from the option list at build time so
// that a new option is completed without being written down twice.

#include <QString>

namespace cli {

// A bash script that defines the completion of `skiftora`: every option by name, files after
// --pdf, --csv and --import, folders after --data-dir, the persons after --person and the
// months after --month; nothing is offered for a value that is typed (a year, a time).
QString BashCompletion();

} // namespace cli
