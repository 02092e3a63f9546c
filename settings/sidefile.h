#pragma once
// A small text file beside a person's data file (the rules, the payslips): read without
// waiting and within a size limit, and replaced all or nothing only while it is still what the
// program read or wrote, so a file another program changed, or one that could not be used, is
// never overwritten unasked. The file's own format lives with its reader.

#include "store/datafile.h"
#include "store/personlock.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace settings {

class SideFile {
public:
    // What Load found. Read: `bytes` to parse; Damaged: `problem`, a Swedish clause.
    struct Found {
        enum class Kind { Absent, Read, Damaged } kind = Kind::Absent;
        QByteArray bytes;
        QString problem;
    };

    // Reads `path` (none when empty: no data folder), at most `mostBytes`, without blocking on
    // anything that is no regular file. `kindOfFile` names it in a problem ("en regelfil");
    // `person` is the one whose file it is.
    Found Load(const QString& path, qint64 mostBytes, const QString& kindOfFile, int person);

    // The person's lock (store/personlock.h), to hold from MustAsk to Write: no other copy of
    // the program writes the person's files in between.
    std::unique_ptr<store::PersonLock> Lock() const;

    // The content turned out unusable: a save needs confirmation.
    void MarkDamaged() { damaged_ = true; }

    // Save keeps the file it replaces as a version (store/versions.h), as a data file's save
    // does, and takes the version back when the write fails.
    void KeepVersions() { keepVersions_ = true; }

    // Why a save must ask first, or nullopt: the file could not be used at load
    // (UnreadableFile), or it is no longer what was read or written (ChangedOnDisk).
    std::optional<store::SaveStatus> MustAsk() const;

    // Writes `text` all or nothing with mode 0600; empty when written, else why not.
    QString Write(const QByteArray& text);

    // How a save names the file ("Regelfilen") and what it holds ("reglerna").
    struct Wording {
        QString file;
        QString content;
    };
    // Under the person's lock: unless `overwrite` is Confirmed, refused with the question
    // MustAsk calls for; then Write. Every outcome with its sentence.
    store::SaveResult Save(const QByteArray& text, store::Overwrite overwrite,
                           const Wording& wording);

    const QString& Path() const { return path_; }

private:
    QString path_;
    int person_ = 0;
    qint64 mostBytes_ = 0;
    std::optional<QByteArray> bytes_; // the file's content as last read or written
    bool damaged_ = false;
    bool keepVersions_ = false;
};

} // namespace settings
