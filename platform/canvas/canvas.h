#pragma once
// A page to draw a printed form on: straight lines, single-line texts, filled rectangles and
// text measuring, in
// integer device pixels with the origin at the top-left corner of the printable page. The
// same drawing code thereby drives a printer, a PDF file and a recording for tests.
//
// A canvas comes with its defaults already in place and the drawing code changes none of
// them: a solid black pen one device pixel wide, the default font at 8 points, and texts
// drawn on an opaque white background, so a text hides the parts of earlier lines beneath
// it while a later line is drawn over the text.

#include <QString>

#include <cstdint>

namespace platform {

class Canvas {
public:
    virtual ~Canvas() = default;

    // The printable page in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    // Sets the pen position.
    virtual void MoveTo(int x, int y) = 0;
    // A line from the pen position to (x, y), which becomes the new pen position.
    virtual void LineTo(int x, int y) = 0;
    // One line of text with its top-left corner at (x, y), unclipped.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // A rectangle filled with the colour 0xRRGGBB, without an outline; the pen position stays.
    virtual void FillRect(int x, int y, int width, int height, std::uint32_t rgb) = 0;

    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;

protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
};

} // namespace platform
