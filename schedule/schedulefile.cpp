/*
 * Reads a schedule file from disk and hands its bytes to the iCalendar or CSV reader. It also
 * supplies the pieces those readers share: the refusal sentence, text cut and cleaned for quoting
 * in a sentence or for keeping as a note, and the check of a shift's times. ReadScheduleFile reads
 * the file with a size limit and turns each failure kind into a Refused result. It then picks the
 * reader from the first bytes of the file or from an .ics suffix.
 */
#include "schedule/schedulefile.h"

#include "schedule/csvschedule.h"
#include "schedule/icalendar.h"

#include "platform/systemreason.h"
#include "store/privatefiles.h"
#include "timetext/exacttext.h"

#include <QDir>
#include <QFileInfo>

namespace schedule {

// Builds the one sentence a refused import gives: the file name with the platform's separators,
// then `where` when given, then the reason and a full stop. The schedule part of the result is
// always empty.
ReadResult Refused(const QString& fileName, const QString& where, const QString& reason) {
    QString sentence = QStringLiteral("Schemat %1 kunde inte läsas och inget importerades")
                           .arg(QDir::toNativeSeparators(fileName));
    if (!where.isEmpty())
        sentence += QStringLiteral(": %1").arg(where);
    return {std::nullopt, sentence + QStringLiteral(": %1.").arg(reason)};
}

namespace {

// Replaces each control or format character, and each Unicode line or paragraph separator, one for
// one, so a quoted value cannot break or reorder the line it is shown in. The length of the text
// stays the same.
QString WithoutControls(const QString& text, QChar replacement) {
    QString clean = text;
    for (QChar& c : clean) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = replacement;
    }
    return clean;
}

} // namespace

QString QuotedText(const QString& text) {
    // Text over kLongestQuote characters is cut to that many and gets an ellipsis, before its
    // controls are replaced with '?'.
    const QString cut =
        text.size() > kLongestQuote ? text.left(kLongestQuote) + QStringLiteral("…") : text;
    return WithoutControls(cut, QLatin1Char('?'));
}

QString NoteText(const QString& text) {
    return WithoutControls(text, QLatin1Char(' '));
}

std::optional<QString> WhyNoShift(const Shift& shift) {
    const auto clock = [](std::int32_t seconds) {
        return timetext::SecondsToExactClockText(seconds);
    };
    const QString limit = clock(kLongestShift);
    if (shift.start < 0 || shift.start >= kLongestShift)
        return QStringLiteral("starttiden %1 ligger inte mellan 00:00 och 23:59")
            .arg(clock(shift.start));
    if (shift.end < 0)
        return QStringLiteral("sluttiden %1 är negativ").arg(clock(shift.end));
    // An end before the start is taken as running past midnight and is not measured here; only an
    // end at or after the start is checked against kLongestShift.
    if (shift.end >= shift.start && shift.end - shift.start > kLongestShift)
        return QStringLiteral("passet %1–%2 är längre än ett dygn (högst %3 timmar)")
            .arg(clock(shift.start), clock(shift.end), limit);
    // An absent break or overtime passes; a present one must lie in 0..kLongestShift.
    const auto tooLong = [](const std::optional<std::int32_t>& value) {
        return value && (*value < 0 || *value > kLongestShift);
    };
    if (tooLong(shift.breakTime))
        return QStringLiteral("rasten %1 är längre än ett dygn (högst %2)")
            .arg(clock(*shift.breakTime), limit);
    if (tooLong(shift.overtimeSingle) || tooLong(shift.overtimeQualified))
        return QStringLiteral("övertiden är längre än ett dygn (högst %1 timmar)").arg(limit);
    return std::nullopt;
}

// Only a regular file is a schedule, as only regular files are data files: opening a named
// pipe would wait for a writer, a device could give bytes without end (store::ReadRegularFile
// tests the type on the descriptor it opened without waiting).
ReadResult ReadScheduleFile(const QString& path) {
    const store::FileBytes file = store::ReadRegularFile(path, kLargestScheduleFile);
    switch (file.kind) {
    case store::FileBytes::Kind::Absent:
        return Refused(path, {}, QStringLiteral("filen finns inte"));
    case store::FileBytes::Kind::Failed:
        return Refused(path, {}, file.reason);
    case store::FileBytes::Kind::TooLarge:
        return Refused(path, {}, QStringLiteral("filen är för stor för att vara ett schema"));
    case store::FileBytes::Kind::Read:
        break;
    }
    const QByteArray& bytes = file.bytes;
    const QFileInfo named(path);

    // Only the first 64 bytes are inspected, after leading whitespace and a UTF-8 byte order mark
    // are dropped, and the keyword is matched whatever its case.
    QByteArray start = bytes.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3).trimmed();
    // A file named .ics is read as iCalendar even when its content does not begin so, and any
    // other file is read as CSV; the path is passed on for the readers' sentences.
    const bool calendar = start.toUpper().startsWith("BEGIN:VCALENDAR") ||
                          named.suffix().compare(QStringLiteral("ics"), Qt::CaseInsensitive) == 0;
    return calendar ? ReadICalendar(bytes, path) : ReadScheduleCsv(bytes, path);
}

} // namespace schedule
