#pragma once
// How the month's cells look and which keys their editors take: the columns that can be typed
// into on the tool-tip yellow, the computed ones on the base colour, a damaged value's
// kDamagedText in the red of problems; the current and the marked cells as Qt paints a
// selection. Each editor filters its keystrokes by its column (app/cellvalidator.h).

#include "platform/widgets/laidouttexts.h"
#include "platform/widgets/stringgrid.h"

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
    mutable platform::LaidOutTexts laidOut_;
};

} // namespace app
