/*
 * Builds the person record that every benchmark shares. It starts from the base and person-0
 * defaults, then sets three text fields. Every day from store::kFirstYear to the last year of era
 * 0 gets its times from a seven-day rotation, plus occasional overtime and notes. Each day's
 * supplements are then computed by the same rules::SplitDaySupplements call with the built-in
 * limits, so the stored figures agree with the rules.
 */
#include "bench/samplerecord.h"

#include "platform/codepage.h"
#include "rules/daykind.h"
#include "rules/supplements.h"
#include "store/defaults.h"
#include "timetext/calendar.h"

#include <QString>

#include <array>
#include <cstdint>

namespace bench {
namespace {

struct Shift {
    std::uint32_t start, end, pause; // seconds; end above 86400 for a night shift
};

// Clock(15, 30) is 55800. Hours past 24 mean the next day: Clock(30) is 108000, the end of a 22:00
// to 06:00 shift.
constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// A seven-day rotation with two days off, so every supplement class occurs in every month.
constexpr std::array<Shift, 7> kRotation = {{
    {Clock(7), Clock(15, 30), Clock(0, 30)},
    {Clock(14), Clock(22, 30), Clock(0, 30)},
    {Clock(22), Clock(30), Clock(0, 45)},
    {0, 0, 0},
    {Clock(6, 45), Clock(16, 15), Clock(1)},
    {Clock(16), Clock(24), Clock(0, 30)},
    {0, 0, 0},
}};

} // namespace

void FillSampleRecord(store::PersonRecord& record) {
    store::ResetToBaseDefaults(record);
    store::ApplyPersonDefaults(record, 0);
    record.Name.Assign(platform::ToAnsi(QStringLiteral("Anna Berg"), 79));
    record.PersonalNumber.Assign(platform::ToAnsi(QStringLiteral("19800101-1234"), 79));
    record.Area.Assign(platform::ToAnsi(QStringLiteral("Avdelning 4"), 79));
    // Counts on across months and years, so neither the rotation nor the extras restart each
    // month. Day 0 gets a 1:30 single overtime, a 2:00 qualified overtime and a note, since 0 is a
    // multiple of 11, 17 and 5.
    int dayNumber = 0;
    for (int year = store::kFirstYear; year <= store::EraLastYear(0); ++year) {
        for (int month = 1; month <= store::kMonthCount; ++month) {
            const int days = timetext::DaysInMonth(static_cast<std::uint16_t>(year),
                                                   static_cast<std::uint16_t>(month));
            for (int d = 1; d <= days; ++d, ++dayNumber) {
                store::DayRecord& day = store::DayEntry(record, year, month, d);
                // Days 3 and 6 of each seven are the zero shifts, the days off.
                const Shift& shift = kRotation[static_cast<std::size_t>(dayNumber) % 7];
                day.StartTime = shift.start;
                day.EndTime = shift.end;
                day.BreakTime = shift.pause;
                if (dayNumber % 11 == 0)
                    day.OvertimeSingle = Clock(1, 30);
                if (dayNumber % 17 == 0)
                    day.OvertimeQualified = Clock(2);
                if (dayNumber % 5 == 0)
                    day.Note.Assign(platform::ToAnsi(QStringLiteral("byte med kollega"), 64));
                // Runs after the day's times, overtime and note are set, so the split works on the
                // finished day.
                rules::SplitDaySupplements(rules::DayKindsOf(year, month, d), day,
                                           rules::kBuiltInLimits);
            }
        }
    }
    // Set last, after the loop, to the month the window and report show.
    record.Year = kSampleYear;
    record.Month = kSampleMonth;
}

} // namespace bench
