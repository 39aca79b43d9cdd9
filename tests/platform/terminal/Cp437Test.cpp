/*
 * Checks the code page's conversions against one another and against small fixed tables. Each byte
 * code is taken to a code point and to UTF-8, which DecodeWhole reads back independently, and
 * codes from 1 up must survive the way back from code point to code. The seven-bit fallback is
 * judged by shape: its character goes through ScreenModel::DecGraphic, and Arms reduces both
 * glyphs to stroke directions, so a double line may become a single one. The last test covers the
 * UTF-8 reader, including how many bytes it claims for unfinished and malformed input.
 */
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/platform/terminal/ScreenModel.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::Cp437FromUnicode;
using platform::Cp437ToUnicode;
using platform::Cp437Utf8;

namespace {

// Decodes one UTF-8 character that must fill S exactly; 0xFFFFFFFF when it does not.
char32_t DecodeWhole(std::string_view S) {
  if (S.empty()) return 0xFFFFFFFF;
  const auto Lead = static_cast<unsigned char>(S[0]);
  // The lead byte fixes the length. A lone continuation byte and a four-byte lead both end at 0
  // and are refused, since no code page glyph needs more than three bytes.
  const std::size_t Length = Lead < 0x80             ? 1
                             : (Lead & 0xE0) == 0xC0 ? 2
                             : (Lead & 0xF0) == 0xE0 ? 3
                                                     : 0;
  if (Length == 0 || S.size() != Length) return 0xFFFFFFFF;
  // The lead's payload bits come first, then six from each continuation byte: C3 A9 gives 3, then
  // (3 << 6) | 0x29 = 0xE9.
  char32_t Code = Length == 1 ? Lead : Length == 2 ? (Lead & 0x1Fu) : (Lead & 0x0Fu);
  for (std::size_t I = 1; I < Length; ++I) {
    const auto C = static_cast<unsigned char>(S[I]);
    if ((C & 0xC0) != 0x80) return 0xFFFFFFFF;
    Code = (Code << 6) | (C & 0x3Fu);
  }
  return Code;
}

}  // namespace

