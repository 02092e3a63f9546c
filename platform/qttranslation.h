#pragma once
// Qt's own texts (the buttons and labels of the print, file and message dialogs) in Swedish,
// like the rest of the window, whatever language the desktop is set to.

#include <QTranslator>

namespace platform {

// Qt's Swedish catalogue from Qt's translations folder (Debian: qt6-translations-l10n):
// qtbase_sv where it is shipped, else the older combined qt_sv. That one files the standard
// buttons ("Avbryt", "Spara", "Ja", ...) under the button box, where today's Qt asks the
// platform theme for them, so a text missing under the theme is looked up there too; and it
// lacks the newer texts of the print, page set-up and file dialogs, which a short Swedish
// supplement gives (app/translations/qt_supplement_sv.ts, compiled by lrelease at build time).
class QtSwedish : public QTranslator {
public:
    // Loads the catalogue from `catalogueFolder` (Qt's translations folder unless given) and
    // the supplement, and installs them in the running application. The catalogue is only
    // recommended by the package: without it the supplement's texts are still Swedish, the
    // rest of Qt's own texts English, and the result is false.
    bool Install(const QString& catalogueFolder = {});

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

private:
    QTranslator supplement_;
};

} // namespace platform
