// FixOemLetters on any text (the input read as UTF-16): text without a sign of code page 850
// letters comes back as it was; any other text is rewritten character for character, within
// the repair's limit of 1024 characters.

#include "fuzzcheck.h"

#include "timetext/calendar.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The characters that 850 letters turn into when read as 1252.
bool LooksMisread(const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x0081:
        case 0x008F:
        case 0x0090:
        case 0x0161:
        case 0x017D:
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201D:
        case 0x201E:
        case 0x2020:
        case 0x2122:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const QString text = QString::fromStdU16String(units);
    const QString repaired = timetext::FixOemLetters(text);
    if (!LooksMisread(text)) {
        FUZZ_CHECK(repaired == text, "text without 850 letters is left alone");
        return 0;
    }
    const qsizetype characters = text.toUcs4().size();
    FUZZ_CHECK(repaired.size() == std::min<qsizetype>(characters, 1024),
               "one character per character, up to the limit");
    return 0;
}
