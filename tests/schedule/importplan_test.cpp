// The plan of an import against a record: which days are filled in, kept, or left alone as
// conflicts, what an imported day holds (the file's times, the day's own break, supplements
// as typing computes them), and what is written when conflicts are replaced.

#include "platform/codepage.h"
#include "schedule/importplan.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Seconds since midnight, and hours past 24 fall on the next morning: Clock(30) is 06:00 the day
// after, and Clock(0, 30) is a half-hour break.
constexpr std::int32_t Clock(int hours, int minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// The shift carries no break of its own, so the plan keeps whatever break the record already holds
// for that day unless a test sets breakTime.
schedule::Shift CalendarShift(const QDate& date, std::int32_t start, std::int32_t end) {
    schedule::Shift shift;
    shift.date = date;
    shift.start = start;
    shift.end = end;
    shift.source = QStringLiteral("händelsen ”Pass”");
    return shift;
}

store::DayRecord& Day(store::PersonBook& record, const QDate& date) {
    // Returns a reference into the record, so each assignment through it changes the day that the
    // plan is later compared against.
    return schedule::EntryOf(record, date);
}

TEST(ImportPlan, StatusOfEachDayAgainstWhatTheRecordHolds) {
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    const QDate empty(2026, 3, 2), same(2026, 3, 3), other(2026, 3, 4), noteOnly(2026, 3, 9),
        breakOnly(2026, 3, 10);
    Day(*record, same).StartTime = Clock(7);
    Day(*record, same).EndTime = Clock(15);
    Day(*record, other).StartTime = Clock(8);
    Day(*record, other).EndTime = Clock(16);
    Day(*record, noteOnly).Note.Assign("kurs");
    Day(*record, breakOnly).BreakTime = Clock(0, 30);

    // Every day gets the same 07:00–15:00 shift, so each status depends only on what the record
    // already held for that day.
    schedule::Schedule file;
    for (const QDate& date : {empty, same, other, noteOnly, breakOnly})
        file.shifts.push_back(CalendarShift(date, Clock(7), Clock(15)));
    // A sixth day on which the file brings a one-hour break while the record already holds a typed
    // half hour.
    schedule::Shift givenBreak = CalendarShift(QDate(2026, 3, 11), Clock(7), Clock(15));
    givenBreak.breakTime = Clock(1);
    Day(*record, givenBreak.date).BreakTime = Clock(0, 30);
    file.shifts.push_back(givenBreak);

    const schedule::ImportPlan plan = schedule::PlanImport(*record, file, rules::kBuiltInLimits);
    struct Expected {
        const char* name;
        schedule::DayStatus status;
    };
    // plan.days follows the order of file.shifts, so expected[i] lines up with the i-th shift
    // pushed above.
    const Expected expected[] = {
        {"empty day", schedule::DayStatus::New},
        {"the same shift already there", schedule::DayStatus::Unchanged},
        {"another shift", schedule::DayStatus::Conflict},
        {"a note alone stays beside the shift", schedule::DayStatus::New},
        {"a typed break is kept, not replaced", schedule::DayStatus::New},
        {"the file's break would replace a typed one", schedule::DayStatus::Conflict},
    };
    ASSERT_EQ(plan.days.size(), std::size(expected));
    for (std::size_t i = 0; i < plan.days.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(plan.days[i].status, expected[i].status);
    }
    // The imported day keeps the note alongside the file's times.
    EXPECT_EQ(plan.days[3].after.Note.View(), "kurs");
    EXPECT_EQ(plan.days[4].after.BreakTime, static_cast<std::uint32_t>(Clock(0, 30)));
    // breakGiven is false because the half hour came from the record; on the sixth day the break
    // is the file's own hour.
    EXPECT_FALSE(plan.days[4].breakGiven);
    EXPECT_TRUE(plan.days[5].breakGiven);

    // Kept conflicts are not written; replaced ones are, and only those asked for.
    const auto dates = [](const std::vector<schedule::DayWrite>& writes) {
        std::vector<QDate> out;
        for (const auto& w : writes)
            out.push_back(w.date);
        return out;
    };
    // With an empty choice no conflict is replaced, so only the three New days are written. The
    // Unchanged day needs no write, and both conflicts (other and 2026-03-11) are kept.
    EXPECT_EQ(dates(schedule::WritesOf(plan, {})),
              (std::vector<QDate>{empty, noteOnly, breakOnly}));
    // Choosing other puts it in its place in plan order. The break conflict on 2026-03-11 was not
    // chosen and stays out.
    EXPECT_EQ(dates(schedule::WritesOf(plan, [&](const QDate& d) { return d == other; })),
              (std::vector<QDate>{empty, other, noteOnly, breakOnly}));
}

// The supplements of an imported day are those the grid stores when its times are typed.
TEST(ImportPlan, SupplementsAreComputedAsTyped) {
    // Supplements are unsigned seconds, like the record's fields; working is the expected end -
    // start - break.
    struct Case {
        const char* name;
        QDate date;
        std::int32_t start, end, keptBreak;
        std::uint32_t weekday, night, weekend, major;
        std::int32_t working;
    };
    const Case cases[] = {
        {"Thursday night past midnight", QDate(2026, 3, 5), Clock(22), Clock(30), 0, 0, Clock(8), 0,
         0, Clock(8)},
        {"Monday early morning", QDate(2026, 3, 2), Clock(5), Clock(14), 0, 0, 0, Clock(2), 0,
         Clock(9)},
        {"Wednesday evening", QDate(2026, 3, 11), Clock(15), Clock(23), Clock(0, 30), Clock(4),
         Clock(1), 0, 0, Clock(7, 30)},
        {"Saturday: the kept break comes off the whole day", QDate(2026, 3, 7), Clock(8), Clock(16),
         Clock(1), 0, 0, Clock(7), 0, Clock(7)},
        {"summer-time night, the hours worked", QDate(2026, 3, 28), Clock(22), Clock(29), 0, 0, 0,
         Clock(7), 0, Clock(7)},
        {"Christmas Eve", QDate(2026, 12, 24), Clock(7), Clock(15), Clock(0, 30), 0, 0, 0,
         Clock(7, 30), Clock(7, 30)},
    };
    // A fresh record for each case, so no earlier case's day can turn this shift into a conflict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
        // The kept break is typed into the record before planning. Wednesday example: 15:00–23:00
        // gives 4 h weekday (18:00–22:00), 1 h night (22:00–23:00) and 8 h - 0:30 = 7:30 worked.
        Day(*record, c.date).BreakTime = static_cast<std::uint32_t>(c.keptBreak);
        schedule::Schedule file;
        file.shifts.push_back(CalendarShift(c.date, c.start, c.end));
        const schedule::ImportPlan plan =
            schedule::PlanImport(*record, file, rules::kBuiltInLimits);
        ASSERT_EQ(plan.days.size(), 1u);
        const store::DayRecord& day = plan.days.front().after;
        EXPECT_EQ(day.StartTime, static_cast<std::uint32_t>(c.start));
        EXPECT_EQ(day.EndTime, static_cast<std::uint32_t>(c.end));
        EXPECT_EQ(day.ObWeekday, c.weekday);
        EXPECT_EQ(day.ObNight, c.night);
        EXPECT_EQ(day.ObWeekend, c.weekend);
        EXPECT_EQ(day.ObMajorHoliday, c.major);
        // The break comes off the worked time, as it comes off the Saturday and Christmas Eve
        // supplements: 8 h - 1 h = 7 h, and 8 h - 0:30 = 7:30.
        EXPECT_EQ(static_cast<std::int32_t>(day.EndTime - day.StartTime - day.BreakTime),
                  c.working);
    }
}

