/*
 * Checks one month of a person record for values that cannot be shown or summed, and turns what it
 * finds into one message and a repair for each day. MonthDamage walks all 31 entry positions. It
 * sends days inside the month to DamagedValuesOfDay and positions past the month's end to
 * ValuesOfAbsentDay, then appends every rate that RateFits rejects, so day damage always comes
 * before rate damage. DamageSentence reads the first entry for its place text and asks RepairName
 * which repair to name. Repaired zeroes what DamagedValuesOfDay reports for one day, or clears
 * everything on a position the month lacks.
 */
#include "rules/damage.h"

#include "platform/codepage.h"
#include "platform/errors.h"
#include "rules/daycolumns.h"
#include "rules/supplements.h"
#include "timetext/calendar.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <array>
#include <cmath>

namespace rules {

// Each column gets its working-time check before its stored-field check, in table order, so the
// list keeps column order.
std::vector<DamagedValue> DamagedValuesOfDay(const store::DayRecord& day, int dayNumber) {
    std::vector<DamagedValue> damaged;
    // The working time is computed only when all three times are in range, so a damaged time is
    // reported once, as itself, and not again as a working time that cannot be reached.
    const bool timesSound = StoredTimeFits(day.StartTime) && StoredTimeFits(day.EndTime) &&
                            StoredTimeFits(day.BreakTime);
    for (int col = 0; col < kDayColumnCount; ++col) {
        const DayColumn& column = kDayColumns[static_cast<std::size_t>(col)];
        if (column.kind == DayColumnKind::WorkingTime && timesSound) {
            try {
                // The result is discarded: only whether the subtraction overflows matters here.
                WorkingTime(day);
            } catch (const platform::IntOverflowError&) {
                damaged.push_back({DamageKind::Value, dayNumber, col, column.name, 0, 0});
            }
        }
        if (column.field == nullptr)
            continue;
        const std::uint32_t value = day.*column.field;
        // Example: a stored 2147483648 (2^31) fails StoredTimeFits and is reported with that value
        // in `stored`.
        if (!StoredTimeFits(value))
            damaged.push_back({DamageKind::Value, dayNumber, col, column.name, value, 0});
    }
    return damaged;
}

std::vector<DamagedValue>
DamagedValuesOfMonth(std::span<const store::DayRecord, store::kDaysPerMonth> days) {
    std::vector<DamagedValue> damaged;
    // All 31 positions go through the day check whatever the month's length; MonthDamage instead
    // treats positions past the end as absent days.
    for (int day = 1; day <= store::kDaysPerMonth; ++day) {
        const std::vector<DamagedValue> ofDay =
            DamagedValuesOfDay(days[static_cast<std::size_t>(day - 1)], day);
        damaged.insert(damaged.end(), ofDay.begin(), ofDay.end());
    }
    return damaged;
}

namespace {

struct RateField {
    store::Extended80 store::PersonRecord::*rate;
    const char* name; // the label of its field in the window
};
constexpr std::array<RateField, 5> kRates = {{
    {&store::PersonRecord::HourlyWage, "timlön"},
    {&store::PersonRecord::ObWeekdayRate, "ob vardag"},
    {&store::PersonRecord::ObNightRate, "ob natt"},
    {&store::PersonRecord::ObWeekendRate, "ob helg"},
    {&store::PersonRecord::ObMajorHolidayRate, "ob storhelg"},
}};

int DaysIn(int year, int month) {
    return timetext::DaysInMonth(static_cast<std::uint16_t>(year),
                                 static_cast<std::uint16_t>(month));
}

// Every value stored on a position the month lacks: none of them is ever shown, so each is
// damage, however sound the number.
std::vector<DamagedValue> ValuesOfAbsentDay(const store::DayRecord& day, int dayNumber) {
    std::vector<DamagedValue> found;
    for (int col = 0; col < kDayColumnCount; ++col) {
        const DayColumn& column = kDayColumns[static_cast<std::size_t>(col)];
        // A stored column counts when it is nonzero, and the note column when its text is not
        // empty; the day label and the working time never hold anything.
        const bool held = column.field != nullptr
                              ? day.*column.field != 0
                              : column.kind == DayColumnKind::Note && !day.Note.View().empty();
        if (held)
            found.push_back({DamageKind::AbsentDay, dayNumber, col, column.name,
                             column.field != nullptr ? day.*column.field : 0u, 0});
    }
    return found;
}

QString Place(int year, int month, const DamagedValue& first) {
    switch (first.kind) {
    case DamageKind::AbsentDay:
        return QStringLiteral("har värden på dag %1 i %2, som månaden saknar (kolumnen %3)")
            .arg(first.day)
            .arg(timetext::MonthInWords(0, month), QString::fromUtf8(first.columnName));
    case DamageKind::Rate:
        return QStringLiteral("har ett skadat värde i fältet %1 (%2)")
            .arg(QString::fromUtf8(first.columnName),
                 QString::fromLatin1(std::isfinite(first.rate)
                                         ? QByteArray::number(static_cast<double>(first.rate), 'g')
                                         : QByteArrayLiteral("inget tal")));
    case DamageKind::MonthAbsent:
    case DamageKind::Value:
        break;
    }
    // Column 4 is the computed working time, which has no stored value to quote.
    const QString value =
        first.gridColumn == 4
            ? QStringLiteral("arbetstiden går inte att räkna ut")
            : QStringLiteral("det sparade värdet %1 sekunder är orimligt").arg(first.stored);
    // `first.day` is a real date here, because Value entries come only from positions within the
    // month's length.
    return QStringLiteral("är skadad den %1 i kolumnen %2: %3")
        .arg(QDate(year, month, first.day).toString(Qt::ISODate),
             QString::fromUtf8(first.columnName), value);
}

} // namespace

bool RateFits(const store::Extended80& rate) {
    // An unnormal (exponent set, integer bit clear) is no number to the x87 either; the
    // conversion below would give it a value it does not have.
    const std::uint16_t exponent =
        static_cast<std::uint16_t>((rate.bytes[9] & 0x7F) << 8 | rate.bytes[8]);
    // Bytes 8..9 hold the 15-bit exponent under the sign bit, and the top bit of byte 7 is the
    // explicit integer bit, as in the x87 extended layout.
    if (exponent != 0 && (rate.bytes[7] & 0x80) == 0)
        return false;
    const long double value = rate.Value();
    // Example: 250.5 passes, while NaN, -1 and 100001 fail.
    return std::isfinite(value) && value >= 0 && value <= kHighestRate;
}

std::vector<DamagedValue> MonthDamage(const store::PersonRecord& record, int year, int month) {
    // This check comes before MonthDays, which throws RangeError for a year the record does not
    // hold.
    if (!store::HoldsYear(record, year) || month < 1 || month > store::kMonthCount)
        return {{DamageKind::MonthAbsent, 0, 0, "", 0, 0}};
    std::vector<DamagedValue> damage;
    // In range: the entries of the month, as store::DayEntry addresses them in the record of
    // the year's span.
    const auto days = MonthDays(record, year, month);
    // Example: April has 30 days, so position 31 is checked only for values it should not hold at
    // all.
    const int length = DaysIn(year, month);
    for (int d = 1; d <= store::kDaysPerMonth; ++d) {
        const store::DayRecord& day = days[static_cast<std::size_t>(d - 1)];
        const std::vector<DamagedValue> found =
            d <= length ? DamagedValuesOfDay(day, d) : ValuesOfAbsentDay(day, d);
        damage.insert(damage.end(), found.begin(), found.end());
    }
    // Rates come after every day entry, so DamageSentence's first entry is a day whenever any day
    // is damaged.
    for (const RateField& field : kRates) {
        const store::Extended80& rate = record.*field.rate;
        if (!RateFits(rate))
            damage.push_back({DamageKind::Rate, 0, 0, field.name, 0, rate.Value()});
    }
    return damage;
}

// Rates and the absent month are skipped. `single` stays true only while every day entry sits on
// one position inside the month. Example: two entries on day 5 give "rensa dagen"; entries on days
// 5 and 7, or any absent-day entry, give "rensa"; rates alone give an empty name.
QString RepairName(const std::vector<DamagedValue>& damage) {
    bool days = false;
    int oneDay = 0;
    bool single = true;
    for (const DamagedValue& d : damage) {
        if (d.kind == DamageKind::Rate || d.kind == DamageKind::MonthAbsent)
            continue;
        if (d.kind == DamageKind::AbsentDay || (days && d.day != oneDay))
            single = false;
        days = true;
        oneDay = d.day;
    }
    if (!days)
        return {};
    return single ? QStringLiteral("rensa dagen") : QStringLiteral("rensa");
}

QString DamageSentence(const QString& file, int year, int month,
                       const std::vector<DamagedValue>& damage) {
    // MonthDamage returns a MonthAbsent entry only as the list's sole entry, so checking the first
    // entry is enough.
    const DamagedValue& first = damage.front();
    const QString shownFile = QDir::toNativeSeparators(file);
    if (first.kind == DamageKind::MonthAbsent)
        // One file holds 13 of the years; a year outside all of them is said as such.
        return QStringLiteral("Månaden %1-%2 finns inte i datafilen %3%4")
            .arg(year)
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(shownFile, year >= store::kFirstYear && year <= store::kLastYear
                                ? QString()
                                : QStringLiteral("; programmet rymmer åren %1–%2")
                                      .arg(store::kFirstYear)
                                      .arg(store::kLastYear));
    QString sentence = QStringLiteral("Datafilen %1 %2").arg(shownFile, Place(year, month, first));
    // Example: three entries add " (och 2 skadade värden till)"; two entries add the singular
    // form.
    if (damage.size() > 1)
        sentence += QStringLiteral(" (och %1 %2 till)")
                        .arg(damage.size() - 1)
                        .arg(damage.size() == 2 ? QStringLiteral("skadat värde")
                                                : QStringLiteral("skadade värden"));
    // When no repair is named, the list holds only rates, so `first` is itself the rate whose
    // field the one-rate advice names.
    const QString repair = RepairName(damage);
    const auto rates = std::count_if(damage.begin(), damage.end(), [](const DamagedValue& d) {
        return d.kind == DamageKind::Rate;
    });
    const QString monthText = timetext::MonthInWords(year, month);
    // Saving is part of the way out: the command line reads the file.
    if (!repair.isEmpty())
        sentence += QStringLiteral("; visa %1 i fönstret, välj ”%2”%3 och spara, så räknas "
                                   "månaden igen")
                        .arg(monthText, repair,
                             rates > 0 ? QStringLiteral(", skriv in nya värden i fälten som "
                                                        "visar ####")
                                       : QString());
    else if (rates == 1)
        sentence += QStringLiteral("; skriv in ett nytt värde i fältet %1 i fönstret (där visas "
                                   "####) och spara, så räknas månaden igen")
                        .arg(QString::fromUtf8(first.columnName));
    else if (rates > 1)
        sentence += QStringLiteral("; skriv in nya värden i fälten som visar #### i fönstret och "
                                   "spara, så räknas månaden igen");
    return sentence;
}

store::DayRecord Repaired(const store::DayRecord& day, int year, int month, int dayNumber) {
    store::DayRecord repaired = day;
    // A position past the month's end is cleared whole, whether damaged or not, to match
    // ValuesOfAbsentDay, which reports any value held there.
    if (dayNumber > DaysIn(year, month)) {
        for (const DayColumn& column : kDayColumns)
            if (column.field != nullptr)
                repaired.*column.field = 0;
        if (!repaired.Note.View().empty())
            repaired.Note.Assign("");
        return repaired;
    }
    // The damage is recomputed from the day itself, so only what DamagedValuesOfDay reports is
    // zeroed and sound fields stay as typed.
    for (const DamagedValue& d : DamagedValuesOfDay(day, dayNumber)) {
        const DayColumn& column = kDayColumns[static_cast<std::size_t>(d.gridColumn)];
        if (column.field != nullptr) {
            repaired.*column.field = 0;
        } else { // the working time: its three times together are out of range
            // Zeroing all three clears the overflow: the working time is named only when each time
            // is in range, so the overflow comes from their combination.
            repaired.StartTime = 0;
            repaired.EndTime = 0;
            repaired.BreakTime = 0;
        }
    }
    return repaired;
}

} // namespace rules
