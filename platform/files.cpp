/*
 * Answers file and folder tests with QFileInfo and stat, and words a failed folder test in Swedish
 * through the reasons of platform/systemreason.
 */
#include "platform/files.h"

#include "platform/systemreason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace platform {

bool FolderExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

bool FileExistsAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString WhyNoFolder(const QString& path) {
    struct stat info {};
    // stat follows a link, so a link to a folder passes; only ENOENT reads "finns inte", and any
    // other failure gives the system's reason.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? QStringLiteral("finns inte")
                               : QStringLiteral("kan inte nås (%1)").arg(SystemReason(errno));
    if (S_ISDIR(info.st_mode))
        return {};
    if (S_ISREG(info.st_mode))
        return QStringLiteral("är en fil, inte en mapp");
    return QStringLiteral("är ingen mapp (%1)").arg(FileTypeReason(info.st_mode));
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace platform
