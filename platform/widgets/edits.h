#pragma once
// Edits of the main window: a masked edit and an edit with its label above it.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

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

// An edit with a label that stands above it, moving with it.
class LabeledEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString labelText READ LabelText WRITE SetLabelText)
public:
    explicit LabeledEdit(QWidget* parent = nullptr);
    ~LabeledEdit() override;
    QString LabelText() const;
    void SetLabelText(const QString& text);
    QLabel* EditLabel() const { return label_; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceLabel();
    // Guarded: the parent may delete the label before the edit.
    QPointer<QLabel> label_;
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
