#pragma once
// PcKeys: the words the BIOS keyboard service gives for the keys of a US PC keyboard (scan
// code in the high byte, character in the low byte), for front ends that turn a host's
// keys into PC keys.
//
//   PcKeys::PlainKey('a');                                    // 1E61h
//   PcKeys::ExtendedKey(PcKeys::Up, {.Ctrl = true});          // 8D00h
//   PcKeys::ExtendedKey(PcKeys::FunctionKey(1), {});          // 3B00h

#include "platform/Types.h"

namespace toolbox::platform::PcKeys {

constexpr Word KeyWord(int Scan, int Ch) { return static_cast<Word>((Scan << 8) | Ch); }

// The scan code of a printable ASCII character (20h-7Eh) on a US keyboard.
int ScanOf(unsigned char Ch);
// A byte below 80h typed on its own: printable characters, and the control characters
// the keys of a PC keyboard give with Ctrl held (Backspace for 08h and 7Fh, Tab, Enter,
// Escape).
Word PlainKey(unsigned char Ch);
// Alt with a printable key: the scan code alone for letters, digits, - and =; other
// characters as PlainKey gives them.
Word AltKey(unsigned char Ch);

// An extended key: its scan code (character 0) plain and with Shift, Ctrl or Alt held;
// 0 where the BIOS has no code of its own and the plain code is given.
struct Extended {
  Byte Plain, Shift, Ctrl, Alt;
};
constexpr Extended Up{0x48, 0, 0x8D, 0x98}, Down{0x50, 0, 0x91, 0xA0}, Left{0x4B, 0, 0x73, 0x9B},
    Right{0x4D, 0, 0x74, 0x9D}, Home{0x47, 0, 0x77, 0x97}, End{0x4F, 0, 0x75, 0x9F},
    PageUp{0x49, 0, 0x84, 0x99}, PageDown{0x51, 0, 0x76, 0xA1}, Insert{0x52, 0, 0x92, 0xA2},
    Delete{0x53, 0, 0x93, 0xA3}, BackTab{0x0F, 0, 0, 0};
// F1 to F12.
Extended FunctionKey(int N);

struct Modifiers {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};
// The key word of K with the modifiers held: Ctrl's code before Alt's before Shift's.
Word ExtendedKey(const Extended& K, Modifiers Held);

}  // namespace toolbox::platform::PcKeys
