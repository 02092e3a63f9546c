#pragma once
// The program's name as its window, its report and its command line show it.

#include <QString>

namespace platform {

inline constexpr char kProgramTitle[] = "Skiftora";
// The release number, from the CMake project's version so the package and the program agree.
inline constexpr char kVersion[] = SKIFTORA_VERSION;
// The day the version was released (CMake's SKIFTORA_RELEASE_DATE), shown in the caption and
// the report's banner.
inline constexpr char kVersionDate[] = SKIFTORA_RELEASE_DATE;
// The maker's web address, shown before the date. Empty until the project has an address of
// its own; the texts then leave it and its blank out.
inline constexpr char kMakerAddress[] = "";

// "Skiftora (2026-12-17)", or "Skiftora (address 2026-12-17)" once there is an address.
inline QString Caption() {
    const QString address = QString::fromUtf8(kMakerAddress);
    return QString::fromUtf8(kProgramTitle) + QStringLiteral(" (") +
           (address.isEmpty() ? QString() : address + QLatin1Char(' ')) +
           QString::fromUtf8(kVersionDate) + QLatin1Char(')');
}

} // namespace platform
