/*
 * Turns what a user types into a time edit into seconds by rewriting shorthand ("730", "7.30",
 * "0750") into the exact forms and passing it to ExactClockTextToSeconds or
 * ExactHoursTextToSeconds; TypedHoursDecimals counts the typed decimals.
 */
#include "timetext/typedtime.h"

#include "timetext/exacttext.h"

#include <QString>

namespace timetext {
namespace {

bool AllDigits(QStringView text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // An empty text is not digits, so it falls through to the exact readers, which read it as 0.
    return !text.isEmpty();
}

} // namespace

std::optional<std::int32_t> TypedClockToSeconds(QStringView typed) {
    const QStringView text = typed.trimmed();
    // Five or more bare digits pass on unchanged and, lacking a colon, give nullopt.
    if (AllDigits(text) && text.size() <= 4) {
        // Digits alone: the last two are minutes once there are three or four of them.
        const qsizetype hourDigits = text.size() <= 2 ? text.size() : text.size() - 2;
        // "730" becomes "7:30"; "7" becomes "7:00", 25200 s.
        const QString clock =
            text.left(hourDigits).toString() + QLatin1Char(':') +
            (text.size() <= 2 ? QStringLiteral("00") : text.mid(hourDigits).toString());
        return ExactClockTextToSeconds(clock);
    }
    // "7.30": a point between hours and minutes, as on a printed schedule.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && !text.contains(QLatin1Char(':'))) {
        QString clock = text.toString();
        // Only the first point turns into a colon; "7.30.5" keeps a point in its minutes and reads
        // as nullopt.
        clock[point] = QLatin1Char(':');
        return ExactClockTextToSeconds(clock);
    }
    return ExactClockTextToSeconds(text);
}

std::optional<std::int32_t> TypedHoursToSeconds(QStringView typed) {
    const QStringView text = typed.trimmed();
    // "0750" becomes "07.50", 27000 s; "33" stays whole hours.
    if (AllDigits(text) && text.size() == 4)
        return ExactHoursTextToSeconds(text.left(2).toString() + QLatin1Char('.') +
                                       text.mid(2).toString());
    return ExactHoursTextToSeconds(text);
}

int TypedHoursDecimals(QStringView typed) {
    const QStringView text = typed.trimmed();
    if (AllDigits(text) && text.size() == 4)
        return 2;
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.indexOf(QLatin1Char(','));
    // Counts every character after the point: "1,5" gives 1.
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

} // namespace timetext
