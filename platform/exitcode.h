#pragma once
// The exit code of every refusal before or instead of the window: a wrong argument, a file
// that cannot be read or written, no display. The command line and the window's start share it.

namespace platform {

inline constexpr int kCommandLineFailure = 2;

} // namespace platform
