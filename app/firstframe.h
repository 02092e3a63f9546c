#pragma once
// A start-up switch for whole-process timings: with SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 in the
// environment the program leaves as soon as its window's first frame is painted, so a
// benchmark measures start-up to a visible window and nothing after it. With
// SKIFTORA_FIRST_FRAME_FD=N as well, the moment of that frame (CLOCK_MONOTONIC, in
// nanoseconds, as decimal text) is written to the inherited file descriptor N first, so the
// timing can end at the frame rather than after the window and the process are torn down.

class QWidget;

namespace app {

inline constexpr char kExitAfterFirstFrameVariable[] = "SKIFTORA_EXIT_AFTER_FIRST_FRAME";
inline constexpr char kFirstFrameFdVariable[] = "SKIFTORA_FIRST_FRAME_FD";

// Call before showing `window`. Does nothing unless the variable is "1".
void ExitAfterFirstFrameIfAsked(QWidget& window);

} // namespace app
