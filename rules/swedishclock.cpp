#include "rules/swedishclock.h"

#include "timetext/exacttext.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rules {

const QTimeZone& SwedishZone() {
    static const QTimeZone zone(QByteArrayLiteral("Europe/Stockholm"));
    return zone;
}

QDateTime SwedishTime(qint64 epoch) {
    return QDateTime::fromSecsSinceEpoch(epoch, SwedishZone());
}

namespace {

// The Swedish clock's offsets, looked up once: a series walks tens of thousands of
// occurrences, and asking the zone for each one's offset costs far more than a search here.
class Offsets {
public:
    Offsets() {
        const QTimeZone& zone = SwedishZone();
        const QDateTime from(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
        const QDateTime to(QDate(2101, 1, 1), QTime(0, 0), QTimeZone::utc());
        first_ = zone.offsetFromUtc(from);
        for (const QTimeZone::OffsetData& change : zone.transitions(from, to))
            changes_.emplace_back(change.atUtc.toSecsSinceEpoch(), change.offsetFromUtc);
        start_ = from.toSecsSinceEpoch();
        end_ = to.toSecsSinceEpoch();
    }

    // The offset in force at `epoch`; outside the table, the zone's own answer.
    int At(qint64 epoch) const {
        if (epoch < start_ || epoch >= end_)
            return SwedishTime(epoch).offsetFromUtc();
        const auto after = std::upper_bound(
            changes_.begin(), changes_.end(), epoch,
            [](qint64 e, const std::pair<qint64, int>& change) { return e < change.first; });
        return after == changes_.begin() ? first_ : std::prev(after)->second;
    }

private:
    std::vector<std::pair<qint64, int>> changes_; // (instant, offset from then on)
    int first_ = 0;
    qint64 start_ = 0;
    qint64 end_ = 0;
};

const Offsets& SwedishOffsets() {
    static const Offsets offsets;
    return offsets;
}

} // namespace

qint64 ClockReading(qint64 epoch) {
    return epoch + SwedishOffsets().At(epoch);
}

qint64 InstantOfReading(qint64 reading) {
    // The offsets in force half a day either side; a reading the clock shows twice (the
    // autumn hour) is taken the first time, one it skips (the spring hour) as read on the
    // clock before the change, which lands after it.
    const Offsets& offsets = SwedishOffsets();
    const int before = offsets.At(reading - 12 * 3600);
    const int after = offsets.At(reading + 12 * 3600);
    if (offsets.At(reading - before) == before)
        return reading - before;
    if (offsets.At(reading - after) == after)
        return reading - after;
    return reading - before;
}

qint64 InstantOfClock(const QDate& date, std::int32_t seconds) {
    return InstantOfReading(QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() +
                            seconds);
}

std::int32_t WorkedEnd(const QDate& date, std::int32_t start, std::int32_t clockEnd) {
    const qint64 worked = InstantOfClock(date, clockEnd) - InstantOfClock(date, start);
    return static_cast<std::int32_t>(start + worked);
}

QString ClockChangeRemark(qint64 startEpoch, qint64 duration, std::int32_t end) {
    const QDateTime start = SwedishTime(startEpoch);
    const QDateTime finish = SwedishTime(startEpoch + duration);
    const int change = finish.offsetFromUtc() - start.offsetFromUtc();
    if (change == 0)
        return QString();
    const std::int32_t shownEnd = end % 86'400;
    return QStringLiteral("klockan ställdes %1 under passet: %2 timmar arbetade, sluttiden "
                          "skrivs %3 (klockan visade %4)")
        .arg(change > 0 ? QStringLiteral("fram") : QStringLiteral("tillbaka"),
             timetext::SecondsToExactHoursText(static_cast<std::int32_t>(duration)),
             timetext::SecondsToExactClockText(shownEnd),
             finish.time().toString(QStringLiteral("HH:mm")));
}

QString ClockChangeRemark(const QDate& date, std::int32_t start, std::int32_t end) {
    return ClockChangeRemark(InstantOfClock(date, start), end - start, end);
}

} // namespace rules
