#include "app/appicons.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

// Outside any namespace, as Q_INIT_RESOURCE needs. The resources are compiled into a static
// library, whose own registration the linker would drop as unreferenced.
static void RegisterAppIcons() {
    Q_INIT_RESOURCE(appicons);
}

namespace app {

namespace {

QIcon PixmapIcon(const char* path) {
    static const bool registered = (RegisterAppIcons(), true);
    (void)registered;
    // PNG and nothing else: without this the reader asks every image plugin (gif, ico, jpeg)
    // whether it reads "png" before its own decoder gets a turn, loading each one.
    QImageReader reader(QString::fromLatin1(path), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace

QIcon WindowIcon() {
    return PixmapIcon(":/skiftora/window.png");
}

QIcon SaveButtonIcon() {
    return PixmapIcon(":/skiftora/save.png");
}

QIcon CloseButtonIcon() {
    return PixmapIcon(":/skiftora/close.png");
}

} // namespace app
