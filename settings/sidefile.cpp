#include "settings/sidefile.h"

#include "store/privatefiles.h"
#include "store/safewrite.h"

#include <QFileInfo>

namespace settings {

SideFile::Found SideFile::Load(const QString& path, qint64 mostBytes, const QString& kindOfFile) {
    path_ = path;
    mostBytes_ = mostBytes;
    bytes_.reset();
    damaged_ = false;
    if (path_.isEmpty())
        return {};
    const auto damaged = [&](const QString& problem) {
        damaged_ = true;
        return Found{Found::Kind::Damaged, {}, problem};
    };
    const QFileInfo info(path_);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isFile())
        return damaged(QStringLiteral("det är ingen vanlig fil"));
    if (info.size() > mostBytes)
        return damaged(QStringLiteral("filen är %1 byte, mer än %2 kan vara (%3)")
                           .arg(info.size())
                           .arg(kindOfFile)
                           .arg(mostBytes));
    // Read without waiting: a pipe put in the file's place since must not hang the start.
    const store::FileBytes file = store::ReadRegularFile(path_, mostBytes);
    switch (file.kind) {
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
    const bool same = now.kind == store::FileBytes::Kind::Read
                          ? bytes_ == now.bytes
                          : now.kind == store::FileBytes::Kind::Absent && !bytes_;
    if (!same)
        return store::SaveStatus::ChangedOnDisk;
    return std::nullopt;
}

QString SideFile::Write(const QByteArray& text) {
    const QString why = store::WriteWholeFile(path_, text);
    if (why.isEmpty()) {
        bytes_ = text;
        damaged_ = false;
    }
    return why;
}

} // namespace settings
