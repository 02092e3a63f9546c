// CSV schedules: the program's own export read back (comma and UTF-8, or semicolon, decimal
// comma and the Windows code page as a Swedish spreadsheet saves it), the round trip export ->
// import giving the same days, and rows that refuse the whole file.

#include "platform/codepage.h"
#include "rules/supplements.h"
#include "schedule/csvschedule.h"
#include "schedule/importplan.h"
#include "schedule/schedulefile.h"
#include "timetext/exacttext.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Joins the SCHEDULE_FIXTURES path, set at compile time, with the file name. The macro must expand
// to a string literal, because it is pasted onto "/" before QStringLiteral sees it.
QString Fixture(const char* name) {
    return QStringLiteral(SCHEDULE_FIXTURES "/") + QString::fromUtf8(name);
}

// Gives seconds since the day's midnight. Hours may pass 24, so Clock(30) is 108000, 06:00 the
// next morning, as the reader stores ends past midnight; Clock(15, 30) is 55800.
constexpr std::int32_t Clock(int hours, int minutes = 0, int seconds = 0) {
    return hours * 3600 + minutes * 60 + seconds;
}

// Holds one expected shift: times and overtime in seconds, and the note as UTF-8, which is
// compared after QString::fromUtf8.
struct ExpectedRow {
    QDate date;
    std::int32_t start, end, breakTime, single, qualified;
    const char* note;
};

// Both fixtures must give identical shifts, so comma or semicolon, a decimal point or comma, and
// either text encoding make no difference to what is read.
TEST(CsvSchedule, TheExportReadsInBothForms) {
    // Each row tests one thing. The second ends at 30:00 with 1200 seconds (20 minutes) of
    // qualified overtime, and its note holds the separator and quotes. The fourth starts 30
    // seconds past the hour, so times keep their seconds.
    const std::vector<ExpectedRow> expected = {
        {QDate(2026, 3, 2), Clock(7), Clock(15, 30), Clock(0, 30), 0, 0, ""},
        {QDate(2026, 3, 3), Clock(22), Clock(30), 0, Clock(1, 30), 1200, "Byte, \"natt\""},
        {QDate(2026, 3, 4), 0, 0, 0, 0, 0, "=ledig"}, // a note alone is a day's content too
        {QDate(2026, 3, 5), Clock(7, 0, 30), Clock(15), Clock(0, 45), 0, 0, ""},
    };
    // The trace names the file in any failure, since both files share every expectation.
    for (const char* file : {"export-comma.csv", "export-semicolon.csv"}) {
        SCOPED_TRACE(file);
        const schedule::ReadResult result = schedule::ReadScheduleFile(Fixture(file));
        // ASSERT stops this iteration before the optional is dereferenced and prints the reader's
        // error.
        ASSERT_TRUE(result.schedule) << result.error.toStdString();
        const std::vector<schedule::Shift>& shifts = result.schedule->shifts;
        // The count is checked first so the loop below never indexes past the end of shifts.
        ASSERT_EQ(shifts.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shifts[i].date, expected[i].date);
            EXPECT_EQ(shifts[i].start, expected[i].start);
            EXPECT_EQ(shifts[i].end, expected[i].end);
            EXPECT_EQ(shifts[i].breakTime, expected[i].breakTime);
            EXPECT_EQ(shifts[i].overtimeSingle, expected[i].single);
            EXPECT_EQ(shifts[i].overtimeQualified, expected[i].qualified);
            EXPECT_EQ(shifts[i].note, QString::fromUtf8(expected[i].note));
            EXPECT_EQ(shifts[i].source, QStringLiteral("rad %1").arg(expected[i].date.day() + 1));
        }
        // Every date lies inside the record's years and none repeats, so nothing may be listed as
        // skipped.
        EXPECT_TRUE(result.schedule->skipped.empty());
    }
}

