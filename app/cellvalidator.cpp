#include "app/cellvalidator.h"

namespace app {

CellValidator::CellValidator(ColumnKind kind, QObject* parent) : QValidator(parent), kind_(kind) {}

QValidator::State CellValidator::validate(QString& input, int& pos) const {
    switch (kind_) {
    case ColumnKind::Clock: {
        int colons = 0;
        for (const QChar c : input) {
            if (c == QLatin1Char(':'))
                ++colons;
            else if (!c.isDigit() && c != QLatin1Char(' '))
                return Invalid;
        }
        if (colons > 2)
            return Invalid;
        // Four digits typed without a colon are a clock time: "0730" is 07:30, as the earlier
        // masked cell read it.
        if (colons == 0 && input.size() == 3 && input.trimmed().size() == 3) {
            input.insert(2, QLatin1Char(':'));
            if (pos >= 2)
                ++pos;
        }
        return Intermediate;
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
