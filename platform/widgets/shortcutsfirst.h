#pragma once
// A window's own shortcuts before its edits' key bindings. A line edit claims some keys that
// a window uses as shortcuts (Ctrl+E goes to the end of the line on X11), and Qt then gives
// the key to the edit: the window's shortcut would do nothing while an edit or a grid cell has
// the focus. This filter refuses the edit's claim for the keys of the given actions, wherever
// in the window the focus is.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace platform {

class ShortcutsFirst : public QObject {
    Q_OBJECT
public:
    // Watches the whole application for keys meant for `window`; owned by the window.
    ShortcutsFirst(QWidget& window, QList<QAction*> actions);
    ~ShortcutsFirst() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QList<QPointer<QAction>> actions_;
};

} // namespace platform
