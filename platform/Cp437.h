#pragma once
// Cp437: the PC's character set (code page 437) in Unicode, so that video memory can be
// shown in a UTF-8 terminal and characters typed there can go back into the PC; and in
// seven bits, for a terminal that is not UTF-8.
//
// Every one of the 256 codes has a glyph, the control range included (01h shows as a
// smiling face, 7Fh as a house), as the PC's character generator draws them. Code 0 shows
// blank, as on the PC.
//
//   Out += Cp437Utf8(0xC9);             // "╔"
//   int Ch = Cp437FromUnicode(U'ä');    // 0x84
//   Cp437Ascii(0xC9);                   // {'l', true}: "┌" of the line-drawing set

#include <cstddef>
#include <string_view>

#include "platform/Types.h"

namespace toolbox::platform {

// The glyph of Ch as a Unicode code point; 0 gives a blank.
char32_t Cp437ToUnicode(Byte Ch);
// The same glyph encoded in UTF-8 (one to three bytes).
std::string_view Cp437Utf8(Byte Ch);
// A glyph in seven bits: a character of the terminal's DEC special graphics set (the one
// xterm-compatible terminals select with ESC ( 0) when LineDrawing, else plain ASCII.
struct AsciiGlyph {
  char Ch;
  bool LineDrawing;
};
// Shades, lines and boxes (B0h-DAh) from the line-drawing set, double lines as single ones;
// every other code the closest printable ASCII character (an accented letter its letter,
// an arrow its direction, a block '#'); 0 and FFh a blank.
AsciiGlyph Cp437Ascii(Byte Ch);
// The code whose glyph is Code, -1 when none is. Blank and the ASCII range map to
// themselves; code 0 is never answered, its blank belonging to code 20h.
int Cp437FromUnicode(char32_t Code);

// The UTF-8 character that S (not empty) starts with. Whole: Length bytes make Code. Short:
// S ends inside the character. Otherwise it is broken: Length bytes (a lead that starts
// nothing, or a lead and the continuations before a byte that cannot follow them) are no
// character. Only the shortest form of a code point up to 10FFFFh that is no surrogate is
// whole, as UTF-8 allows.
struct Utf8Character {
  enum class Kind { Whole, Short, Broken };
  Kind Is = Kind::Broken;
  std::size_t Length = 1;
  char32_t Code = 0;
};
Utf8Character ReadUtf8(std::string_view S);

}  // namespace toolbox::platform
