// The month's CSV read back cell by cell: every time and duration gives the stored seconds
// again, however long or odd, and a note a spreadsheet would run as a formula is kept as text
// yet reads back to what was typed.

#include "cli/csvexport.h"
#include "platform/errors.h"
#include "rules/supplements.h"
#include "schedule/spreadsheettext.h"
#include "support/testrecord.h"
#include "timetext/exacttext.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace {

using testrecord::Clock;

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, quotes and line breaks.
std::vector<QStringList> ParseCsv(const QString& text) {
    // Splits the whole export into rows of cells so the tests compare cells, not raw text. A row
    // ends only at a CRLF outside quotes, so a lone line feed, or any line break inside quotes,
    // stays in the cell.
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote, and the index skips the
            // second quote. For example, "a""b" yields a"b.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                // A single quote closes the quoted part. Characters after it still join the same
                // field until the next comma or CRLF.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Every row, the last one included, must end in CRLF. Anything left in row or field means the
    // text stopped mid-line, and that row is dropped from the result.
    EXPECT_TRUE(row.isEmpty() && field.isEmpty()) << "the last line has no CRLF";
    return rows;
}

// Cell order of each exported line. kColumns is the count, 13, and is the expected number of cells
// in the header and in every day row.
enum Column {
    kDate,
    kWeekday,
    kStart,
    kEnd,
    kBreak,
    kWorked,
    kOtSingle,
    kOtQualified,
    kObWeekday,
    kObNight,
    kObWeekend,
    kObMajor,
    kNote,
    kColumns
};

// Reads a clock cell back to seconds. An unreadable cell fails the EXPECT, and -1 cast to unsigned
// is returned so the test goes on to the next cell.
std::uint32_t ClockBack(const QString& cell) {
    const std::optional<std::int32_t> seconds = timetext::ExactClockTextToSeconds(cell);
    EXPECT_TRUE(seconds.has_value()) << cell.toStdString();
    return static_cast<std::uint32_t>(seconds.value_or(-1));
}
// Reads an hours cell, which is used for worked time and every duration, back to seconds. It
// returns -1 when the text does not parse.
std::int32_t HoursBack(const QString& cell) {
    const std::optional<std::int32_t> seconds = timetext::ExactHoursTextToSeconds(cell);
    EXPECT_TRUE(seconds.has_value()) << cell.toStdString();
    return seconds.value_or(-1);
}

// March 2019: a 33-hour shift, a 25-hour break inside a 40-hour span, times with odd
// seconds, a night shift past midnight and notes that a spreadsheet would misread.
std::unique_ptr<store::PersonRecord> TrickyMonth() {
    // Each day set below stresses one way a cell could lose its exact value. The other days of the
    // month stay as the record made them and must read back the same.
    auto record = testrecord::Month(2019, 3);
    store::DayRecord& longShift = testrecord::Day(*record, 4);
    // The end lies 39 hours after midnight and is kept unwrapped. So the end cell must read 39:00
    // and the worked time 33 hours.
    testrecord::SetShift(*record, 4, Clock(6), Clock(39), 0); // 06:00 to 15:00 the next day
    longShift.ObWeekday = Clock(4);
    longShift.ObNight = Clock(8);
    longShift.OvertimeSingle = Clock(25);
    testrecord::SetText(longShift.Note, QStringLiteral("=HYPERLINK(\"http://x\",\"klicka\")"));
    store::DayRecord& longBreak = testrecord::Day(*record, 8);
    // A 25-hour break inside a span from 07:00 to 47:00. Its clock cell must read 25:00, not
    // 01:00.
    testrecord::SetShift(*record, 8, Clock(7), Clock(47), Clock(25));
    longBreak.ObWeekend = Clock(26, 30);
    testrecord::SetText(longBreak.Note, QStringLiteral("+46 70 123, \"ring\""));
    store::DayRecord& odd = testrecord::Day(*record, 12);
    // The start 07:00:07 and the end 15:59:59 carry seconds, and the break is 1201 s (20 min 1 s).
    // The single second of overtime must still show in the hours cell.
    testrecord::SetShift(*record, 12, Clock(7) + 7, Clock(15, 59) + 59, 1201);
    odd.OvertimeQualified = 1;
    odd.ObMajorHoliday = 3599;
    // A note that begins with an apostrophe and then a minus sign. It must read back with the
    // apostrophe it was typed with.
    testrecord::SetText(odd.Note, QStringLiteral("'-2 h"));
    store::DayRecord& night = testrecord::Day(*record, 16);
    // 22:00 to 30:00 minus a 30-minute break is 7.50 hours worked, which the next test checks.
    testrecord::SetShift(*record, 16, Clock(22), Clock(30), Clock(0, 30));
    night.ObNight = Clock(7, 30);
    // The leading @ makes this a formula start. The tab later in the note stays as typed.
    testrecord::SetText(night.Note, QStringLiteral("@kollega\tbyte"));
    testrecord::SetText(testrecord::Day(*record, 20).Note, QStringLiteral("vanlig, 'text'"));
    return record;
}

