#pragma once
// Things a data folder can hold that are no regular file, made by the tests that must meet
// them.

#include <QString>

namespace testsupport {

// Creates `path` as a Unix socket: it exists and is no folder, yet open() fails on it for
// every user, root included.
bool MakeSocketFile(const QString& path);

} // namespace testsupport
