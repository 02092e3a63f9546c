#pragma once
// Conversions between the window's UTF-16 text and the single-byte code pages of the data
// files: Windows-1252 ("ANSI", every string in the record) and code page 850 ("OEM", only
// for repairing text that was read in the wrong code page). Characters a code page lacks
// become "?", as the earlier version's system conversion did.

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-16 to Windows-1252, cut to at most `capacity` bytes.
std::string ToAnsi(const QString& text, std::size_t capacity = std::string::npos);

// Windows-1252 bytes to UTF-16. The five bytes that 1252 leaves undefined map to the C1
// control characters of the same value, so every byte reads as some character.
QString FromAnsi(std::string_view bytes);

// Reads `bytes` as code page 850 and writes them, byte for byte, as Windows-1252.
std::string OemToAnsi(std::string_view bytes);

} // namespace platform
