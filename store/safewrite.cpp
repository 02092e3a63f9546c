#include "store/safewrite.h"

#include "platform/systemreason.h"
#include "store/privatefiles.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace store {

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const auto reason = [] { return platform::SystemReason(errno != 0 ? errno : EIO); };
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("filen kunde inte skapas (%1)").arg(reason());
    // Held until the rename: a start of another copy removes only temporary files nobody
    // holds (store::DataStore::InitDataFolder).
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
    // Before any byte goes in; a file system without modes may refuse, the content matters
    // more.
    file.setPermissions(kFileMode);
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush()) {
        const QString why = written < 0 || errno != 0
                                ? QStringLiteral("skrivfel (%1)").arg(reason())
                                : QStringLiteral("disken är full");
        file.cancelWriting();
        return why;
    }
    errno = 0;
    if (!file.commit())
        return QStringLiteral("filen kunde inte skrivas klart (%1)").arg(reason());
    FlushFolder(QFileInfo(path).absolutePath());
    return {};
}

} // namespace store
