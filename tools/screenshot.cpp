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
#include <utility>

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
    // Typed as a user types, so the texts go into the record the report prints from.
    for (const auto& [edit, text] :
         {std::pair{ui.nameEdit, "Anna Berg"}, std::pair{ui.areaEdit, "Avdelning 4"}}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    platform::StringGrid& grid = *ui.monthView;
    // A month of a shift worker's rota up to today: days, evenings and weekend nights, one
    // day with overtime and one with a note, summed as "summera" does.
    struct Shift {
        int day;
        const char *start, *end, *pause, *overtime;
    };
    const Shift shifts[] = {
        {1, "0700", "1530", "0030", nullptr},  {2, "0700", "1530", "0030", nullptr},
        {3, "0700", "1600", "0030", "1,5"},    {5, "2145", "3015", "0000", nullptr},
        {6, "2145", "3015", "0000", nullptr},  {9, "1400", "2230", "0030", nullptr},
        {10, "1400", "2230", "0030", nullptr}, {11, "1400", "2230", "0030", nullptr},
        {14, "0700", "1530", "0030", nullptr}, {15, "0700", "1530", "0030", nullptr},
        {16, "0700", "1530", "0030", nullptr}};
    for (const Shift& s : shifts) {
        Type(grid, 1, s.day, QString::fromLatin1(s.start));
        Type(grid, 2, s.day, QString::fromLatin1(s.end));
        Type(grid, 3, s.day, QString::fromLatin1(s.pause));
        if (s.overtime != nullptr)
            Type(grid, 5, s.day, QString::fromLatin1(s.overtime));
    }
    Type(grid, 11, 3, QStringLiteral("inventering"));
    Type(grid, 11, 10, QStringLiteral("byte med Kim"));
    QTest::mouseClick(ui.sumButton, Qt::LeftButton);
    // Large enough for every field above the grid and the whole month, from its first day,
    // with the cursor on today's start.
    window.resize(1040, 1010);
    QApplication::processEvents();
    grid.scrollToTop();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 17).center());
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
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
