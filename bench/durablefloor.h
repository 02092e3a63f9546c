#pragma once
// The floor of a durable save, the yardstick of load + save: the least any program does to
// read a file and put a new copy of it in its place that survives a crash. Plain POSIX calls,
// no toolkit, no checks beyond the calls' own results.

#include <string>

namespace bench {

// Reads `path`, writes its bytes to a new temporary file in the same folder, fdatasync()s
// that file, renames it over `path` and fsync()s the folder so the rename is on disk too.
// False, with errno's text on standard error, when any step fails.
bool DurableRewrite(const std::string& path);

} // namespace bench
