#include "store/privatefiles.h"

#include "platform/files.h"
#include "timetext/calendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

// mkdir masks the mode with the umask, which may strip even the owner's bits, so the mode is
// set again afterwards; that second step may fail on a file system without modes, which is
// no reason to give up the folder.
bool CreatePrivateFolder(const QString& path) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !platform::FolderExists(parent) && !CreatePrivateFolder(parent))
        return false;
    if (!QDir().mkdir(path, kFolderMode)) {
        const int error = errno; // the caller's reason, which the test below would overwrite
        const bool exists = platform::FolderExists(path); // another copy may have won
        errno = error;
        return exists;
    }
    QFile::setPermissions(path, kFolderMode);
    return true;
}

void FlushFolder(const QString& folder) {
    const Descriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

void RemoveLeftoverTemporaryFiles(const QString& folder, const QRegularExpression& leftover) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const Descriptor fd(
            ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat opened {
        }, named{};
        if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            ::unlink(path.constData());
    }
}

} // namespace store
