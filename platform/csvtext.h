#pragma once
// Comma-separated text as spreadsheets and the program write it (RFC 4180): quoted fields may
// hold the separator, doubled quotes and line breaks. Swedish spreadsheets separate the fields
// with ";" and save in the Windows code page; both are read. Every CSV file the program reads
// (a schedule, a payslip file) is split here.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// One record of the text and the line it starts on (1-based).
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

struct CsvRecords {
    std::vector<CsvRecord> records; // blank lines are no records
    int unclosedQuoteLine = 0;      // the line of a record whose quote never closes, else 0
};

// The records of `text`, split at `separator`.
CsvRecords SplitCsvRecords(const QString& text, QChar separator);

// The text of a file from a spreadsheet: UTF-8 (a byte-order mark dropped), or else the
// Windows code page.
QString DecodeSpreadsheetText(const QByteArray& bytes);

// The separator of the header line: ";" when a Swedish spreadsheet wrote it, else ",".
QChar SeparatorOfHeader(const QString& text);

} // namespace platform
