#include "app/appinfo.h"
#include "app/pelvikdlg.h"
#include "timetext/calendar.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The report's date is the moment of start-up, taken before the toolkit starts.
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(app::kProgramTitle));
    timetext::SetErrorBeepHandler([] { QApplication::beep(); });
    TPelvikDlg window;
    window.show();
    return QApplication::exec();
}
