// Calendar files written for these tests (tests/schedule/*.ics), read into shifts: every way a
// time can be given, the nights of the clock changes, recurrences with their exceptions, the
// events that become no shift, and files that must import nothing.

#include "schedule/calendarzone.h"
#include "schedule/icalendar.h"
#include "schedule/schedulefile.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(SCHEDULE_FIXTURES "/") + QString::fromUtf8(name);
}

// Uses EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A
// failed read returns an empty Schedule, so the caller's size checks fail cleanly instead of
// dereferencing nothing.
schedule::Schedule ReadGood(const char* name) {
    const schedule::ReadResult result = schedule::ReadScheduleFile(Fixture(name));
    EXPECT_TRUE(result.schedule.has_value()) << result.error.toStdString();
    return result.schedule.value_or(schedule::Schedule{});
}

// Gives seconds since midnight. Hours past 24 stand for the next morning, so Clock(30) is 06:00
// the day after.
constexpr std::int32_t Clock(int hours, int minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// The name is only for the trace. clockChange defaults to false, so only the clock-change nights
// need to set it.
struct ExpectedShift {
    const char* name;
    QDate date;
    std::int32_t start;
    std::int32_t end;
    bool clockChange = false; // the shift carries the remark of a clock-change night
};

// Shifts must come in the same order as the expected list. Each one is matched on date, start, end
// and whether any remark is present.
void ExpectShifts(const schedule::Schedule& schedule, const std::vector<ExpectedShift>& expected) {
    ASSERT_EQ(schedule.shifts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const schedule::Shift& shift = schedule.shifts[i];
        EXPECT_EQ(shift.date, expected[i].date);
        EXPECT_EQ(shift.start, expected[i].start);
        EXPECT_EQ(shift.end, expected[i].end);
        // Any remark counts here, since the expected list marks only the clock-change nights.
        EXPECT_EQ(!shift.remark.isEmpty(), expected[i].clockChange) << shift.remark.toStdString();
        // A calendar gives times only: break, overtime and note stay as the day has them.
        EXPECT_FALSE(shift.breakTime || shift.overtimeSingle || shift.overtimeQualified ||
                     shift.note);
    }
}

// The cases cover each way of giving a time (TZID with a definition, TZID from the system, UTC,
// floating, the file's own zone, a DURATION), each converted to the Swedish clock. 06:00Z in March
// gives 07:00, and 23:00Z on 13 March gives midnight on 14 March, with start 0.
TEST(ICalendar, EveryKindOfTimeBecomesTheSwedishClock) {
    ExpectShifts(
        ReadGood("zones.ics"),
        {
            {"TZID with its VTIMEZONE, winter", QDate(2026, 3, 2), Clock(7), Clock(15, 30)},
            {"night shift ends past 24:00", QDate(2026, 3, 5), Clock(22), Clock(30)},
            {"UTC in winter is an hour behind", QDate(2026, 3, 10), Clock(7), Clock(15)},
            {"floating is Swedish clock time", QDate(2026, 3, 11), Clock(8), Clock(16)},
            {"23:00 UTC is the next day in Sweden", QDate(2026, 3, 14), 0, Clock(8)},
            {"the file's own zone with its own summer time (US rules, already "
             "in summer time on 16 March)",
             QDate(2026, 3, 16), Clock(14), Clock(22)},
            {"TZID without VTIMEZONE from the system's zones, with DURATION", QDate(2026, 3, 17),
             Clock(8), Clock(16)},
            {"UTC in summer is two hours behind", QDate(2026, 6, 15), Clock(7), Clock(15)},
            {"TZID in summer", QDate(2026, 7, 1), Clock(7), Clock(15)},
        });
}

// The decision for the clock-change nights: the start as the schedule has it, the end where
// the hours actually worked put it.
TEST(ICalendar, ClockChangeNightsRecordTheHoursActuallyWorked) {
    // Each clock-change night keeps the scheduled start and ends where the hours worked put it.
    // This holds whether the times are given with a zone, in UTC or floating, in both years.
    ExpectShifts(
        ReadGood("dst.ics"),
        {
            {"into summer time: 7 hours, 22:00-29:00", QDate(2026, 3, 28), Clock(22), Clock(29),
             true},
            {"the morning after the change is an ordinary day", QDate(2026, 3, 29), Clock(6),
             Clock(14)},
            {"into normal time: 9 hours, 22:00-31:00", QDate(2026, 10, 24), Clock(22), Clock(31),
             true},
            {"into summer time, given in UTC", QDate(2027, 3, 27), Clock(22), Clock(29), true},
            {"into normal time, floating", QDate(2027, 10, 30), Clock(22), Clock(31), true},
        });
    // The first shift is the 28 March night. Its remark must give the hours worked and name both
    // 05:00 and 06:00.
    const schedule::Schedule schedule = ReadGood("dst.ics");
    ASSERT_FALSE(schedule.shifts.empty());
    const QString remark = schedule.shifts.front().remark;
    EXPECT_TRUE(remark.contains(QStringLiteral("07.00 timmar arbetade"))) << remark.toStdString();
    EXPECT_TRUE(remark.contains(QStringLiteral("05:00"))) << remark.toStdString();
    EXPECT_TRUE(remark.contains(QStringLiteral("06:00"))) << remark.toStdString();
}

// The series start in 2017 but produce shifts only from 2018. An EXDATE drops 17 March, one
// RECURRENCE-ID moves 24 March to the 25th, and another cancels 31 March. UNTIL in UTC still keeps
// the 7 April occurrence.
TEST(ICalendar, RecurrenceWithExdateMovedAndCancelledOccurrences) {
    const schedule::Schedule schedule = ReadGood("recurring.ics");
    ExpectShifts(schedule, {
                               {"2017 series reaches into 2018: New Year's Day", QDate(2018, 1, 1),
                                Clock(7), Clock(15)},
                               {"and 2 January", QDate(2018, 1, 2), Clock(7), Clock(15)},
                               {"first Tuesday", QDate(2026, 3, 3), Clock(15), Clock(23)},
                               {"second Tuesday", QDate(2026, 3, 10), Clock(15), Clock(23)},
                               // 17 March is an EXDATE
                               {"24 March moved to Wednesday 25th by RECURRENCE-ID",
                                QDate(2026, 3, 25), Clock(14), Clock(22)},
                               // 31 March is cancelled by its RECURRENCE-ID
                               {"UNTIL in UTC meets 15:00 summer time exactly", QDate(2026, 4, 7),
                                Clock(15), Clock(23)},
                           });
    // Only date and reason are compared, so they are copied into pairs.
    std::vector<std::pair<QDate, QString>> skipped;
    for (const schedule::Skipped& s : schedule.skipped)
        skipped.emplace_back(s.date, s.reason);
    // The four skipped entries, in order: the cancelled occurrence, the last two all-day
    // occurrences, and one summary line for the dates outside the record's years.
    ASSERT_EQ(skipped.size(), 4u);
    EXPECT_EQ(skipped[0].first, QDate(2026, 3, 31));
    EXPECT_TRUE(skipped[0].second.startsWith(QStringLiteral("inställd")));
    // An endless weekly all-day series ends with the record's last year.
    EXPECT_EQ(skipped[1].first, QDate(2099, 12, 18));
    EXPECT_EQ(skipped[2].first, QDate(2099, 12, 25));
    EXPECT_TRUE(skipped[2].second.startsWith(QStringLiteral("heldagshändelse")));
    // Occurrences outside the record's years: one line for the event, listed last.
    EXPECT_FALSE(skipped[3].first.isValid());
    EXPECT_TRUE(skipped[3].second.startsWith(QStringLiteral("4 dagar utanför åren 2018–2099")))
        << skipped[3].second.toStdString();
}

// Of all the events in the file, one shift is left. A duplicated shift is imported once, and the
// skipped events appear in file order with their summary, UID and reason.
TEST(ICalendar, EventsThatAreNoShiftAreListedNotImported) {
    const schedule::Schedule schedule = ReadGood("skipped.ics");
    ExpectShifts(schedule,
                 {{"the same shift twice is one", QDate(2026, 3, 27), Clock(7), Clock(15)}});
    struct ExpectedSkip {
        QDate date;
        const char* label;
        const char* reason;
    };
    // Both events on 26 March are skipped, since two different shifts on one day cannot both fill
    // it.
    const std::vector<ExpectedSkip> expected = {
        {QDate(2026, 3, 4), "”Inställt pass” (UID installt)", "inställd"},
        {QDate(2026, 3, 20), "”Semester” (UID semester)", "heldagshändelse"},
        {QDate(2026, 3, 23), "”Kurs” (UID kurs)", "längre än ett dygn"},
        {QDate(2026, 3, 26), "”Förmiddag” (UID dubbel-a)", "flera olika pass samma dag"},
        {QDate(2026, 3, 26), "”Eftermiddag” (UID dubbel-b)", "flera olika pass samma dag"},
    };
    ASSERT_EQ(schedule.skipped.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(schedule.skipped[i].date, expected[i].date);
        EXPECT_TRUE(schedule.skipped[i].source.contains(QString::fromUtf8(expected[i].label)))
            << schedule.skipped[i].source.toStdString();
        EXPECT_TRUE(schedule.skipped[i].reason.startsWith(QString::fromUtf8(expected[i].reason)))
            << schedule.skipped[i].reason.toStdString();
    }
}

// Each fixture has one fault. The message must name the full file path, point at the faulty event
// or line, and end with a period.
TEST(ICalendar, AFileWithAnyFaultImportsNothingAndSaysWhere) {
    struct Case {
        const char* file;
        const char* where; // the part of the sentence that points at the fault
    };
    const Case cases[] = {
        {"broken-cut.ics", "END:VCALENDAR"},
        {"broken-value.ics", "”Dagpass (UTC)” (UID m-utc): en rad kunde inte tolkas"},
        {"broken-zone.ics", "(UID z): tidszonen \"Mars/Olympus\""},
        {"broken-order.ics", "(UID o): sluttiden ligger före starttiden"},
        {"broken-nostart.ics", "(UID n): starttiden (DTSTART) saknas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const schedule::ReadResult result = schedule::ReadScheduleFile(Fixture(c.file));
        EXPECT_FALSE(result.schedule.has_value());
        EXPECT_TRUE(result.error.startsWith(
            QStringLiteral("Schemat %1 kunde inte läsas och inget importerades: ")
                .arg(Fixture(c.file))))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.where)))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.endsWith(QLatin1Char('.')));
    }
}

