/*
 * Translates characters and named keys into the key words a program reads from the keyboard
 * service. PlainKey and AltKey look characters up in one scan table through ScanOf, while
 * ExtendedKey picks one of the four codes in an Extended, such as FunctionKey returns, and gives
 * character 0.
 */
#include "platform/PcKeys.h"

#include <array>

#include "platform/KeyboardBuffer.h"

namespace toolbox::platform::PcKeys {

namespace {

// Scan codes of the printable ASCII characters on a US keyboard, from 20h on.
constexpr std::array<Byte, 95> PrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

constexpr Extended F11{0x85, 0x87, 0x89, 0x8B}, F12{0x86, 0x88, 0x8A, 0x8C};

}  // namespace

// Ch must be 20h to 7Eh, since the table ends at entry 94 and the index is not checked.
int ScanOf(unsigned char Ch) { return PrintableScan[Ch - 0x20u]; }

Word PlainKey(unsigned char Ch) {
  switch (Ch) {
    // Backspace needs a case ahead of the Ctrl rule below, which would give 08h the scan code of
    // H, 2308h.
    case 0x08:
    case 0x7F:
      return 0x0E08;  // Backspace, whichever code the host sends for it
    case 0x09:
      return 0x0F09;
    case 0x0A:
      return 0x1C0A;  // Ctrl-Enter
    case 0x0D:
      return Keys::Enter;
    case 0x00:
      return 0x0300;  // Ctrl-@
    case 0x1B:
      return Keys::Escape;
    case 0x1C:
      return 0x2B1C;
    case 0x1D:
      return 0x1B1D;
    case 0x1E:
      return 0x071E;
    case 0x1F:
      return 0x0C1F;
    default:
      break;
  }
  // Adding 40h finds the key held with Ctrl: 01h looks up 'A', scan code 1Eh, and gives 1E01h.
  if (Ch < 0x20) return KeyWord(ScanOf(static_cast<unsigned char>(Ch + 0x40)), Ch);
  return KeyWord(ScanOf(Ch), Ch);
}

Word AltKey(unsigned char Ch) {
  if (Ch >= 'a' && Ch <= 'z') return KeyWord(ScanOf(Ch), 0);
  if (Ch >= 'A' && Ch <= 'Z') return KeyWord(ScanOf(Ch), 0);
  // The digits run from 78h for '1' to 80h for '9'; '0' follows at 81h.
  if (Ch >= '1' && Ch <= '9') return KeyWord(0x78 + (Ch - '1'), 0);
  if (Ch == '0') return 0x8100;
  if (Ch == '-') return 0x8200;
  if (Ch == '=') return 0x8300;
  return PlainKey(Ch);
}

// F1-F10 have codes in runs: 3Bh plain, 54h Shift, 5Eh Ctrl, 68h Alt.
Extended FunctionKey(int N) {
  // F11 and F12 lie outside the runs, which hold ten codes each, 3Bh to 44h for plain keys.
  if (N == 11) return F11;
  if (N == 12) return F12;
  const int I = N - 1;
  return {static_cast<Byte>(0x3B + I), static_cast<Byte>(0x54 + I), static_cast<Byte>(0x5E + I),
          static_cast<Byte>(0x68 + I)};
}

Word ExtendedKey(const Extended& K, Modifiers Held) {
  Byte Scan = K.Plain;
  // A code of 0 counts as absent, so Shift with Up falls through to the plain 4800h.
  if (Held.Ctrl && K.Ctrl)
    Scan = K.Ctrl;
  else if (Held.Alt && K.Alt)
    Scan = K.Alt;
  else if (Held.Shift && K.Shift)
    Scan = K.Shift;
  return KeyWord(Scan, 0);
}

}  // namespace toolbox::platform::PcKeys
