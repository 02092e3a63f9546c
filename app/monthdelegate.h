#pragma once
// How the month's cells look and which keys their editors take: the columns that can be typed
// into on the tool-tip yellow, the computed ones on the base colour, a damaged value's
// kDamagedText in the red of problems; the current and the marked cells as Qt paints a
// selection. Each editor filters its keystrokes by its column (app/cellvalidator.h).

#include "platform/widgets/stringgrid.h"

#include <QFont>
#include <QHash>
#include <QStaticText>

namespace app {

class MonthDelegate : public platform::GridDelegate {
    Q_OBJECT
public:
    explicit MonthDelegate(platform::StringGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // A cell's text laid out once per text and font: a month repeats its times and hours
    // from row to row, and laying a text out is most of drawing it.
    const QStaticText& LaidOut(const QString& text, const QFont& font) const;

    mutable QHash<QString, QStaticText> laidOut_;
    mutable QFont laidOutFont_;
};

} // namespace app
