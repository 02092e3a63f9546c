/*
 * Looks in Qt's installed translations folder and reports true when either of the two Swedish
 * catalogue file names is there.
 */
#include "support/swedishcatalogue.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

namespace testsupport {

bool SwedishCatalogueInstalled() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return QFileInfo::exists(folder + QStringLiteral("/qtbase_sv.qm")) ||
           QFileInfo::exists(folder + QStringLiteral("/qt_sv.qm"));
}

} // namespace testsupport
