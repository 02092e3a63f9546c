/*
 * Converts between instants and Stockholm wall-clock readings, where a reading is stored as the
 * seconds a UTC clock would show at the same date and time, and uses this to measure shifts across
 * a clock change.
 */
#include "schedule/swedishclock.h"

#include "timetext/exacttext.h"

namespace schedule {

const QTimeZone& SwedishZone() {
    static const QTimeZone zone(QByteArrayLiteral("Europe/Stockholm"));
    return zone;
}

QDateTime SwedishTime(qint64 epoch) {
    return QDateTime::fromSecsSinceEpoch(epoch, SwedishZone());
}

qint64 ClockReading(qint64 epoch) {
    const QDateTime local = SwedishTime(epoch);
    // The Stockholm date and time are relabelled as UTC, so the result is a plain clock reading
    // without offset.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

qint64 InstantOfReading(qint64 reading) {
    const QDateTime clock = QDateTime::fromSecsSinceEpoch(reading, QTimeZone::utc());
    return QDateTime(clock.date(), clock.time(), SwedishZone()).toSecsSinceEpoch();
}

std::int32_t WorkedEnd(const QDate& date, std::int32_t start, std::int32_t clockEnd) {
    const qint64 midnight = QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    // Both ends are turned back into real instants, so the difference is the time worked: on a
    // night the clock is set back an hour, 22:00 to 06:00 (clockEnd 108000) gives 9 hours and an
    // end of 111600.
    const qint64 worked =
        InstantOfReading(midnight + clockEnd) - InstantOfReading(midnight + start);
    return static_cast<std::int32_t>(start + worked);
}

QString ClockChangeRemark(qint64 startEpoch, qint64 duration, std::int32_t end) {
    const QDateTime start = SwedishTime(startEpoch);
    const QDateTime finish = SwedishTime(startEpoch + duration);
    const int change = finish.offsetFromUtc() - start.offsetFromUtc();
    if (change == 0)
        return QString();
    // Folds an end past midnight to the time of day: 111600 % 86400 = 25200, written 07:00, while
    // the clock showed 06:00.
    const std::int32_t shownEnd = end % 86'400;
    return QStringLiteral("klockan ställdes %1 under passet: %2 timmar arbetade, sluttiden "
                          "skrivs %3 (klockan visade %4)")
        .arg(change > 0 ? QStringLiteral("fram") : QStringLiteral("tillbaka"),
             timetext::SecondsToExactHoursText(static_cast<std::int32_t>(duration)),
             timetext::SecondsToExactClockText(shownEnd),
             finish.time().toString(QStringLiteral("HH:mm")));
}

} // namespace schedule
