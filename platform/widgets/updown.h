#pragma once
// Spin buttons beside an associated edit. A press asks OnChangingEx with the proposed
// position first and moves only if the handler grants it; the edit always shows the
// position, and a press continues from the number the edit shows when that was typed or
// set by the program. Setting the position from the program never calls the handler.
// The Up and Down keys in the associated edit press the buttons too. A number typed into the
// edit is proposed to OnChangingEx on Enter or when the edit loses the focus, like a press;
// a refused or unreadable text is put back to the position and handed to OnTypedRefused.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace platform {

class UpDown : public QWidget {
    Q_OBJECT
public:
    enum class Direction { None, Up, Down };

    explicit UpDown(QWidget* parent = nullptr);

    void SetAssociate(QLineEdit* edit);
    QLineEdit* Associate() const { return associate_; }

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    int Increment() const { return increment_; }
    void SetIncrement(int increment);
    // The number the associated edit shows (typed or set), kept inside the range; the last
    // position when the edit holds no number.
    int Position() const;
    // Moves without asking and writes the number into the associated edit.
    void SetPosition(int position);

    // What a press of the user does (also used by the buttons and the arrow keys).
    void Press(Direction direction);

    // Proposes the number typed into the edit (Enter, leaving the edit).
    void CommitTyped();

    std::function<void(bool& allowChange, int newValue, Direction direction)> OnChangingEx;
    // A typed text that is no number in the range, or that OnChangingEx refused.
    std::function<void(const QString& typed)> OnTypedRefused;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> associate_; // the edit may go first
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

} // namespace platform
