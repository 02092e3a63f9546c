// Where the program's start-up to the first frame goes: its start-up sequence (as in
// app/main.cpp) with the time each phase took, in milliseconds, on standard output. Time
// before main() (exec, dynamic loading) is what a whole-process timing adds on top.
//
// usage: startup_phases   (offscreen, with a prepared XDG_DATA_HOME)

#include "app/appicons.h"
#include "app/firstframe.h"
#include "app/mainwindow.h"
#include "timetext/calendar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    const double applicationMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The font system (fontconfig, the default font's engine) started on its own, so the
    // window phase holds only the window.
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("dag"));
    const double fontsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QApplication::setApplicationName(QStringLiteral("Skiftora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.skiftora.skiftora"));
    QApplication::setWindowIcon(app::WindowIcon());
    auto window = std::make_unique<app::MainWindow>();
    const double windowMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    qputenv(app::kExitAfterFirstFrameVariable, "1");
    app::ExitAfterFirstFrameIfAsked(*window);
    window->show();
    QApplication::exec();
    const double frameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    window.reset();
    const double endMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("application %.2f fonts %.2f window %.2f first_frame %.2f teardown %.2f\n",
                applicationMs, fontsMs - applicationMs, windowMs - fontsMs, frameMs - windowMs,
                endMs - frameMs);
    return 0;
}
