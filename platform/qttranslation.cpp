/*
 * Installs one translator that answers from Qt's Swedish catalogue, then from the button box's
 * older context, then from a supplement compiled into the program.
 */
#include "platform/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace platform {

bool QtSwedish::Install(const QString& catalogueFolder) {
    const QString folder = catalogueFolder.isEmpty()
                               ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               : catalogueFolder;
    const bool loaded =
        load(QStringLiteral("qtbase_sv"), folder) || load(QStringLiteral("qt_sv"), folder);
    // Compiled into the program from app/translations/qt_supplement_sv.ts.
    if (!supplement_.load(QStringLiteral(":/skiftora/i18n/qt_supplement_sv.qm")))
        qWarning("The Swedish supplement to Qt's texts is missing from the program");
    // The translator is installed when the supplement loaded even if the catalogue did not, so its
    // texts still show; the result tells of the catalogue alone.
    if (loaded || !supplement_.isEmpty())
        QCoreApplication::installTranslator(this);
    return loaded;
}

QString QtSwedish::translate(const char* context, const char* sourceText,
                             const char* disambiguation, int n) const {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    // A found text wins; with no context or source text the lookups below cannot run, so the empty
    // text is returned.
    if (!text.isEmpty() || context == nullptr || sourceText == nullptr)
        return text;
    if (std::strcmp(context, "QPlatformTheme") == 0)
        text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
    if (text.isEmpty())
        text = supplement_.translate(context, sourceText, disambiguation, n);
    return text;
}

} // namespace platform
