#include "platform/canvas/paintercanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace platform {

namespace {
constexpr int kDefaultPointSize = 8;
}

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
    // Width 1 without a transformation is one device pixel, on a 1200-dpi printer as on a
    // screen.
    painter_.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter_.setBrush(Qt::NoBrush);
    // A point size, not a pixel size, so the text keeps its size at any device resolution.
    QFont font = QGuiApplication::font();
    font.setPointSize(kDefaultPointSize);
    painter_.setFont(font);
    // The white box behind each text is filled by TextOut itself (see there); the painter's
    // own background mode then must not add a second one.
    painter_.setBackgroundMode(Qt::TransparentMode);
}

int PainterCanvas::PageWidth() const {
    return painter_.device()->width();
}

int PainterCanvas::PageHeight() const {
    return painter_.device()->height();
}

void PainterCanvas::MoveTo(int x, int y) {
    pen_ = QPoint(x, y);
}

void PainterCanvas::LineTo(int x, int y) {
    const QPoint to(x, y);
    painter_.drawLine(pen_, to);
    pen_ = to;
}

void PainterCanvas::TextOut(int x, int y, const QString& text) {
    // The text's cell, its advance by the line height, is painted white first so the text
    // hides what lies beneath it. Filling it here makes the covered box exactly the one that
    // TextWidth and TextHeight report, whatever the paint engine does with background modes.
    const QFontMetrics metrics = painter_.fontMetrics();
    painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
}

void PainterCanvas::FillRect(int x, int y, int width, int height, std::uint32_t rgb) {
    painter_.fillRect(QRect(x, y, width, height), QColor::fromRgb(static_cast<QRgb>(rgb)));
}

int PainterCanvas::TextWidth(const QString& text) const {
    return painter_.fontMetrics().horizontalAdvance(text);
}

int PainterCanvas::TextHeight(const QString&) const {
    return painter_.fontMetrics().height();
}

} // namespace platform
