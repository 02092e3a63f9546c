#pragma once
// The short Swedish help that F1 opens: keys, the forms times are typed in, and where the
// data lives. Its text is the same file the package installs beside the manual page.

#include <QString>

class QWidget;

namespace app {

// The help text, HTML, from the program's resources.
QString HelpWindowText();

// Opens (or raises) the help window beside `parent`; it closes with its owner. It names
// `dataFolder`, the folder of this very run.
void OpenHelpWindow(QWidget* parent, const QString& dataFolder);

} // namespace app
