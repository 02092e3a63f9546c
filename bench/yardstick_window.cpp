// The yardstick for the program's start-up and peak memory: a plain Qt Widgets main window
// holding a small table, the least a window with a table of text costs in Qt. Built with the
// same compiler flags as the program, it leaves after its first painted frame under the same
// switch (SKIFTORA_EXIT_AFTER_FIRST_FRAME=1), through the very same watcher code, so both
// whole-process timings end at the same moment.
//
// usage: yardstick_window

#include "app/firstframe.h"

#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>
#include <QTableWidgetItem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* table = new QTableWidget(5, 3, &window);
    for (int row = 0; row < table->rowCount(); ++row)
        for (int col = 0; col < table->columnCount(); ++col)
            table->setItem(row, col,
                           new QTableWidgetItem(QStringLiteral("%1:%2").arg(row).arg(col)));
    window.setCentralWidget(table);
    // The program's window size, so both paint a frame of the same area.
    window.resize(780, 687);
    app::ExitAfterFirstFrameIfAsked(window);
    window.show();
    return QApplication::exec();
}
