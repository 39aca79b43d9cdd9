#include "platform/Heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "platform/Machine.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOOLBOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOOLBOX_ASAN 1
#endif
#endif
#ifdef TOOLBOX_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

namespace {

// Under AddressSanitizer free granules and the slack after each block are unaddressable, so a
// read past a block or after its release is reported as in any other heap.
void Poison([[maybe_unused]] void* P, [[maybe_unused]] std::size_t Bytes) {
#ifdef TOOLBOX_ASAN
  ASAN_POISON_MEMORY_REGION(P, Bytes);
#endif
}

void Unpoison([[maybe_unused]] void* P, [[maybe_unused]] std::size_t Bytes) {
#ifdef TOOLBOX_ASAN
  ASAN_UNPOISON_MEMORY_REGION(P, Bytes);
#endif
}

// The host refused the arena's address space: the machine has no memory at all.
[[noreturn]] void NoArena() {
  std::fputs("Runtime error 203\n", stderr);
  std::_Exit(203);
}

constexpr std::size_t Page = 4096;

// Bits From .. From + Count - 1 of a word, Count from 1 to 64.
std::uint64_t Span(std::size_t From, std::size_t Count) {
  const std::uint64_t Ones = Count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Count) - 1;
  return Ones << From;
}

// Calls Visit(Word, Mask) for the words that bits From .. To - 1 of a bitmap fall in.
template <class Visitor>
bool EachWord(std::size_t From, std::size_t To, Visitor&& Visit) {
  while (From < To) {
    const std::size_t Word = From >> 6;
    const std::size_t Stop = std::min(To, (Word + 1) * 64);
    if (!Visit(Word, Span(From & 63, Stop - From))) return false;
    From = Stop;
  }
  return true;
}

}  // namespace

