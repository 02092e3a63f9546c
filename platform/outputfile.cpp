#include "platform/outputfile.h"

#include "platform/systemreason.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>

namespace platform {

QString OutputPlaceProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? QString() : SystemReason(errno);
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? QStringLiteral("det är en länk till en fil som inte finns")
                               : SystemReason(errno);
    return FileTypeReason(info.st_mode);
}

QString WriteOutputFile(const QString& path, const QByteArray& bytes) {
    const auto failure = [&path](const QString& reason) {
        return QStringLiteral("Kunde inte spara %1: %2.")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    if (const QString problem = OutputPlaceProblem(path); !problem.isEmpty())
        return failure(problem);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(SystemReason(errno != 0 ? errno : EIO));
    // Before any byte goes in: a new file would get the umask's mode, a replacement the old
    // file's. A file system without modes may refuse; the output matters more.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failure(SystemReason(errno != 0 ? errno : EIO));
    return {};
}

} // namespace platform
