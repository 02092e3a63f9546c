#include "platform/csvtext.h"

#include "platform/codepage.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

// Whether all of `bytes` is UTF-8, decoded a slice at a time so that the check holds no copy
// of the text. A slice never ends inside a sequence (the next one begins at a byte that is no
// continuation byte), so a sequence cut short is a fault of the file, also at its end.
bool IsUtf8(QByteArrayView bytes) {
    constexpr qsizetype kSlice = 64 * 1024;
    const auto continuation = [&](qsizetype i) {
        return (static_cast<unsigned char>(bytes.at(i)) & 0xC0) == 0x80;
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype at = 0;
    while (at < bytes.size() && !utf8.hasError()) {
        qsizetype end = std::min(at + kSlice, bytes.size());
        while (end < bytes.size() && end > at + 1 && continuation(end))
            --end;
        (void)QString(utf8.decode(bytes.sliced(at, end - at)));
        at = end;
    }
    return !utf8.hasError();
}

} // namespace

CsvReader::CsvReader(const QByteArray& bytes) : bytes_(bytes) {
    if (bytes_.startsWith("\xEF\xBB\xBF"))
        at_ = 3;
    const QByteArrayView body = QByteArrayView(bytes_).sliced(at_);
    utf8_ = IsUtf8(body);
    const qsizetype end = body.indexOf('\n');
    const QByteArrayView header = end < 0 ? body : body.first(end);
    separator_ = header.contains(';') ? ';' : ',';
}

QString CsvReader::Decoded(const QByteArray& field) const {
    return utf8_ ? QString::fromUtf8(field)
                 : FromAnsi(
                       std::string_view(field.constData(), static_cast<std::size_t>(field.size())));
}

std::optional<CsvRecord> CsvReader::Next() {
    if (unclosedQuoteLine_ != 0)
        return std::nullopt;
    CsvRecord record{line_, {}};
    QByteArray field;
    bool quoted = false;
    bool any = false; // the record has begun
    const auto endField = [&] {
        record.fields << Decoded(field);
        field.clear();
    };
    const qsizetype size = bytes_.size();
    while (at_ < size) {
        const char c = bytes_.at(at_++);
        if (quoted) {
            if (c == '"') {
                if (at_ < size && bytes_.at(at_) == '"') {
                    field += c;
                    ++at_;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++line_;
                field += c;
            }
            continue;
        }
        if (c == '\r')
            continue;
        if (c == '\n') {
            ++line_;
            if (any) {
                endField();
                return record;
            }
            record.line = line_; // a blank line is no record
            continue;
        }
        any = true;
        if (c == separator_)
            endField();
        else if (c == '"' && field.isEmpty())
            quoted = true;
        else
            field += c;
    }
    if (quoted) {
        unclosedQuoteLine_ = record.line;
        return std::nullopt;
    }
    if (!any)
        return std::nullopt;
    endField();
    return record;
}

} // namespace platform
