/*
 * Loads Qt's Swedish catalogue and installs this translator in the application. For a
 * QPlatformTheme text the catalogue lacks, it answers with the QDialogButtonBox text instead.
 */
#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace app {

bool QtSwedish::Install() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qt_sv is tried only when qtbase_sv cannot be loaded.
    const bool loaded =
        load(QStringLiteral("qtbase_sv"), folder) || load(QStringLiteral("qt_sv"), folder);
    return loaded && QCoreApplication::installTranslator(this);
}

QString QtSwedish::translate(const char* context, const char* sourceText,
                             const char* disambiguation, int n) const {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    // An empty result under QPlatformTheme is looked up again under QDialogButtonBox with the same
    // source text.
    if (text.isEmpty() && context != nullptr && std::strcmp(context, "QPlatformTheme") == 0)
        text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
    return text;
}

} // namespace app
