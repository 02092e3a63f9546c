// The main() of every window test: an offscreen application with the program's name and a
// start stamp, as the program has them before its window opens.

#include "timetext/calendar.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skiftora"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
