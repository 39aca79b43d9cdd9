#include "platform/Cp437.h"

#include <array>
#include <string_view>

namespace toolbox::platform {

namespace {

// Code points of the glyphs of the control range 00h-1Fh and of 7Fh-FFh; 20h-7Eh are ASCII.
constexpr char32_t Low[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr char32_t High[129] = {
    U'\u2302',  // 7F
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// The closest ASCII character of each glyph, in rows of sixteen codes; B0h-DAh (shades,
// lines and boxes) hold the character of the terminal's DEC special graphics set instead.
// Double and mixed lines become the single line of the same shape, the three shades the
// set's one shade.
constexpr char Closest[257] =
    " oO*****#o#oodd*"                   // 00
    "><|!PS-|^v><L-^v"                   // 10
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 20
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 40
    "`abcdefghijklmnopqrstuvwxyz{|}~^"   // 60
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 80
    "aiounNao?--%%!<>"                   // A0
    "aaaxuuukkuxkjjjk"                   // B0
    "mvwtqnttmlvwtqnv"                   // C0
    "vwwmmllnnjl#_||-"                   // D0
    "aBGpSsutOOOd8oen"                   // E0
    "=+><()/~o..vn2# ";                  // F0

static_assert(std::string_view(Closest).size() == 256, "one character for each code");

constexpr Byte FirstLineDrawing = 0xB0;
constexpr Byte LastLineDrawing = 0xDA;

constexpr char32_t Glyph(unsigned Ch) {
  if (Ch < 0x20) return Low[Ch];
  if (Ch < 0x7F) return static_cast<char32_t>(Ch);
  return High[Ch - 0x7F];
}

struct Encoded {
  char Bytes[4] = {};
  std::size_t Length = 0;
};

// All glyphs of the set lie in the basic multilingual plane: three bytes at most.
constexpr Encoded Utf8(char32_t C) {
  Encoded E;
  if (C < 0x80) {
    E.Bytes[0] = static_cast<char>(C);
    E.Length = 1;
  } else if (C < 0x800) {
    E.Bytes[0] = static_cast<char>(0xC0 | (C >> 6));
    E.Bytes[1] = static_cast<char>(0x80 | (C & 0x3F));
    E.Length = 2;
  } else {
    E.Bytes[0] = static_cast<char>(0xE0 | (C >> 12));
    E.Bytes[1] = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    E.Bytes[2] = static_cast<char>(0x80 | (C & 0x3F));
    E.Length = 3;
  }
  return E;
}

constexpr std::array<Encoded, 256> MakeTable() {
  std::array<Encoded, 256> Table{};
  for (unsigned Ch = 0; Ch < 256; ++Ch) Table[Ch] = Utf8(Glyph(Ch));
  return Table;
}

constexpr std::array<Encoded, 256> Table = MakeTable();

}  // namespace

char32_t Cp437ToUnicode(Byte Ch) { return Glyph(Ch); }

std::string_view Cp437Utf8(Byte Ch) {
  const Encoded& E = Table[Ch];
  return {E.Bytes, E.Length};
}

AsciiGlyph Cp437Ascii(Byte Ch) {
  return {Closest[Ch], Ch >= FirstLineDrawing && Ch <= LastLineDrawing};
}

int Cp437FromUnicode(char32_t Code) {
  if (Code >= 0x20 && Code < 0x7F) return static_cast<int>(Code);
  // Typed characters outside ASCII are rare: a search of the other glyphs will do.
  for (unsigned Ch = 1; Ch < 256; ++Ch)
    if (Glyph(Ch) == Code) return static_cast<int>(Ch);
  return -1;
}

Utf8Character ReadUtf8(std::string_view S) {
  using Kind = Utf8Character::Kind;
  const auto Lead = static_cast<unsigned char>(S[0]);
  std::size_t Length = 0;
  char32_t Code = 0;
  // The second byte's range: narrower after the leads whose full range would give an
  // overlong form, a surrogate or a code point above 10FFFFh.
  unsigned char Least = 0x80;
  unsigned char Most = 0xBF;
  if (Lead < 0x80) {
    return {Kind::Whole, 1, Lead};
  } else if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1Fu;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0Fu;
    if (Lead == 0xE0) Least = 0xA0;
    if (Lead == 0xED) Most = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07u;
    if (Lead == 0xF0) Least = 0x90;
    if (Lead == 0xF4) Most = 0x8F;
  } else {
    return {Kind::Broken, 1, 0};
  }
  for (std::size_t I = 1; I < Length; ++I) {
    if (I == S.size()) return {Kind::Short, I, 0};
    const auto C = static_cast<unsigned char>(S[I]);
    if (C < (I == 1 ? Least : 0x80) || C > (I == 1 ? Most : 0xBF)) return {Kind::Broken, I, 0};
    Code = (Code << 6) | (C & 0x3Fu);
  }
  return {Kind::Whole, Length, Code};
}

}  // namespace toolbox::platform
