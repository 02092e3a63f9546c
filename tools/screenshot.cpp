// Renders the main window with a sample month into a PNG, and that month's printed report
// into a PDF, offscreen, for the README.
// Usage: skiftora_screenshot WINDOW.png REPORT.pdf  (run with QT_QPA_PLATFORM=offscreen)

#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "platform/widgets/stringgrid.h"
#include "report/report.h"
#include "store/persondata.h"
#include "timetext/calendar.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Types a text into cell (col, row) the way a user does.
void Type(platform::StringGrid& grid, int col, int row, const QString& keys) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, keys);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW.png REPORT.pdf\n", argv[0]);
        return 2;
    }
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skiftora"));
    // A throw-away data folder: the picture never touches anyone's real files.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());

    app::MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    Ui::MainWindow& ui = window.Controls();
    ui.nameEdit->setText(QStringLiteral("Anna Berg"));
    ui.areaEdit->setText(QStringLiteral("Avdelning 4"));
    platform::StringGrid& grid = *ui.monthView;
    struct Shift {
        int day;
        const char *start, *end, *pause;
    };
    const Shift shifts[] = {{3, "0700", "1530", "0030"},
                            {4, "1400", "2300", "0030"},
                            {6, "2200", "3000", "0000"},
                            {8, "0800", "1600", "0100"},
                            {10, "0500", "1400", "0030"}};
    for (const Shift& s : shifts) {
        Type(grid, 1, s.day, QString::fromLatin1(s.start));
        Type(grid, 2, s.day, QString::fromLatin1(s.end));
        Type(grid, 3, s.day, QString::fromLatin1(s.pause));
    }
    Type(grid, 11, 6, QStringLiteral("nattpass"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 11).center());
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    // "spara" puts the typed name into the record the report prints from.
    QTest::mouseClick(ui.saveButton, Qt::LeftButton);
    QString error;
    const store::PersonRecord& record = window.Document().Record();
    if (!report::WriteReportPdf(QString::fromLocal8Bit(argv[2]), record,
                                window.Document().ViewYear(), window.Document().ViewMonth(),
                                &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
