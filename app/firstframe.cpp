#include "app/firstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace app {

namespace {

class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The window's own paint event comes first in a repaint; the children and the
            // flush to the screen follow in the same pass, so the exit waits for the next
            // turn of the event loop. exit() rather than quit(): no closing, no questions.
            QTimer::singleShot(0, watched, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

void ExitAfterFirstFrameIfAsked(QWidget& window) {
    if (qgetenv(kExitAfterFirstFrameVariable) != "1")
        return;
    window.installEventFilter(new FirstFrameWatcher(&window));
}

} // namespace app
