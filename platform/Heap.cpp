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

#if defined(__GNUC__) || defined(__clang__)
#define TOOLBOX_NOINLINE __attribute__((noinline))
#else
#define TOOLBOX_NOINLINE
#endif

namespace toolbox::platform {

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

// The size table's bytes for Granules, in whole pages.
std::size_t TagBytes(std::size_t Granules) {
  return (Granules * sizeof(std::uint32_t) + Page - 1) / Page * Page;
}

}  // namespace

Heap::Heap() {
  void* Arena =
      ::mmap(nullptr, MaxLimit, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  void* Tags = ::mmap(nullptr, TagBytes(MaxLimit / Granule), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (Arena == MAP_FAILED || Tags == MAP_FAILED) NoArena();
  Base = static_cast<std::byte*>(Arena);
  Tag = static_cast<std::uint32_t*>(Tags);
  SetLimit(DefaultLimit);
}

// Storage still in use when the heap goes away stays mapped: whoever obtained it may still
// refer to it. The test fixtures check that every block was given back.
Heap::~Heap() {
  ::munmap(Tag, TagBytes(MaxLimit / Granule));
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
  if (Largest[Root] >= N) {
    G = TakeFirstFit(N);
  } else if (TopStart + N <= LimitGranules) {
    G = TopStart;
    TopStart += N;
    if (TopStart >= RootReach) TopMoved();
  } else {
    RunError(203);
  }
  Tag[G] = static_cast<std::uint32_t>(Size) | BlockTag;
  AvailGranules -= N;
  UsedGranules += N;
  ++BlockCount;
  void* P = Base + G * Granule;
  Unpoison(P, Size);
  return P;
}

// Kept out of Allocate, so that a block from the top costs only what it needs.
TOOLBOX_NOINLINE std::size_t Heap::TakeFirstFit(std::size_t N) {
  std::size_t I = Root;
  std::size_t G;
  // First fit: the lowest word holding the start of a run long enough, then its first such
  // run. The top lies above every other run, so it comes last.
  // Each step goes right exactly when the left child is too short, worked out as a number:
  // which way is as likely as not, and a mispredicted branch costs more than the step.
  const std::uint32_t* const Tree = Largest.data();
  while (I < Leaves) I = 2 * I + static_cast<std::size_t>(Tree[2 * I] < N);
  const std::size_t Chunk = I - Leaves;
  // The word's other runs give its leaf's new value: those before G are all too short.
  std::size_t Length, Others = 0;
  std::uint64_t Runs = FreeAt[Chunk];
  for (;; Runs &= Runs - 1) {
    G = Chunk * 64 + static_cast<std::size_t>(std::countr_zero(Runs));
    Length = Tag[G] & LengthMask;
    const std::size_t Here = Usable(G, G + Length);
    if (Here >= N) break;
    Others = std::max(Others, Here);
  }
  for (Runs &= Runs - 1; Runs != 0; Runs &= Runs - 1) {
    const std::size_t Next = Chunk * 64 + static_cast<std::size_t>(std::countr_zero(Runs));
    Others = std::max(Others, Usable(Next, Next + (Tag[Next] & LengthMask)));
  }
  Clear(FreeAt, G);
  const std::size_t Rest = Usable(G + N, G + Length);
  if (Length > N) {
    Set(FreeAt, G + N);
    TagRun(G + N, G + Length);
  } else {
    Tag[G + N - 1] = 0;
  }
  if ((G + N) >> 6 == Chunk) {
    SetLeaf(Chunk, std::max(Others, Rest));
  } else {
    SetLeaf(Chunk, Others);
    if (Length > N) RaiseLeaf((G + N) >> 6, Rest);
  }
  return G;
}

void Heap::Release(void* P, std::size_t Size) {
  if (P == nullptr && Size == 0) return;
  const std::size_t G = CheckedBlock(P, Size);
  const std::size_t N = (Size + Granule - 1) / Granule;
  Tag[G] = 0;
  --BlockCount;
  Free(G, N);
}

void Heap::ReleasePair(void* P, std::size_t Size, void* Q, std::size_t QSize) {
  const std::size_t N = (Size + Granule - 1) / Granule;
  if (P == nullptr || Size == 0 || Q == nullptr || QSize == 0 ||
      static_cast<std::byte*>(Q) != static_cast<std::byte*>(P) + N * Granule) {
    Release(Q, QSize);
    Release(P, Size);
    return;
  }
  // Q's checks come first, as its release does; then P's. The span is one free run after
  // either way: the two releases would merge it with the same neighbours.
  const std::size_t H = CheckedBlock(Q, QSize);
  const std::size_t G = CheckedBlock(P, Size);
  Tag[H] = 0;
  Tag[G] = 0;
  BlockCount -= 2;
  Free(G, N + (QSize + Granule - 1) / Granule);
}

std::size_t Heap::CheckedBlock(const void* P, std::size_t Size) const {
  // Null lies below the arena, so its offset is beyond it; size 0 wraps round to the largest.
  const auto Offset = reinterpret_cast<std::uintptr_t>(P) - reinterpret_cast<std::uintptr_t>(Base);
  if (Offset >= CapacityBytes() || Offset % Granule != 0 || Size - 1 >= CapacityBytes())
    RunError(204);
  const std::size_t G = Offset / Granule;
  // A block starts at G and was obtained with exactly Size bytes.
  if (Tag[G] != (Size | BlockTag)) RunError(204);
  return G;
}

void Heap::Free(std::size_t G, std::size_t N) {
  const std::size_t End = G + N;
  if (G < LimitGranules) AvailGranules += std::min(N, LimitGranules - G);
  UsedGranules -= N;
  Poison(Base + G * Granule, N * Granule);

  // Merged with the free runs on either side, if they are free. Whether they are is as likely
  // as not, so it is worked into the numbers rather than branched on.
  const std::size_t Before = G - (G != 0);  // the granule before, or G itself at the bottom
  const std::uint32_t BeforeLength = RunLength(Tag[Before], RunEndTag);
  const std::size_t From = G - BeforeLength;
  if (BeforeLength != 0) Tag[Before] = 0;
  if (End == TopStart) {
    TopStart = From;
    TopMoved();
    if (BeforeLength != 0) {
      Tag[From] = 0;
      Clear(FreeAt, From);
      RefreshLeaf(From >> 6);
    }
    return;
  }
  const std::uint32_t AfterLength = RunLength(Tag[End], RunStartTag);
  const std::uint64_t AfterFree = AfterLength != 0;
  const std::size_t To = End + AfterLength;
  Tag[End] &= 0 - static_cast<std::uint32_t>(AfterFree ^ 1);
  FreeAt[End >> 6] &= ~(AfterFree << (End & 63));
  Set(FreeAt, From);
  TagRun(From, To);
  RaiseLeaf(From >> 6, Usable(From, To));
  if (AfterFree && End >> 6 != From >> 6) RefreshLeaf(End >> 6);
}

void Heap::SetLimit(std::size_t Bytes) {
  LimitBytes = Bytes;
  const std::size_t Wanted = std::min(Bytes, MaxLimit);
  if (Wanted > CapacityBytes()) Grow(Wanted);
  const std::size_t Old = LimitGranules;
  LimitGranules = Wanted / Granule;
  AvailGranules = Usable(TopStart, Capacity);
  for (std::size_t Chunk = 0; Chunk < FreeAt.size(); ++Chunk)
    for (std::uint64_t Runs = FreeAt[Chunk]; Runs != 0; Runs &= Runs - 1) {
      const std::size_t G = Chunk * 64 + static_cast<std::size_t>(std::countr_zero(Runs));
      AvailGranules += Usable(G, G + (Tag[G] & LengthMask));
    }
  // What each run can serve changes for the runs that reach past the lower of the two limits.
  const std::size_t High = std::min(std::max(Old, LimitGranules), Capacity);
  if (Old != LimitGranules && High > 0) RefreshLeaves(0, (High - 1) >> 6);
}

std::vector<Heap::BlockInfo> Heap::LiveBlocks() const {
  std::vector<BlockInfo> Found;
  for (std::size_t G = 0; G < TopStart; ++G)
    if ((Tag[G] & BlockTag) != 0)
      Found.push_back({static_cast<std::uint32_t>(G * Granule + Granule), Tag[G] & ~BlockTag});
  return Found;
}

void Heap::Grow(std::size_t Bytes) {
  const std::size_t Old = CapacityBytes();
  const std::size_t New = std::min((Bytes + Page - 1) / Page * Page, MaxLimit);
  if (New <= Old) return;
  if (::mprotect(Base + Old, New - Old, PROT_READ | PROT_WRITE) != 0 ||
      ::mprotect(Tag, TagBytes(New / Granule), PROT_READ | PROT_WRITE) != 0)
    NoArena();
  Poison(Base + Old, New - Old);
  Capacity = New / Granule;
  FreeAt.resize(Capacity / 64);
  BuildTree();
}

void Heap::TopMoved() {
  const std::size_t Span = std::min(std::bit_ceil((TopStart >> 6) + 1), Leaves);
  const std::size_t Now = Leaves / Span;
  // A larger subtree: its nodes above the old root have not been kept.
  for (std::size_t I = Root >> 1; I >= Now && I >= 1; I >>= 1)
    Largest[I] = std::max(Largest[2 * I], Largest[2 * I + 1]);
  Root = Now;
  RootReach = Span < Leaves ? Span * 64 : ~std::size_t{0};
}

std::size_t Heap::LeafValue(std::size_t Chunk) const {
  std::size_t Best = 0;
  for (std::uint64_t Runs = FreeAt[Chunk]; Runs != 0; Runs &= Runs - 1) {
    const std::size_t G = Chunk * 64 + static_cast<std::size_t>(std::countr_zero(Runs));
    if (G >= LimitGranules) break;
    Best = std::max(Best, Usable(G, G + (Tag[G] & LengthMask)));
  }
  return Best;
}

void Heap::RaiseLeaf(std::size_t Chunk, std::size_t Length) {
  const auto Value = static_cast<std::uint32_t>(Length);
  for (std::size_t I = Leaves + Chunk; I >= Root && Largest[I] < Value; I >>= 1) Largest[I] = Value;
}

void Heap::RefreshLeaf(std::size_t Chunk) { SetLeaf(Chunk, LeafValue(Chunk)); }

void Heap::SetLeaf(std::size_t Chunk, std::size_t Length) {
  std::uint32_t* const Tree = Largest.data();
  std::size_t I = Leaves + Chunk;
  auto Value = static_cast<std::uint32_t>(Length);
  if (Tree[I] == Value) return;
  Tree[I] = Value;
  // The value just written is carried up rather than read back, all the way to Root: where
  // it could stop is as hard to foretell as a coin, and the levels more cost less than the
  // branch that guesses wrong. A raise still stops early: measured, its full climb cost more
  // than it saved.
  for (; I > Root; I >>= 1) {
    Value = std::max(Value, Tree[I ^ 1]);
    Tree[I >> 1] = Value;
  }
}

void Heap::RefreshLeaves(std::size_t First, std::size_t Last) {
  for (std::size_t Chunk = First; Chunk <= Last; ++Chunk)
    Largest[Leaves + Chunk] = static_cast<std::uint32_t>(LeafValue(Chunk));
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
  Root = 1;
  TopMoved();
}

}  // namespace toolbox::platform
