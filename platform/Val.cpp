/*
 * Parses in one pass over the text: blanks, sign, base mark, then digits gathered in a 64-bit
 * magnitude that is turned into a signed value only at the end.
 */
#include "platform/Val.h"

#include <cstdint>

namespace toolbox::platform {

namespace {

int DigitValue(char C, bool Hex) {
  if (C >= '0' && C <= '9') return C - '0';
  if (!Hex) return -1;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

Word Position(std::size_t Index) { return static_cast<Word>(Index + 1); }

}  // namespace

Word Val(std::string_view Text, Long& Value) {
  // Set first, so that each error return below leaves 0 behind.
  Value = 0;
  std::size_t I = 0;
  while (I < Text.size() && Text[I] == ' ') ++I;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }
  const bool Hex = I < Text.size() && Text[I] == '$';
  if (Hex) ++I;
  if (I == Text.size()) return Position(I);

  // Decimal magnitudes stop at 2^31 (reached only by a negative value), hexadecimal
  // patterns at 32 bits.
  const std::uint64_t Limit = Hex ? 0xFFFFFFFFu : (Negative ? 0x80000000u : 0x7FFFFFFFu);
  std::uint64_t Magnitude = 0;
  for (; I < Text.size(); ++I) {
    const int Digit = DigitValue(Text[I], Hex);
    if (Digit < 0) return Position(I);
    Magnitude = Magnitude * (Hex ? 16u : 10u) + static_cast<unsigned>(Digit);
    // Testing after each digit keeps the 64-bit magnitude from overflowing. "2147483648" answers
    // 10, its last digit, while "-2147483648" passes.
    if (Magnitude > Limit) return Position(I);
  }
  const auto Pattern = static_cast<std::uint32_t>(Magnitude);
  // Negating as unsigned is defined even for 80000000h. "-$1F" gives 0 - 1Fh = FFFFFFE1h, which is
  // -31.
  Value = static_cast<Long>(Negative ? 0u - Pattern : Pattern);
  return 0;
}

}  // namespace toolbox::platform
