#pragma once
// The canvas over a QPainter that is already active on a printer, a PDF writer or an image.
// The page is the painter's device: for a printer or PDF writer that is the printable area,
// with the origin at its top-left corner.

#include "platform/canvas/canvas.h"

#include <QPoint>

class QPainter;

namespace platform {

class PainterCanvas final : public Canvas {
public:
    // Puts the canvas defaults (pen, 8-point font, opaque white text background) into
    // `painter`, which must stay active for the canvas's lifetime.
    explicit PainterCanvas(QPainter& painter);

    int PageWidth() const override;
    int PageHeight() const override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const QString& text) override;
    void FillRect(int x, int y, int width, int height, std::uint32_t rgb) override;
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;

private:
    QPainter& painter_;
    QPoint pen_;
};

} // namespace platform
