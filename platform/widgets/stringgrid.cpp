#include "platform/widgets/stringgrid.h"

#include "platform/widgets/laidouttexts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>

#include <utility>

namespace platform {
namespace {

constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;

} // namespace

void GridCellEditor::EditInPlace(int caret) {
    inPlace_ = true;
    deselect();
    setCursorPosition(caret);
}

void GridCellEditor::SelectWhole() {
    inPlace_ = false;
    selectAll();
}

void GridCellEditor::mousePressEvent(QMouseEvent* event) {
    if (inPlace_ || event->button() != Qt::LeftButton)
        return QLineEdit::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    selectAll();
    event->accept();
}

void GridCellEditor::mouseMoveEvent(QMouseEvent* event) {
    if (inPlace_)
        return QLineEdit::mouseMoveEvent(event);
    event->accept(); // no dragged selection inside a text that is wholly selected
}

void GridCellEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QLineEdit::mouseDoubleClickEvent(event);
    setFocus(Qt::MouseFocusReason);
    EditInPlace(cursorPositionAt(event->position().toPoint()));
    event->accept();
}

GridDelegate::GridDelegate(StringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    auto* editor = new GridCellEditor(parent);
    editor->setFrame(false);
    // textEdited: the user's changes only; the load is no change.
    const QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, editor, [cell](const QString& text) {
        if (cell.isValid())
            const_cast<QAbstractItemModel*>(cell.model())->setData(cell, text, Qt::EditRole);
    });
    return editor;
}

void GridDelegate::setEditorData(QWidget* widget, const QModelIndex& index) const {
    auto* editor = qobject_cast<GridCellEditor*>(widget);
    if (editor == nullptr || editor->loaded)
        return;
    editor->loaded = true;
    editor->setText(index.data(Qt::EditRole).toString());
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // The editor stays on its cell while another control has the focus; Qt's own
        // handling would commit and close it.
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
            // Never the line edit's own undo, which would bypass the model: the window's
            // filter on the editor takes these keys first.
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* editor = qobject_cast<GridCellEditor*>(object);
        // Qt would close the editor before asking where to go; a refused move must leave it
        // open on its cell.
        if (editor != nullptr && grid_.HandleEditorKey(*editor, *static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// The fixed row (horizontal) or the fixed column (vertical), in the fixed colour; the fixed
// column's sections are painted from the model's header data.
class StringGrid::FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, StringGrid& grid)
        : QHeaderView(orientation, &grid), grid_(grid) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMinimumSectionSize(0);
        setStretchLastSection(false);
        if (orientation == Qt::Horizontal) {
            setDefaultSectionSize(kDefaultColWidth);
            setSectionResizeMode(QHeaderView::Interactive); // columns may be sized by the user
        } else {
            setDefaultSectionSize(kDefaultRowHeight);
            setSectionResizeMode(QHeaderView::Fixed);
        }
    }

    // The fixed row's height and the fixed column's width are the grid's own, never the
    // texts': Qt's hint measures every section's text each time one changes.
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), grid_.fixedRowHeight_)
                                               : QSize(grid_.fixedColWidth_, length());
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (orientation() == Qt::Horizontal || model() == nullptr) {
            QHeaderView::paintSection(painter, rect, section);
            return;
        }
        const auto data = [&](int role) {
            return model()->headerData(section, orientation(), role);
        };
        painter->save();
        painter->setClipRect(rect, Qt::ReplaceClip);
        const QVariant background = data(Qt::BackgroundRole);
        painter->fillRect(rect, background.canConvert<QBrush>() ? background.value<QBrush>()
                                                                : QBrush(grid_.fixedColor_));
        const QVariant font = data(Qt::FontRole);
        if (font.canConvert<QFont>())
            painter->setFont(font.value<QFont>());
        painter->setPen(palette().color(QPalette::ButtonText));
        const QString text = data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) // the text's top 2 pixels into the section, as in a cell
            painter->drawStaticText(rect.topLeft() + QPoint(2, 2),
                                    laidOut_.Of(text, painter->font()));
        if (data(kFramedRole).toBool()) {
            QPen pen(palette().color(QPalette::Highlight));
            pen.setWidth(2);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->drawRect(rect.adjusted(1, 1, -2, -2));
        }
        // The edges that part the section from its neighbours.
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    StringGrid& grid_;
    mutable LaidOutTexts laidOut_;
};

StringGrid::StringGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, *this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, *this));
    setItemDelegate(new GridDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid opens its editor itself, on every cell that becomes current.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // The grid lines are painted by paintEvent below; the view keeps their pixel between
    // the cells.
    setGridStyle(Qt::NoPen);
    setCornerButtonEnabled(false);
    // The corner button is the table view's only button child.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_ != nullptr)
        corner_->installEventFilter(this);
    SetColWidth(0, kDefaultColWidth);
    SetFixedRowHeight(kDefaultRowHeight);
}

