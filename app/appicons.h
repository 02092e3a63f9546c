#pragma once
// The program's icons, from its own resources: one pixmap each, already at the size it is
// shown at, read as PNG by name. No icon theme is searched and no image format is probed, so
// start-up loads no image plugin and reads no theme folders.

#include <QIcon>

namespace app {

QIcon WindowIcon();      // the window's and the task bar's, 64 x 64
QIcon SaveButtonIcon();  // "spara", 16 x 16
QIcon CloseButtonIcon(); // "avsluta", 16 x 16

} // namespace app