// A month of a record in the form --csv writes it: exact clock texts and decimal hours, the
// formula guard on notes, quotes where a field holds the separator or a quote.
QByteArray ExportMonth(const store::PersonRecord& record, int year, int month, QChar separator) {
    // Applies the formula guard before quoting, so the added apostrophe ends up inside the quotes.
    // Inner quotes are doubled: `Byte, "natt"` becomes `"Byte, ""natt"""`. Quotes are added only
    // when the text holds the current separator or a quote, so a ';' in a note forces quoting only
    // in the semicolon form.
    const auto quoted = [separator](QString text) {
        // Holds the characters that make a spreadsheet read a cell as a formula, so a leading one
        // is turned into text.
        static const QString formulaStarts = QStringLiteral("=+-@\t\r");
        if (!text.isEmpty() && formulaStarts.contains(text.front()))
            text.prepend(QLatin1Char('\''));
        if (text.contains(separator) || text.contains(QLatin1Char('"')))
            text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
        return text;
    };
    // In the semicolon form, every '.' in the hours text becomes ',', giving the decimal comma
    // that goes with ';'.
    const auto hours = [separator](std::uint32_t seconds) {
        QString text = timetext::SecondsToExactHoursText(static_cast<std::int32_t>(seconds));
        return separator == QLatin1Char(';') ? text.replace(QLatin1Char('.'), QLatin1Char(','))
                                             : text;
    };
    // Clock texts are the same in both forms, so this lambda needs no separator.
    const auto clock = [](std::uint32_t seconds) {
        return timetext::SecondsToExactClockText(static_cast<std::int32_t>(seconds));
    };
    // The header is written with commas and then each comma is swapped for the separator. The
    // reader finds columns by these names, so they must match what it looks for.
    QStringList lines = {QStringLiteral("datum,veckodag,starttid,sluttid,rast,timtid,ötenkel,"
                                        "ötkval,obvard,obvanatt,obhelg,obsthelg,övrig info")
                             .replace(QLatin1Char(','), separator)};
    // Every day of the month gets a row, empty days included, so April gives 30 rows beneath the
    // header.
    for (int d = 1; d <= QDate(year, month, 1).daysInMonth(); ++d) {
        const store::DayRecord& day = store::DayEntry(record, year, month, d);
        lines << QStringList{QDate(year, month, d).toString(Qt::ISODate),
                             QStringLiteral("dag"),
                             clock(day.StartTime),
                             clock(day.EndTime),
                             clock(day.BreakTime),
                             hours(static_cast<std::uint32_t>(rules::CountedWorkingTime(day))),
                             hours(day.OvertimeSingle),
                             hours(day.OvertimeQualified),
                             hours(day.ObWeekday),
                             hours(day.ObNight),
                             hours(day.ObWeekend),
                             hours(day.ObMajorHoliday),
                             quoted(platform::FromAnsi(day.Note.View()))}
                     .join(separator);
    }
    // Each line, the last one included, ends in CRLF. Both forms are encoded as UTF-8 here, unlike
    // the Windows code page fixture above.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Fills one day of the book as if typed in. Signed seconds go into unsigned fields; the inputs
// here are never negative.
void Type(store::PersonBook& book, const QDate& date, std::int32_t start, std::int32_t end,
          std::int32_t breakTime, std::uint32_t single, std::uint32_t qualified, const char* note) {
    store::DayRecord& day = book.Day(date.year(), date.month(), date.day());
    day.StartTime = static_cast<std::uint32_t>(start);
    day.EndTime = static_cast<std::uint32_t>(end);
    day.BreakTime = static_cast<std::uint32_t>(breakTime);
    day.OvertimeSingle = single;
    day.OvertimeQualified = qualified;
    // The note is converted to the ANSI form the record stores, with 64 passed as the limit.
    day.Note.Assign(platform::ToAnsi(QString::fromUtf8(note), 64));
    // This runs after the times are set, so the derived fields the export writes (counted working
    // time, OB hours) come from this day's values with the built-in limits.
    rules::SplitDayOf(date.year(), date.month(), date.day(), day, rules::kBuiltInLimits);
}

// Writes a month with the export, reads it back, plans an import into an empty book and applies
// it. Every day must then match the source byte for byte.
TEST(CsvSchedule, RoundTripGivesTheSameDays) {
    auto source = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    Type(*source, QDate(2026, 4, 2), Clock(7), Clock(15, 30), Clock(0, 30), 0, 0, "");
    // Tests a night shift ending at 30:00, qualified overtime of 1234 seconds, and a note with a
    // comma and quotes.
    Type(*source, QDate(2026, 4, 3), Clock(22), Clock(30), 0, Clock(1, 30), 1234, "Byte, \"natt\"");
    // Tests seconds on both times, and a note that starts with '=' and holds ';', '-' and '@', so
    // the formula guard and the semicolon quoting both apply.
    Type(*source, QDate(2026, 4, 4), Clock(8, 0, 30), Clock(16, 15, 59), Clock(1), 0, 0,
         "=SUMMA(A1); -2 @x");
    // Tests a note with non-ASCII letters, which must survive ANSI to UTF-8 and back again.
    Type(*source, QDate(2026, 4, 5), Clock(14), Clock(23), Clock(0, 30), 0, 0, "Påsk, åäö");
    Type(*source, QDate(2026, 4, 6), 0, 0, 0, 0, 0, "sjuk");
    // Tests the last day of April, an end past midnight, and a note that already starts with an
    // apostrophe; it must come back with exactly one.
    Type(*source, QDate(2026, 4, 30), Clock(18), Clock(26, 10), 0, 0, 0, "'citat");

    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';')}) {
        SCOPED_TRACE(std::string(1, separator.toLatin1()));
        // Era(0) is the record the month is exported from. The bytes go straight to the reader
        // under a made-up file name, with no file on disk.
        const schedule::ReadResult result = schedule::ReadScheduleCsv(
            ExportMonth(source->Era(0), 2026, 4, separator), QStringLiteral("april.csv"));
        ASSERT_TRUE(result.schedule) << result.error.toStdString();
        auto target = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
        const schedule::ImportPlan plan =
            schedule::PlanImport(*target, *result.schedule, rules::kBuiltInLimits);
        // Six days are typed into the source, and the target is empty, so each one is new.
        EXPECT_EQ(plan.Count(schedule::DayStatus::New), 6);
        // WritesOf gets an empty callable. The writes go straight into the target's day entries.
        for (const schedule::DayWrite& write : schedule::WritesOf(plan, {}))
            schedule::EntryOf(*target, write.date) = write.entry;
        for (int d = 1; d <= 31; ++d) {
            SCOPED_TRACE(d);
            // The records are compared as raw bytes, so every field counts, including those
            // SplitDayOf derived.
            EXPECT_EQ(std::memcmp(&source->Day(2026, 4, d), &target->Day(2026, 4, d),
                                  sizeof(store::DayRecord)),
                      0);
        }
        // Imported into the file it came from, nothing changes and nothing is written.
        const schedule::ImportPlan again =
            schedule::PlanImport(*source, *result.schedule, rules::kBuiltInLimits);
        // Importing into the source must find all six days identical.
        EXPECT_EQ(again.Count(schedule::DayStatus::Unchanged), 6);
        // No writes come out even with a predicate that accepts every date, since unchanged days
        // give none.
        EXPECT_TRUE(schedule::WritesOf(again, [](const QDate&) { return true; }).empty());
    }
}

