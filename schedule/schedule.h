#pragma once
// A shift schedule as the time sheet takes it: one shift per day, its times in the sheet's own
// seconds, and every event of the file that became no shift listed with the reason.

#include "platform/quotedtext.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace schedule {

// One shift of the schedule. `start` is seconds after midnight of `date`, the day the shift
// starts; `end` lies past 86400 for a shift that runs past midnight (22:00-06:00 is 79200 to
// 108000). The optional fields are those the file gives; an absent one keeps the day's value.
struct Shift {
    QDate date;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::optional<std::int32_t> breakTime;
    std::optional<std::int32_t> overtimeSingle;
    std::optional<std::int32_t> overtimeQualified;
    std::optional<QString> note;
    QString source; // where it came from: `rad 7` or `händelsen "Natt" (UID ...)`
    // What the user calls it, for a preview's narrow column: the event's summary ("Natt",
    // "utan rubrik" when it has none) or the CSV file's `rad 7`.
    QString title;
    QString remark; // what the user should know about it (a clock-change night), or empty
};

// An event or row that became no shift: an all-day event, a cancelled one, one outside the
// years of the record. `date` is invalid when the event has no single day.
struct Skipped {
    QDate date;
    QString source;
    QString reason;
};

// The order of lists: by date, and those without a single day last.
inline bool ListedBefore(const Skipped& a, const Skipped& b) {
    if (a.date.isValid() != b.date.isValid())
        return a.date.isValid();
    return a.date < b.date;
}

struct Schedule {
    std::vector<Shift> shifts; // by date, at most one per date
    std::vector<Skipped> skipped;
    // Lines of the file that could not be read and that the import does not use (an empty
    // DESCRIPTION, a property it does not know): passed over, and counted for the user.
    int unusedLines = 0;
};

// A schedule, or the one Swedish sentence why the file gives none (it names the file and the
// line or event at fault). A file with any fault gives no schedule at all: a half-read file
// would import a half schedule without anyone noticing.
struct ReadResult {
    std::optional<Schedule> schedule;
    QString error;
};

// What the time sheet can hold of one day: a shift starts before 24:00 of its day and lasts
// at most kLongestShift; a break or an overtime is no longer either.
inline constexpr std::int32_t kLongestShift = 24 * 3600;

// Why `shift` cannot be a day of the time sheet, as a clause ("starttiden 25:00 ligger inte
// före 24:00"), or nullopt when it can. An end before the start is no fault here.
std::optional<QString> WhyNoShift(const Shift& shift);

// The refusal of a file, one sentence: "Schemat F kunde inte läsas och inget importerades:
// <where>: <reason>."
ReadResult Refused(const QString& fileName, const QString& where, const QString& reason);

// Text from the file, fit for a message (platform/quotedtext.h).
using platform::kLongestQuote;
using platform::QuotedText;

// Text from the file, fit for a stored note: every control character (NUL, line break, tab,
// escape) becomes a space, as a note typed into the grid can hold none.
QString NoteText(const QString& text);

} // namespace schedule
