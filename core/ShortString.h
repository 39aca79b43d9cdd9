#pragma once
// ShortString: a length byte followed by up to 255 characters of code page 437.
//
// This is the string of every toolbox argument and result. Its memory form is exactly
// 256 bytes (length first), so nodes and streams can keep it as it stands. Anything that
// would grow past 255 characters is cut at 255. Positions are 1-based; 0 means none.
//
//   ShortString S("TRUE");
//   S.Length();   // 4
//   S[1];         // 'T'

#include <array>
#include <compare>
#include <string>
#include <string_view>

#include "core/Types.h"

namespace toolbox {

class ShortString {
 public:
  static constexpr std::size_t MaxLength = 255;

  constexpr ShortString() = default;
  constexpr ShortString(const char* Text) : ShortString(std::string_view(Text)) {}
  constexpr ShortString(std::string_view Text) {
    const std::size_t N = Text.size() < MaxLength ? Text.size() : MaxLength;
    Raw[0] = static_cast<Byte>(N);
    for (std::size_t I = 0; I < N; ++I) Raw[I + 1] = static_cast<Byte>(Text[I]);
  }

  constexpr Byte Length() const { return Raw[0]; }
  constexpr bool IsEmpty() const { return Raw[0] == 0; }

  // 1-based character access; index 0 is the length byte, as in the memory form.
  constexpr Byte operator[](std::size_t Index) const { return Raw[Index]; }
  constexpr Byte& operator[](std::size_t Index) { return Raw[Index]; }

  // Sets the length, cut at 255; characters beyond the old length are left as they are.
  constexpr void SetLength(std::size_t N) {
    Raw[0] = static_cast<Byte>(N < MaxLength ? N : MaxLength);
  }

  std::string_view View() const { return {reinterpret_cast<const char*>(Raw.data() + 1), Raw[0]}; }
  std::string Str() const { return std::string(View()); }

  // Appends, cutting the result at 255 characters.
  ShortString& operator+=(const ShortString& Other);
  ShortString& operator+=(char C);
  friend ShortString operator+(ShortString A, const ShortString& B) { return A += B; }

  // Up to Count characters from Index on; empty when Index is past the end, and an Index
  // of 0 counts as 1.
  ShortString Copy(std::size_t Index, std::size_t Count) const;
  // Removes up to Count characters from Index on; nothing when Index is 0 or past the end.
  void Delete(std::size_t Index, std::size_t Count);
  // Puts Sub in front of the character at Index (0 counts as 1, past the end appends),
  // cutting the result at 255 characters.
  void Insert(const ShortString& Sub, std::size_t Index);

  friend bool operator==(const ShortString& A, const ShortString& B) {
    return A.View() == B.View();
  }
  friend std::strong_ordering operator<=>(const ShortString& A, const ShortString& B);

  // The exact 256-byte memory form: length byte, then the characters.
  const std::array<Byte, 256>& Bytes() const { return Raw; }
  std::array<Byte, 256>& Bytes() { return Raw; }

 private:
  std::array<Byte, 256> Raw{};
};

static_assert(sizeof(ShortString) == 256, "the short string's memory form is 256 bytes");

}  // namespace toolbox