// Each case breaks one row. Reading must fail as a whole, and the message must give the file name,
// the line and the column.
TEST(CsvSchedule, AFaultyRowRefusesTheWholeFileNamingLineAndColumn) {
    const QByteArray header = "datum,veckodag,starttid,sluttid,rast,timtid,ötenkel,ötkval,"
                              "obvard,obvanatt,obhelg,obsthelg,övrig info\r\n";
    const QByteArray good = "2026-03-02,Måndag,07:00,15:00,00:30,,,,,,,,\r\n";
    struct Case {
        const char* name;
        QByteArray text;
        const char* where;
    };
    const Case cases[] = {
        {"a start that is no time", header + good + "2026-03-03,,7:3x,15:00,,,,,,,,,\r\n",
         "rad 3, kolumnen starttid: \"7:3x\" är ingen tid"},
        {"minutes past 59", header + good + "2026-03-03,,07:00,15:60,,,,,,,,,\r\n",
         "rad 3, kolumnen sluttid: \"15:60\""},
        {"overtime that is no number", header + good + "2026-03-03,,,,,,1h,,,,,,\r\n",
         "rad 3, kolumnen ötenkel: \"1h\" är inget antal timmar"},
        {"a date that does not exist", header + "2026-02-30,,07:00,15:00,,,,,,,,,\r\n",
         "rad 2, kolumnen datum: \"2026-02-30\" är inget datum"},
        {"a date in another form", header + "2/3/2026,,07:00,15:00,,,,,,,,,\r\n",
         "rad 2, kolumnen datum: \"2/3/2026\""},
        {"the same date twice", header + good + good,
         "rad 3, kolumnen datum: datumet 2026-03-02 finns redan på rad 2"},
        {"the same date twice among earlier and later ones, outside the years too",
         header + "2026-03-05,,07:00,15:00,,,,,,,,,\r\n" + good +
             "2101-01-01,,07:00,15:00,,,,,,,,,\r\n1900-01-01,,07:00,15:00,,,,,,,,,\r\n" +
             "1900-01-02,,07:00,15:00,,,,,,,,,\r\n" + good,
         "rad 7, kolumnen datum: datumet 2026-03-02 finns redan på rad 3"},
        {"a date outside the years twice",
         header + "2101-01-01,,07:00,15:00,,,,,,,,,\r\n" + good +
             "2101-01-01,,07:00,15:00,,,,,,,,,\r\n",
         "rad 4, kolumnen datum: datumet 2101-01-01 finns redan på rad 2"},
        {"a note with an unquoted separator", header + "2026-03-02,,07:00,15:00,,,,,,,,,a,b\r\n",
         "rad 2: raden har 14 fält men rubrikraden 13"},
        {"a quote never closed", header + good + "2026-03-03,,07:00,15:00,,,,,,,,,\"öppen\r\n",
         "rad 3: ett citattecken stängs aldrig"},
        {"no end column", "datum,starttid,rast\r\n2026-03-02,07:00,00:30\r\n",
         "rad 1: rubrikraden saknar kolumnen \"sluttid\""},
        {"an empty file", "", "filen är tom"},
    };
    // The trace names the case, since all cases share the checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const schedule::ReadResult result =
            schedule::ReadScheduleCsv(c.text, QStringLiteral("schema.csv"));
        EXPECT_FALSE(result.schedule.has_value());
        // The message begins with the file name and states that nothing was imported, before the
        // part that points at the fault.
        EXPECT_TRUE(result.error.startsWith(
            QStringLiteral("Schemat schema.csv kunde inte läsas och inget importerades: ")))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.where)))
            << result.error.toStdString();
    }
}

