#include "platform/csvtext.h"

#include "platform/codepage.h"

#include <QStringDecoder>

#include <string_view>

namespace platform {

CsvRecords SplitCsvRecords(const QString& text, QChar separator) {
    CsvRecords split;
    CsvRecord record{1, {}};
    QString field;
    int line = 1;
    bool quoted = false;
    bool any = false; // the record has begun
    const auto endField = [&] {
        record.fields << field;
        field.clear();
    };
    const auto endRecord = [&] {
        if (any) {
            endField();
            split.records.push_back(std::move(record));
        }
        record = CsvRecord{line, {}};
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n')) {
            ++line;
            endRecord();
            continue;
        }
        any = true;
        if (c == separator)
            endField();
        else if (c == QLatin1Char('"') && field.isEmpty())
            quoted = true;
        else
            field += c;
    }
    if (quoted) {
        split.unclosedQuoteLine = record.line;
        return split;
    }
    ++line;
    endRecord();
    return split;
}

QString DecodeSpreadsheetText(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // Not UTF-8: a spreadsheet saved it in the Windows code page.
    return utf8.hasError()
               ? FromAnsi(std::string_view(body.constData(), static_cast<std::size_t>(body.size())))
               : text;
}

QChar SeparatorOfHeader(const QString& text) {
    const QString header = text.section(QLatin1Char('\n'), 0, 0);
    return header.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
}

} // namespace platform
