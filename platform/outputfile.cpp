/*
 * Checks the place an output file is to take, then hands the bytes to the checked whole write, and
 * turns either failure into one sentence that names the file.
 */
#include "platform/outputfile.h"

#include "platform/files.h"
#include "platform/systemreason.h"
#include "platform/wholewrite.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace platform {

QString OutputPlaceProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // lstat comes first so that a link itself is seen: a missing name is a free place, and a link
    // is followed once with stat to judge what it points at.
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? QString() : SystemReason(errno);
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? QStringLiteral("det är en länk till en fil som inte finns")
                               : SystemReason(errno);
    // A regular file, whether named directly or through a link, yields empty here.
    return FileTypeReason(info.st_mode);
}

QString WriteOutputFile(const QString& path, const QByteArray& bytes, const DeviceFilter& filter) {
    const auto failure = [&path](const QString& reason) {
        return QStringLiteral("Kunde inte spara %1: %2.").arg(Shown(path), reason);
    };
    if (const QString problem = OutputPlaceProblem(path); !problem.isEmpty())
        return failure(problem);
    const WholeWrite written = WriteWholeFile(path, bytes, {filter, {}});
    // The system's reason alone: whatever failed, the named file is as it was.
    return written.written ? QString() : failure(SystemReason(written.error));
}

} // namespace platform
