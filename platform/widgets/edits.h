#pragma once
// Edits of the main window: a masked edit, an edit with its label, and the month box.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace platform {

// Turns an edit mask of the earlier toolkit ("mask;keep-literals;blank", where 0 is a
// required digit, 9 an optional digit, # an optional digit or sign and ! a layout flag) into
// a Qt input mask with the same meaning. An empty mask gives an empty Qt mask.
QString QtInputMask(const QString& mask);

class MaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString editMask READ EditMask WRITE SetEditMask)
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);

private:
    QString editMask_;
};

// An edit whose label is the QLabel beside it in the layout that names it as its buddy: the
// label's text is the edit's caption, and what a screen reader says of the edit when it has
// no name of its own. The edit holds no pointer to it, so either may go first.
class LabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LabeledEdit(QWidget* parent = nullptr);
    // The sibling label whose buddy this edit is; nullptr when there is none.
    QLabel* EditLabel() const;
    QString LabelText() const;
    void SetLabelText(const QString& text);
};

// An editable month selector: the user picks an item from the list, steps with the arrow
// keys, or types; a typed text is taken on Enter or when the box loses the focus, and picks
// the first item that begins with it (any case: "okt" picks "Oktober"). A text that begins
// no item is refused: the box shows its item again and OnRefused gets the text. ItemIndex
// never leaves the items once one was chosen. OnChange runs for the user's changes only.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    int ItemIndex() const { return itemIndex_; }
    // Selects item `index` (-1: none, empty text) without running OnChange.
    void SetItemIndex(int index);
    // Takes the typed text now (what Enter does).
    void CommitTyped();
    std::function<void()> OnChange;
    std::function<void(const QString& typed)> OnRefused;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int itemIndex_ = -1;
    bool settingFromProgram_ = false;
    bool typed_ = false; // text typed and not yet taken
};

} // namespace platform
