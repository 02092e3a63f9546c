#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

bool InstallQtSwedish(QTranslator& translator) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase_sv holds the dialogs' texts; where only the combined catalogue qt_sv is shipped
    // (Debian 12), that one holds them.
    const bool loaded = translator.load(QStringLiteral("qtbase_sv"), folder) ||
                        translator.load(QStringLiteral("qt_sv"), folder);
    return loaded && QCoreApplication::installTranslator(&translator);
}

} // namespace app
