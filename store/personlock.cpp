#include "store/personlock.h"

#include "platform/checked.h"
#include "platform/files.h"
#include "platform/systemreason.h"
#include "store/defaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

namespace store {

namespace {

// The locks this process holds: the lock file's path, its descriptor and how many holders
// count on it.
struct Held {
    int descriptor = -1;
    int holders = 0;
};

std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<QString, Held>& Table() {
    static std::map<QString, Held> table;
    return table;
}

// Errors of a folder that cannot lock at all, as opposed to a lock held by someone else.
bool CannotLock(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Errors that the save's own write meets too and names in its own sentence: a folder nobody
// may write to in this way cannot take a competing save either.
bool WriteFailsAnyway(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC ||
           error == EDQUOT;
}

enum class Attempt { Locked, Busy, Unlockable, Failed };

// One try at the lock of `path`: on Locked `descriptor` holds it; on Failed `why` says why.
Attempt TryLock(const QString& path, int& descriptor, QString& why) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(),
               O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (WriteFailsAnyway(errno))
            return Attempt::Unlockable;
        why = errno == ELOOP ? QStringLiteral("det är en symbolisk länk")
                             : platform::SystemReason(errno);
        return Attempt::Failed;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        why = platform::FileTypeReason(opened.st_mode);
        ::close(fd);
        return Attempt::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return CannotLock(error) ? Attempt::Unlockable : Attempt::Busy;
    }
    // Someone may have removed or replaced the file between the open and the lock: a lock on
    // a file no longer under that name keeps nobody out.
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
        ::close(fd);
        return Attempt::Busy;
    }
    descriptor = fd;
    return Attempt::Locked;
}

} // namespace

QString LockFileName(int person) {
    platform::CheckRange(person, 0, kPersonCount - 1);
    return QStringLiteral("pel_vik%1.lock").arg(person);
}

PersonLock::PersonLock(const QString& dataFolder, int person, int waitMs) {
    const QString name = LockFileName(person);
    if (dataFolder.isEmpty())
        return;
    const QString path = QDir::cleanPath(dataFolder) + QLatin1Char('/') + name;
    {
        const std::lock_guard guard(TableMutex());
        if (auto held = Table().find(path); held != Table().end()) {
            ++held->second.holders;
            path_ = path;
            return;
        }
    }
    const QDeadlineTimer deadline(waitMs);
    int pauseMs = 5;
    for (;;) {
        int descriptor = -1;
        QString why;
        switch (TryLock(path, descriptor, why)) {
        case Attempt::Locked: {
            const std::lock_guard guard(TableMutex());
            Table()[path] = {descriptor, 1};
            path_ = path;
            return;
        }
        case Attempt::Unlockable:
            return;
        case Attempt::Failed:
            problem_ = QStringLiteral("Låsfilen %1 kunde inte användas (%2)")
                           .arg(platform::Shown(path), why);
            return;
        case Attempt::Busy:
            break;
        }
        if (deadline.hasExpired()) {
            problem_ = QStringLiteral("Person %1:s filer sparas just nu av en annan körning av "
                                      "programmet, som inte blev klar på %2 sekunder (låsfilen "
                                      "%3)")
                           .arg(person)
                           .arg(waitMs / 1000)
                           .arg(platform::Shown(path));
            return;
        }
        QThread::msleep(static_cast<unsigned long>(
            std::min<qint64>(pauseMs, std::max<qint64>(deadline.remainingTime(), 1))));
        pauseMs = std::min(pauseMs * 2, 100);
    }
}

PersonLock::~PersonLock() {
    if (path_.isEmpty())
        return;
    const std::lock_guard guard(TableMutex());
    const auto held = Table().find(path_);
    if (held == Table().end() || --held->second.holders > 0)
        return;
    // Closing the descriptor lets the lock go; the file stays for the next writer.
    ::close(held->second.descriptor);
    Table().erase(held);
}

} // namespace store