TEST(ImportPlan, TimesBeyondAnyShiftAreListedNotWritten) {
    auto record = std::make_unique<store::PersonBook>(store::StoreUse::ReadOnly);
    // On a Saturday the whole day counts, and end - start - break leaves 32 bits.
    schedule::Shift shift = CalendarShift(QDate(2026, 3, 7), 2'147'483'647, 0);
    shift.breakTime = Clock(1);
    schedule::Schedule file;
    file.shifts.push_back(shift);
    const schedule::ImportPlan plan = schedule::PlanImport(*record, file, rules::kBuiltInLimits);
    // The day is neither planned nor written; it only appears in skipped.
    EXPECT_TRUE(plan.days.empty());
    // 2147483647 s is 596523 h 14 min 7 s, which is why the reason names the start as 596523:14.
    ASSERT_EQ(plan.skipped.size(), 1u);
    // The plan names what no day of the sheet can be before any arithmetic runs on it.
    EXPECT_TRUE(plan.skipped.front().reason.startsWith(QStringLiteral("starttiden 596523:14")))
        << plan.skipped.front().reason.toStdString();
}

// A day after 2030 goes into the record of its span, at the place the same day of the span's
// first years has in the first record; nothing lands in another span's record.
TEST(ImportPlan, DaysAfter2030GoIntoTheRecordOfTheirSpan) {
    store::PersonBook book(store::StoreUse::ReadOnly);
    struct Where {
        QDate date;
        int era;
        int yearInEra;
    };
    // Era 0's year 12 is 2030, so each era spans 13 years: 2031 and 2044 are year 0 of eras 1 and
    // 2, and 2099 is year 3 of era 6, which starts in 2096.
    const Where days[] = {
        {QDate(2030, 12, 31), 0, 12}, {QDate(2031, 1, 5), 1, 0},   {QDate(2043, 12, 31), 1, 12},
        {QDate(2044, 2, 29), 2, 0},   {QDate(2099, 12, 31), 6, 3},
    };
    schedule::Schedule file;
    for (const Where& where : days)
        file.shifts.push_back(CalendarShift(where.date, Clock(22), Clock(30)));
    const schedule::ImportPlan plan = schedule::PlanImport(book, file, rules::kBuiltInLimits);
    // The book is empty, so all five days are New.
    ASSERT_EQ(plan.Count(schedule::DayStatus::New), 5);
    // The writes are applied through EntryOf, as a caller applying the plan would.
    for (const schedule::DayWrite& write : schedule::WritesOf(plan, {}))
        schedule::EntryOf(book, write.date) = write.entry;

    int filled = 0;
    for (const Where& where : days) {
        SCOPED_TRACE(where.date.toString(Qt::ISODate).toStdString());
        const store::DayRecord& stored =
            book.Era(where.era).Days[where.yearInEra][where.date.month() - 1][where.date.day() - 1];
        EXPECT_EQ(stored.StartTime, Clock(22));
        EXPECT_EQ(stored.EndTime, Clock(30));
        // Indexing the era by hand and Day() must reach the same object.
        EXPECT_EQ(&stored, &book.Day(where.date.year(), where.date.month(), where.date.day()));
    }
    // Counts every nonzero StartTime in all kEraCount eras; exactly five means no write also
    // landed in another era's arrays.
    for (int era = 0; era < store::kEraCount; ++era)
        for (const auto& year : book.Era(era).Days)
            for (const auto& month : year)
                for (const store::DayRecord& day : month)
                    filled += day.StartTime != 0 ? 1 : 0;
    EXPECT_EQ(filled, 5) << "no day went into another span's record";
}

} // namespace
