#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

bool FolderExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

bool FileExistsAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace platform
