/*
 * Maps error numbers and stat file types to the Swedish clauses that every file message uses, so
 * the wording of a reason lives in one place.
 */
#include "platform/systemreason.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

QString SystemReason(int errorNumber) {
    // Numbers that mean the same to the user share a clause, such as EACCES with EPERM, or ENOSPC
    // with a full quota in EDQUOT.
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("du saknar behörighet");
    case ENOTDIR:
        return QStringLiteral("en del av sökvägen är inte en mapp");
    case ENOENT:
        return QStringLiteral("filen eller mappen finns inte");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disken är full");
    case EROFS:
        return QStringLiteral("filsystemet är skrivskyddat");
    case EISDIR:
        return QStringLiteral("det är en mapp");
    case EIO:
        return QStringLiteral("läs- eller skrivfel på disken");
    case ENAMETOOLONG:
        return QStringLiteral("sökvägen är för lång");
    case ELOOP:
        return QStringLiteral("sökvägen har för många symboliska länkar");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("för många filer är öppna");
    case ENOMEM:
        return QStringLiteral("minnet räckte inte");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("filen används av systemet");
    case EXDEV:
        return QStringLiteral("filen ligger på ett annat filsystem");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("enheten finns inte");
    default:
        // Any other number is shown by its value: 42 gives "systemfel nummer 42".
        return QStringLiteral("systemfel nummer %1").arg(errorNumber);
    }
}

// Only the type bits are tested, so the permission bits in mode never change the answer.
QString FileTypeReason(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("det är en mapp, inte en fil");
    if (S_ISFIFO(mode))
        return QStringLiteral("det är en namngiven pipe (FIFO), inte en vanlig fil");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("det är en enhetsfil, inte en vanlig fil");
    if (S_ISSOCK(mode))
        return QStringLiteral("det är en socket, inte en vanlig fil");
    // Any type left, such as a symbolic link's own mode from lstat, gets the general clause.
    return QStringLiteral("det är inte en vanlig fil");
}

} // namespace platform