TEST(Cp437, well_known_codes_show_their_pc_glyphs) {
  struct Case {
    Byte Ch;
    const char* Utf8;
  };
  const Case Cases[] = {
      {0x00, " "},      {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x07, "•"}, {0x0D, "♪"},
      {0x10, "►"},      {0x1A, "→"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"},
      {0x7F, "⌂"},      {0x80, "Ç"}, {0x84, "ä"}, {0x86, "å"}, {0x8E, "Ä"}, {0x8F, "Å"},
      {0x94, "ö"},      {0x99, "Ö"}, {0x9E, "₧"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"},
      {0xB3, "│"},      {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"}, {0xBC, "╝"}, {0xDB, "█"},
      {0xDF, "▀"},      {0xE1, "ß"}, {0xE3, "π"}, {0xF8, "°"}, {0xFB, "√"}, {0xFE, "■"},
      {0xFF, "\u00A0"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Cp437Utf8(C.Ch), C.Utf8) << "code " << int(C.Ch);
}

TEST(Cp437, every_code_is_one_printable_utf8_character) {
  for (int Ch = 0; Ch < 256; ++Ch) {
    const auto Code = Cp437ToUnicode(static_cast<Byte>(Ch));
    // Two separate routes to the same glyph have to agree, and DecodeWhole also fails the
    // comparison when the text holds more than one character.
    EXPECT_EQ(DecodeWhole(Cp437Utf8(static_cast<Byte>(Ch))), Code) << "code " << Ch;
    EXPECT_GE(Code, 0x20u) << "no control character reaches the terminal: " << Ch;
    // 0xA0 itself is allowed because code 0xFF shows as the no-break space.
    EXPECT_FALSE(Code >= 0x7F && Code < 0xA0) << "no C1 control either: " << Ch;
  }
}

// Code 0 is left out because it shows as a blank, just as 0x20 does; counting it would leave 255
// glyphs for 256 codes.
TEST(Cp437, the_glyphs_of_codes_1_to_255_are_all_different) {
  std::set<char32_t> Seen;
  for (int Ch = 1; Ch < 256; ++Ch) Seen.insert(Cp437ToUnicode(static_cast<Byte>(Ch)));
  EXPECT_EQ(Seen.size(), 255u);
}

// Code 0 is left out here too: its blank can lead back to one code only, and that has to be 0x20.
TEST(Cp437, typed_characters_map_back_to_their_code) {
  for (int Ch = 1; Ch < 256; ++Ch)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<Byte>(Ch))), Ch) << "code " << Ch;
  EXPECT_EQ(Cp437FromUnicode(U'€'), -1);
  EXPECT_EQ(Cp437FromUnicode(U'\u00E9'), 0x82);
  EXPECT_EQ(Cp437FromUnicode(0x0001), -1) << "control characters are keys, not glyphs";
}

namespace {

// Which way the strokes of a box-drawing glyph go: "U"p, "D"own, "L"eft, "R"ight, single
// or double alike; empty for a glyph that is not one.
std::string Arms(char32_t Glyph) {
  struct Box {
    char32_t Glyph;
    const char* Arms;
  };
  // The letters keep the order U, D, L, R in every entry, so two shapes can be compared as plain
  // strings.
  static const Box Boxes[] = {
      {U'─', "LR"},   {U'═', "LR"},   {U'│', "UD"},   {U'║', "UD"},  {U'┌', "DR"},  {U'╔', "DR"},
      {U'╒', "DR"},   {U'╓', "DR"},   {U'┐', "DL"},   {U'╗', "DL"},  {U'╕', "DL"},  {U'╖', "DL"},
      {U'└', "UR"},   {U'╚', "UR"},   {U'╘', "UR"},   {U'╙', "UR"},  {U'┘', "UL"},  {U'╝', "UL"},
      {U'╛', "UL"},   {U'╜', "UL"},   {U'├', "UDR"},  {U'╠', "UDR"}, {U'╞', "UDR"}, {U'╟', "UDR"},
      {U'┤', "UDL"},  {U'╣', "UDL"},  {U'╡', "UDL"},  {U'╢', "UDL"}, {U'┬', "DLR"}, {U'╦', "DLR"},
      {U'╤', "DLR"},  {U'╥', "DLR"},  {U'┴', "ULR"},  {U'╩', "ULR"}, {U'╧', "ULR"}, {U'╨', "ULR"},
      {U'┼', "UDLR"}, {U'╬', "UDLR"}, {U'╪', "UDLR"}, {U'╫', "UDLR"}};
  for (const Box& B : Boxes)
    if (B.Glyph == Glyph) return B.Arms;
  return "";
}

}  // namespace

TEST(Cp437Ascii, every_code_is_one_printable_seven_bit_character) {
  for (int Ch = 0; Ch < 256; ++Ch) {
    const auto G = platform::Cp437Ascii(static_cast<Byte>(Ch));
    EXPECT_GE(G.Ch, 0x20) << "code " << Ch;
    EXPECT_LT(G.Ch, 0x7F) << "code " << Ch;
    // DecGraphic replaces characters from 0x5F to 0x7E only; a lower one flagged as line drawing
    // would come out as itself.
    if (G.LineDrawing) {
      EXPECT_GE(G.Ch, 0x5F) << "inside the line-drawing set: " << Ch;
    }
  }
}

TEST(Cp437Ascii, ascii_is_itself_and_never_line_drawing) {
  for (int Ch = 0x20; Ch < 0x7F; ++Ch) {
    const auto G = platform::Cp437Ascii(static_cast<Byte>(Ch));
    EXPECT_EQ(G.Ch, Ch);
    EXPECT_FALSE(G.LineDrawing) << "code " << Ch;
  }
}

TEST(Cp437Ascii, every_box_glyph_keeps_its_shape_in_the_line_drawing_set) {
  // These 40 codes are exactly the glyphs Arms knows. For 0xC9, ╔ has the arms "DR", and 'l' in
  // the line-drawing set is ┌, which has the same.
  for (int Ch = 0xB3; Ch <= 0xDA; ++Ch) {
    const auto G = platform::Cp437Ascii(static_cast<Byte>(Ch));
    ASSERT_TRUE(G.LineDrawing) << "code " << Ch;
    const std::string Shape = Arms(Cp437ToUnicode(static_cast<Byte>(Ch)));
    // Without this stop, two glyphs unknown to Arms would compare equal as empty strings and pass.
    ASSERT_FALSE(Shape.empty()) << "code " << Ch;
    EXPECT_EQ(Arms(ScreenModel::DecGraphic(static_cast<unsigned char>(G.Ch))), Shape)
        << "code " << Ch;
  }
}

TEST(Cp437Ascii, shades_become_the_sets_shade_and_letters_their_plain_letter) {
  // The line-drawing set has a single shade, so three densities share it: 'a' is 0x61, and 0x61 -
  // 0x5F = 2 picks U+2592.
  for (const Byte Shade : {Byte{0xB0}, Byte{0xB1}, Byte{0xB2}}) {
    const auto G = platform::Cp437Ascii(Shade);
    EXPECT_TRUE(G.LineDrawing);
    EXPECT_EQ(ScreenModel::DecGraphic(static_cast<unsigned char>(G.Ch)), U'▒');
  }
  struct Case {
    Byte Ch;
    char Ascii;
  };
  for (const Case C :
       {Case{0x80, 'C'}, Case{0x81, 'u'}, Case{0x84, 'a'}, Case{0x8E, 'A'}, Case{0x90, 'E'},
        Case{0x94, 'o'}, Case{0x99, 'O'}, Case{0x9A, 'U'}, Case{0xA4, 'n'}, Case{0xA5, 'N'},
        Case{0xE1, 'B'}, Case{0x18, '^'}, Case{0x19, 'v'}, Case{0x1A, '>'}, Case{0x1B, '<'},
        Case{0xDB, '#'}, Case{0x00, ' '}, Case{0xFF, ' '}}) {
    const auto G = platform::Cp437Ascii(C.Ch);
    EXPECT_EQ(G.Ch, C.Ascii) << "code " << int(C.Ch);
    EXPECT_FALSE(G.LineDrawing) << "code " << int(C.Ch);
  }
}

TEST(ReadUtf8, each_start_of_bytes_is_a_whole_short_or_broken_character) {
  using Kind = platform::Utf8Character::Kind;
  struct Case {
    const char* Name;
    std::string Bytes;
    Kind Is;
    std::size_t Length;
    char32_t Code;  // of a whole one
  };
  // Length is the part that belongs together: the whole character, all bytes present of a short
  // one, or the valid beginning of a broken one. E2 94 z gives 2, leaving z to be read next, while
  // E0 80 80 gives 1 because 80 can't follow E0. The hex escapes rely on z not being a hex digit;
  // a letter such as a would be swallowed by the escape before it.
  const Case Cases[] = {
      {"ASCII", "a", Kind::Whole, 1, U'a'},
      {"two bytes", "\xC3\xA9", Kind::Whole, 2, U'é'},
      {"three bytes", "\xE2\x94\x80", Kind::Whole, 3, U'─'},
      {"four bytes", "\xF0\x9F\x98\x80", Kind::Whole, 4, U'\U0001F600'},
      {"the highest code point", "\xF4\x8F\xBF\xBF", Kind::Whole, 4, U'\U0010FFFF'},
      {"the lowest of three bytes", "\xE0\xA0\x80", Kind::Whole, 3, U'\u0800'},
      {"only what the character takes", "\xC3\xA9z", Kind::Whole, 2, U'é'},
      {"cut short", "\xE2\x94", Kind::Short, 2, 0},
      {"a lead alone", "\xF0", Kind::Short, 1, 0},
      {"a continuation alone", "\x80", Kind::Broken, 1, 0},
      {"an overlong two-byte lead", "\xC0\xAF", Kind::Broken, 1, 0},
      {"no lead above F4", "\xF5\x80\x80\x80", Kind::Broken, 1, 0},
      {"a byte that is no continuation", "\xC3z", Kind::Broken, 1, 0},
      {"broken after a continuation", "\xE2\x94z", Kind::Broken, 2, 0},
      {"an overlong form of three bytes", "\xE0\x80\x80", Kind::Broken, 1, 0},
      {"an overlong form of four bytes", "\xF0\x80\x80\x80", Kind::Broken, 1, 0},
      {"a surrogate", "\xED\xA0\x80", Kind::Broken, 1, 0},
      {"above 10FFFF", "\xF4\x90\x80\x80", Kind::Broken, 1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const platform::Utf8Character Got = platform::ReadUtf8(C.Bytes);
    EXPECT_EQ(Got.Is, C.Is);
    EXPECT_EQ(Got.Length, C.Length);
    // Code has a meaning for a whole character only, so the other kinds leave it unchecked.
    if (C.Is == Kind::Whole) {
      EXPECT_EQ(Got.Code, C.Code);
    }
  }
}
