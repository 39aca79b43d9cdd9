#include "containers/internal/ElementSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "containers/ElementOrder.h"

namespace toolbox {

namespace {

// Runs this short are sorted by insertion: both sorts start from them.
constexpr std::size_t InsertionRun = 16;

// Elements of N bytes, N known here, each read as one unsigned number with its first byte
// most significant, so that comparing the numbers compares the bytes in order.
template <std::size_t N, bool Descending>
class FixedElements {
 public:
  static constexpr std::size_t Size() { return N; }
  static bool Less(const Byte* A, const Byte* B) {
    return Descending ? Number(B) < Number(A) : Number(A) < Number(B);
  }
  static void Copy(Byte* To, const Byte* From) { std::memcpy(To, From, N); }
  static void Swap(Byte* A, Byte* B) {
    std::array<Byte, N> T;
    std::memcpy(T.data(), A, N);
    std::memcpy(A, B, N);
    std::memcpy(B, T.data(), N);
  }
  // Room for one element: the pivot, or the element an insertion moves.
  Byte* Hold() { return Held.data(); }

 private:
  using Value = std::conditional_t<
      N == 1, std::uint8_t,
      std::conditional_t<N == 2, std::uint16_t,
                         std::conditional_t<N == 4, std::uint32_t, std::uint64_t>>>;
  static_assert(N == sizeof(Value));
  static Value Number(const Byte* P) {
    Value V;
    std::memcpy(&V, P, N);
    if constexpr (std::endian::native == std::endian::little && N > 1) {
      if constexpr (N == 2) return __builtin_bswap16(V);
      if constexpr (N == 4) return __builtin_bswap32(V);
      if constexpr (N == 8) return __builtin_bswap64(V);
    } else if constexpr (std::endian::native != std::endian::big && N > 1) {
      Value W = 0;
      for (std::size_t I = 0; I < N; ++I) W = static_cast<Value>((W << 8) | P[I]);
      return W;
    }
    return V;
  }
  std::array<Byte, N> Held{};
};

// Elements of any size, compared as memcmp compares them.
template <bool Descending>
class SizedElements {
 public:
  SizedElements(std::size_t ElementSize, Byte* Room) : S(ElementSize), Temp(Room) {}
  std::size_t Size() const { return S; }
  bool Less(const Byte* A, const Byte* B) const {
    const int C = std::memcmp(A, B, S);
    return Descending ? C > 0 : C < 0;
  }
  void Copy(Byte* To, const Byte* From) const { std::memcpy(To, From, S); }
  void Swap(Byte* A, Byte* B) const {
    std::size_t K = 0;
    for (; K + 8 <= S; K += 8) {
      std::uint64_t X;
      std::uint64_t Y;
      std::memcpy(&X, A + K, 8);
      std::memcpy(&Y, B + K, 8);
      std::memcpy(A + K, &Y, 8);
      std::memcpy(B + K, &X, 8);
    }
    for (; K < S; ++K) std::swap(A[K], B[K]);
  }
  Byte* Hold() const { return Temp; }

 private:
  std::size_t S;
  Byte* Temp;
};

// Elements compared by an order of their own: Less asks it, the rest is the sized form's.
template <bool Descending>
class OrderedElements : public SizedElements<Descending> {
 public:
  OrderedElements(const ElementOrder& By, Byte* Room)
      : SizedElements<Descending>(By.Size, Room), Order(By) {}
  bool Less(const Byte* A, const Byte* B) const {
    return Descending ? Order.Compare(Order.Context, B, A) < 0
                      : Order.Compare(Order.Context, A, B) < 0;
  }

