/*
 * Checks the tables that turn a one-byte PC character code into Unicode and UTF-8 and back. The
 * UTF-8 text is decoded here by separate code and compared with the Unicode value, so the two
 * forms have to agree for each of the 256 codes.
 */
#include "platform/terminal/Cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using platform::Cp437FromUnicode;
using platform::Cp437ToUnicode;
using platform::Cp437Utf8;

namespace {

// Decodes one UTF-8 character that must fill S exactly; 0xFFFFFFFF when it does not.
char32_t DecodeWhole(std::string_view S) {
  if (S.empty()) return 0xFFFFFFFF;
  const auto Lead = static_cast<unsigned char>(S[0]);
  // The high bits of the first byte give the length. Four-byte characters and stray continuation
  // bytes get 0 and are refused.
  const std::size_t Length = Lead < 0x80             ? 1
                             : (Lead & 0xE0) == 0xC0 ? 2
                             : (Lead & 0xF0) == 0xE0 ? 3
                                                     : 0;
  if (Length == 0 || S.size() != Length) return 0xFFFFFFFF;
  // Keeps the payload bits of the first byte, then adds six for each byte that follows: C3 A9
  // gives 3 * 64 + 0x29 = 0xE9.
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
    EXPECT_EQ(DecodeWhole(Cp437Utf8(static_cast<Byte>(Ch))), Code) << "code " << Ch;
    EXPECT_GE(Code, 0x20u) << "no control character reaches the terminal: " << Ch;
    EXPECT_FALSE(Code >= 0x7F && Code < 0xA0) << "no C1 control either: " << Ch;
  }
}

// Code 0 is left out because it shows a blank, just like code 0x20.
TEST(Cp437, the_glyphs_of_codes_1_to_255_are_all_different) {
  std::set<char32_t> Seen;
  for (int Ch = 1; Ch < 256; ++Ch) Seen.insert(Cp437ToUnicode(static_cast<Byte>(Ch)));
  EXPECT_EQ(Seen.size(), 255u);
}

TEST(Cp437, typed_characters_map_back_to_their_code) {
  // Starts at 1 because the blank shown for code 0 maps back to 0x20.
  for (int Ch = 1; Ch < 256; ++Ch)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<Byte>(Ch))), Ch) << "code " << Ch;
  // The euro sign has no code in this set, so the answer is -1, which no byte value can equal.
  EXPECT_EQ(Cp437FromUnicode(U'€'), -1);
  EXPECT_EQ(Cp437FromUnicode(U'\u00E9'), 0x82);
  EXPECT_EQ(Cp437FromUnicode(0x0001), -1) << "control characters are keys, not glyphs";
}
