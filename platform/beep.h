#pragma once
// The error beep: a short warning tone.

#include <functional>

namespace platform {

// Without a window a terminal bell; the application installs a sound through the window
// toolkit with SetErrorBeepHandler.
void ErrorBeep();
void SetErrorBeepHandler(std::function<void()> handler);

} // namespace platform
