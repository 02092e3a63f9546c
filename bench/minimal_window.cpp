// The yardstick for the program's start-up: the least a Qt Widgets program does to show a
// window, built with the same compiler flags as the program and leaving after its first
// painted frame under the same switch (SKIFTORA_EXIT_AFTER_FIRST_FRAME=1), through the very
// same watcher code.
//
// usage: minimal_window [--text]
// With --text the window shows one line of text in a label: the same window plus the start
// of Qt's font system (fontconfig, a font engine, glyphs), which any window with text pays
// and an empty one does not. Used to tell Qt's share of the program's start-up from its own.

#include "app/firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    // The program's window size, so both paint a frame of the same area.
    window.resize(780, 687);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("Tidrapport T3 för timavlönad personal"), &window))->move(8, 8);
    app::ExitAfterFirstFrameIfAsked(window);
    window.show();
    return QApplication::exec();
}
