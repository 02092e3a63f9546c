#pragma once
// Date-time values of the local Gregorian calendar, with ISO 8601 weekday and week
// numbers. QDate does the calendar arithmetic; nothing here counts weeks by hand.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

namespace platform {

class DateTime {
public:
    // Throws DateError when the parts form no valid date and time (day 31 of a 30-day
    // month, hour 24, ...).
    static DateTime FromParts(int year, int month, int day, int hour, int minute, int second,
                              int millisecond);
    static DateTime FromQDateTime(const QDateTime& value);

    int Year() const { return date_.year(); }
    int Month() const { return date_.month(); }
    int Day() const { return date_.day(); }
    int Hour() const { return time_.hour(); }
    int Minute() const { return time_.minute(); }
    int Second() const { return time_.second(); }
    int Millisecond() const { return time_.msec(); }

    // 1 = Monday ... 7 = Sunday.
    int IsoWeekday() const { return date_.dayOfWeek(); }
    // 1..53; the days of early January may belong to the last week of the year before.
    int IsoWeekNumber() const { return date_.weekNumber(); }

private:
    DateTime(QDate date, QTime time) : date_(date), time_(time) {}
    QDate date_;
    QTime time_;
};

// The current local date and time, from the process's one clock.
DateTime Now();

// Replaces the clock (tests pin "now"); an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

} // namespace platform
