#include "app/cellvalidator.h"

namespace app {

CellValidator::CellValidator(ColumnKind kind, QObject* parent) : QValidator(parent), kind_(kind) {}

QValidator::State CellValidator::validate(QString& input, int& /*pos*/) const {
    switch (kind_) {
    case ColumnKind::Clock: {
        // Digits, and ":" or "." between hours and minutes; what they mean is read from the
        // whole text, never by inserting characters while typing ("730" stays 730, 07:30).
        int separators = 0;
        for (const QChar c : input) {
            if (c == QLatin1Char(':') || c == QLatin1Char('.'))
                ++separators;
            else if (!c.isDigit() && c != QLatin1Char(' '))
                return Invalid;
        }
        return separators > 2 ? Invalid : Intermediate;
    }
    case ColumnKind::Hours: {
        int points = 0;
        for (const QChar c : input) {
            if (c == QLatin1Char('.') || c == QLatin1Char(','))
                ++points;
            else if (!c.isDigit() && c != QLatin1Char(' '))
                return Invalid;
        }
        return points > 1 ? Invalid : Intermediate;
    }
    case ColumnKind::Note:
        return input.size() > kNoteCapacity ? Invalid : Acceptable;
    default:
        return Invalid;
    }
}

} // namespace app
