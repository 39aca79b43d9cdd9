#pragma once
// KeyboardBuffer: the BIOS type-ahead buffer behind interrupt 16h.
//
// A ring of 16 words of which 15 can hold keys (head equal to tail means empty); a key typed
// into a full buffer is dropped, as on the PC. A key is a word: scan code in the high byte,
// character in the low byte.

#include <array>

#include "platform/Registers.h"
#include "platform/Types.h"

namespace toolbox::platform {

class KeyboardBuffer {
 public:
  static constexpr int Slots = 16;
  static constexpr int Capacity = Slots - 1;

  // Interrupt 16h: functions 00h/10h take the next key (the caller must know one is
  // waiting; an empty buffer answers AX = 0), 01h/11h report it and leave it in place.
  void Call(Registers& R);

  // The hardware side: a key arrives. False when the buffer was full and the key dropped.
  bool Type(Word Key);

  bool HasKey() const { return Head != Tail; }
  // The waiting key without taking it; 0 when none.
  Word Peek() const { return HasKey() ? Ring[static_cast<std::size_t>(Head)] : 0; }
  // Takes the waiting key; 0 when none.
  Word Take();
  int Count() const { return (Tail - Head + Slots) % Slots; }
  void Clear() { Head = Tail = 0; }
  // Calls of interrupt 16h made with function AH, for tests.
  int Calls(Byte Function) const { return CallCounts[Function]; }

 private:
  std::array<Word, Slots> Ring{};
  int Head = 0;
  int Tail = 0;
  std::array<int, 256> CallCounts{};
};

// Keys as the BIOS reports them (scan code, character).
namespace Keys {
constexpr Word Escape = 0x011B;
constexpr Word Enter = 0x1C0D;
constexpr Word Space = 0x3920;
}  // namespace Keys

}  // namespace toolbox::platform
