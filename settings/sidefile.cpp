/*
 * Reads and replaces one small file beside a person's data file, remembering what it last read or
 * wrote so a save can tell whether the file changed underneath. Load records the path, person and
 * size limit, then classifies the file as absent, read or damaged. Save takes the person's lock,
 * asks first through MustAsk unless Confirmed, optionally keeps the old file as a version, and
 * then calls Write. Write updates the remembered bytes, so the program's own write never counts as
 * a change at the next save.
 */
#include "settings/sidefile.h"

#include "platform/files.h"

#include "platform/wholewrite.h"
#include "store/privatefiles.h"
#include "store/versions.h"

#include <QFileInfo>

namespace settings {

SideFile::Found SideFile::Load(const QString& path, qint64 mostBytes, const QString& kindOfFile,
                               int person) {
    // Every field is reset before any check, so a previous person's bytes or damage never carries
    // over into this load.
    path_ = path;
    person_ = person;
    mostBytes_ = mostBytes;
    bytes_.reset();
    damaged_ = false;
    if (path_.isEmpty())
        return {};
    // Marking damaged_ here is what makes a later save return UnreadableFile unless the user
    // confirms.
    const auto damaged = [&](const QString& problem) {
        damaged_ = true;
        return Found{Found::Kind::Damaged, {}, problem};
    };
    const QFileInfo info(path_);
    // A link whose target is gone fails exists() but passes isSymLink(), so it falls through to
    // the isFile() test and is reported as damaged, not as absent.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isFile())
        return damaged(QStringLiteral("det är ingen vanlig fil"));
    // The size test on the directory entry is only a first filter; ReadRegularFile enforces the
    // same limit on the bytes it actually reads.
    if (info.size() > mostBytes)
        return damaged(QStringLiteral("filen är %1 byte, mer än %2 kan vara (%3)")
                           .arg(info.size())
                           .arg(kindOfFile)
                           .arg(mostBytes));
    // Read without waiting: a pipe put in the file's place since must not hang the start.
    const store::FileBytes file = store::ReadRegularFile(path_, mostBytes);
    switch (file.kind) {
    // The file vanished between the check and the read; bytes_ stays empty, so a save sees "still
    // absent" as unchanged.
    case store::FileBytes::Kind::Absent:
        return {};
    case store::FileBytes::Kind::TooLarge:
        return damaged(QStringLiteral("filen är större än %1 kan vara").arg(kindOfFile));
    case store::FileBytes::Kind::Failed:
        return damaged(QStringLiteral("filen kunde inte läsas (%1)").arg(file.reason));
    case store::FileBytes::Kind::Read:
        break;
    }
    bytes_ = file.bytes;
    return {Found::Kind::Read, file.bytes, {}};
}

std::optional<store::SaveStatus> SideFile::MustAsk() const {
    if (damaged_)
        return store::SaveStatus::UnreadableFile;
    // Read without waiting; what cannot be read now counts as changed.
    const store::FileBytes now = store::ReadRegularFile(path_, mostBytes_);
    // Unchanged means the same bytes as remembered, or the file is still absent and nothing was
    // ever read or written. Example: a file absent at load that another program then creates reads
    // as Read, compares against an empty bytes_, and counts as changed.
    const bool same = now.kind == store::FileBytes::Kind::Read
                          ? bytes_ == now.bytes
                          : now.kind == store::FileBytes::Kind::Absent && !bytes_;
    if (!same)
        return store::SaveStatus::ChangedOnDisk;
    return std::nullopt;
}

std::unique_ptr<store::PersonLock> SideFile::Lock() const {
    return std::make_unique<store::PersonLock>(QFileInfo(path_).path(), person_);
}

QString SideFile::Write(const QByteArray& text) {
    const QString why = platform::WriteWholeFile(path_, text).reason;
    // Only a successful write replaces the remembered bytes and clears damage; a failed one leaves
    // the earlier state.
    if (why.isEmpty()) {
        bytes_ = text;
        damaged_ = false;
    }
    return why;
}

store::SaveResult SideFile::Save(const QByteArray& text, store::Overwrite overwrite,
                                 const Wording& wording) {
    // From the check that the file did not change to its rename (store/personlock.h).
    const std::unique_ptr<store::PersonLock> lock = Lock();
    // Without the lock nothing is checked or written, and no confirmation is asked for.
    if (!lock->Held())
        return {store::SaveStatus::Failed,
                QStringLiteral("%1; %2 sparades inte. De finns kvar i programmet; spara igen om "
                               "en stund.")
                    .arg(lock->Problem(), wording.content)};
    const QString shown = platform::Shown(path_);
    // Confirmed skips the MustAsk comparison entirely.
    if (overwrite != store::Overwrite::Confirmed) {
        if (const std::optional<store::SaveStatus> ask = MustAsk()) {
            if (*ask == store::SaveStatus::UnreadableFile)
                return {*ask, QStringLiteral("%1 %2 gick inte att använda när personen öppnades. "
                                             "Sparar du ersätts den med %3 som visas. Vill du "
                                             "skriva över filen?")
                                  .arg(wording.file, shown, wording.content)};
            return {*ask, QStringLiteral("%1 %2 har ändrats sedan den lästes in. Sparar du "
                                         "försvinner de ändringarna. Vill du skriva över filen?")
                              .arg(wording.file, shown)};
        }
    }
    // NothingToKeep is the starting state when versions are not kept.
    store::KeepResult kept{store::KeepResult::Status::NothingToKeep, {}, {}};
    if (keepVersions_) {
        const QFileInfo file(path_);
        kept = store::KeepVersion(file.path() + QLatin1Char('/'), file.fileName());
        using Status = store::KeepResult::Status;
        // What could not be read, the user has agreed to replace; anything else stops here.
        const bool goOn =
            kept.status == Status::Kept || kept.status == Status::NothingToKeep ||
            (kept.status == Status::Unreadable && overwrite == store::Overwrite::Confirmed);
        if (!goOn)
            return {store::SaveStatus::Failed,
                    QStringLiteral("Den tidigare %1 %2 kunde inte sparas som version i %3 (%4), "
                                   "så %5 sparades inte. De finns kvar i programmet.")
                        .arg(wording.file.toLower(), shown,
                             platform::Shown(store::VersionFolder(file.path() + QLatin1Char('/'))),
                             kept.reason, wording.content)};
    }
    const QString why = Write(text);
    if (!why.isEmpty()) {
        store::TakeBackVersion(kept); // the file it keeps is still in place
        return {store::SaveStatus::Failed,
                QStringLiteral("Kunde inte spara %1 i %2: %3. Den tidigare filen är oförändrad "
                               "och %1 finns kvar i programmet.")
                    .arg(wording.content, shown, why)};
    }
    return {store::SaveStatus::Saved, QStringLiteral("Sparade %1.").arg(shown)};
}

} // namespace settings