// A line that cannot be read is a fault of the file only when the import uses it; every other
// one (empty text values, properties libical does not know, X-LIC-ERROR lines an earlier
// program left) is passed over and counted.
TEST(ICalendar, UnreadableLinesRefuseTheFileOnlyWhenTheImportUsesThem) {
    // unused is the count of lines the reader must report as passed over. -1 means the line makes
    // the whole file fail.
    struct Case {
        const char* line;
        int unused; // lines passed over; -1: the file is refused
    };
    // COLOR and REFRESH-INTERVAL are read without fault and so count 0, not 1. The first alarm
    // case counts 2 for its empty DURATION and DESCRIPTION. In the last alarm case, DURATION comes
    // after END:VALARM, so it belongs to the event and refuses the file.
    const Case cases[] = {
        {"DESCRIPTION:", 1},
        {"LOCATION:", 1},
        {"SUMMARY:", 1},
        {"CATEGORIES:", 1},
        {"CLASS:", 1},
        {"ATTENDEE;CN=Anna:", 1},
        {"X-ALT-DESC;FMTTYPE=text/html:", 1},
        {"SUBCALENDAR-ID:8f4c2e1a", 1},
        {"LINK;LINKREL=related;VALUE=URI:https://example.com/x", 1},
        {"COLOR:turquoise", 0},
        {"REFRESH-INTERVAL;VALUE=DURATION:P1D", 0},
        {"X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for LOCATION property. "
         "Removing entire property:",
         1},
        {"någonting utan kolon", 1},
        // An alarm's lines change no shift, its DURATION neither.
        {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDURATION:\r\nREPEAT:2\r\n"
         "DESCRIPTION:\r\nEND:VALARM",
         2},
        {"DTEND:", -1},
        {"DTEND 20260302T150000", -1},
        {"RRULE:FREQ=SOMETIMES", -1},
        {"EXDATE:inget datum", -1},
        {"STATUS:", -1},
        {"UID:", -1},
        {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nDURATION:", -1},
        {"X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for DTEND property. "
         "Removing entire property:",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Builds a calendar with one event from 07:00 to 15:00 and puts the case's text just
        // before END:VEVENT. A case may hold several CRLF-separated lines.
        const QByteArray text =
            QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//SV\r\n"
                       "BEGIN:VEVENT\r\nUID:a\r\n"
                       "DTSTART:20260302T070000\r\nDTEND:20260302T150000\r\n") +
            c.line + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const schedule::ReadResult result = schedule::ReadICalendar(text, QStringLiteral("r.ics"));
        // A refused file must say that a line could not be read. The remaining checks are skipped
        // for it.
        if (c.unused < 0) {
            EXPECT_FALSE(result.schedule.has_value());
            EXPECT_TRUE(result.error.contains(QStringLiteral("en rad kunde inte tolkas")))
                << result.error.toStdString();
            continue;
        }
        ASSERT_TRUE(result.schedule.has_value()) << result.error.toStdString();
        EXPECT_EQ(result.schedule->unusedLines, c.unused);
        // Whatever the extra line, the event still gives its one shift.
        EXPECT_EQ(result.schedule->shifts.size(), 1u);
    }
}

// An occurrence moved one by one is found however its RECURRENCE-ID names it: by date, or by
// date and time in UTC, in a Windows zone or in a zone with a long name.
TEST(ICalendar, AMovedOccurrenceFindsTheOneItReplaces) {
    // Every ID names the same 10 March 15:00 occurrence in Stockholm time. 14:00Z and 14:00 in
    // London are both 15:00 in Stockholm in March, before the clock change, as is 15:00 in the
    // Windows zone.
    const char* ids[] = {
        "RECURRENCE-ID;VALUE=DATE:20260310",
        "RECURRENCE-ID:20260310T140000Z",
        "RECURRENCE-ID;TZID=W. Europe Standard Time:20260310T150000",
        "RECURRENCE-ID;TZID=/mozilla.org/20050126_1/Europe/London:20260310T140000",
    };
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        // Builds three weekly shifts from 3 March, then a second event with the same UID that
        // moves the one named by the ID to 11 March, 08:00–16:00.
        const QByteArray text =
            QByteArray(
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//SV\r\n"
                "BEGIN:VEVENT\r\nUID:s\r\nDTSTART;TZID=Europe/Stockholm:20260303T150000\r\n"
                "DTEND;TZID=Europe/Stockholm:20260303T230000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
                "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:s\r\n") +
            id +
            "\r\nDTSTART;TZID=Europe/Stockholm:20260311T080000\r\n"
            "DTEND;TZID=Europe/Stockholm:20260311T160000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const schedule::ReadResult result = schedule::ReadICalendar(text, QStringLiteral("m.ics"));
        ASSERT_TRUE(result.schedule.has_value()) << result.error.toStdString();
        // The moved shift replaces the 10 March occurrence rather than adding to it, so there are
        // exactly three shifts, in date order.
        ExpectShifts(*result.schedule, {{"first", QDate(2026, 3, 3), Clock(15), Clock(23)},
                                        {"the moved one", QDate(2026, 3, 11), Clock(8), Clock(16)},
                                        {"third", QDate(2026, 3, 17), Clock(15), Clock(23)}});
    }
}

