#pragma once
// File and folder tests, as the data store and the command line ask them.

#include <QString>

namespace platform {

// True for an existing directory / an existing file that is not a directory; both follow
// symbolic links.
bool FolderExists(const QString& path);
bool FileExistsAt(const QString& path);

// Why `path` is no folder to read or write in, as what follows its name in a sentence
// ("finns inte", "är en fil, inte en mapp"), or empty for a folder (also through a link).
QString WhyNoFolder(const QString& path);

// The path as the user's system writes it (backslashes on Windows), for every sentence that
// names a file or folder.
QString Shown(const QString& path);

} // namespace platform
