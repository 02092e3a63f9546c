// Schedules made to hurt: every limit of the iCalendar reader (nesting, component count,
// repetition pace, occurrences, time zones), rows of a CSV file that cannot be a shift, and
// text from the file that must not reach a message or a note as it stands. Each is refused with
// a sentence naming the place, or read in a form the time sheet can hold.

#include "schedule/calendarbounds.h"
#include "schedule/csvschedule.h"
#include "schedule/icalendar.h"
#include "schedule/importplan.h"
#include "schedule/schedulefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Wraps a body in a minimal VCALENDAR with CRLF line ends; the body must end each of its own lines
// with CRLF.
QByteArray Calendar(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//SV\r\n" + body +
           "END:VCALENDAR\r\n";
}

// One event on 2026-03-02, 07:00–15:30, whose summary is "Pass " plus the UID, so an error can be
// checked for ”Pass s” (UID s). The extra lines go just before END:VEVENT and must end in CRLF.
QByteArray Event(const QByteArray& uid, const QByteArray& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Pass " + uid +
           "\r\nDTSTART:20260302T070000\r\nDTEND:20260302T153000\r\n" + lines + "END:VEVENT\r\n";
}

// Uses bare LF line ends. Traced: the calendar's first line opens VCALENDAR and the next two are
// properties, so its 35th line opens the 32nd VEVENT, the 33rd level, where Nested(50000) is
// expected to stop.
QByteArray Nested(int depth) {
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += "BEGIN:VEVENT\n";
    for (int i = 0; i < depth; ++i)
        body += "END:VEVENT\n";
    return Calendar(body);
}

// count events, each 07:00–15:00 on 2 March of year, with UIDs e0, e1, …; the tests pass 2100, a
// year outside the sheet's years.
QByteArray ManyEvents(int count, int year) {
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) +
                "\r\nDTSTART:" + QByteArray::number(year) +
                "0302T070000\r\nDTEND:" + QByteArray::number(year) +
                "0302T150000\r\nEND:VEVENT\r\n";
    return Calendar(body);
}

// A zone named Hemma with one STANDARD part built from standard, plus one event timed in that
// zone, so the zone's rule is read along with the event.
QByteArray Zone(const QByteArray& standard) {
    return "BEGIN:VTIMEZONE\r\nTZID:Hemma\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n" +
           standard + "END:STANDARD\r\nEND:VTIMEZONE\r\n" +
           "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Hemma:20260302T070000\r\n"
           "DTEND;TZID=Hemma:20260302T150000\r\nEND:VEVENT\r\n";
}

// "1,2,...,n": a BY-part naming every value from `first` to `last`.
QByteArray Numbers(int first, int last) {
    // Numbers(1, 3) gives "1,2,3"; the caller inserts it after the BY-part's name.
    QByteArrayList values;
    for (int i = first; i <= last; ++i)
        values << QByteArray::number(i);
    return values.join(',');
}

// said is matched as a substring, so it may be only the distinctive end of the sentence.
struct Hostile {
    const char* name;
    QByteArray bytes;
    const char* said; // what the sentence must name
};

