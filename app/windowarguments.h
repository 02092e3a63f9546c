#pragma once
// What the window's toolkit will take from the command line (-style Fusion, -platform xcb,
// -reverse, ...), told apart from everything else before the toolkit starts. The toolkit
// opens its display as it starts and aborts when there is none, so an argument nobody knows
// must be refused before that: with one sentence and exit code 2, with or without a display.

#include <QString>

#include <optional>

namespace app {

// The first argument that is neither one of the toolkit's options nor the value such an
// option takes, or nothing when the toolkit takes them all. Call it after
// cli::AsksForCommandLine said the arguments are not the program's own.
std::optional<QString> FirstUnknownWindowArgument(int argc, char* argv[]);

// The schedule file the window opens in its import preview when it is the one argument:
// `skiftora schema.ics`, as the desktop entry's `Exec=skiftora %f` starts it from a file
// manager. Nothing for no argument, more than one, or an option.
std::optional<QString> ScheduleFileArgument(int argc, char* argv[]);

// The sentence for a window that cannot open because no display is named (no -platform,
// QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY), or because the X display the toolkit would
// open does not answer: the toolkit aborts there. Nothing when the toolkit can go on.
std::optional<QString> NoDisplaySentence(int argc, char* argv[]);

// Writes the sentence as one line on standard error and returns the exit code of a refusal,
// platform::kCommandLineFailure.
int RefuseWindowStart(const QString& sentence);

} // namespace app
