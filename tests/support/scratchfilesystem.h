#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

// A tmpfs of its own at `at`, for tests that need a real file system to fill up or to make
// unwritable. It lives in a mount namespace private to this test process, so nothing outside
// sees it and a test that crashes leaves nothing mounted. Needs the right to mount (root in
// CI, where permission bits would not stop a write); Why() says what was missing.
class ScratchFileSystem {
public:
    ScratchFileSystem(const QString& at, const char* options) : at_(QFile::encodeName(at)) {
        if (::unshare(CLONE_NEWNS) != 0)
            why_ = std::string("no private mount namespace: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            why_ = std::string("mounts cannot be made private: ") + std::strerror(errno);
        else if (!QDir().mkpath(at))
            why_ = "cannot create " + at.toStdString();
        else if (::mount("tmpfs", at_.constData(), "tmpfs", 0, options) != 0)
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~ScratchFileSystem() {
        if (mounted_)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

    bool Remount(unsigned long flags) {
        return ::mount(nullptr, at_.constData(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
    }

    // Writes `filler` until no more than `room` bytes are free.
    void FillLeaving(const QString& filler, qint64 room) {
        struct statvfs info {};
        ASSERT_EQ(::statvfs(at_.constData(), &info), 0);
        qint64 left =
            static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize) - room;
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray chunk(64 * 1024, 'f');
        for (; left > 0; left -= chunk.size())
            ASSERT_EQ(file.write(chunk.first(std::min<qint64>(left, chunk.size()))),
                      std::min<qint64>(left, chunk.size()));
    }

private:
    QByteArray at_;
    bool mounted_ = false;
    std::string why_;
};