TEST(MonthCsv, EveryDayReadsBackToTheRecord) {
    const auto record = TrickyMonth();
    const std::vector<QStringList> rows =
        ParseCsv(QString::fromUtf8(cli::MonthCsv(*record, 2019, 3)));
    // One header line plus one line for each of the 31 days of March.
    ASSERT_EQ(rows.size(), 1u + 31u);
    ASSERT_EQ(rows[0].size(), kColumns);
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        // rows[d] is day d, because row 0 is the header.
        const QStringList& cells = rows[static_cast<std::size_t>(d)];
        ASSERT_EQ(cells.size(), kColumns);
        const store::DayRecord& day = testrecord::Day(*record, d);
        // Dates are ISO with a zero-padded day, so day 4 gives 2019-03-04.
        EXPECT_EQ(cells[kDate], QStringLiteral("2019-03-%1").arg(d, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(ClockBack(cells[kStart]), day.StartTime);
        EXPECT_EQ(ClockBack(cells[kEnd]), day.EndTime);
        EXPECT_EQ(ClockBack(cells[kBreak]), day.BreakTime);
        // The worked cell is compared with the rules' counted working time, not with end minus
        // start minus break.
        EXPECT_EQ(HoursBack(cells[kWorked]), rules::CountedWorkingTime(day));
        const std::pair<Column, std::uint32_t> durations[] = {
            {kOtSingle, day.OvertimeSingle}, {kOtQualified, day.OvertimeQualified},
            {kObWeekday, day.ObWeekday},     {kObNight, day.ObNight},
            {kObWeekend, day.ObWeekend},     {kObMajor, day.ObMajorHoliday},
        };
        // Each duration cell must parse back to exactly the stored seconds. The column is streamed
        // on failure so the failing cell is named.
        for (const auto& [column, seconds] : durations)
            EXPECT_EQ(HoursBack(cells[column]), static_cast<std::int32_t>(seconds)) << column;
        // The note cell holds the spreadsheet-safe form. Undoing that form must give the stored
        // note, decoded from its ANSI bytes.
        EXPECT_EQ(schedule::FromSpreadsheetSafeText(cells[kNote]),
                  platform::FromAnsi(day.Note.View()));
    }
}

TEST(MonthCsv, LongDurationsAreWrittenInFull) {
    const auto record = TrickyMonth();
    const std::vector<QStringList> rows =
        ParseCsv(QString::fromUtf8(cli::MonthCsv(*record, 2019, 3)));
    ASSERT_EQ(rows.size(), 32u);
    const QStringList& shift = rows[4];
    EXPECT_EQ(shift[kStart], QStringLiteral("06:00"));
    EXPECT_EQ(shift[kEnd], QStringLiteral("39:00"));
    // 39:00 minus 06:00 with no break gives 33 hours.
    EXPECT_EQ(shift[kWorked], QStringLiteral("33.00"));
    EXPECT_EQ(shift[kOtSingle], QStringLiteral("25.00"));
    // The hyperlink formula only gains a leading apostrophe. ParseCsv has already undone the CSV
    // quoting of its quotes and comma.
    EXPECT_EQ(shift[kNote], QStringLiteral("'=HYPERLINK(\"http://x\",\"klicka\")"));
    EXPECT_EQ(rows[8][kBreak], QStringLiteral("25:00"));
    EXPECT_EQ(rows[8][kObWeekend], QStringLiteral("26.50"));
    EXPECT_EQ(rows[12][kStart], QStringLiteral("07:00:07"));
    // One second is 1/3600 hour, about 0.000278, so it is written with four decimals and not
    // rounded away to 00.00.
    EXPECT_EQ(rows[12][kOtQualified], QStringLiteral("00.0003"));
    EXPECT_EQ(rows[16][kEnd], QStringLiteral("30:00"));
    EXPECT_EQ(rows[16][kWorked], QStringLiteral("07.50"));
}

// A spreadsheet reading with ";" splits a line at every ";", quotes or not (a quote in the
// middle of a field is no quote to it), and runs a piece that begins, after a quote, with a
// formula character. The note must stay one cell for "," and give no such piece for ";".
TEST(MonthCsv, ANoteWithASemicolonIsNoFormulaWithEitherSeparator) {
    // The cases cover a formula after a semicolon, the same with a trailing semicolon, an @ after
    // a semicolon, a quote before the formula, formula signs in both parts, and plain parts.
    const char* notes[] = {"a;=1+1", "a;=1+1;", "x;@SUM(A1)", "a;\"=1+1", "=a;-b", "a;b"};
    for (const char* note : notes) {
        SCOPED_TRACE(note);
        auto record = testrecord::Month(2019, 3);
        testrecord::SetText(testrecord::Day(*record, 5).Note, QString::fromUtf8(note));
        const QString csv = QString::fromUtf8(cli::MonthCsv(*record, 2019, 3));

        const std::vector<QStringList> rows = ParseCsv(csv);
        ASSERT_EQ(rows.size(), 32u);
        // With "," as separator, any extra cell would mean the note's semicolons or quotes escaped
        // the quoting.
        ASSERT_EQ(rows[5].size(), kColumns) << "one cell with \",\"";
        EXPECT_EQ(schedule::FromSpreadsheetSafeText(rows[5][kNote]), QString::fromUtf8(note));

        // Imitates a spreadsheet that reads ";" as the separator. It splits each line at every
        // semicolon, ignoring quotes, then drops the leading quotes as that reader would.
        for (const QString& line : csv.split(QStringLiteral("\r\n"))) {
            for (QString piece : line.split(QLatin1Char(';'))) {
                while (piece.startsWith(QLatin1Char('"')))
                    piece.remove(0, 1);
                // No resulting piece may begin with =, +, - or @.
                EXPECT_FALSE(!piece.isEmpty() && QStringLiteral("=+-@").contains(piece[0]))
                    << "a cell run as a formula with \";\": " << piece.toStdString();
            }
        }
    }
}

TEST(MonthCsv, DamagedDayStopsTheExport) {
    auto record = TrickyMonth();
    // The export must throw FrameworkError on this day's end time instead of returning any text.
    testrecord::Day(*record, 30).EndTime = 0x8000'0000U;
    EXPECT_THROW(cli::MonthCsv(*record, 2019, 3), platform::FrameworkError);
}

TEST(SpreadsheetSafeText, FormulaStartsGetAnApostropheThatReadsBack) {
    const struct {
        const char* name;
        const char* text; // UTF-8
        const char* cell;
    } cases[] = {
        {"formula", "=SUM(A1)", "'=SUM(A1)"},
        {"plus", "+46 70", "'+46 70"},
        {"minus", "-2 h", "'-2 h"},
        {"at", "@kollega", "'@kollega"},
        {"tab", "\tdold", "'\tdold"},
        {"carriage return", "\rdold", "'\rdold"},
        {"apostrophe before a formula", "'=1+1", "''=1+1"},
        {"plain text", "Byte med Åsa", "Byte med Åsa"},
        {"apostrophe before plain text", "'ok", "'ok"},
        {"sign later in the text", "a=b-c", "a=b-c"},
        {"empty", "", ""},
        {"only an apostrophe", "'", "'"},
        {"formula after a semicolon", "a;=1+1;", "a;'=1+1;"},
        {"formula after a line break", "a\n@b", "a\n'@b"},
        {"quoted formula after a semicolon", "a;\"=1", "a;'\"=1"},
        {"apostrophe before a formula after a semicolon", "a;'-1", "a;''-1"},
        {"two parts", "=a;+b", "'=a;'+b"},
        {"plain parts", "a;b;'c", "a;b;'c"},
        {"semicolon at the end", "a;", "a;"},
    };
    // Each case checks the written form, and also that undoing it returns the exact input. So
    // "'ok" is left alone, while "'=1+1" becomes "''=1+1" and reads back as "'=1+1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(schedule::SpreadsheetSafeText(text), QString::fromUtf8(c.cell));
        EXPECT_EQ(schedule::FromSpreadsheetSafeText(schedule::SpreadsheetSafeText(text)), text);
    }
}

} // namespace
