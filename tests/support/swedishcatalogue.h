#pragma once
// Whether Qt's Swedish catalogue is installed: without it Qt's own texts stay English, and
// the tests that read them in Swedish are skipped with the reason.

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

namespace testsupport {

inline bool SwedishCatalogueInstalled() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return QFileInfo::exists(folder + QStringLiteral("/qtbase_sv.qm")) ||
           QFileInfo::exists(folder + QStringLiteral("/qt_sv.qm"));
}

} // namespace testsupport
