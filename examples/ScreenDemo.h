#pragma once
// A tour of the screen and windows: formatted coloured lines, a captured window moved over
// the screen and put back, a window drawn into off the screen, and scrolling.

#include <chrono>

// Runs the tour; Step is the length of one animation step (0 runs it as fast as it goes).
// A key moves on to the next scene (one typed while a scene's animation runs, once it is
// over), Escape ends it at once. Answers the exit code.
int ScreenDemoProgram(std::chrono::milliseconds Step);
