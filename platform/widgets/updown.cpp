/*
 * Spin buttons tied to a line edit. The two auto-repeating buttons and the edit's Up and Down keys
 * all go through Press, which proposes a new position to OnChangingEx and writes the result back
 * into the edit. Enter, or the edit losing the focus, goes through CommitTyped instead. Both keep
 * position_ as the shared state, but a number showing in the edit takes precedence over it as the
 * starting point. Handlers run inside Guarded, and a change counts only once the handler has
 * returned.
 */
#include "platform/widgets/updown.h"

#include "platform/widgets/guard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

// With auto-repeat, holding a button emits clicked over and over, and each click is a separate
// Press that asks the handler again.
QToolButton* MakeButton(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // The buttons leave the focus where it is, as spin buttons beside an edit do.
    button->setFocusPolicy(Qt::NoFocus);
    // Two buttons share a control only 21 pixels high.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setMinimumSize(0, 0);
    return button;
}

} // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(MakeButton(this, Qt::UpArrow)), down_(MakeButton(this, Qt::DownArrow)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { Press(Direction::Up); });
    connect(down_, &QToolButton::clicked, this, [this] { Press(Direction::Down); });
}

// The filter moves from the old edit to the new one, so only one edit feeds keys in. The new
// edit's text is overwritten with the position at once; passing null only detaches.
void UpDown::SetAssociate(QLineEdit* edit) {
    if (associate_ != nullptr)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (associate_ != nullptr) {
        associate_->installEventFilter(this);
        associate_->setText(QString::number(position_));
    }
}

// A max below min collapses the range to min alone: SetRange(10, 5) gives 10..10. A position
// outside the new range is clamped through SetPosition, without asking the handler.
void UpDown::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    if (position_ < min_ || position_ > max_)
        SetPosition(position_);
}

void UpDown::SetIncrement(int increment) {
    increment_ = increment;
}

void UpDown::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    if (associate_ != nullptr)
        associate_->setText(QString::number(position_));
}

// Text that toInt rejects, such as empty or "abc", falls back to position_. With the range 0..100,
// " 250 " reads as 100.
int UpDown::Position() const {
    if (associate_ != nullptr) {
        bool isNumber = false;
        const int shown = associate_->text().trimmed().toInt(&isNumber);
        if (isNumber)
            return std::clamp(shown, min_, max_);
    }
    return position_;
}

void UpDown::Press(Direction direction) {
    if (direction == Direction::None)
        return;
    // A number typed into the edit, or put there by the program, is where the press starts.
    position_ = Position();
    // Widened before the sign changes: -increment_ does not exist for INT_MIN.
    const long long step = direction == Direction::Up ? static_cast<long long>(increment_)
                                                      : -static_cast<long long>(increment_);
    // Only int's limits bound the proposal here, not min_ and max_. From 100 with increment 5, the
    // handler sees 105.
    const int proposed = static_cast<int>(std::clamp<long long>(
        position_ + step, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    bool allowChange = true;
    bool handled = false;
    Guarded([&] {
        if (OnChangingEx)
            OnChangingEx(allowChange, proposed, direction);
        handled = true;
    });
    // A handler that failed granted nothing.
    if (!handled || !allowChange)
        return;
    position_ = proposed;
    if (associate_ != nullptr)
        associate_->setText(QString::number(position_));
}

void UpDown::CommitTyped() {
    if (associate_ == nullptr || !isEnabled())
        return;
    const QString typed = associate_->text();
    bool isNumber = false;
    const int proposed = typed.trimmed().toInt(&isNumber);
    // The same number as the position only normalises the text, so " 07" becomes "7", and no
    // handler is asked.
    if (isNumber && proposed == position_) {
        associate_->setText(QString::number(position_));
        return;
    }
    // Unreadable or out-of-range text is refused without consulting OnChangingEx.
    bool allowChange = isNumber && proposed >= min_ && proposed <= max_;
    if (allowChange) {
        bool handled = false;
        Guarded([&] {
            if (OnChangingEx)
                OnChangingEx(allowChange, proposed, Direction::None);
            handled = true;
        });
        allowChange = allowChange && handled;
    }
    if (allowChange)
        position_ = proposed;
    // The edit is rewritten either way: it shows the accepted number, or the old position again.
    associate_->setText(QString::number(position_));
    if (!allowChange)
        Guarded([&] {
            if (OnTypedRefused)
                OnTypedRefused(typed);
        });
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    // The event type first: while the edit is being destroyed it is no longer a QLineEdit, and
    // comparing it with the guarded pointer would cast it to one.
    if (event->type() == QEvent::KeyPress && watched == associate_ && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Press(key->key() == Qt::Key_Up ? Direction::Up : Direction::Down);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CommitTyped();
            return true;
        }
    }
    // A popup taking the focus, such as a menu, leaves the typed text pending instead of
    // committing it.
    if (event->type() == QEvent::FocusOut && watched == associate_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        CommitTyped();
    // Only the arrow and Enter keys are consumed; focus events still reach the edit.
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
