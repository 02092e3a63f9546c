#include "app/appicons.h"
#include "app/appinfo.h"
#include "app/commandline.h"
#include "app/firstframe.h"
#include "app/pelvikdlg.h"
#include "timetext/calendar.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The report's date is the moment of start-up, taken before the toolkit starts.
    timetext::InitStartStamp();
    if (argc > 1)
        return app::RunCommandLine(argc, argv); // no window, no display needed
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(app::kProgramTitle));
    // Ties the window to the installed desktop entry (and, where the desktop goes by that, to
    // its icon); the window's own icon comes from the program, so no icon theme is searched.
    QGuiApplication::setDesktopFileName(QStringLiteral("skiftora"));
    QApplication::setWindowIcon(app::WindowIcon());
    timetext::SetErrorBeepHandler([] { QApplication::beep(); });
    TPelvikDlg window;
    app::ExitAfterFirstFrameIfAsked(window);
    window.show();
    return QApplication::exec();
}
