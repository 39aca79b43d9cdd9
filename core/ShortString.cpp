#include "core/ShortString.h"

#include <algorithm>

namespace toolbox {

ShortString& ShortString::operator+=(const ShortString& Other) {
  const std::size_t Room = MaxLength - Length();
  const std::size_t N = std::min<std::size_t>(Room, Other.Length());
  std::copy_n(Other.Raw.begin() + 1, N, Raw.begin() + 1 + Length());
  Raw[0] = static_cast<Byte>(Length() + N);
  return *this;
}

ShortString& ShortString::operator+=(char C) {
  if (Length() < MaxLength) {
    Raw[Length() + 1u] = static_cast<Byte>(C);
    Raw[0] = static_cast<Byte>(Length() + 1);
  }
  return *this;
}

std::strong_ordering operator<=>(const ShortString& A, const ShortString& B) {
  // Unsigned byte order, as code page 437 text compares on the PC.
  const auto& L = A.Bytes();
  const auto& R = B.Bytes();
  // Written out rather than std::lexicographical_compare_three_way, which the C++ library
  // of the WebAssembly build lacks.
  const std::size_t N = std::min(A.Length(), B.Length());
  const auto [PL, PR] = std::mismatch(L.begin() + 1, L.begin() + 1 + N, R.begin() + 1);
  if (PL != L.begin() + 1 + N) return *PL <=> *PR;
  return A.Length() <=> B.Length();
}

ShortString ShortString::Copy(std::size_t Index, std::size_t Count) const {
  if (Index == 0) Index = 1;
  ShortString Part;
  if (Index > Length()) return Part;
  const std::size_t N = std::min<std::size_t>(Count, Length() - Index + 1);
  std::copy_n(Raw.begin() + static_cast<std::ptrdiff_t>(Index), N, Part.Raw.begin() + 1);
  Part.Raw[0] = static_cast<Byte>(N);
  return Part;
}

void ShortString::Delete(std::size_t Index, std::size_t Count) {
  if (Index == 0 || Index > Length()) return;
  const std::size_t N = std::min<std::size_t>(Count, Length() - Index + 1);
  const auto From = Raw.begin() + static_cast<std::ptrdiff_t>(Index);
  std::copy(From + static_cast<std::ptrdiff_t>(N), Raw.begin() + 1 + Length(), From);
  Raw[0] = static_cast<Byte>(Length() - N);
}

void ShortString::Insert(const ShortString& Sub, std::size_t Index) {
  if (&Sub == this) {
    const ShortString Own = Sub;
    Insert(Own, Index);
    return;
  }
  if (Index == 0) Index = 1;
  if (Index > Length()) Index = Length() + 1u;
  // In place: the tail moves right by what fits, then Sub fills the gap; whatever passes
  // the 255th character is cut, of Sub first when the tail has no room left at all.
  const std::size_t Room = MaxLength - (Index - 1);
  const std::size_t Put = std::min<std::size_t>(Sub.Length(), Room);
  const std::size_t Tail = std::min<std::size_t>(Length() - (Index - 1), Room - Put);
  const auto At = Raw.begin() + static_cast<std::ptrdiff_t>(Index);
  std::copy_backward(At, At + static_cast<std::ptrdiff_t>(Tail),
                     At + static_cast<std::ptrdiff_t>(Put + Tail));
  std::copy_n(Sub.Raw.begin() + 1, Put, At);
  Raw[0] = static_cast<Byte>(Index - 1 + Put + Tail);
}

}  // namespace toolbox