// Each case ends at once (the reader walks no rule past its bounds); a hang shows as the test
// never finishing, a stack overflow as its crash.
TEST(ScheduleBounds, HostileCalendarsAreRefusedNamingTheEventOrPlace) {
    // Worked numbers: 13 hours × 6 minutes = 78 times a day, × 366 days = 28548 a year. 60 minutes
    // × 60 seconds on one date gives 3600. The folded case unfolds to 40 nested BEGIN:VEVENT.
    // COUNT=2001 asks for one date more than the zone limit.
    const Hostile cases[] = {
        {"nesting 50,000 deep", Nested(50'000), "rad 35: komponenterna (BEGIN) är nästlade"},
        {"nesting one level too deep", Nested(schedule::kDeepestNesting), "djupare än 32 nivåer"},
        {"nesting hidden by folding", Calendar(QByteArray("BEG\r\n IN:VEVENT\r\n").repeated(40)),
         "djupare än 32 nivåer"},
        {"100,000 events", ManyEvents(100'000, 2100), "fler än 20000 komponenter"},
        {"every second, never matching",
         Calendar(Event("s", "RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\n")),
         "”Pass s” (UID s): upprepningsregeln (RRULE) upprepar varje sekund"},
        {"every minute, never matching",
         Calendar(Event("m", "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=31\r\n")),
         "(UID m): upprepningsregeln (RRULE) upprepar varje minut"},
        {"every hour", Calendar(Event("h", "RRULE:FREQ=HOURLY\r\n")), "upprepar varje timme"},
        {"a rule that multiplies past the occurrences",
         Calendar(Event("x", "RRULE:FREQ=DAILY;BYHOUR=7,19;UNTIL=20991231T000000Z\r\n")),
         "(UID x): filen ger fler än 50000 pass"},
        {"an event's BY-parts multiplying the times of a day",
         Calendar(Event("y", "RRULE:FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12;"
                             "BYMINUTE=0,10,20,30,40,50\r\n")),
         "(UID y): upprepningsregeln (RRULE) kan ge 28548 tider om året, fler än 2000"},
        {"an event's yearly rule down to the second",
         Calendar(Event("s2", "RRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=1;BYHOUR=7;BYMINUTE=" +
                                  Numbers(0, 59) + ";BYSECOND=" + Numbers(0, 59) + "\r\n")),
         "(UID s2): upprepningsregeln (RRULE) kan ge 3600 tider om året"},
        {"a zone whose yearly rule lists every month, day, hour and minute",
         Calendar(Zone("TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=" +
                       Numbers(1, 12) + ";BYMONTHDAY=" + Numbers(1, 31) +
                       ";BYHOUR=" + Numbers(0, 23) + ";BYMINUTE=" + Numbers(0, 59) + "\r\n")),
         "tidszonen \"Hemma\": fler än 2000 datum för tidsbyten (RRULE)"},
        {"a zone whose rule changes every day of a year",
         Calendar(Zone("TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
                       "RRULE:FREQ=YEARLY;COUNT=2001;BYYEARDAY=" +
                       Numbers(1, 20) + "\r\n")),
         "tidszonen \"Hemma\": fler än 2000 datum för tidsbyten (RRULE)"},
        {"a rule libical cannot expand, valid as it is",
         Calendar(Event("w", "RRULE:FREQ=YEARLY;BYWEEKNO=1;BYMONTH=12;BYDAY=MO\r\n")),
         "följer standarden, men kalenderbiblioteket (libical) kan inte räkna ut den"},
        {"a zone changing every second",
         Calendar(Zone("TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=SECONDLY\r\n")),
         "tidszonen \"Hemma\": en tidszon byter tid högst några gånger om året"},
        {"a zone offset of -99:59", Calendar(Zone("TZOFFSETFROM:+0100\r\nTZOFFSETTO:-9959\r\n")),
         "tidszonen \"Hemma\": förskjutningen -99:59 ligger utanför ±14:00"},
    };
    // Every hostile file must give no schedule and a message that starts with the sentence naming
    // the file, then names the place.
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const schedule::ReadResult result =
            schedule::ReadICalendar(c.bytes, QStringLiteral("fientlig.ics"));
        EXPECT_FALSE(result.schedule.has_value());
        EXPECT_TRUE(result.error.startsWith(
            QStringLiteral("Schemat fientlig.ics kunde inte läsas och inget importerades: ")))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.said))) << result.error.toStdString();
    }
}

