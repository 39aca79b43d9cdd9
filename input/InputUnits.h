#pragma once
// The input layer's two start-ups, which run on either side of the screen's: the mouse's
// constructs the global Mouse and shows its pointer, the keyboard's constructs Keyboard.

namespace toolbox {

void StartMouseUnit();
void StartKeyboardUnit();

}  // namespace toolbox