// Columns are found by name, not by position. "Datum" with a capital letter is still the date
// column.
TEST(CsvSchedule, ColumnsAreFoundByNameAndMissingOnesKeepTheDay) {
    // Columns moved, the computed ones and the note dropped, blank lines between.
    const QByteArray text = "sluttid,Datum,starttid\n\n30:00,2026-03-05,22:00\n"
                            "15:00,2100-01-02,07:00\n";
    // The blank line is skipped but still counted, so the second row is "rad 4".
    const schedule::ReadResult result = schedule::ReadScheduleCsv(text, QStringLiteral("s.csv"));
    ASSERT_TRUE(result.schedule) << result.error.toStdString();
    // Only one shift is expected, since 2100-01-02 is past the record's last year and goes to
    // skipped instead.
    ASSERT_EQ(result.schedule->shifts.size(), 1u);
    const schedule::Shift& shift = result.schedule->shifts.front();
    EXPECT_EQ(shift.date, QDate(2026, 3, 5));
    EXPECT_EQ(shift.start, Clock(22));
    // An end given as 30:00 stays 30:00 and is not wrapped back to 06:00.
    EXPECT_EQ(shift.end, Clock(30));
    // With no break, overtime or note column, these stay unset, so an import leaves those parts of
    // the day as they were.
    EXPECT_FALSE(shift.breakTime || shift.overtimeSingle || shift.overtimeQualified || shift.note);
    ASSERT_EQ(result.schedule->skipped.size(), 1u);
    EXPECT_EQ(result.schedule->skipped.front().date, QDate(2100, 1, 2));
    EXPECT_EQ(result.schedule->skipped.front().source, QStringLiteral("rad 4"));
}

