// The Windows-1252 conversions of the record's strings. Every byte reads as a character that
// writes back as the same byte; any text writes as one byte per character, cut to the
// capacity, each byte the character itself or "?" for a character the code page lacks.
// The first byte of the input is the capacity; the rest is read both as record bytes and
// as UTF-16 text.

#include "fuzzcheck.h"

#include "platform/codepage.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The characters the record's bytes can stand for.
const QSet<uint>& CodePageCharacters() {
    static const QSet<uint> characters = [] {
        QSet<uint> set;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            set.insert(platform::FromAnsi(std::string_view(&byte, 1)).toUcs4().at(0));
        }
        return set;
    }();
    return characters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t capacity = data[0] == 255 ? std::string::npos : data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const QString read = platform::FromAnsi(bytes);
    FUZZ_CHECK(static_cast<std::size_t>(read.size()) == bytes.size(), "one character per byte");
    FUZZ_CHECK(platform::ToAnsi(read) == bytes, "every byte survives a trip through the window");

    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
    const QString text = QString::fromStdU16String(units);
    const QList<uint> characters = text.toUcs4();
    const std::string written = platform::ToAnsi(text, capacity);
    FUZZ_CHECK(written.size() == std::min(capacity, static_cast<std::size_t>(characters.size())),
               "one byte per character, cut to the capacity");
    const QList<uint> back = platform::FromAnsi(written).toUcs4();
    for (std::size_t i = 0; i < written.size(); ++i) {
        const uint original = characters[static_cast<qsizetype>(i)];
        const uint now = back[static_cast<qsizetype>(i)];
        if (CodePageCharacters().contains(original))
            FUZZ_CHECK(now == original, "a character of the code page is kept");
        else
            FUZZ_CHECK(now == uint{u'?'}, "a character the code page lacks becomes ?");
    }

    // Repairs read any byte as code page 850; each gives one byte.
    FUZZ_CHECK(platform::OemToAnsi(bytes).size() == bytes.size(), "one byte per 850 byte");
    return 0;
}
