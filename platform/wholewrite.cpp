#include "platform/wholewrite.h"

#include "platform/systemreason.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

namespace {

// Every byte of `bytes` into the open temporary `file` (through the filter) and onto the
// disk: a short write, a failed flush or a failed sync is a failure.
WholeWrite WriteAndSync(QFileDevice& file, int descriptor, const QByteArray& bytes,
                        const DeviceFilter& filter) {
    std::unique_ptr<QIODevice> filtered = filter ? filter(file) : nullptr;
    QIODevice& device = filtered ? *filtered : file;
    errno = 0;
    const qint64 written = device.write(bytes);
    int error = errno;
    filtered.reset();
    // A write the device buffered fails only now; one that reached the file may still fail
    // at the sync, where a full or failing disk reports what it could not keep.
    if (written == bytes.size()) {
        errno = 0;
        if (file.flush() && ::fsync(descriptor) == 0)
            return {true, 0, {}};
        error = ErrorOr(EIO);
    }
    if (written >= 0 && written < bytes.size() && error == 0)
        return Failure(ENOSPC, QStringLiteral("disken är full (bara %1 av %2 byte kunde skrivas)")
                                   .arg(ByteCount(written), ByteCount(bytes.size())));
    if (error == ENOSPC || error == EDQUOT)
        return Failure(error, SystemReason(error));
    return Failure(error != 0 ? error : EIO,
                   QStringLiteral("skrivfel (%1)").arg(SystemReason(error != 0 ? error : EIO)));
}

WholeWrite NotCreated(int error) {
    return Failure(error, QStringLiteral("filen kunde inte skapas (%1)").arg(SystemReason(error)));
}

WholeWrite NotReplaced(int error) {
    return Failure(error,
                   QStringLiteral("filen kunde inte skrivas klart (%1)").arg(SystemReason(error)));
}

// The write through a temporary file of a fixed name: created or emptied (never followed
// as a link) with mode 0600, renamed over `path` when whole, removed when not.
WholeWrite WriteThroughNamedTemporary(const QString& path, const QByteArray& bytes,
                                      const WholeWriteSteps& steps) {
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray temporary = QFile::encodeName(folder + QLatin1Char('/') + steps.temporaryName);
    errno = 0;
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return NotCreated(ErrorOr(EIO));
    ::fchmod(fd, 0600); // a file left by a killed write keeps its mode otherwise
    WholeWrite result;
    {
        QFile file;
        result = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
                     ? WriteAndSync(file, fd, bytes, steps.filter)
                     : NotCreated(EIO);
    }
    if (result.written && steps.beforeReplacing)
        steps.beforeReplacing(fd);
    errno = 0;
    if (result.written && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        result = NotReplaced(ErrorOr(EIO));
    ::close(fd);
    if (!result.written)
        ::unlink(temporary.constData());
    else
        FlushFolder(folder);
    return result;
}

} // namespace

WholeWrite WriteWholeFile(const QString& path, const QByteArray& bytes,
                          const WholeWriteSteps& steps) {
    if (!steps.temporaryName.isEmpty())
        return WriteThroughNamedTemporary(path, bytes, steps);
    // The direct-write fallback of QSaveFile stays off: it would write in place.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return NotCreated(ErrorOr(EIO));
    // Held until the file is closed after the rename: a start of another copy removes only
    // temporary files nobody holds.
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
    // Before any byte goes in: a new file would get the umask's mode, a replacement the old
    // file's. A file system without modes may refuse; the content matters more.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const WholeWrite written = WriteAndSync(file, file.handle(), bytes, steps.filter);
    if (!written.written) {
        file.cancelWriting();
        return written;
    }
    if (steps.beforeReplacing)
        steps.beforeReplacing(file.handle());
    errno = 0;
    if (!file.commit())
        return NotReplaced(ErrorOr(EIO));
    FlushFolder(QFileInfo(path).absolutePath());
    return {true, 0, {}};
}

} // namespace platform
