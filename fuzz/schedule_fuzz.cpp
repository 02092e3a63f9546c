// The schedule readers on any bytes, through the import plan into a record: the first byte
// chooses the reader (even: iCalendar, odd: CSV), the rest is the file. A file gives a schedule
// or one refusal, never both and never an exception; a refusal names the file and holds no
// control character; every shift is one the time sheet can hold, one per day, in date order;
// the plan of importing it into an empty record computes without error, and writing every
// planned day leaves no value the damage gate names and no control byte in a note. The corpus
// holds the hostile schedules that once hung or crashed the reader (deep nesting, rules that
// never match, zones that change every second or lie beyond ±14:00, rows cut short).

#include "fuzzcheck.h"

#include "rules/damage.h"
#include "schedule/csvschedule.h"
#include "schedule/icalendar.h"
#include "schedule/importplan.h"
#include "store/persondata.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const bool calendar = data[0] % 2 == 0;
    const schedule::ReadResult result =
        calendar ? schedule::ReadICalendar(bytes, QStringLiteral("f.ics"))
                 : schedule::ReadScheduleCsv(bytes, QStringLiteral("f.csv"));
    FUZZ_CHECK(result.schedule.has_value() == result.error.isEmpty(),
               "a schedule or a refusal, never both");
    if (!result.schedule) {
        FUZZ_CHECK(result.error.startsWith(QStringLiteral("Schemat f.")),
                   "the refusal names the file");
        FUZZ_CHECK(std::none_of(result.error.begin(), result.error.end(),
                                [](QChar c) { return c.category() == QChar::Other_Control; }),
                   "the refusal shows no control character");
        return 0;
    }
    QDate previous;
    for (const schedule::Shift& shift : result.schedule->shifts) {
        FUZZ_CHECK(shift.date.isValid() && shift.date.year() >= store::kFirstYear &&
                       shift.date.year() <= store::kLastYear,
                   "every shift lies in the record's years");
        FUZZ_CHECK(!previous.isValid() || previous < shift.date, "one shift a day, by date");
        previous = shift.date;
        FUZZ_CHECK(shift.start >= 0 && shift.end >= 0, "no negative time");
        if (calendar)
            FUZZ_CHECK(shift.start < 86'400 && shift.end > shift.start &&
                           shift.end <= shift.start + 86'400,
                       "a calendar shift starts on its day and lasts at most a day");
    }
    store::PersonBook book(store::StoreUse::ReadOnly);
    const schedule::ImportPlan plan =
        schedule::PlanImport(book, *result.schedule, rules::kBuiltInLimits);
    FUZZ_CHECK(plan.Count(schedule::DayStatus::Unchanged) + plan.Count(schedule::DayStatus::New) +
                       plan.Count(schedule::DayStatus::Conflict) ==
                   static_cast<int>(plan.days.size()),
               "every planned day has a status");
    for (const schedule::DayWrite& write :
         schedule::WritesOf(plan, [](const QDate&) { return true; }))
        schedule::EntryOf(book, write.date) = write.entry;
    for (const schedule::PlannedDay& day : plan.days) {
        const QDate date = day.shift.date;
        FUZZ_CHECK(
            rules::MonthDamage(book.RecordOf(date.year()), date.year(), date.month()).empty(),
            "an imported month passes the damage gate");
        const std::string_view note = schedule::EntryOf(book, date).Note.View();
        FUZZ_CHECK(std::none_of(note.begin(), note.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                   "no control byte in a stored note");
    }
    return 0;
}
