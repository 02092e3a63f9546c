#include "platform/widgets/stringgrid.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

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
        const QPoint topLeft = rect.topLeft() + QPoint(2, 2);
        painter->drawText(QPoint(topLeft.x(), topLeft.y() + QFontMetrics(painter->font()).ascent()),
                          data(Qt::DisplayRole).toString());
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