// An end before the start is the next morning on the clock: the nights the clock changes,
// the hours actually worked, as a calendar's night is stored. Midnight written 00:00 or 24:00
// ends the day; an end past 24:00 (as --csv writes it) stays as written, so an export reads
// back to the same days.
TEST(CsvSchedule, EndsAreReadOnTheClock) {
    // Describes one case: a three-column row, the start and end it must give, and the remark the
    // shift must carry, if any.
    struct Case {
        const char* row;
        std::int32_t start;
        std::int32_t end;
        const char* remark; // the start of what is said, or "" for nothing
    };
    // The 28 March night moves the clock forward, so 22:00 to 06:00 is 7 hours worked and the end
    // is 29:00. On 24 October the clock goes back, giving 9 hours and an end of 31:00. On an
    // ordinary night the end is 30:00. An end of 00:00 becomes 24:00 with a remark; an end of
    // 24:00 or past 24:00 is kept silently.
    const Case cases[] = {
        {"2026-03-05,22:00,06:00", Clock(22), Clock(30),
         "sluttiden 06:00 ligger före starttiden 22:00: passet slutar nästa morgon, 30:00"},
        {"2026-03-28,22:00,06:00", Clock(22), Clock(29),
         "sluttiden 06:00 ligger före starttiden 22:00: passet slutar nästa morgon, 29:00; "
         "klockan ställdes fram under passet: 07.00 timmar arbetade"},
        {"2026-10-24,22:00,06:00", Clock(22), Clock(31),
         "sluttiden 06:00 ligger före starttiden 22:00: passet slutar nästa morgon, 31:00; "
         "klockan ställdes tillbaka under passet: 09.00 timmar arbetade"},
        {"2026-03-06,16:00,00:00", Clock(16), Clock(24),
         "sluttiden 00:00 är midnatt: passet slutar 24:00"},
        {"2026-03-07,16:00,24:00", Clock(16), Clock(24), ""},
        {"2026-03-08,16:00,23:30", Clock(16), Clock(23, 30), ""},
        {"2026-03-28,22:00,29:00", Clock(22), Clock(29), ""},
        {"2026-03-09,22:00,30:00", Clock(22), Clock(30), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The header has only the three columns each case needs.
        const QByteArray text = QByteArray("datum,starttid,sluttid\n") + c.row + "\n";
        const schedule::ReadResult result =
            schedule::ReadScheduleCsv(text, QStringLiteral("s.csv"));
        ASSERT_TRUE(result.schedule) << result.error.toStdString();
        ASSERT_EQ(result.schedule->shifts.size(), 1u);
        const schedule::Shift& shift = result.schedule->shifts.front();
        EXPECT_EQ(shift.start, c.start);
        EXPECT_EQ(shift.end, c.end);
        // An empty remark text means the shift must carry no remark at all. Otherwise only the
        // start of the remark is compared.
        if (*c.remark == '\0')
            EXPECT_TRUE(shift.remark.isEmpty()) << shift.remark.toStdString();
        else
            EXPECT_TRUE(shift.remark.startsWith(QString::fromUtf8(c.remark)))
                << shift.remark.toStdString();
    }
}

} // namespace