// The limits leave every real schedule alone: the deepest nesting a calendar uses, a zone with
// its yearly rules, a daily rule that never matches (walked to its end quickly), and a weekly
// series begun long before the record's first year.
TEST(ScheduleBounds, RealSchedulesStayWithinTheLimits) {
    // VALARM inside VEVENT inside VCALENDAR: three levels, the nesting a real calendar uses.
    const QByteArray alarm = Event("a", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
                                        "DESCRIPTION:Pass\r\nEND:VALARM\r\n");
    // One change a year, on the last Sunday of October.
    const QByteArray zone = Zone("TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                                 "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n");
    // The last Sunday written the older way, from 1601 as Outlook starts its zones.
    const QByteArray olderZone =
        "BEGIN:VTIMEZONE\r\nTZID:Hemma\r\nBEGIN:STANDARD\r\nDTSTART:16011028T030000\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYMONTHDAY=25,26,27,28,29,30,31;BYDAY=SU\r\n"
        "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\n"
        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=-1,-2,-3,-4,-5,-6,-7;BYDAY=SU\r\n"
        "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Hemma:20260302T070000\r\n"
        "DTEND;TZID=Hemma:20260302T150000\r\nEND:VEVENT\r\n";
    // 30 February never exists, so the rule adds nothing and only DTSTART gives a shift.
    const QByteArray never = Event("n", "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30\r\n");
    // A weekly Tuesday series from 1900-01-02 until 2018-01-10; only its occurrences on 2018-01-02
    // and 2018-01-09 fall in the sheet's years, hence 2 shifts.
    const QByteArray old = "BEGIN:VEVENT\r\nUID:o\r\nDTSTART:19000102T070000\r\n"
                           "DTEND:19000102T150000\r\nRRULE:FREQ=WEEKLY;UNTIL=20180110T000000Z\r\n"
                           "END:VEVENT\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t shifts;
    };
    const Case cases[] = {
        {"an alarm inside an event", Calendar(alarm), 1},
        {"a zone of yearly rules", Calendar(zone), 1},
        {"a zone of yearly rules written the older way, from 1601", Calendar(olderZone), 1},
        {"a daily rule that never matches gives only its start", Calendar(never), 1},
        {"a series begun in 1900 reaches 2018", Calendar(old), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const schedule::ReadResult result =
            schedule::ReadICalendar(c.bytes, QStringLiteral("verklig.ics"));
        ASSERT_TRUE(result.schedule.has_value()) << result.error.toStdString();
        EXPECT_EQ(result.schedule->shifts.size(), c.shifts);
    }
}

// Events outside the years are counted per event through an index, so a file of many of them
// lists each event once (and takes time in proportion to its length).
TEST(ScheduleBounds, ManyEventsOutsideTheYearsAreOneLineEach) {
    // 15000 events stay under the 20000 component limit; all of them lie in 2100, so none becomes
    // a shift.
    const schedule::ReadResult result =
        schedule::ReadICalendar(ManyEvents(15'000, 2100), QStringLiteral("framtid.ics"));
    ASSERT_TRUE(result.schedule.has_value()) << result.error.toStdString();
    EXPECT_TRUE(result.schedule->shifts.empty());
    // One skipped entry per event, not one per day or per pass.
    ASSERT_EQ(result.schedule->skipped.size(), 15'000u);
    // Each event covers one date, so its reason counts "1 dag".
    EXPECT_TRUE(
        result.schedule->skipped.front().reason.startsWith(QStringLiteral("1 dag utanför")));
}

TEST(ScheduleBounds, CsvRowsThatCannotBeAShiftAreRefusedNamingTheLine) {
    // Six columns, so a row with three fields lacks "sluttid" and the two columns after it.
    const QByteArray header = "datum,veckodag,starttid,sluttid,rast,övrig info\r\n";
    // A bad value is quoted only in part: the megabyte of x ends in an ellipsis, and the ESC byte
    // in the date shows as "?".
    const Hostile cases[] = {
        {"a row cut short", header + "2026-06-10,X,07:00\r\n",
         "rad 2: raden har 3 fält men rubrikraden 6: kolumnen \"sluttid\" saknas"},
        {"a start past 24:00", header + "2026-06-10,on,500000:00,596523:00,00:00,\r\n",
         "rad 2: starttiden 500000:00 ligger inte mellan 00:00 och 23:59"},
        {"a shift longer than a day", header + "2026-06-10,on,07:00,31:01,00:00,\r\n",
         "rad 2: passet 07:00–31:01 är längre än ett dygn (högst 24:00 timmar)"},
        {"a break longer than a day", header + "2026-06-10,on,07:00,15:00,25:00,\r\n",
         "rad 2: rasten 25:00 är längre än ett dygn"},
        {"a megabyte of bad time",
         header + "2026-06-10,on," + QByteArray(1 << 20, 'x') + ",15:00,00:00,\r\n",
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\" är ingen tid"},
        {"control bytes in a bad date", header + "2026-06-1\x1b[2J,on,07:00,15:00,00:00,\r\n",
         "\"2026-06-1?[2J\" är inget datum"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const schedule::ReadResult result =
            schedule::ReadScheduleCsv(c.bytes, QStringLiteral("schema.csv"));
        EXPECT_FALSE(result.schedule.has_value());
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.said))) << result.error.toStdString();
        // Even with a megabyte of input, the message stays short.
        EXPECT_LT(result.error.size(), 300) << "the message quotes at most a short piece";
    }
}

TEST(ScheduleBounds, ControlBytesNeverReachAStoredNote) {
    // The quoted note cell holds a NUL, an ESC, a tab and a CRLF pair.
    const char raw[] = "datum,starttid,sluttid,övrig info\r\n"
                       "2026-06-10,07:00,15:00,\"a\0b\x1b\tc\r\nd\"\r\n";
    // sizeof raw − 1 keeps the embedded NUL; building from a plain char pointer would stop at it.
    const QByteArray csv(raw, sizeof raw - 1);
    const schedule::ReadResult result = schedule::ReadScheduleCsv(csv, QStringLiteral("n.csv"));
    ASSERT_TRUE(result.schedule.has_value()) << result.error.toStdString();
    ASSERT_EQ(result.schedule->shifts.size(), 1u);
    // An empty read-only book; PlanImport only plans the days, so nothing is written to it.
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    const schedule::ImportPlan plan =
        schedule::PlanImport(*record, *result.schedule, rules::kBuiltInLimits);
    ASSERT_EQ(plan.days.size(), 1u);
    // Each control byte becomes one space: NUL gives "a b", ESC and tab give two spaces, and CR LF
    // give two more.
    EXPECT_EQ(plan.days.front().after.Note.View(), std::string_view("a b  c  d"));
}

// The plan itself refuses what cannot be a day, whoever built the schedule.
TEST(ScheduleBounds, ThePlanSkipsAShiftTheSheetCannotHold) {
    schedule::Schedule schedule;
    schedule::Shift shift;
    shift.date = QDate(2026, 6, 10);
    // 500000 hours is 1800000000 seconds, which fits in 32 bits but is far past any clock time on
    // a day.
    shift.start = 500'000 * 3600;
    shift.end = shift.start + 3600;
    shift.source = QStringLiteral("rad 2");
    schedule.shifts.push_back(shift);
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    const schedule::ImportPlan plan =
        schedule::PlanImport(*record, schedule, rules::kBuiltInLimits);
    EXPECT_TRUE(plan.days.empty());
    ASSERT_EQ(plan.skipped.size(), 1u);
    // The shift is skipped with a reason naming its start time, rather than refusing the whole
    // plan.
    EXPECT_TRUE(plan.skipped.front().reason.startsWith(QStringLiteral("starttiden")));
}

// Only a regular file is read: a named pipe would wait for a writer for ever.
TEST(ScheduleBounds, OnlyARegularFileIsOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("schema.ics"));
    // A named pipe with owner read and write; its .ics name shows that the file type, not the
    // extension, decides.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const schedule::ReadResult result = schedule::ReadScheduleFile(fifo);
    EXPECT_FALSE(result.schedule.has_value());
    EXPECT_TRUE(result.error.contains(QStringLiteral("namngiven pipe")))
        << result.error.toStdString();
    // /dev/zero is a character device that never ends; the error names its path.
    const schedule::ReadResult device = schedule::ReadScheduleFile(QStringLiteral("/dev/zero"));
    EXPECT_FALSE(device.schedule.has_value());
    EXPECT_TRUE(device.error.contains(QStringLiteral("/dev/zero")));
}

} // namespace
