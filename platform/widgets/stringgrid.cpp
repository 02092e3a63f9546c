#include "platform/widgets/stringgrid.h"
#include "platform/widgets/stringgrid_p.h"

#include "platform/errors.h"
#include "platform/widgets/guard.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstddef>

namespace platform {
namespace {

// Sizes of a new grid, as the earlier toolkit had them.
constexpr int kDefaultColCount = 5;
constexpr int kDefaultRowCount = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;
const QColor kDefaultFixedColor(0xC0, 0xC0, 0xC0);

} // namespace

GridCanvas::GridCanvas(QPainter& painter, QColor brushColor)
    : painter_(painter), brushColor_(brushColor) {}

void GridCanvas::FillRect(const QRect& rect) {
    drawn_ = true;
    painter_.fillRect(rect, QBrush(brushColor_, brushStyle_));
}

void GridCanvas::TextRect(const QRect& rect, int x, int y, const QString& text) {
    drawn_ = true;
    painter_.save();
    painter_.setClipRect(rect, Qt::IntersectClip);
    // (x, y) is the text's top-left corner; QPainter places text on its baseline.
    painter_.drawText(QPoint(x, y + QFontMetrics(painter_.font()).ascent()), text);
    painter_.restore();
}

void GridCanvas::SetBold(bool bold) {
    QFont font = painter_.font();
    font.setBold(bold);
    painter_.setFont(font);
}

void GridCanvas::FrameRect(const QRect& rect, QColor color, int width) {
    drawn_ = true;
    painter_.save();
    QPen pen(color);
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    const int inset = width / 2;
    painter_.drawRect(rect.adjusted(inset, inset, -inset - 1, -inset - 1));
    painter_.restore();
}

// The cell store, and the table that Qt's view sees: model row r, column c is grid row r + 1,
// column c + 1; the fixed row and column are the headers' sections.
class StringGrid::Model : public QAbstractTableModel {
public:
    explicit Model(StringGrid& grid) : grid_(grid) {}

    int cols = kDefaultColCount;
    int rows = kDefaultRowCount;
    QColor fixedColor = kDefaultFixedColor;

    QString& At(int col, int row) { return cells_[Slot(col, row)]; }
    const QString& At(int col, int row) const { return cells_[Slot(col, row)]; }

    void SetCols(int count) {
        // Columns only grow in the store, so a column that comes back keeps its texts.
        if (cells_.size() < Slot(count, 0))
            cells_.resize(Slot(count, 0));
        if (count > cols) {
            beginInsertColumns(QModelIndex(), cols - 1, count - 2);
            cols = count;
            endInsertColumns();
        } else if (count < cols) {
            beginRemoveColumns(QModelIndex(), count - 1, cols - 2);
            cols = count;
            endRemoveColumns();
        }
    }

    void SetRows(int count) {
        if (count > rows) {
            beginInsertRows(QModelIndex(), rows - 1, count - 2);
            rows = count;
            endInsertRows();
        } else if (count < rows) {
            beginRemoveRows(QModelIndex(), count - 1, rows - 2);
            rows = count;
            endRemoveRows();
        }
    }

    void CellChanged(int col, int row) {
        if (col >= 1 && row >= 1) {
            if (col < cols && row < rows) {
                const QModelIndex changed = index(row - 1, col - 1);
                emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
            }
        } else if (row == 0 && col >= 1) {
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        } else if (col == 0 && row >= 1 && row < rows) {
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        }
    }

