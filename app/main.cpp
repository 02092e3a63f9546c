#include "app/appicons.h"
#include "app/firstframe.h"
#include "app/mainwindow.h"
#include "app/windowarguments.h"
#include "cli/commandline.h"
#include "pay/versiondiff.h"
#include "platform/appinfo.h"
#include "platform/beep.h"
#include "platform/qttranslation.h"
#include "timetext/calendar.h"

#include <QApplication>
#include <QTimer>

#include <optional>

int main(int argc, char* argv[]) {
    // The start-up stamp of the time and calendar library, taken before the toolkit starts.
    timetext::InitStartStamp();
    // Every version a save keeps is described with its months' hours.
    store::CountVersionHoursWith(&pay::WorkedSecondsOfMonth);
    // Only the program's own options run it without a window (and without a display); the
    // toolkit's options (-style, -platform, -reverse, ...) are the window's.
    if (cli::AsksForCommandLine(argc, argv))
        return cli::RunCommandLine(argc, argv);
    // A schedule file opened with the program (the desktop entry's %f) is its one argument.
    const std::optional<QString> scheduleFile = app::ScheduleFileArgument(argc, argv);
    // Refused before the toolkit opens a display, which it cannot do without one.
    if (!scheduleFile) {
        if (const std::optional<QString> unknown = app::FirstUnknownWindowArgument(argc, argv))
            return app::RefuseWindowStart(cli::UnknownWindowArgument(*unknown));
    }
    if (const std::optional<QString> sentence = app::NoDisplaySentence(argc, argv))
        return app::RefuseWindowStart(*sentence);
    // The toolkit is not shown the file, which it would leave in argv as unknown.
    int toolkitArgc = scheduleFile ? 1 : argc;
    QApplication app(toolkitArgc, argv);
    // The toolkit took the options it knows out of argv; what is left nobody knows.
    if (toolkitArgc > 1)
        return app::RefuseWindowStart(cli::UnknownWindowArgument(QString::fromLocal8Bit(argv[1])));
    platform::QtSwedish qtSwedish;
    // Qt's dialogs in Swedish: Qt's own catalogue where it is installed, and the supplement
    // compiled into the program, which says Swedish even without the catalogue.
    qtSwedish.Install();
    QApplication::setApplicationName(QString::fromUtf8(platform::kProgramTitle));
    // Ties the window to the installed desktop entry (and, where the desktop goes by that, to
    // its icon); the window's own icon comes from the program, so no icon theme is searched.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.skiftora.skiftora"));
    QApplication::setWindowIcon(app::WindowIcon());
    platform::SetErrorBeepHandler([] { QApplication::beep(); });
    app::MainWindow window;
    app::ExitAfterFirstFrameIfAsked(window);
    window.show();
    // The preview once the window is on screen, as if "importera" had chosen the file.
    if (scheduleFile)
        QTimer::singleShot(0, &window,
                           [&window, &scheduleFile] { window.ImportFile(*scheduleFile); });
    return QApplication::exec();
}
