#include "platform/wholewrite.h"

#include "platform/systemreason.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

WholeWrite Failure(int error, QString reason) {
    return {false, error, std::move(reason)};
}

int ErrorOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

} // namespace

QString ByteCount(qint64 bytes) {
    return QLocale(QLocale::Swedish, QLocale::Sweden).toString(bytes);
}

void FlushFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

WholeWrite WriteWholeFile(const QString& path, const QByteArray& bytes,
                          const WholeWriteSteps& steps) {
    // The direct-write fallback of QSaveFile stays off: it would write in place.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = ErrorOr(EIO);
        return Failure(error,
                       QStringLiteral("filen kunde inte skapas (%1)").arg(SystemReason(error)));
    }
    // Held until the file is closed after the rename: a start of another copy removes only
    // temporary files nobody holds.
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
    // Before any byte goes in: a new file would get the umask's mode, a replacement the old
    // file's. A file system without modes may refuse; the content matters more.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    std::unique_ptr<QIODevice> filtered = steps.filter ? steps.filter(file) : nullptr;
    QIODevice& device = filtered ? *filtered : file;
    errno = 0;
    const qint64 written = device.write(bytes);
    int error = errno;
    filtered.reset();
    // A write the device buffered fails only now; one that reached the file may still fail
    // at the sync, where a full or failing disk reports what it could not keep.
    bool flushed = false;
    if (written == bytes.size()) {
        errno = 0;
        flushed = file.flush() && ::fsync(file.handle()) == 0;
        error = flushed ? 0 : ErrorOr(EIO);
    }
    if (!flushed) {
        file.cancelWriting();
        if (written >= 0 && written < bytes.size() && error == 0)
            return Failure(ENOSPC, QStringLiteral("disken är full (bara %1 av %2 byte kunde "
                                                  "skrivas)")
                                       .arg(ByteCount(written), ByteCount(bytes.size())));
        if (error == ENOSPC || error == EDQUOT)
            return Failure(error, SystemReason(error));
        return Failure(error != 0 ? error : EIO,
                       QStringLiteral("skrivfel (%1)").arg(SystemReason(error != 0 ? error : EIO)));
    }
    if (steps.beforeReplacing)
        steps.beforeReplacing(file.handle());
    errno = 0;
    if (!file.commit()) {
        const int failed = ErrorOr(EIO);
        return Failure(
            failed,
            QStringLiteral("filen kunde inte skrivas klart (%1)").arg(SystemReason(failed)));
    }
    FlushFolder(QFileInfo(path).absolutePath());
    return {true, 0, {}};
}

} // namespace platform
