// The emulated heap against the host's malloc and free, on the same sizes in the same run.
//
// Linked container: many small blocks (nodes of 16 bytes with items of 24) taken one after
// another and given back in a shuffled order. Churn: a container that keeps its size while
// elements come and go, so new blocks land in the holes of old ones; with CanAdd it asks for
// the largest free block before every allocation, as the containers do. Growing array: one
// block replaced by a larger one step after step (Range(0) bytes), as an array list's storage
// grows, alone or (Range(1) = 1) with a small block taken beside each step, as when the list's
// items come with it. Time per item is one allocation and one release.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "platform/Heap.h"

using namespace toolbox;

namespace {

// The machine's heap, made larger for the larger patterns.
class ArenaHeap {
 public:
  explicit ArenaHeap(std::size_t Bytes) { H.SetLimit(std::max(Bytes, H.Limit())); }
  void* Get(std::size_t Size) { return H.Allocate(Size); }
  void Put(void* P, std::size_t Size) { H.Release(P, Size); }
  bool Fits(std::size_t Size) const { return H.MaxAvail() >= Size; }

 private:
  platform::Heap H;
};

class Glibc {
 public:
  explicit Glibc(std::size_t) {}
  void* Get(std::size_t Size) { return std::malloc(Size); }
  void Put(void* P, std::size_t) { std::free(P); }
  bool Fits(std::size_t) const { return true; }
};

std::size_t NodeSize(std::size_t I) { return I % 2 == 0 ? 16 : 24; }

std::vector<std::size_t> Shuffled(std::size_t Count, unsigned Seed) {
  std::vector<std::size_t> Order(Count);
  std::iota(Order.begin(), Order.end(), std::size_t{0});
  std::shuffle(Order.begin(), Order.end(), std::mt19937(Seed));
  return Order;
}

template <class Allocator>
void BM_LinkedContainer(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  Allocator A(Count * 64);
  const std::vector<std::size_t> Order = Shuffled(Count, 1);
  std::vector<void*> Blocks(Count);
  for (auto _ : State) {
    for (std::size_t I = 0; I < Count; ++I) Blocks[I] = A.Get(NodeSize(I));
    benchmark::DoNotOptimize(Blocks.data());
    for (const std::size_t I : Order) A.Put(Blocks[I], NodeSize(I));
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<long>(Count));
}

template <class Allocator, bool CanAdd>
void BM_Churn(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  Allocator A(Count * 64);
  std::vector<void*> Blocks(Count);
  std::vector<std::size_t> Sizes(Count);
  for (std::size_t I = 0; I < Count; ++I) Blocks[I] = A.Get(Sizes[I] = NodeSize(I));
  // Which element goes, and the size of the one that comes, for a long run of steps.
  std::mt19937 Random(2);
  std::vector<std::size_t> Victims(1 << 16);
  for (auto& V : Victims) V = Random() % Count;
  std::size_t Step = 0;
  for (auto _ : State) {
    const std::size_t I = Victims[Step++ & (Victims.size() - 1)];
    A.Put(Blocks[I], Sizes[I]);
    const std::size_t Size = NodeSize(Step);
    if (CanAdd && !A.Fits(Size)) break;
    Blocks[I] = A.Get(Sizes[I] = Size);
    benchmark::DoNotOptimize(Blocks[I]);
  }
  for (std::size_t I = 0; I < Count; ++I) A.Put(Blocks[I], Sizes[I]);
  State.SetItemsProcessed(static_cast<long>(State.iterations()));
}

// The churn's floor: the newest element goes and one of the other size comes, so the block
// is always given back to the top and taken from it again. No hole is ever searched, so this
// is what an allocation and a release cost without finding a place.
template <class Allocator>
void BM_ChurnAtTop(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  Allocator A(Count * 64);
  std::vector<void*> Blocks(Count);
  for (std::size_t I = 0; I < Count; ++I) Blocks[I] = A.Get(NodeSize(I));
  std::size_t Step = 0, Size = NodeSize(Count - 1);
  for (auto _ : State) {
    A.Put(Blocks[Count - 1], Size);
    Size = NodeSize(++Step);
    Blocks[Count - 1] = A.Get(Size);
    benchmark::DoNotOptimize(Blocks[Count - 1]);
  }
  A.Put(Blocks[Count - 1], Size);
  for (std::size_t I = 0; I + 1 < Count; ++I) A.Put(Blocks[I], NodeSize(I));
  State.SetItemsProcessed(static_cast<long>(State.iterations()));
}

template <class Allocator>
void BM_GrowingArray(benchmark::State& State) {
  Allocator A(0);
  const auto Step = static_cast<std::size_t>(State.range(0));
  const bool WithItems = State.range(1) != 0;
  constexpr std::size_t Largest = 65535;
  std::vector<void*> Small;
  Small.reserve(Largest / Step + 1);
  std::size_t Items = 0;
  for (auto _ : State) {
    std::size_t Size = Step;
    void* Storage = A.Get(Size);
    for (; Size + Step <= Largest; Size += Step) {
      void* Larger = A.Get(Size + Step);
      benchmark::DoNotOptimize(Larger);
      A.Put(Storage, Size);
      Storage = Larger;
      if (WithItems) Small.push_back(A.Get(16));
      ++Items;
    }
    A.Put(Storage, Size);
    for (void* P : Small) A.Put(P, 16);
    Small.clear();
  }
  State.SetItemsProcessed(static_cast<long>(Items));
}

}  // namespace

BENCHMARK_TEMPLATE(BM_LinkedContainer, ArenaHeap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_LinkedContainer, Glibc)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Churn, ArenaHeap, false)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Churn, Glibc, false)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Churn, ArenaHeap, true)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_ChurnAtTop, ArenaHeap)->Arg(1000);
BENCHMARK_TEMPLATE(BM_ChurnAtTop, Glibc)->Arg(1000);
BENCHMARK_TEMPLATE(BM_GrowingArray, ArenaHeap)->ArgsProduct({{16, 256}, {0, 1}});
BENCHMARK_TEMPLATE(BM_GrowingArray, Glibc)->ArgsProduct({{16, 256}, {0, 1}});
