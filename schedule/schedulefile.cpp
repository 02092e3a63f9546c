#include "schedule/schedulefile.h"

#include "schedule/csvschedule.h"
#include "schedule/icalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace schedule {

ReadResult Refused(const QString& fileName, const QString& where, const QString& reason) {
    QString sentence = QStringLiteral("Schemat %1 kunde inte läsas och inget importerades")
                           .arg(QDir::toNativeSeparators(fileName));
    if (!where.isEmpty())
        sentence += QStringLiteral(": %1").arg(where);
    return {std::nullopt, sentence + QStringLiteral(": %1.").arg(reason)};
}

ReadResult ReadScheduleFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return Refused(path, {}, QStringLiteral("filen finns inte"));
    if (info.isDir())
        return Refused(path, {}, QStringLiteral("det är en mapp"));
    if (info.size() > kLargestScheduleFile)
        return Refused(path, {}, QStringLiteral("filen är för stor för att vara ett schema"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(path, {}, file.errorString());
    const QByteArray bytes = file.read(kLargestScheduleFile + 1);
    if (file.error() != QFileDevice::NoError)
        return Refused(path, {}, file.errorString());
    if (bytes.size() > kLargestScheduleFile)
        return Refused(path, {}, QStringLiteral("filen är för stor för att vara ett schema"));

    QByteArray start = bytes.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3).trimmed();
    const bool calendar = start.toUpper().startsWith("BEGIN:VCALENDAR") ||
                          info.suffix().compare(QStringLiteral("ics"), Qt::CaseInsensitive) == 0;
    return calendar ? ReadICalendar(bytes, path) : ReadScheduleCsv(bytes, path);
}

} // namespace schedule
