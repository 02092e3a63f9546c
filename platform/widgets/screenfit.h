#pragma once
// Windows and dialogs open within the screen they are shown on: the size each asks for, less
// what would not fit into the screen's free area (the title bar and frame allowed for), so a
// large scale or a small screen never puts a dialog's buttons off the screen. Whatever then
// does not fit is the window's to scroll.

#include <QSize>

class QBoxLayout;
class QWidget;

namespace platform {

// The room a window has on its screen, its frame and title bar taken off.
QSize ScreenRoom(const QWidget& window);

// Resizes `window` to `wanted`, or less where the screen has less room.
void ResizeWithinScreen(QWidget& window, QSize wanted);

// Adds `content`, filled and laid out, to `layout` as a part that scrolls when the dialog is
// smaller than it, so the buttons beside it stay in view; the part takes all the stretch and
// owns `content`.
void AddScrollingPart(QBoxLayout& layout, QWidget* content);

} // namespace platform
