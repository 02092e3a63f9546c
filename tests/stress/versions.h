#pragma once
// The two versions of person 0's record that the save killer alternates. They differ in every
// byte, so a file holding parts of both, or a part of either, matches neither.

#include "store/persondata.h"

#include <QByteArray>

namespace stress {

inline QByteArray Version(int which) {
    QByteArray bytes(static_cast<qsizetype>(store::kPersonDataSize), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 1) % 127 + (which == 0 ? 0 : 128));
    return bytes;
}

} // namespace stress
