/*
 * Keeps every drawing call as one item in a single vector, so the order across lines, texts and
 * fills survives; the typed accessors filter it on demand, and text sizes come from fixed
 * constants.
 */
#include "platform/canvas/recordingcanvas.h"

namespace platform {

namespace {

// Copies out the items holding a T, in drawing order; empty when none were drawn.
template <typename T> std::vector<T> ItemsOf(const std::vector<RecordingCanvas::Item>& items) {
    std::vector<T> result;
    for (const RecordingCanvas::Item& item : items) {
        if (const T* value = std::get_if<T>(&item))
            result.push_back(*value);
    }
    return result;
}

} // namespace

RecordingCanvas::RecordingCanvas(int pageWidth, int pageHeight)
    : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

void RecordingCanvas::MoveTo(int x, int y) {
    pen_ = QPoint(x, y);
}

// Starts at the pen left by the last MoveTo or LineTo, then moves the pen there.
void RecordingCanvas::LineTo(int x, int y) {
    const QPoint to(x, y);
    items_.emplace_back(Line{pen_, to});
    pen_ = to;
}

void RecordingCanvas::TextOut(int x, int y, const QString& text) {
    items_.emplace_back(Text{QPoint(x, y), text});
}

void RecordingCanvas::FillRect(int x, int y, int width, int height, std::uint32_t rgb) {
    items_.emplace_back(Fill{QRect(x, y, width, height), rgb});
}

// "Öre" is three code units, so its width is 3 × 10 = 30.
int RecordingCanvas::TextWidth(const QString& text) const {
    return static_cast<int>(text.size()) * kCharWidth;
}

int RecordingCanvas::TextHeight(const QString&) const {
    return kTextHeight;
}

std::vector<RecordingCanvas::Line> RecordingCanvas::Lines() const {
    return ItemsOf<Line>(items_);
}

std::vector<RecordingCanvas::Text> RecordingCanvas::Texts() const {
    return ItemsOf<Text>(items_);
}

std::vector<RecordingCanvas::Fill> RecordingCanvas::Fills() const {
    return ItemsOf<Fill>(items_);
}

} // namespace platform
