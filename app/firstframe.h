#pragma once
// A start-up switch for whole-process timings: with SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 in the
// environment the program leaves as soon as its window's first frame is painted, so a
// benchmark measures start-up to a visible window and nothing after it.

class QWidget;

namespace app {

inline constexpr char kExitAfterFirstFrameVariable[] = "SKIFTORA_EXIT_AFTER_FIRST_FRAME";

// Call before showing `window`. Does nothing unless the variable is "1".
void ExitAfterFirstFrameIfAsked(QWidget& window);

} // namespace app
