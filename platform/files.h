#pragma once
// File and folder tests, as the data store and the command line ask them.

#include <QString>

namespace platform {

// True for an existing directory / an existing file that is not a directory; both follow
// symbolic links.
bool FolderExists(const QString& path);
bool FileExistsAt(const QString& path);

// The path as the user's system writes it (backslashes on Windows), for every sentence that
// names a file or folder.
QString Shown(const QString& path);

} // namespace platform
