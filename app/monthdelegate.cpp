/*
 * Fits each new cell editor with a validator for its column, and paints the month grid's cells.
 * Selected and current cells are left to the base delegate. Every other cell is filled by hand
 * with the editable or the base colour, and its text is drawn from laidOut_, which keeps laid-out
 * texts between paints.
 */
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
    // ColumnAt counts the fixed column, and the model does not, so the model column is moved up by
    // one to find the kind that the validator filters by.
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
    // A disabled view paints in the Disabled group. An enabled one paints in Normal when its
    // window is active and in Inactive when it is not.
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state.testFlag(QStyle::State_Enabled))
        group = option.state.testFlag(QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    const bool editable = index.flags().testFlag(Qt::ItemIsEditable);
    const QRect& cell = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QStaticText* laid = text.isEmpty() ? nullptr : &laidOut_.Of(text, painter->font());
    // The text's top at the cell's, its baseline an ascent below. Only a text that would
    // reach past its cell is clipped: setting and lifting a clip costs more than the fill.
    const QPoint at = cell.topLeft() + QPoint(2, 2);
    // For example, a 60-wide cell at x 0 puts the text at x 2, so a 70-wide text reaches to 72 and
    // is clipped. A 50-wide text ends at 52 and is drawn without a clip.
    const bool clipped = laid != nullptr && !QRectF(cell).contains(QRectF(at, laid->size()));
    if (clipped) {
        painter->save();
        painter->setClipRect(cell, Qt::ReplaceClip);
    }
    painter->fillRect(
        cell, option.palette.color(group, editable ? QPalette::ToolTipBase : QPalette::Base));
    if (laid != nullptr) {
        const QPen pen = painter->pen();
        // The pen is put back afterwards, so whatever paints next with this painter keeps its own
        // colour.
        painter->setPen(index.data(kDamagedRole).toBool()
                            ? QColor(0xb0, 0x00, 0x00)
                            : option.palette.color(group, QPalette::Text));
        painter->drawStaticText(at, *laid);
        painter->setPen(pen);
    }
    if (clipped)
        painter->restore();
}

} // namespace app
