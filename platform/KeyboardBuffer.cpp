/*
 * Queues keys in a ring, written at Tail by Type and read at Head by Take, while Call answers the
 * program from it.
 */
#include "platform/KeyboardBuffer.h"

namespace toolbox::platform {

void KeyboardBuffer::Call(Registers& R) {
  ++CallCounts[R.AH()];
  switch (R.AH()) {
    case 0x00:
    case 0x10:
      R.AX = Take();
      break;
    case 0x01:
    case 0x11:
      R.ZeroFlag = !HasKey();
      if (HasKey()) R.AX = Peek();
      break;
    default:
      break;
  }
}

bool KeyboardBuffer::Type(Word Key) {
  const int Next = (Tail + 1) % Slots;
  // With Head 0 and Tail 15, Next is 0; storing would make a full ring look empty.
  if (Next == Head) return false;
  Ring[static_cast<std::size_t>(Tail)] = Key;
  Tail = Next;
  return true;
}

Word KeyboardBuffer::Take() {
  if (!HasKey()) return 0;
  const Word Key = Ring[static_cast<std::size_t>(Head)];
  Head = (Head + 1) % Slots;
  return Key;
}

}  // namespace toolbox::platform
