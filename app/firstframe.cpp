#include "app/firstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace app {

namespace {

// Writes the moment of the first frame to the descriptor the timing program handed down.
void StampFirstFrame() {
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue(kFirstFrameFdVariable, &ok);
    if (!ok || fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    const int length = std::snprintf(
        text, sizeof text, "%lld", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (length > 0)
        (void)!write(fd, text, static_cast<std::size_t>(length));
}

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
            QTimer::singleShot(0, watched, [] {
                StampFirstFrame();
                QCoreApplication::exit(0);
            });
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
