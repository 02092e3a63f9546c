#pragma once
// Qt's own texts (the buttons and labels of the print, file and message dialogs) in Swedish,
// like the rest of the window, whatever language the desktop is set to.

class QTranslator;

namespace app {

// Loads Qt's Swedish catalogue from Qt's translations folder (Debian: package
// qt6-translations-l10n) into `translator` and installs it in the running application.
// False, with Qt's English texts left in place, when the catalogue is not installed.
bool InstallQtSwedish(QTranslator& translator);

} // namespace app
