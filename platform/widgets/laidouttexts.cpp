#include "platform/widgets/laidouttexts.h"

#include <QTransform>

#include <algorithm>

namespace platform {

const QStaticText& LaidOutTexts::Of(const QString& text, const QFont& font) {
    // A month's cells hold a few hundred texts in one or two fonts; the cache is begun anew
    // long before it matters.
    constexpr qsizetype kMostTexts = 4096;
    constexpr std::size_t kMostFonts = 4;
    auto texts = std::find_if(byFont_.begin(), byFont_.end(),
                              [&](const auto& entry) { return entry.first == font; });
    if (texts == byFont_.end() || texts->second.size() > kMostTexts) {
        if (texts != byFont_.end())
            byFont_.erase(texts);
        if (byFont_.size() >= kMostFonts)
            byFont_.clear();
        texts = byFont_.emplace(byFont_.end(), font, QHash<QString, QStaticText>());
    }
    auto found = texts->second.find(text);
    if (found == texts->second.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        found = texts->second.insert(text, laid);
    }
    return *found;
}

} // namespace platform
