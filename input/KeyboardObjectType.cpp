/*
 * Asks the BIOS keyboard interrupt 16h whether a keystroke is waiting; its status functions set
 * the zero flag when none is, hence the negated result.
 */
#include "input/KeyboardObjectType.h"

namespace toolbox {

bool EnhancedKeyboard = false;

KeyboardObjectType Keyboard;

const TypeDescriptor KeyboardObjectType::Descriptor = MakeTypeDescriptor<KeyboardObjectType>();

void KeyboardObjectType::Done() { ObjectType::Done(); }

bool KeyboardObjectType::KeyPressed() const {
  platform::Registers R;
  R.AX = EnhancedKeyboard ? 0x1100 : 0x0100;
  platform::Interrupt(0x16, R);
  return !R.ZeroFlag;
}

void StartKeyboardUnit() { Keyboard.Init(); }

}  // namespace toolbox