// A TZID the file does not define is a zone of the system by its name, its Windows name or
// the tail of a long name.
TEST(ICalendar, ZoneNamesAsRealFilesWriteThem) {
    // Each TZID is paired with the system zone ID it must resolve to. An empty ID means no zone is
    // found.
    const std::pair<const char*, const char*> cases[] = {
        {"Europe/Stockholm", "Europe/Stockholm"},
        {"W. Europe Standard Time", "Europe/Berlin"},
        {"GMT Standard Time", "Europe/London"},
        {"/freeassociation.sourceforge.net/Europe/Berlin", "Europe/Berlin"},
        {"/freeassociation.sourceforge.net/Tzfile/Europe/Oslo", "Europe/Oslo"},
        {"/mozilla.org/20050126_1/America/Argentina/Buenos_Aires",
         "America/Argentina/Buenos_Aires"},
        {"Mars/Olympus", ""},
        {"/example.org/Nowhere", ""},
    };
    for (const auto& [tzid, iana] : cases) {
        SCOPED_TRACE(tzid);
        const std::optional<QTimeZone> zone = schedule::SystemZoneNamed(QByteArray(tzid));
        // A missing zone is compared as an empty ID, so the unknown names must give nullopt.
        EXPECT_EQ(zone ? zone->id() : QByteArray(), QByteArray(iana));
    }
}

