#include "timetext/calendar.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    // The report's date is the moment of start-up, taken before the toolkit starts.
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skiftora"));
    timetext::SetErrorBeepHandler([] { QApplication::beep(); });
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Skiftora"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