Heap::Heap() {
  void* P =
      ::mmap(nullptr, MaxLimit, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (P == MAP_FAILED) NoArena();
  Base = static_cast<std::byte*>(P);
  Occupied.emplace_back();
  SetLimit(DefaultLimit);
}

// Storage still in use when the heap goes away stays mapped: whoever obtained it may still
// refer to it. The test fixtures check that every block was given back.
Heap::~Heap() {
  if (BlockCount == 0) {
    Unpoison(Base, CapacityBytes());
    ::munmap(Base, MaxLimit);
  } else {
    Poison(Base, CapacityBytes());
    if (CapacityBytes() < MaxLimit) ::munmap(Base + CapacityBytes(), MaxLimit - CapacityBytes());
  }
}

void Heap::NotInTheArena() { RunError(204); }

void* Heap::Allocate(std::size_t Size) {
  if (Size == 0) return nullptr;
  if (Size > CapacityBytes()) RunError(203);
  const std::size_t N = (Size + Granule - 1) / Granule;
  std::size_t G;
  if (Largest[1] >= N) {
    // First fit: the lowest word holding the start of a run long enough, then its first such
    // run. The top run lies above every other, so it comes last.
    std::size_t I = 1;
    while (I < Leaves) I = Largest[2 * I] >= N ? 2 * I : 2 * I + 1;
    const std::size_t Word = I - Leaves;
    const std::uint64_t InUseHere = Occupied[0][Word];
    const std::uint64_t Before = Word == 0 ? 1 : Occupied[0][Word - 1] >> 63;
    std::uint64_t RunStarts = ~InUseHere & ((InUseHere << 1) | Before);
    std::size_t End;
    for (;;) {
      G = Word * 64 + static_cast<std::size_t>(std::countr_zero(RunStarts));
      RunStarts &= RunStarts - 1;
      End = NextUsed(G);
      if (Usable(G, End) >= N) break;
    }
    MarkUsed(G, N);
    RefreshLeaf(Word);
    if (G + N < End && (G + N) >> 6 != Word) RaiseLeaf((G + N) >> 6, Usable(G + N, End));
  } else if (TopStart + N <= LimitGranules) {
    G = TopStart;
    TopStart += N;
    MarkUsed(G, N);
  } else {
    RunError(203);
  }
  Starts[G >> 6] |= std::uint64_t{1} << (G & 63);
  LastBytes[G] = static_cast<std::uint8_t>(Size - (N - 1) * Granule);
  AvailGranules -= N;
  UsedGranules += N;
  ++BlockCount;
  void* P = Base + G * Granule;
  Unpoison(P, Size);
  return P;
}

void Heap::Release(void* P, std::size_t Size) {
  if (P == nullptr && Size == 0) return;
  const auto Offset = reinterpret_cast<std::uintptr_t>(P) - reinterpret_cast<std::uintptr_t>(Base);
  if (P == nullptr || Size == 0 || Size > CapacityBytes() || Offset >= CapacityBytes() ||
      Offset % Granule != 0)
    RunError(204);
  const std::size_t G = Offset / Granule;
  const std::size_t N = (Size + Granule - 1) / Granule;
  const std::size_t End = G + N;
  // A block starts at G, runs exactly N granules and was obtained with exactly Size bytes.
  const bool IsStart = (Starts[G >> 6] >> (G & 63)) & 1;
  if (!IsStart || End > Capacity || LastBytes[G] != Size - (N - 1) * Granule) RunError(204);
  const bool Whole = EachWord(G, End, [&](std::size_t Word, std::uint64_t Mask) {
    return (Occupied[0][Word] & Mask) == Mask;
  });
  const bool NoneInside = EachWord(
      G + 1, End, [&](std::size_t Word, std::uint64_t Mask) { return (Starts[Word] & Mask) == 0; });
  const bool EndsThere =
      End == Capacity || !InUse(End) || ((Starts[End >> 6] >> (End & 63)) & 1) != 0;
  if (!Whole || !NoneInside || !EndsThere) RunError(204);

  Starts[G >> 6] &= ~(std::uint64_t{1} << (G & 63));
  MarkFree(G, N);
  if (G < LimitGranules) AvailGranules += std::min(N, LimitGranules - G);
  UsedGranules -= N;
  --BlockCount;
  Poison(P, N * Granule);

  // Merge with the free neighbours.
  std::size_t From = G;
  if (G > 0 && !InUse(G - 1)) {
    const std::size_t Last = PrevUsed(G - 1);
    From = Last == None ? 0 : Last + 1;
  }
  if (End == TopStart) {
    TopStart = From;
    if (From < G) RefreshLeaf(From >> 6);
    return;
  }
  const bool NextFree = !InUse(End);
  const std::size_t To = NextFree ? NextUsed(End) : End;
  RaiseLeaf(From >> 6, Usable(From, To));
  if (NextFree && End >> 6 != From >> 6) RefreshLeaf(End >> 6);
}

void Heap::SetLimit(std::size_t Bytes) {
  LimitBytes = Bytes;
  const std::size_t Wanted = std::min(Bytes, MaxLimit);
  if (Wanted > CapacityBytes()) Grow(Wanted);
  const std::size_t Old = LimitGranules;
  LimitGranules = Wanted / Granule;
  std::size_t UsedBelow = 0;
  EachWord(0, LimitGranules, [&](std::size_t Word, std::uint64_t Mask) {
    UsedBelow += static_cast<std::size_t>(std::popcount(Occupied[0][Word] & Mask));
    return true;
  });
  AvailGranules = LimitGranules - UsedBelow;
  // The runs that reach past the lower of the two limits start in these words.
  const std::size_t Low = std::min(Old, LimitGranules);
  const std::size_t High = std::max(Old, LimitGranules);
  if (Low == High || Low >= Capacity) return;
  std::size_t From = Low;
  if (Low > 0 && !InUse(Low - 1)) {
    const std::size_t Last = PrevUsed(Low - 1);
    From = Last == None ? 0 : Last + 1;
  }
  RefreshLeaves(From >> 6, (std::min(High, Capacity) - 1) >> 6);
}

std::vector<Heap::BlockInfo> Heap::LiveBlocks() const {
  std::vector<BlockInfo> Found;
  for (std::size_t Word = 0; Word < Starts.size(); ++Word) {
    for (std::uint64_t Left = Starts[Word]; Left != 0; Left &= Left - 1) {
      const std::size_t G = Word * 64 + static_cast<std::size_t>(std::countr_zero(Left));
      std::size_t End = G + 1;
      while (End < Capacity && InUse(End) && ((Starts[End >> 6] >> (End & 63)) & 1) == 0) ++End;
      Found.push_back({static_cast<std::uint32_t>(G * Granule + Granule),
                       (End - G - 1) * Granule + LastBytes[G]});
    }
  }
  return Found;
}

void Heap::Grow(std::size_t Bytes) {
  const std::size_t Old = CapacityBytes();
  const std::size_t New = std::min((Bytes + Page - 1) / Page * Page, MaxLimit);
  if (New <= Old) return;
  if (::mprotect(Base + Old, New - Old, PROT_READ | PROT_WRITE) != 0) NoArena();
  Poison(Base + Old, New - Old);
  Capacity = New / Granule;
  Occupied[0].resize(Capacity / 64);
  Starts.resize(Capacity / 64);
  LastBytes.resize(Capacity);
  BuildSummary();
  BuildTree();
}

std::size_t Heap::NextUsed(std::size_t G) const {
  const std::size_t Found = FindNext(0, G);
  return Found == None ? Capacity : Found;
}

std::size_t Heap::PrevUsed(std::size_t G) const { return FindPrev(0, G); }

std::size_t Heap::FindNext(std::size_t Level, std::size_t Pos) const {
  const Bits& B = Occupied[Level];
  std::size_t I = Pos >> 6;
  if (I >= B.size()) return None;
  const std::uint64_t Here = B[I] & (~std::uint64_t{0} << (Pos & 63));
  if (Here != 0) return I * 64 + static_cast<std::size_t>(std::countr_zero(Here));
  if (Level + 1 == Occupied.size()) {
    for (++I; I < B.size(); ++I)
      if (B[I] != 0) return I * 64 + static_cast<std::size_t>(std::countr_zero(B[I]));
    return None;
  }
  const std::size_t J = FindNext(Level + 1, I + 1);
  return J == None ? None : J * 64 + static_cast<std::size_t>(std::countr_zero(B[J]));
}

std::size_t Heap::FindPrev(std::size_t Level, std::size_t Pos) const {
  const Bits& B = Occupied[Level];
  std::size_t I = Pos >> 6;
  const std::uint64_t Here = B[I] & (~std::uint64_t{0} >> (63 - (Pos & 63)));
  if (Here != 0) return I * 64 + 63 - static_cast<std::size_t>(std::countl_zero(Here));
  if (I == 0) return None;
  if (Level + 1 == Occupied.size()) {
    while (I-- > 0)
      if (B[I] != 0) return I * 64 + 63 - static_cast<std::size_t>(std::countl_zero(B[I]));
    return None;
  }
  const std::size_t J = FindPrev(Level + 1, I - 1);
  return J == None ? None : J * 64 + 63 - static_cast<std::size_t>(std::countl_zero(B[J]));
}

void Heap::MarkUsed(std::size_t G, std::size_t N) {
  EachWord(G, G + N, [&](std::size_t Word, std::uint64_t Mask) {
    std::uint64_t& InUseHere = Occupied[0][Word];
    const bool WasFree = InUseHere == 0;
    InUseHere |= Mask;
    if (WasFree) SummaryChanged(Word);
    return true;
  });
}

void Heap::MarkFree(std::size_t G, std::size_t N) {
  EachWord(G, G + N, [&](std::size_t Word, std::uint64_t Mask) {
    std::uint64_t& InUseHere = Occupied[0][Word];
    InUseHere &= ~Mask;
    if (InUseHere == 0) SummaryChanged(Word);
    return true;
  });
}

// Word of level 0 went from no bit set to some, or back: the levels above follow as far as
// their words change the same way.
void Heap::SummaryChanged(std::size_t Word) {
  for (std::size_t Level = 1; Level < Occupied.size(); ++Level) {
    std::uint64_t& Summary = Occupied[Level][Word >> 6];
    const bool WasZero = Summary == 0;
    const std::uint64_t Bit = std::uint64_t{1} << (Word & 63);
    if (Occupied[Level - 1][Word] != 0)
      Summary |= Bit;
    else
      Summary &= ~Bit;
    if ((Summary == 0) == WasZero) return;
    Word >>= 6;
  }
}

void Heap::BuildSummary() {
  Occupied.resize(1);
  while (Occupied.back().size() > 1) {
    const Bits& Below = Occupied.back();
    Bits Above((Below.size() + 63) / 64);
    for (std::size_t I = 0; I < Below.size(); ++I)
      if (Below[I] != 0) Above[I >> 6] |= std::uint64_t{1} << (I & 63);
    Occupied.push_back(std::move(Above));
  }
}

std::size_t Heap::LeafValue(std::size_t Word) const {
  const std::uint64_t InUseHere = Occupied[0][Word];
  const std::uint64_t Before = Word == 0 ? 1 : Occupied[0][Word - 1] >> 63;
  std::size_t Best = 0;
  for (std::uint64_t RunStarts = ~InUseHere & ((InUseHere << 1) | Before); RunStarts != 0;
       RunStarts &= RunStarts - 1) {
    const std::size_t G = Word * 64 + static_cast<std::size_t>(std::countr_zero(RunStarts));
    if (G >= LimitGranules || G == TopStart) break;
    Best = std::max(Best, Usable(G, NextUsed(G)));
  }
  return Best;
}

void Heap::RaiseLeaf(std::size_t Word, std::size_t Length) {
  const auto Value = static_cast<std::uint32_t>(Length);
  std::size_t I = Leaves + Word;
  if (Largest[I] >= Value) return;
  for (; I >= 1 && Largest[I] < Value; I >>= 1) Largest[I] = Value;
}

void Heap::RefreshLeaf(std::size_t Word) {
  std::size_t I = Leaves + Word;
  const auto Value = static_cast<std::uint32_t>(LeafValue(Word));
  if (Largest[I] == Value) return;
  Largest[I] = Value;
  for (I >>= 1; I >= 1; I >>= 1) {
    const std::uint32_t Larger = std::max(Largest[2 * I], Largest[2 * I + 1]);
    if (Largest[I] == Larger) return;
    Largest[I] = Larger;
  }
}

void Heap::RefreshLeaves(std::size_t First, std::size_t Last) {
  for (std::size_t Word = First; Word <= Last; ++Word)
    Largest[Leaves + Word] = static_cast<std::uint32_t>(LeafValue(Word));
  for (std::size_t Low = (Leaves + First) >> 1, High = (Leaves + Last) >> 1; Low >= 1;
       Low >>= 1, High >>= 1)
    for (std::size_t I = Low; I <= High; ++I)
      Largest[I] = std::max(Largest[2 * I], Largest[2 * I + 1]);
}

void Heap::BuildTree() {
  const std::size_t Words = Capacity / 64;
  Leaves = std::bit_ceil(Words);
  Largest.assign(2 * Leaves, 0);
  RefreshLeaves(0, Words - 1);
}

}  // namespace platform
