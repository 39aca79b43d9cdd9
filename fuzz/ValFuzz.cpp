// The runtime's integer parsing over arbitrary texts, against a model that works on the
// digits as text: blanks, one sign, decimal digits or "$" and hexadecimal digits, nothing
// after; the range is judged on the significant digits, without arithmetic that can
// overflow.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/Val.h"

using namespace toolbox;

namespace {

struct Parsed {
  Word Code;
  Long Value;
};

// Whether the digits D (no leading zeros) stay within Limit (as digits of the same base).
bool Within(std::string_view D, std::string_view Limit) {
  return D.size() < Limit.size() || (D.size() == Limit.size() && D <= Limit);
}

Parsed Model(std::string_view T) {
  std::size_t I = 0;
  while (I < T.size() && T[I] == ' ') ++I;
  bool Negative = false;
  if (I < T.size() && (T[I] == '+' || T[I] == '-')) Negative = T[I++] == '-';
  const bool Hex = I < T.size() && T[I] == '$';
  if (Hex) ++I;
  if (I == T.size()) return {static_cast<Word>(I + 1), 0};
  // Digits, upper-cased, up to the first that is not one.
  std::string Digits;
  std::size_t J = I;
  for (; J < T.size(); ++J) {
    char C = T[J];
    if (Hex && C >= 'a' && C <= 'f') C = static_cast<char>(C - 'a' + 'A');
    const bool Digit = (C >= '0' && C <= '9') || (Hex && C >= 'A' && C <= 'F');
    if (!Digit) break;
    Digits += C;
  }
  const std::string_view Limit = Hex ? "FFFFFFFF" : (Negative ? "2147483648" : "2147483647");
  // The first digit whose prefix leaves the range is the one named.
  std::string Significant;
  for (std::size_t K = 0; K < Digits.size(); ++K) {
    if (Significant.empty() && Digits[K] == '0') continue;
    Significant += Digits[K];
    if (!Within(Significant, Limit)) return {static_cast<Word>(I + K + 1), 0};
  }
  if (J < T.size()) return {static_cast<Word>(J + 1), 0};
  std::uint32_t Pattern = 0;
  for (const char C : Significant)
    Pattern =
        Pattern * (Hex ? 16u : 10u) + static_cast<std::uint32_t>(C <= '9' ? C - '0' : C - 'A' + 10);
  return {0, static_cast<Long>(Negative ? 0u - Pattern : Pattern)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // Val never reaches the machine; the texts it is given are at most a short string long.
  if (Size > 255) return 0;
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  Long Value = 12345;
  const Word Code = platform::Val(Text, Value);
  const Parsed Want = Model(Text);
  Require(Code == Want.Code, "Val names the model's first bad character");
  Require(Value == Want.Value, "Val gives the model's value, 0 on failure");
  Require(Code <= Size + 1, "the position named is in the text or just past it");
  return 0;
}