    void FixedColorChanged() {
        if (cols > 1)
            emit headerDataChanged(Qt::Horizontal, 0, cols - 2);
        if (rows > 1)
            emit headerDataChanged(Qt::Vertical, 0, rows - 2);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows - 1;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : cols - 1;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return grid_.Cell(index.column() + 1, index.row() + 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::BackgroundRole)
            return QBrush(fixedColor);
        if (role != Qt::DisplayRole || section < 0)
            return {};
        if (orientation == Qt::Horizontal)
            return section + 1 < cols ? QVariant(At(section + 1, 0)) : QVariant();
        return section + 1 < rows ? QVariant(At(0, section + 1)) : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

private:
    static std::size_t Slot(int col, int row) {
        return static_cast<std::size_t>(col) * kStoredRows + static_cast<std::size_t>(row);
    }

    StringGrid& grid_;
    std::vector<QString> cells_ = std::vector<QString>(Slot(kDefaultColCount, 0));
};

class StringGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(StringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new CellEditor(parent, index.column() + 1, index.row() + 1);
        editor->setFrame(false);
        // textEdited: the user's changes only; the load reports its own text.
        // Text typed past the validator's limit is refused at the keystroke, not cut later.
        connect(editor, &QLineEdit::textEdited, editor,
                [grid = &grid_, editor](const QString& text) {
                    grid->StoreEditorText(editor->col, editor->row, text);
                });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex&) const override {
        grid_.LoadEditor(static_cast<CellEditor&>(*editor));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        grid_.EditorLeaving(static_cast<CellEditor&>(*editor));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool current = index == grid_.currentIndex();
        const bool highlighted = option.state.testFlag(QStyle::State_Selected);
        GridDrawState state;
        state.selected = current || highlighted;
        state.focused = current;
        QPalette::ColorGroup group = QPalette::Disabled;
        if (option.state.testFlag(QStyle::State_Enabled))
            group =
                option.state.testFlag(QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
        // Each cell is drawn once: by the handler where it draws, else the default way.
        if (!grid_.DrawCell(
                *painter, index.column() + 1, index.row() + 1, option.rect, state,
                option.palette.color(group, highlighted ? QPalette::Highlight : QPalette::Base),
                option.palette.color(group,
                                     highlighted ? QPalette::HighlightedText : QPalette::Text)))
            QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            // The editor stays on its cell while another control has the focus; Qt's own
            // handling would commit and close it.
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // Undo, redo, copy and paste are the grid's, not the line editor's.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                key->key() == Qt::Key_Y) {
                key->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto* editor = dynamic_cast<CellEditor*>(object);
            // Qt would close the editor before asking where to go; a refused move must leave
            // it open on its cell.
            if (editor != nullptr &&
                grid_.HandleEditorKey(*editor, *static_cast<QKeyEvent*>(event)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    StringGrid& grid_;
};

// The fixed row (horizontal) or the fixed column (vertical), drawn in the fixed colour and
// then handed to OnDrawCell.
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

    // The fixed row's height and the fixed column's width are the grid's own (SetRowHeight,
    // SetColWidth), never the texts'. Qt's hint measures every section's text each time a
    // cell of the fixed row or column changes, only for the view to clamp it to that size.
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), grid_.fixedRowHeight_)
                                               : QSize(grid_.fixedColWidth_, length());
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        GridDrawState state;
        state.fixed = true;
        const bool horizontal = orientation() == Qt::Horizontal;
        if (!grid_.DrawCell(*painter, horizontal ? logicalIndex + 1 : 0,
                            horizontal ? 0 : logicalIndex + 1, rect, state, grid_.FixedColor(),
                            palette().color(QPalette::ButtonText))) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // The handler drew the section: only the edges that part it from its neighbours.
        painter->save();
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    StringGrid& grid_;
};

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<Model>(*this)) {
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, *this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, *this));
    setItemDelegate(new Delegate(*this));
    setModel(model_.get());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid opens its editor itself, on every cell that becomes current.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    // The corner button is the table view's only button child; it shows cell (0, 0).
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_ != nullptr)
        corner_->installEventFilter(this);
    SetColWidth(0, kDefaultColWidth);
    SetRowHeight(0, kDefaultRowHeight);

    const ProgramScope scope(*this);
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

StringGrid::~StringGrid() {
    ClearHandlers();
    ++programDepth_;
    setModel(nullptr);
}

void StringGrid::ClearHandlers() {
    OnSelectCell = nullptr;
    OnGetEditMask = nullptr;
    OnGetEditText = nullptr;
    OnSetEditText = nullptr;
    OnDrawCell = nullptr;
    OnGetEditValidator = nullptr;
    OnLeaveCell = nullptr;
    OnCancelEdit = nullptr;
    OnUndo = nullptr;
    OnRedo = nullptr;
    OnPaste = nullptr;
    OnGetCellText = nullptr;
}

int StringGrid::ColCount() const {
    return model_->cols;
}

void StringGrid::SetColCount(int count) {
    if (count < 1)
        throw RangeError();
    const ProgramScope scope(*this);
    model_->SetCols(count);
}

int StringGrid::RowCount() const {
    return model_->rows;
}

