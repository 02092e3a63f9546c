#pragma once
// A canvas that draws nothing and remembers every line, text and fill in the order drawn, so
// tests can check each position exactly. Texts are measured by a fixed metric instead of a font,
// which keeps every derived position independent of the fonts installed.

#include "platform/canvas/canvas.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

class RecordingCanvas final : public Canvas {
public:
    static constexpr int kCharWidth = 10;
    static constexpr int kTextHeight = 20;

    struct Line {
        QPoint from, to;
        friend bool operator==(const Line&, const Line&) = default;
    };
    struct Text {
        QPoint at;
        QString text;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct Fill {
        QRect rect;
        std::uint32_t rgb;
        friend bool operator==(const Fill&, const Fill&) = default;
    };
    using Item = std::variant<Line, Text, Fill>;

    RecordingCanvas(int pageWidth, int pageHeight);

    int PageWidth() const override { return pageWidth_; }
    int PageHeight() const override { return pageHeight_; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const QString& text) override;
    void FillRect(int x, int y, int width, int height, std::uint32_t rgb) override;
    // kCharWidth per UTF-16 code unit / kTextHeight for any text.
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;

    // Everything drawn, in drawing order.
    const std::vector<Item>& Items() const { return items_; }
    std::vector<Line> Lines() const;
    std::vector<Text> Texts() const;
    std::vector<Fill> Fills() const;

private:
    int pageWidth_;
    int pageHeight_;
    QPoint pen_;
    std::vector<Item> items_;
};

} // namespace platform