TEST(ICalendar, TextThatIsNoCalendarIsRefused) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Covers empty input, control bytes inside a calendar, an event with no VCALENDAR around it,
    // and text that merely ends like a calendar. Each must be refused.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"binary", QByteArrayLiteral("BEGIN:VCALENDAR\n\0\x01\x02\nEND:VCALENDAR\n")},
        {"an event without a calendar", "BEGIN:VEVENT\nDTSTART:20260302T070000Z\nEND:VEVENT\n"},
        {"plain text ending like a calendar", "hej\nEND:VCALENDAR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const schedule::ReadResult result =
            schedule::ReadICalendar(c.bytes, QStringLiteral("x.ics"));
        EXPECT_FALSE(result.schedule.has_value());
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("Schemat x.ics kunde inte läsas")))
            << result.error.toStdString();
    }
}

TEST(ICalendar, FilesThatCannotBeReadSayWhy) {
    // A missing file and a folder must each be refused with their own reason.
    const schedule::ReadResult missing = schedule::ReadScheduleFile(Fixture("finns-inte.ics"));
    EXPECT_FALSE(missing.schedule.has_value());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("filen finns inte")));
    const schedule::ReadResult folder =
        schedule::ReadScheduleFile(QStringLiteral(SCHEDULE_FIXTURES));
    EXPECT_FALSE(folder.schedule.has_value());
    EXPECT_TRUE(folder.error.contains(QStringLiteral("det är en mapp")));
}

