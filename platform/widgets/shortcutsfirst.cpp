/*
 * Lets a window's shortcuts win over keys its line edits would claim: an application-wide filter
 * watches ShortcutOverride events sent to any widget in that window, and when the key exactly
 * matches a shortcut of a live, enabled action, it leaves the event unaccepted so Qt fires the
 * shortcut.
 */
#include "platform/widgets/shortcutsfirst.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

ShortcutsFirst::ShortcutsFirst(QWidget& window, QList<QAction*> actions)
    : QObject(&window), window_(window) {
    for (QAction* action : actions)
        actions_ << action;
    // The filter sits on the application because ShortcutOverride goes to the focused widget, not
    // to its window.
    qApp->installEventFilter(this);
}

ShortcutsFirst::~ShortcutsFirst() {
    qApp->removeEventFilter(this);
}

bool ShortcutsFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Keys in other windows, such as dialogs, pass through untouched.
    if (widget->window() != &window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QPointer<QAction>& action : actions_) {
        if (action == nullptr || !action->isEnabled())
            continue;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
                // Not overridden: the key goes to the shortcut, not to the edit.
                key->ignore();
                // Returning true keeps the edit from accepting the override itself.
                return true;
            }
        }
    }
    return false;
}

} // namespace platform
