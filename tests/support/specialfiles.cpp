/*
 * Makes a Unix socket file by binding a fresh socket to the path and closing it again; the bound
 * name stays in the file system as a socket.
 */
#include "support/specialfiles.h"

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

bool MakeSocketFile(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // sun_path must also hold a terminating zero, so a name that fills it exactly is refused; the
    // zeroed address supplies that terminator.
    if (static_cast<std::size_t>(native.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // Closing the descriptor leaves the socket file behind; only whether bind succeeded is
    // returned.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

} // namespace testsupport
