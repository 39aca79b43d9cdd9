#include "core/MemoryFunctions.h"

#include <cstring>

namespace toolbox {

Long MinLong(Long A, Long B) { return A < B ? A : B; }

Long MaxLong(Long A, Long B) { return A > B ? A : B; }

void SwapBytes(void* P, void* Q, Word Count) {
  auto* L = static_cast<Byte*>(P);
  auto* R = static_cast<Byte*>(Q);
  for (Word I = 0; I < Count; ++I) {
    const Byte T = L[I];
    L[I] = R[I];
    R[I] = T;
  }
}

ShortInt CompareBytes(const void* A, Word CountA, const void* B, Word CountB) {
  const Word Common = CountA < CountB ? CountA : CountB;
  if (Common == 0) return CountA == CountB ? 0 : (CountA < CountB ? -1 : 1);
  // memcmp orders by the first differing byte taken as unsigned.
  const int Order = std::memcmp(A, B, Common);
  return Order == 0 ? 0 : (Order > 0 ? 1 : -1);
}

void MoveBytes(const void* Source, void* Dest, Word Count) {
  // memmove reads an overlapping source before overwriting it, in whichever direction
  // that needs.
  if (Count != 0) std::memmove(Dest, Source, Count);
}

void FillWords(void* Dest, Word Count, Word Value) {
  auto* P = static_cast<Byte*>(Dest);
  for (Word I = 0; I < Count; ++I) {
    P[2 * I] = static_cast<Byte>(Value & 0xFF);
    P[2 * I + 1] = static_cast<Byte>(Value >> 8);
  }
}

}  // namespace toolbox
