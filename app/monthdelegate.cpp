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
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) // the text's top at the cell's, its baseline an ascent below
        painter->drawStaticText(option.rect.topLeft() + QPoint(2, 2),
                                LaidOut(text, painter->font()));
    painter->restore();
}

const QStaticText& MonthDelegate::LaidOut(const QString& text, const QFont& font) const {
    // A month's cells hold a few hundred texts; the cache is begun anew long before it
    // matters, and whenever the font changes.
    constexpr qsizetype kMostTexts = 4096;
    if (font != laidOutFont_ || laidOut_.size() > kMostTexts) {
        laidOut_.clear();
        laidOutFont_ = font;
    }
    auto found = laidOut_.find(text);
    if (found == laidOut_.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        found = laidOut_.insert(text, laid);
    }
    return *found;
}

} // namespace app
