#pragma once
// The one checked, all-or-nothing write of a file: the data files, their versions and their
// log, the rules and payslip files and every output the user names (CSV, PDF) go through it. A full
// disk takes part of a write without any error, a buffered write reports its failure only when it
// is flushed, and a file system may report it only at fsync; each of these is caught here, and then
// the temporary file goes and the file that was there stays as it was.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Wraps the open temporary file in another device; the bytes then go through the returned
// device, which must be open. Lets tests put a failing device in between.
using DeviceFilter = std::function<std::unique_ptr<QIODevice>(QIODevice& file)>;

struct WholeWriteSteps {
    DeviceFilter filter;
    // Called with the temporary file's descriptor once every byte is on disk, just before it
    // replaces the old file (a data file takes its time stamp here).
    std::function<void(int descriptor)> beforeReplacing;
    // The temporary file's name in the target's folder, the same each time, for a writer
    // that holds a lock on the folder and leaves one known name when it is killed (a
    // version, the versions' log). Empty: a name of the write's own, and the old file's mode is
    // kept.
    QString temporaryName = {};
};

struct WholeWrite {
    bool written = false;
    int error = 0;  // the system's error number when not written (ENOSPC for a short write)
    QString reason; // when not written: why, as a clause ("disken är full (bara 10 av 20 byte
                    // kunde skrivas)", "filen kunde inte skapas (du saknar behörighet)")
};

// Writes `bytes` to `path` through a temporary file beside it, with mode 0600, synced to
// disk, that replaces the old file only when every byte reached it; then flushes the folder
// so a power cut cannot bring the old file back. The temporary file is locked while it
// exists, so a cleanup of leftovers by another copy of the program passes it by.
WholeWrite WriteWholeFile(const QString& path, const QByteArray& bytes,
                          const WholeWriteSteps& steps = {});

// "503 272": a byte count the way a Swedish reader groups digits.
QString ByteCount(qint64 bytes);

// A power cut after a rename may bring the old name back unless the folder itself reached
// the disk. A file system that cannot flush folders has nothing to flush.
void FlushFolder(const QString& folder);

} // namespace platform
