/*
 * Carries out the private-file steps: closing a descriptor, creating a mode-0700 folder after its
 * missing parents, sweeping leftover save files, and reading a regular file with a size bound.
 * ReadRegularFile turns the file's nanosecond modification time into a QDateTime through FileTime.
 */
#include "store/privatefiles.h"

#include "platform/files.h"
#include "platform/systemreason.h"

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
    // The parent is made first; at the root the parent equals the path, which ends the climb.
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

void RemoveLeftoverTemporaryFiles(const QString& folder, const QRegularExpression& leftover) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // O_NONBLOCK keeps a pipe in a file's place from stalling the open, and O_NOFOLLOW refuses
        // a symbolic link.
        const Descriptor fd(
            ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat opened {
        }, named{};
        // LOCK_NB makes a file that a running save still holds fail the lock at once, so it is
        // skipped rather than waited for.
        if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The name is checked again after the lock: if it now points at another file, the inode
        // differs and nothing is removed.
        if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            ::unlink(path.constData());
    }
}

FileBytes ReadRegularFile(const QString& path, qint64 mostBytes) {
    const QByteArray name = QFile::encodeName(path);
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT
                   ? FileBytes{}
                   : FileBytes{FileBytes::Kind::Failed, {}, {}, platform::SystemReason(errno)};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return {FileBytes::Kind::Failed, {}, {}, platform::SystemReason(errno)};
    if (!S_ISREG(info.st_mode))
        return {FileBytes::Kind::Failed, {}, {}, platform::FileTypeReason(info.st_mode)};
    const QString tooLarge = QStringLiteral("filen är större än %1 byte").arg(mostBytes);
    if (info.st_size > mostBytes)
        return {FileBytes::Kind::TooLarge, {}, {}, tooLarge};
    // One byte beyond the stated size catches a file that grew after fstat: with mostBytes 100 and
    // a 100-byte file, a read of 101 bytes gives TooLarge below.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {FileBytes::Kind::Failed, {}, {}, platform::SystemReason(errno)};
        // End of file before the buffer filled, as the spare byte normally is.
        if (n == 0)
            break;
        got += n;
    }
    if (got > mostBytes)
        return {FileBytes::Kind::TooLarge, {}, {}, tooLarge};
    bytes.truncate(got);
    return {
        FileBytes::Kind::Read,
        bytes,
        FileTime(static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec),
        {}};
}

QDateTime FileTime(qint64 modifiedNs) {
    constexpr qint64 kNsPerMs = 1'000'000;
    // Rounds toward minus infinity: -1 ns gives 0 with remainder -1, so -1 ms; 1'500'000 ns gives
    // 1 ms.
    const qint64 ms = modifiedNs / kNsPerMs - (modifiedNs % kNsPerMs < 0 ? 1 : 0);
    return QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace store