StringGrid::~StringGrid() {
    ++programDepth_;
}

int StringGrid::ColCount() const {
    return model() != nullptr ? model()->columnCount() + 1 : 1;
}

int StringGrid::RowCount() const {
    return model() != nullptr ? model()->rowCount() + 1 : 1;
}

QString StringGrid::Cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    if (col == 0 && row == 0)
        return cornerText_;
    if (row == 0)
        return model()->headerData(col - 1, Qt::Horizontal).toString();
    if (col == 0)
        return model()->headerData(row - 1, Qt::Vertical).toString();
    return model()->index(row - 1, col - 1).data().toString();
}

void StringGrid::SetCornerText(const QString& text) {
    cornerText_ = text;
    if (corner_ != nullptr)
        corner_->update();
}

void StringGrid::SetColWidth(int col, int width) {
    if (col == 0) {
        fixedColWidth_ = width;
        verticalHeader()->setFixedWidth(width);
        updateGeometries();
    } else {
        horizontalHeader()->resizeSection(col - 1, width);
    }
}

int StringGrid::ColWidth(int col) const {
    return col == 0 ? fixedColWidth_ : horizontalHeader()->sectionSize(col - 1);
}

void StringGrid::SetFixedRowHeight(int height) {
    fixedRowHeight_ = height;
    horizontalHeader()->setFixedHeight(height);
    updateGeometries();
}

void StringGrid::SetRowsHeight(int height) {
    verticalHeader()->setDefaultSectionSize(height);
}

int StringGrid::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int StringGrid::TextHeight(const QString&) const {
    return QFontMetrics(font()).height();
}

void StringGrid::SetFixedColor(QColor color) {
    fixedColor_ = color;
    QPalette headers = horizontalHeader()->palette();
    headers.setColor(QPalette::Button, color);
    headers.setColor(QPalette::Window, color);
    horizontalHeader()->setPalette(headers);
    Refresh();
}

int StringGrid::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

int StringGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void StringGrid::Refresh() {
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (corner_ != nullptr)
        corner_->update();
}

QRect StringGrid::CellRect(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return {};
    if (col >= 1 && row >= 1)
        return visualRect(model()->index(row - 1, col - 1));
    if (col >= 1) {
        const QHeaderView& header = *horizontalHeader();
        return QRect(header.sectionViewportPosition(col - 1), 0, header.sectionSize(col - 1),
                     header.height());
    }
    if (row >= 1) {
        const QHeaderView& header = *verticalHeader();
        return QRect(0, header.sectionViewportPosition(row - 1), header.width(),
                     header.sectionSize(row - 1));
    }
    return corner_ != nullptr ? corner_->rect() : QRect();
}

void StringGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (showGrid())
        PaintGridLines(event->region());
}

void StringGrid::PaintGridLines(const QRegion& region) {
    // The same lines as Qt's own (one pixel at each cell's right and bottom edge, in the
    // style's grid colour, across the painted area), filled rather than stroked: a stroked
    // line is set pixel by pixel, which was a quarter of painting the month.
    const QHeaderView& rows = *verticalHeader();
    const QHeaderView& cols = *horizontalHeader();
    if (rows.count() == 0 || cols.count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool rightToLeft = isRightToLeft();
    const int lastX = cols.length() - cols.offset() - (rightToLeft ? 0 : 1);
    const int lastY = rows.length() - rows.offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(qMin(dirty.bottom(), lastY));
        if (rightToLeft)
            dirty.setLeft(qMax(dirty.left(), viewport()->width() - lastX));
        else
            dirty.setRight(qMin(dirty.right(), lastX));
        const int top = rows.visualIndexAt(dirty.top());
        int bottom = rows.visualIndexAt(dirty.bottom());
        int left = cols.visualIndexAt(dirty.left());
        int right = cols.visualIndexAt(dirty.right());
        if (!dirty.isValid() || top == -1)
            continue;
        if (bottom == -1)
            bottom = rows.count() - 1;
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = cols.count() - 1;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows.logicalIndex(visual);
            if (!rows.isSectionHidden(row))
                painter.fillRect(QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1,
                                       dirty.width(), 1),
                                 color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int col = cols.logicalIndex(visual);
            if (cols.isSectionHidden(col))
                continue;
            const int x = columnViewportPosition(col) + (rightToLeft ? 0 : columnWidth(col) - 1);
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
        }
    }
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        PaintCorner();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::PaintCorner() {
    QPainter painter(corner_);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    // The button is disabled only so that a click selects nothing; it looks like a header.
    option.state |= QStyle::State_Enabled;
    option.palette = palette();
    option.palette.setBrush(QPalette::Button, fixedColor_);
    option.palette.setBrush(QPalette::Window, fixedColor_);
    option.rect = corner_->rect();
    option.text = cornerText_;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

} // namespace platform
