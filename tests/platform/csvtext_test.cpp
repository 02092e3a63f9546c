/*
 * Drives CsvReader over byte strings and compares each record's fields and starting line with a
 * table of expected records. ReadAll pulls records with Next until it yields none, then asks the
 * reader on which line an unclosed quote began; zero there means the input has none. The cases
 * cover the separator chosen from the header, line ends, the byte-order mark, quoted fields across
 * lines and blank lines. They also cover the fallback from UTF-8 to the Windows code page, which a
 * second test checks at a slice boundary.
 */
#include "platform/csvtext.h"

#include <gtest/gtest.h>

#include <vector>

using platform::CsvReader;
using platform::CsvRecord;

namespace {

struct Read {
    std::vector<CsvRecord> records;
    int unclosedQuoteLine = 0;
};

Read ReadAll(const QByteArray& bytes) {
    CsvReader reader(bytes);
    Read read;
    // Next returns an empty optional once the input is used up or reading stops at an unclosed
    // quote. The record is moved out because it is not read again.
    while (std::optional<CsvRecord> record = reader.Next())
        read.records.push_back(std::move(*record));
    // Asked only after the loop, once the reader has reached the point where it stopped.
    read.unclosedQuoteLine = reader.UnclosedQuoteLine();
    return read;
}

struct Expected {
    int line;
    QStringList fields;
};

struct Case {
    const char* name;
    QByteArray bytes;
    std::vector<Expected> records;
    // The line on which the record holding an unterminated quoted field starts; left at zero in
    // every case but the last.
    int unclosedQuoteLine = 0;
};

} // namespace

TEST(CsvReader, SplitsRecordsAsSpreadsheetsWriteThem) {
    const auto s = [](const char* utf8) { return QString::fromUtf8(utf8); };
    const std::vector<Case> cases = {
        {"commas, the last line without a line break",
         "datum,not\n2026-03-02,a\n2026-03-03,b",
         {{1, {s("datum"), s("not")}},
          {2, {s("2026-03-02"), s("a")}},
          {3, {s("2026-03-03"), s("b")}}}},
        {"a header with \";\" splits every line there and keeps commas in fields",
         "datum;timmar\n2026-03-02;1,50\n",
         {{1, {s("datum"), s("timmar")}}, {2, {s("2026-03-02"), s("1,50")}}}},
        {"a header with \",\" keeps \";\" in later fields",
         "a,b\n1;2,3\n",
         {{1, {s("a"), s("b")}}, {2, {s("1;2"), s("3")}}}},
        {"CRLF line ends leave no carriage return behind",
         "a,b\r\n1,2\r\n",
         {{1, {s("a"), s("b")}}, {2, {s("1"), s("2")}}}},
        {"a byte-order mark is no part of the first field",
         "\xEF\xBB\xBF"
         "datum,not\n2026-03-02,\xC3\xA5\n",
         {{1, {s("datum"), s("not")}}, {2, {s("2026-03-02"), s("å")}}}},
        {"a quoted field keeps its line break, separator and doubled quotes; the next record "
         "starts on its own line",
         "a,b\n1,\"rad ett\r\nrad \"\"två\"\", sist\"\n2,x\n",
         {{1, {s("a"), s("b")}},
          {2, {s("1"), s("rad ett\r\nrad \"två\", sist")}},
          {4, {s("2"), s("x")}}}},
        {"blank lines are no records and still count as lines",
         "a,b\n\r\n\n1,2\n",
         {{1, {s("a"), s("b")}}, {4, {s("1"), s("2")}}}},
        {"empty fields stay, also the last one",
         "a,b,c\n,,\n",
         {{1, {s("a"), s("b"), s("c")}}, {2, {s(""), s(""), s("")}}}},
        {"bytes that are no UTF-8 are the Windows code page",
         "not\nM\xE5ndag \x80\n",
         {{1, {s("not")}}, {2, {s("Måndag €")}}}},
        {"a UTF-8 sequence cut by the file's end makes it the Windows code page",
         "not\n\xC3",
         {{1, {s("not")}}, {2, {s("Ã")}}}},
        {"a quote that never closes stops the reading at its record",
         "a,b\n1,2\n3,\"open\n4,5\n",
         {{1, {s("a"), s("b")}}, {2, {s("1"), s("2")}}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadAll(c.bytes);
        // Stops this case on a count mismatch, since the indexed comparisons below would otherwise
        // run past the shorter list.
        ASSERT_EQ(read.records.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(read.records[i].line, c.records[i].line) << "record " << i;
            EXPECT_EQ(read.records[i].fields, c.records[i].fields) << "record " << i;
        }
        EXPECT_EQ(read.unclosedQuoteLine, c.unclosedQuoteLine);
    }
}

TEST(CsvReader, ALetterAcrossTheCheckedSlicesIsStillUtf8) {
    // The UTF-8 check reads the file in slices; "å" placed where a slice of 64 KiB ends must
    // not make the whole file the code page.
    for (const qsizetype before : {65535, 65534, 65536}) {
        SCOPED_TRACE(before);
        // "not\n" takes four bytes, so "\xC3" sits at offset before. At 65535 the two bytes of å
        // straddle the 65536-byte boundary, at 65534 both end the first slice, and at 65536 both
        // open the second.
        const QByteArray bytes = "not\n" + QByteArray(before - 4, 'x') + "\xC3\xA5\n";
        const Read read = ReadAll(bytes);
        ASSERT_EQ(read.records.size(), 2u);
        EXPECT_TRUE(read.records[1].fields.value(0).endsWith(QStringLiteral("xå")));
    }
}
