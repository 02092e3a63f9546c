// Where the start-up to the first frame goes: the program's own start-up sequence (as in
// app/main.cpp) or the minimal window's, with the time at the end of each phase since main()
// began, in milliseconds, on standard output. Time before main() (exec, dynamic loading) is
// what a whole-process timing adds on top.
//
// usage: startup_phases skiftora|empty|text   (offscreen, with a prepared XDG_DATA_HOME)

#include "app/firstframe.h"
#include "app/pelvikdlg.h"
#include "timetext/calendar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    const char* kind = argc > 1 ? argv[1] : "skiftora";
    const bool program = std::strcmp(kind, "skiftora") == 0;
    if (program)
        timetext::InitStartStamp();
    QApplication app(argc, argv);
    const double applicationMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The font system (fontconfig, the default font's engine) started on its own, so the
    // window phase holds only the window. An empty window starts it too, at exit.
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("dag"));
    const double fontsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::unique_ptr<QWidget> window;
    if (program) {
        QApplication::setApplicationName(QStringLiteral("Skiftora"));
        QGuiApplication::setDesktopFileName(QStringLiteral("io.github.skiftora.Skiftora"));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("skiftora")));
        window = std::make_unique<TPelvikDlg>();
    } else {
        window = std::make_unique<QWidget>();
        window->resize(780, 687);
        if (std::strcmp(kind, "text") == 0)
            (new QLabel(QStringLiteral("Tidrapport T3 för timavlönad personal"), window.get()))
                ->move(8, 8);
    }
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
