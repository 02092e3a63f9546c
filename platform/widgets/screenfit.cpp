#include "platform/widgets/screenfit.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace platform {

QSize ScreenRoom(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window's size does not count its frame and title bar; a usual title bar and frame
    // fit into this.
    constexpr int kFrameWidth = 12;
    constexpr int kFrameHeight = 48;
    return (screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight))
        .expandedTo(QSize(1, 1));
}

void ResizeWithinScreen(QWidget& window, QSize wanted) {
    window.resize(wanted.boundedTo(ScreenRoom(window)));
}

void AddScrollingPart(QBoxLayout& layout, QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    layout.addWidget(area, 1);
}

} // namespace platform
