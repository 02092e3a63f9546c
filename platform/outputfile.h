#pragma once
// Writing a file the user named (a PDF, a CSV): all or nothing, readable by the owner alone,
// and only where a regular file is or none at all. The pages carry a personal identity number
// and pay; and as root a device node or a pipe in the named place would otherwise be replaced
// by a regular file (QSaveFile renames its temporary file over whatever is there).

#include "platform/wholewrite.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Why `path` cannot take an output file, as a clause ("det är en enhetsfil, inte en vanlig
// fil", "det är en länk till en fil som inte finns"), or empty when it names a regular file
// (also through a link) or nothing yet.
QString OutputPlaceProblem(const QString& path);

// Writes `bytes` to `path` with the checked write of every file (platform/wholewrite.h). Empty
// on success, else the sentence why, naming the file ("disken är full"); the file that was
// there is then as it was. `filter` lies between the file and the write, for tests.
QString WriteOutputFile(const QString& path, const QByteArray& bytes,
                        const DeviceFilter& filter = {});

} // namespace platform
