#pragma once
// A page to draw a printed form on: straight lines, single-line texts, filled rectangles and
// text measuring, in
// integer device pixels with the origin at the top-left corner of the printable page. The
// same drawing code thereby drives a printer, a PDF file and a recording for tests.
//
// A canvas comes with its defaults already in place: a solid black pen one device pixel
// wide, the default font at 8 points, and texts drawn on an opaque white background, so a
// text hides the parts of earlier lines beneath it while a later line is drawn over the
// text. The drawing code may set the pen's width and the font's size, both in points, so
// that lines and texts keep their size on paper at any device resolution.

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

    static constexpr double kDefaultFontPoints = 8.0;

    // The width of the lines drawn from now on, in points (1/72 inch).
    virtual void SetPenWidth(double points) = 0;
    // The size of the texts drawn and measured from now on, in points.
    virtual void SetFontSize(double points) = 0;
    virtual double FontSize() const = 0;

    // In device pixels, in the current font.
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;

protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
};

} // namespace platform
