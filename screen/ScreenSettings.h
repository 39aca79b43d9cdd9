#pragma once
// The screen unit's settings, flag and value types.

#include "core/TextGeometry.h"
#include "core/Types.h"

namespace toolbox {

// A colour pair: low byte foreground, high byte background.
using ColorWord = Word;

// A cell as two bytes, X then Y; as a word, X is the low byte.
struct ScreenPoint {
  Byte X = 0;
  Byte Y = 0;
};

inline constexpr Word VideoBufferSize = 4000;
inline constexpr Byte DesktopChar = 0xB1;           // medium shade
inline constexpr ColorWord DesktopColors = 0x0300;  // black on cyan
inline constexpr ColorWord NormalColors = 0x0007;   // light grey on black

// A cell of video memory as one 16-bit value: the character low, the attribute high.
constexpr Word CellWord(Byte Ch, Byte A) { return static_cast<Word>(A << 8 | Ch); }

// First cell of the colour text video memory (B800:0000).
Byte* VideoBuffer();

// When true, writes never wait for the display retrace.
extern bool NoRetraceWait;
// When true, the screen unit's Error does nothing.
extern bool ScreenErrorsOff;
// Set by the screen unit's Error; for the application, nothing in the toolbox reads it.
extern bool ScreenError;

}  // namespace toolbox
