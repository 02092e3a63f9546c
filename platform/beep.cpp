/*
 * Plays the error beep through an installed handler, or the terminal bell when none is set.
 */
#include "platform/beep.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

// Function-local static, so it is constructed on first use.
std::function<void()>& BeepHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void ErrorBeep() {
    const std::function<void()>& handler = BeepHandler();
    if (handler) {
        handler();
        return;
    }
    std::fputs("\a", stderr);
    std::fflush(stderr);
}

void SetErrorBeepHandler(std::function<void()> handler) {
    BeepHandler() = std::move(handler);
}

} // namespace platform
