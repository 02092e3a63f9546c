/*
 * Builds DateTime values from parts or a QDateTime, and gives the current time from a replaceable
 * clock held in one function-local static that Now reads and SetClock writes.
 */
#include "platform/datetime.h"

#include "platform/errors.h"

#include <string>
#include <utility>

namespace platform {
namespace {

std::function<QDateTime()>& Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    // QDate and QTime reject impossible parts: FromParts(2023, 2, 29, 0, 0, 0, 0) reports
    // '2023-2-29 0:0:0.0' is not a valid date and time, with the numbers unpadded.
    if (!date.isValid() || !time.isValid()) {
        throw DateError(std::to_string(year) + "-" + std::to_string(month) + "-" +
                        std::to_string(day) + " " + std::to_string(hour) + ":" +
                        std::to_string(minute) + ":" + std::to_string(second) + "." +
                        std::to_string(millisecond));
    }
    return DateTime(date, time);
}

DateTime DateTime::FromQDateTime(const QDateTime& value) {
    return DateTime(value.date(), value.time());
}

DateTime Now() {
    const auto& clock = Clock();
    // An empty function, the default, falls back to the system clock.
    return DateTime::FromQDateTime(clock ? clock() : QDateTime::currentDateTime());
}

void SetClock(std::function<QDateTime()> clock) {
    Clock() = std::move(clock);
}

} // namespace platform
