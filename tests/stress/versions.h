#pragma once
// The versions of person 0's record that the save killer writes one after another. Version n
// carries n in its first eight bytes, and two neighbouring versions differ in every byte, so a
// file holding parts of two versions, or a part of one, matches no version.

#include "store/persondata.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace stress {

inline QByteArray Version(std::uint64_t n) {
    QByteArray bytes(static_cast<qsizetype>(store::kPersonDataSize), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 1) % 127 + ((n & 1) != 0 ? 128 : 0));
    std::memcpy(bytes.data(), &n, sizeof n);
    return bytes;
}

// The version a file's bytes claim to be; whether they are that version is Version()'s to say.
inline std::uint64_t VersionNumberOf(const QByteArray& bytes) {
    std::uint64_t n = 0;
    if (bytes.size() >= static_cast<qsizetype>(sizeof n))
        std::memcpy(&n, bytes.constData(), sizeof n);
    return n;
}

} // namespace stress