 private:
  const ElementOrder& Order;
};

// Stable: an element moves only past those it strictly precedes.
template <class Elements>
void InsertionSort(Elements& E, Byte* Base, std::size_t N) {
  const std::size_t S = E.Size();
  for (std::size_t K = 1; K < N; ++K) {
    Byte* P = Base + K * S;
    if (!E.Less(P, P - S)) continue;
    Byte* const H = E.Hold();
    E.Copy(H, P);
    do {
      E.Copy(P, P - S);
      P -= S;
    } while (P > Base && E.Less(H, P - S));
    E.Copy(P, H);
  }
}

// The median of the first, middle and last elements as the pivot, which also puts an
// element no greater than it first and one no smaller last, so that neither scan runs off
// the range; only the smaller side recurses.
template <class Elements>
void QuickSortRun(Elements& E, Byte* Base, std::size_t N) {
  const std::size_t S = E.Size();
  while (N > InsertionRun) {
    Byte* const A = Base;
    Byte* const M = Base + (N / 2) * S;
    Byte* const Z = Base + (N - 1) * S;
    if (E.Less(M, A)) E.Swap(M, A);
    if (E.Less(Z, M)) {
      E.Swap(Z, M);
      if (E.Less(M, A)) E.Swap(M, A);
    }
    Byte* const Pivot = E.Hold();
    E.Copy(Pivot, M);
    std::size_t I = 0;
    std::size_t J = N - 1;
    for (;;) {
      do ++I;
      while (E.Less(Base + I * S, Pivot));
      do --J;
      while (E.Less(Pivot, Base + J * S));
      if (I >= J) break;
      E.Swap(Base + I * S, Base + J * S);
    }
    const std::size_t Left = J + 1;
    const std::size_t Right = N - Left;
    if (Left < Right) {
      QuickSortRun(E, Base, Left);
      Base += Left * S;
      N = Right;
    } else {
      QuickSortRun(E, Base + Left * S, Right);
      N = Left;
    }
  }
  InsertionSort(E, Base, N);
}

// Runs sorted by insertion, then merged in passes of doubling width between the elements
// and the scratch room; on equal elements the left run goes first.
template <class Elements>
void MergeSortRun(Elements& E, Byte* Base, std::size_t N, Byte* Scratch) {
  const std::size_t S = E.Size();
  for (std::size_t R = 0; R < N; R += InsertionRun)
    InsertionSort(E, Base + R * S, std::min(InsertionRun, N - R));
  Byte* From = Base;
  Byte* To = Scratch;
  for (std::size_t W = InsertionRun; W < N; W *= 2) {
    for (std::size_t L = 0; L < N; L += 2 * W) {
      const std::size_t M = std::min(L + W, N);
      const std::size_t H = std::min(L + 2 * W, N);
      const Byte* A = From + L * S;
      const Byte* const AEnd = From + M * S;
      const Byte* B = AEnd;
      const Byte* const BEnd = From + H * S;
      Byte* D = To + L * S;
      while (A < AEnd && B < BEnd) {
        if (E.Less(B, A)) {
          E.Copy(D, B);
          B += S;
        } else {
          E.Copy(D, A);
          A += S;
        }
        D += S;
      }
      const auto Rest = [&D](const Byte* P, const Byte* End) {
        const auto Bytes = static_cast<std::size_t>(End - P);
        if (Bytes > 0) std::memcpy(D, P, Bytes);
        D += Bytes;
      };
      Rest(A, AEnd);
      Rest(B, BEnd);
    }
    std::swap(From, To);
  }
  if (From != Base) std::memcpy(Base, From, N * S);
}

// Runs Sort with the elements' form for Size: a number for the sizes of one, two, four and
// eight bytes, memcmp for the others (Temp holding one element).
template <bool Descending, class Sort>
void WithElements(std::size_t Size, Byte* Temp, const Sort& Run) {
  switch (Size) {
    case 1: {
      FixedElements<1, Descending> E;
      Run(E);
      return;
    }
    case 2: {
      FixedElements<2, Descending> E;
      Run(E);
      return;
    }
    case 4: {
      FixedElements<4, Descending> E;
      Run(E);
      return;
    }
    case 8: {
      FixedElements<8, Descending> E;
      Run(E);
      return;
    }
    default: {
      SizedElements<Descending> E(Size, Temp);
      Run(E);
    }
  }
}

template <class Sort>
void InOrder(bool Descending, std::size_t Size, Byte* Temp, const Sort& Run) {
  if (Descending) {
    WithElements<true>(Size, Temp, Run);
  } else {
    WithElements<false>(Size, Temp, Run);
  }
}

}  // namespace

void MergeSortElements(Byte* Base, std::size_t N, std::size_t Size, bool Descending,
                       Byte* Scratch) {
  if (N < 2 || Size == 0) return;
  // The insertion runs come before any merge, so the scratch room's first element is free to
  // hold the element an insertion moves.
  InOrder(Descending, Size, Scratch, [&](auto& E) { MergeSortRun(E, Base, N, Scratch); });
}

void QuickSortElements(Byte* Base, std::size_t N, std::size_t Size, bool Descending, Byte* Pivot) {
  if (N < 2 || Size == 0) return;
  InOrder(Descending, Size, Pivot, [&](auto& E) { QuickSortRun(E, Base, N); });
}

void MergeSortElements(Byte* Base, std::size_t N, const ElementOrder& Order, bool Descending,
                       Byte* Scratch) {
  if (N < 2 || Order.Size == 0) return;
  if (Descending) {
    OrderedElements<true> E(Order, Scratch);
    MergeSortRun(E, Base, N, Scratch);
  } else {
    OrderedElements<false> E(Order, Scratch);
    MergeSortRun(E, Base, N, Scratch);
  }
}

void QuickSortElements(Byte* Base, std::size_t N, const ElementOrder& Order, bool Descending,
                       Byte* Pivot) {
  if (N < 2 || Order.Size == 0) return;
  if (Descending) {
    OrderedElements<true> E(Order, Pivot);
    QuickSortRun(E, Base, N);
  } else {
    OrderedElements<false> E(Order, Pivot);
    QuickSortRun(E, Base, N);
  }
}

}  // namespace toolbox
