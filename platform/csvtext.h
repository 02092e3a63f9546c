#pragma once
// Comma-separated text as spreadsheets and the program write it (RFC 4180): quoted fields may
// hold the separator, doubled quotes and line breaks. Swedish spreadsheets separate the fields
// with ";" and save in the Windows code page; both are read. Every CSV file the program reads
// (a schedule, a payslip file) is split here.
//
// The reader hands out one record at a time and decodes only that record: a schedule of the
// largest size the import takes would otherwise be held three times over (the bytes, their
// text, and every field as a string of its own) before the first line is looked at.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// One record of the text and the line it starts on (1-based).
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

class CsvReader {
public:
    // The file's bytes: UTF-8 (a byte-order mark dropped) when they all read as UTF-8, or else
    // the Windows code page. The fields are split at ";" when the header line (the first)
    // holds one, as a Swedish spreadsheet writes it, else at ",".
    explicit CsvReader(const QByteArray& bytes);

    // The next record, skipping blank lines; nullopt at the end of the text, or where a
    // quote opens that never closes (then UnclosedQuoteLine() names the record's first line).
    std::optional<CsvRecord> Next();

    // The line of a record whose quote never closes, once Next() has come to it; else 0.
    int UnclosedQuoteLine() const { return unclosedQuoteLine_; }

private:
    QString Decoded(const QByteArray& field) const;

    QByteArray bytes_; // shared with the caller's, not copied
    qsizetype at_ = 0;
    int line_ = 1;
    bool utf8_ = true;
    char separator_ = ',';
    int unclosedQuoteLine_ = 0;
};

} // namespace platform
