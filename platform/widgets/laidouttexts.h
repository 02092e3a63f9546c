#pragma once
// Texts laid out once per text and font, for painting the same few texts many times: a grid
// repeats its times, hours and day names from row to row, and laying a text out is most of
// what drawing it costs.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <utility>
#include <vector>

namespace platform {

class LaidOutTexts {
public:
    // `text` laid out in `font`; drawn at a point, its top is there and its baseline an
    // ascent below. The reference holds until the next call.
    const QStaticText& Of(const QString& text, const QFont& font);

private:
    // A few fonts at a time (the grid's, and the bold of today's day).
    std::vector<std::pair<QFont, QHash<QString, QStaticText>>> byFont_;
};

} // namespace platform
