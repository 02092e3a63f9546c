#pragma once
// The few file-system steps that keep a person's files private and durable, shared by the
// data file and its versions: folders of mode 0700, files of mode 0600, a folder flushed
// after a rename, and a descriptor that closes itself.

#include "platform/wholewrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

class QRegularExpression;

namespace store {

// The files hold a personal identity number and pay rates: nobody but the owner reads them.
inline constexpr QFileDevice::Permissions kFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions kFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Creates `path` and any missing parents, each with mode 0700. True when the folder exists
// afterwards (another copy of the program may have made it in between); otherwise errno
// tells why.
bool CreatePrivateFolder(const QString& path);

// A power cut after a rename may bring the old name back unless the folder itself reached
// the disk (one definition, in platform/wholewrite.h).
using platform::FlushFolder;

// QSaveFile names its temporary file after the target plus "." and six random characters.
// Such a file outlives a save only when the program was killed during the save; the file
// next to it is still the previous, whole one. A save in progress holds a lock on its
// temporary file, so a file of `folder` whose name `leftover` matches is removed only when
// its lock can be had, and only the very file that was locked.
void RemoveLeftoverTemporaryFiles(const QString& folder, const QRegularExpression& leftover);

// The bytes of a regular file of at most `mostBytes` and when it was last written. Never
// blocks and never reads anything but a regular file: a pipe, a device or a folder in a
// file's place is Failed with the reason; a file larger than `mostBytes` is TooLarge, with a
// reason too.
struct FileBytes {
    enum class Kind { Absent, Read, Failed, TooLarge } kind = Kind::Absent;
    QByteArray bytes;
    QDateTime modified;
    QString reason; // Failed, TooLarge
};
FileBytes ReadRegularFile(const QString& path, qint64 mostBytes);

// A file's modification time (nanoseconds since the epoch) to the millisecond, rounded down,
// as versions are named and read by it.
QDateTime FileTime(qint64 modifiedNs);

} // namespace store
