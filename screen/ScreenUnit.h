#pragma once
// The screen unit's start-up: constructs the global Screen, attaches it to the console and
// registers the screen and window types (ids 500 and 501). It runs after the mouse's and
// before the keyboard's.

namespace toolbox {

void StartScreenUnit();

}  // namespace toolbox
