#pragma once
// The program without its window: a month of a person's saved file as the summary's eleven
// figures on standard output, as the printed report in a PDF file, or as day rows in a CSV
// file, for scripts and payroll systems.
//
// These modes only read data files: they never create the data folder, never remove or write
// anything in it, and write their own output all or nothing. The one mode that writes a data
// file is --import (cli/importcommand.h), through the window's safe save. Every failure is
// one sentence on standard error and exit code 2, with nothing written.

#include <QString>

namespace cli {

// True when an argument names one of the program's own options ("--pdf", "-person",
// "--year=2026"); only then does the program run without its window. Anything else, the
// toolkit's own options such as "-style Fusion", "-platform xcb" or "-reverse" included, goes
// to the window.
bool AsksForCommandLine(int argc, char* argv[]);

// The sentence for an argument that neither the window's toolkit nor the program knows.
QString UnknownWindowArgument(const QString& argument);

// A sentence refusing the arguments, followed by where the right ones are listed.
QString WithHelpHint(const QString& sentence);

// Parses the arguments and runs what they ask for, with an application object of its own:
// a QCoreApplication, or for a PDF a QGuiApplication on the offscreen platform, so no
// display is needed. Call it instead of starting the window when there are arguments.
// Returns the process's exit code.
int RunCommandLine(int argc, char* argv[]);

} // namespace cli