// An end written before the start on the same date becomes the next morning, 30:00. The remark
// says so without naming the start time.
TEST(ICalendar, AnEndWrittenBeforeTheStartOnTheSameDayIsTheNextMorning) {
    const schedule::Schedule schedule = ReadGood("nextmorning.ics");
    ASSERT_EQ(schedule.shifts.size(), 1u);
    const schedule::Shift& shift = schedule.shifts.front();
    EXPECT_EQ(shift.date, QDate(2026, 3, 2));
    EXPECT_EQ(shift.start, Clock(22));
    EXPECT_EQ(shift.end, Clock(30));
    EXPECT_EQ(shift.remark,
              QStringLiteral("sluttiden 06:00 ligger före starttiden: passet slutar nästa morgon"));
}

} // namespace

// An endless series fills the data file its first day lies in, as it always filled 2030 at
// most; a series with an end runs to that end, across the files' seams.
TEST(ICalendar, AnEndlessSeriesEndsWithTheFileItBeginsIn) {
    // Returns the date of the last shift a one-rule series produces, or an invalid date when
    // reading fails or there are no shifts.
    const auto lastDay = [](const char* start, const char* rule) {
        const QByteArray text =
            QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//SV\r\n"
                       "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\n"
                       "DTSTART:") +
            start + "T070000\r\nDTEND:" + start + "T150000\r\nRRULE:" + rule +
            "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const schedule::ReadResult result =
            schedule::ReadICalendar(text, QStringLiteral("serie.ics"));
        EXPECT_TRUE(result.schedule.has_value()) << result.error.toStdString();
        return result.schedule && !result.schedule->shifts.empty()
                   ? result.schedule->shifts.back().date
                   : QDate();
    };
    // With no end to the series, one starting in 2026 stops at its last Wednesday in 2030, and one
    // starting in 2031 stops in 2043.
    EXPECT_EQ(lastDay("20261230", "FREQ=WEEKLY"), QDate(2030, 12, 25));
    EXPECT_EQ(lastDay("20310106", "FREQ=WEEKLY"), QDate(2043, 12, 28));
    // An UNTIL in 2035 carries the series past 2030 to its last Wednesday before that end, 27
    // December 2034.
    EXPECT_EQ(lastDay("20261230", "FREQ=WEEKLY;UNTIL=20350101T000000"), QDate(2034, 12, 27));
    // COUNT=20 from 2026 gives one occurrence a year, 2026 to 2045.
    EXPECT_EQ(lastDay("20261230", "FREQ=YEARLY;COUNT=20"), QDate(2045, 12, 30));
}

// The occurrences of a series before 2018 are counted, not guessed: the list gives their real
// number, and says "minst" where counting them would have cost more than the file's steps.
TEST(ICalendar, OccurrencesBeforeTheRecordAreCountedAsTheyAre) {
    struct Case {
        const char* start;
        const char* rule;
        const char* said;
    };
    // Daily from 1 November 2017 gives 30 + 31 = 61 days before 2018, plus 1 and 2 January as
    // shifts. Weekly from 2 January 1990 gives 1461 occurrences, since 1461 weeks later is 2
    // January 2018; 2 and 9 January become the shifts. A daily series from 1800 is counted only
    // until the reader stops, so it is reported as "minst".
    const Case cases[] = {
        {"20171101", "FREQ=DAILY;UNTIL=20180102T235959", "61 dagar utanför åren 2018–2099"},
        {"19900102", "FREQ=WEEKLY;UNTIL=20180110T000000Z", "1461 dagar utanför åren 2018–2099"},
        {"18000101", "FREQ=DAILY;UNTIL=20180102T235959", "minst 50000 dagar utanför åren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const QByteArray text =
            QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//SV\r\n"
                       "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:") +
            c.start + "T070000\r\nDTEND:" + c.start + "T150000\r\nRRULE:" + c.rule +
            "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const schedule::ReadResult result = schedule::ReadICalendar(text, QStringLiteral("g.ics"));
        ASSERT_TRUE(result.schedule.has_value()) << result.error.toStdString();
        ASSERT_FALSE(result.schedule->skipped.empty());
        EXPECT_TRUE(result.schedule->skipped.back().reason.startsWith(QString::fromUtf8(c.said)))
            << result.schedule->skipped.back().reason.toStdString();
        // Each case leaves exactly two occurrences inside 2018, so two shifts.
        EXPECT_EQ(result.schedule->shifts.size(), 2u);
    }
}
