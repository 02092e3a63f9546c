#include "app/appinfo.h"
#include "app/commandline.h"
#include "app/firstframe.h"
#include "app/pelvikdlg.h"
#include "timetext/calendar.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    // The report's date is the moment of start-up, taken before the toolkit starts.
    timetext::InitStartStamp();
    if (argc > 1)
        return app::RunCommandLine(argc, argv); // no window, no display needed
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(app::kProgramTitle));
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("skiftora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("skiftora")));
    timetext::SetErrorBeepHandler([] { QApplication::beep(); });
    TPelvikDlg window;
    app::ExitAfterFirstFrameIfAsked(window);
    window.show();
    return QApplication::exec();
}