void StringGrid::SetRowCount(int count) {
    if (count < 1 || count > kStoredRows)
        throw RangeError();
    const ProgramScope scope(*this);
    const int before = model_->rows;
    model_->SetRows(count);
    for (int row = before; row < count; ++row) {
        if (rowHeights_[static_cast<std::size_t>(row)] > 0)
            setRowHeight(row - 1, rowHeights_[static_cast<std::size_t>(row)]);
    }
}

void StringGrid::CheckCell(int col, int row) const {
    if (col < 0 || col >= model_->cols || row < 0 || row >= kStoredRows)
        throw RangeError();
}

QString StringGrid::Cell(int col, int row) const {
    CheckCell(col, row);
    if (col >= 1 && row >= 1 && OnGetCellText) {
        QString text;
        bool known = false;
        Guarded([&] { OnGetCellText(col, row, text, known); });
        if (known)
            return text;
    }
    return model_->At(col, row);
}

void StringGrid::SetCell(int col, int row, const QString& text) {
    CheckCell(col, row);
    QString& cell = model_->At(col, row);
    if (cell == text)
        return;
    cell = text;
    const ProgramScope scope(*this);
    model_->CellChanged(col, row);
    if (col == 0 && row == 0 && corner_ != nullptr)
        corner_->update();
}

void StringGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= model_->cols || width < 0)
        throw RangeError();
    if (col == 0) {
        fixedColWidth_ = width;
        verticalHeader()->setFixedWidth(width);
        updateGeometries();
    } else {
        setColumnWidth(col - 1, width);
    }
}

int StringGrid::ColWidth(int col) const {
    if (col < 0 || col >= model_->cols)
        throw RangeError();
    return col == 0 ? fixedColWidth_ : columnWidth(col - 1);
}

void StringGrid::SetRowHeight(int row, int height) {
    if (row < 0 || row >= kStoredRows || height < 0)
        throw RangeError();
    if (row == 0) {
        fixedRowHeight_ = height;
        horizontalHeader()->setFixedHeight(height);
        updateGeometries();
        return;
    }
    // Remembered for rows that are hidden now and shown again later.
    rowHeights_[static_cast<std::size_t>(row)] = height;
    if (row < model_->rows)
        setRowHeight(row - 1, height);
}

int StringGrid::RowHeight(int row) const {
    if (row < 0 || row >= kStoredRows)
        throw RangeError();
    if (row == 0)
        return fixedRowHeight_;
    if (row < model_->rows)
        return rowHeight(row - 1);
    const int remembered = rowHeights_[static_cast<std::size_t>(row)];
    return remembered > 0 ? remembered : verticalHeader()->defaultSectionSize();
}

int StringGrid::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int StringGrid::TextHeight(const QString&) const {
    return QFontMetrics(font()).height();
}

void StringGrid::SetFixedColor(QColor color) {
    model_->fixedColor = color;
    model_->FixedColorChanged();
    Refresh();
}

QColor StringGrid::FixedColor() const {
    return model_->fixedColor;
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
    if (col < 0 || col >= model_->cols || row < 0 || row >= model_->rows)
        return {};
    if (col >= 1 && row >= 1)
        return visualRect(model_->index(row - 1, col - 1));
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
    option.palette.setBrush(QPalette::Button, FixedColor());
    option.palette.setBrush(QPalette::Window, FixedColor());
    option.rect = corner_->rect();
    option.text = model_->At(0, 0);
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    GridDrawState state;
    state.fixed = true;
    if (!DrawCell(painter, 0, 0, option.rect, state, FixedColor(),
                  option.palette.color(QPalette::ButtonText)))
        corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

bool StringGrid::DrawCell(QPainter& painter, int col, int row, QRect rect, GridDrawState state,
                          QColor background, QColor textColor) {
    if (!OnDrawCell)
        return false;
    painter.save();
    // Replace, not intersect: after drawing a header section the style leaves the painter
    // clipped to an empty region.
    painter.setClipRect(rect, Qt::ReplaceClip);
    painter.setPen(textColor);
    painter.setBrush(Qt::NoBrush);
    GridCanvas canvas(painter, background);
    Guarded([&] { OnDrawCell(col, row, rect, state, canvas); });
    painter.restore();
    return canvas.Drawn();
}

} // namespace platform
