/*
 * Rewrites a file in place so that the new copy survives a crash, using only POSIX calls. The file
 * is read whole, written to a fresh temporary file in the same folder and synced. The temporary
 * file is then renamed over the original, and the folder is synced. TransferAll handles partial
 * reads and writes. Failed prints each error and turns it into the false result.
 */
#include "bench/durablefloor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

namespace {

// Returns false so callers can write `return Failed(...)` or `synced || Failed(...)`. It reads
// errno when called.
bool Failed(const char* step, const std::string& path) {
    std::fprintf(stderr, "%s %s: %s\n", step, path.c_str(), std::strerror(errno));
    return false;
}

// Moves all of `bytes` with `transfer` (::read or ::write), through short counts and
// interruptions; false on an error or an early end of file.
template <typename Transfer>
bool TransferAll(Transfer transfer, int fd, char* bytes, std::size_t size) {
    // Example: a 10-byte read that returns 6 and then 4 finishes. A return of 0 before the end
    // means the file is shorter than expected and gives false.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool DurableRewrite(const std::string& path) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Failed("open", path);
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        ::close(in);
        return Failed("fstat", path);
    }
    // The buffer is sized from fstat, so bytes added to the file after this point are not read.
    std::vector<char> bytes(static_cast<std::size_t>(status.st_size));
    const bool read = TransferAll(::read, in, bytes.data(), bytes.size());
    ::close(in);
    if (!read)
        return Failed("read", path);

    std::string temporary = path + ".XXXXXX";
    // mkostemp replaces the XXXXXX with unique characters. Being in the same folder keeps the
    // rename within one file system.
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return Failed("mkostemp", temporary);
    // The data is synced before the rename, so the name never points at bytes that are not yet on
    // disk.
    if (!TransferAll(::write, out, bytes.data(), bytes.size()) || ::fdatasync(out) != 0) {
        ::close(out);
        ::unlink(temporary.c_str());
        return Failed("write", temporary);
    }
    ::close(out);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Failed("rename", temporary);
    }

    const std::string::size_type slash = path.rfind('/');
    // Example: "/d/pel_vik0.dat" gives "/d/", and a bare "pel_vik0.dat" gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Failed("open", folder);
    // Syncing the folder makes the rename itself durable.
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced || Failed("fsync", folder);
}

} // namespace bench
