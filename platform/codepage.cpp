#include "platform/codepage.h"

#include <QList>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace platform {
namespace {

constexpr char32_t kUnmapped = 0xFFFFFFFF;

// One single-byte code page, as iconv knows it: the character of each byte and the byte of
// each character. Built once per code page from iconv itself, so no table is typed by hand.
struct SingleByteCodePage {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;

    explicit SingleByteCodePage(const char* name) {
        iconv_t cd = iconv_open("UTF-32LE", name);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + name);
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char32_t cp = kUnmapped;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                outLeft == 0) {
                cp = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
            } else if (b >= 0x80 && b < 0xA0) {
                // Windows keeps the few bytes that 1252 leaves undefined as the C1 control
                // character of the same number; the files rely on that round trip.
                cp = static_cast<char32_t>(b);
            }
            toUnicode[static_cast<std::size_t>(b)] = cp;
            if (cp != kUnmapped)
                fromUnicode.emplace(cp, static_cast<unsigned char>(b));
        }
        iconv_close(cd);
    }

    char Encode(char32_t cp) const {
        auto it = fromUnicode.find(cp);
        return it == fromUnicode.end() ? '?' : static_cast<char>(it->second);
    }
};

const SingleByteCodePage& Ansi() {
    static const SingleByteCodePage page("CP1252");
    return page;
}

const SingleByteCodePage& Oem() {
    static const SingleByteCodePage page("CP850");
    return page;
}

} // namespace

std::string ToAnsi(const QString& text, std::size_t capacity) {
    const SingleByteCodePage& ansi = Ansi();
    std::string out;
    out.reserve(std::min<std::size_t>(capacity, static_cast<std::size_t>(text.size())));
    for (const char32_t cp : text.toUcs4()) {
        if (out.size() >= capacity)
            break;
        out.push_back(ansi.Encode(cp));
    }
    return out;
}

QString FromAnsi(std::string_view bytes) {
    const SingleByteCodePage& ansi = Ansi();
    // Written in place: every text of the grid comes through here.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : bytes) {
        const char32_t cp = ansi.toUnicode[static_cast<unsigned char>(c)];
        *to++ = cp == kUnmapped ? QChar(u'?') : QChar(static_cast<char16_t>(cp));
    }
    return out;
}

std::string OemToAnsi(std::string_view bytes) {
    const SingleByteCodePage& oem = Oem();
    const SingleByteCodePage& ansi = Ansi();
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        char32_t cp = oem.toUnicode[static_cast<unsigned char>(c)];
        out.push_back(cp == kUnmapped ? '?' : ansi.Encode(cp));
    }
    return out;
}

} // namespace platform
