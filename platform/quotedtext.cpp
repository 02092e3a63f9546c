/*
 * Makes text from a file fit to quote: it is cut to a length, and characters that would cut or
 * garble a sentence are masked.
 */
#include "platform/quotedtext.h"

namespace platform {

QString WithoutControls(const QString& text, QChar replacement) {
    QString clean = text;
    for (QChar& c : clean) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = replacement;
    }
    return clean;
}

QString QuotedText(const QString& text) {
    const QString cut =
        text.size() > kLongestQuote ? text.left(kLongestQuote) + QStringLiteral("…") : text;
    return WithoutControls(cut, QLatin1Char('?'));
}

} // namespace platform
