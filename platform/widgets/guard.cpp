#include "platform/widgets/guard.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>
#include <QtGlobal>

#include <utility>

namespace platform {
namespace {

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

// True from the moment a report is taken until its box is closed (or the replacement
// reporter returns). A handler that fails while painting fails again on every repaint;
// without this the boxes would pile up.
bool& ReportOpen() {
    static bool open = false;
    return open;
}

QString BoxTitle() {
    const QString name = QApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Skiftora") : name;
}

} // namespace

void ReportError(const QString& message) {
    bool& open = ReportOpen();
    if (open)
        return;
    if (const ErrorReporter& reporter = Reporter()) {
        open = true;
        try {
            reporter(message);
        } catch (...) {
            // A failing reporter must not take the handler's guard down with it.
        }
        open = false;
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        qWarning("%s", qUtf8Printable(message));
        return;
    }
    // The box waits until the failed handler has returned to the event loop: a modal loop
    // started inside a paint event or inside the grid editor's own key handling would run
    // further events on half-finished widgets.
    open = true;
    QMetaObject::invokeMethod(
        qApp,
        [message] {
            QMessageBox::critical(QApplication::activeWindow(), BoxTitle(), message);
            ReportOpen() = false;
        },
        Qt::QueuedConnection);
}

void SetErrorReporter(ErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

} // namespace platform
