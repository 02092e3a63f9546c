#include "app/monthdelegate.h"

#include "app/cellvalidator.h"
#include "app/gridcolumns.h"
#include "app/monthmodel.h"

#include <QLineEdit>
#include <QPainter>

namespace app {

MonthDelegate::MonthDelegate(platform::StringGrid& grid) : platform::GridDelegate(grid) {}

QWidget* MonthDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QWidget* editor = platform::GridDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setValidator(new CellValidator(ColumnAt(index.column() + 1).kind, line));
    return editor;
}

void MonthDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const bool marked = option.state.testFlag(QStyle::State_Selected);
    if (marked || index == Grid().currentIndex()) {
        platform::GridDelegate::paint(painter, option, index);
        return;
    }
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state.testFlag(QStyle::State_Enabled))
        group = option.state.testFlag(QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    const bool editable = index.flags().testFlag(Qt::ItemIsEditable);
    painter->save();
    painter->setClipRect(option.rect, Qt::ReplaceClip);
    painter->fillRect(option.rect, option.palette.color(group, editable ? QPalette::ToolTipBase
                                                                        : QPalette::Base));
    painter->setPen(index.data(kDamagedRole).toBool()
                        ? QColor(0xb0, 0x00, 0x00)
                        : option.palette.color(group, QPalette::Text));
    const QPoint topLeft = option.rect.topLeft() + QPoint(2, 2);
    painter->drawText(QPoint(topLeft.x(), topLeft.y() + painter->fontMetrics().ascent()),
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace app
