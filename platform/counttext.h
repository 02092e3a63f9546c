#pragma once
// The one rule for a count in a sentence: the singular for one ("1 dag", "1 ersatt"), the
// plural for every other number ("0 dagar", "3 ersatta").

#include <QString>

namespace platform {

// "1 dag" or "3 dagar"; `one` and `many` are UTF-8.
inline QString CountText(qsizetype count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

} // namespace platform
