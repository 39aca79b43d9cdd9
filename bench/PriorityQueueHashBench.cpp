// The priority queue and the hash table against the standard library's containers on the
// same element bytes: a max-heap of 8-byte elements ordered as memcmp orders them, and a set
// of 8-byte keys hashed over their bytes. The hash table's probe lengths at three loads are
// reported as counters (positions looked at per IndexOf).

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <queue>
#include <random>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "containers/HashTableObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "platform/Machine.h"

#ifdef TOOLBOX_HAVE_ABSL
#include "absl/container/flat_hash_set.h"
#endif

using namespace toolbox;

namespace {

using Element = std::array<Byte, 8>;

std::vector<Element> RandomElements(std::size_t N, unsigned Seed) {
  std::mt19937_64 Gen(Seed);
  std::vector<Element> Out(N);
  for (auto& E : Out) {
    const std::uint64_t V = Gen();
    std::memcpy(E.data(), &V, 8);
  }
  return Out;
}

// Distinct keys: the first N are added, the rest are looked for and absent.
std::vector<Element> DistinctElements(std::size_t N, unsigned Seed) {
  auto Out = RandomElements(N, Seed);
  // 64 random bits: a repeat among a few thousand is not worth a test, but the last byte
  // carries the index to make it impossible.
  for (std::size_t I = 0; I < N; ++I) {
    Out[I][6] = static_cast<Byte>(I);
    Out[I][7] = static_cast<Byte>(I >> 8);
  }
  return Out;
}

struct MemcmpLess {
  bool operator()(const Element& A, const Element& B) const {
    return std::memcmp(A.data(), B.data(), 8) < 0;
  }
};

struct BytesHash {
  std::size_t operator()(const Element& E) const {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(E.data()), E.size()));
  }
};

constexpr std::size_t QueueLength = 8000;
constexpr Word TableCapacity = 8191;
constexpr std::size_t HalfLoad = TableCapacity / 2;

// A machine of its own with room for the largest of these containers.
struct BenchMachine {
  BenchMachine() { M.Heap().SetLimit(16u * 1024 * 1024); }
  platform::Machine M;
  platform::UseMachine Current{M};
};

void CountItems(benchmark::State& State, std::size_t PerIteration) {
  State.SetItemsProcessed(State.iterations() *
                          static_cast<benchmark::IterationCount>(PerIteration));
}

}  // namespace

static void BM_PriorityQueuePushPop(benchmark::State& State) {
  BenchMachine PC;
  const auto Elements = RandomElements(QueueLength, 1);
  PriorityQueueListObjectType Q;
  Q.Init(static_cast<Word>(QueueLength), 8);
  Element Out{};
  for (auto _ : State) {
    for (const auto& E : Elements) Q.Push(E.data());
    for (std::size_t I = 0; I < QueueLength; ++I) Q.Pop(Out.data());
    benchmark::DoNotOptimize(Out);
  }
  Q.Done();
  CountItems(State, QueueLength);
}
BENCHMARK(BM_PriorityQueuePushPop);

static void BM_StdPriorityQueuePushPop(benchmark::State& State) {
  const auto Elements = RandomElements(QueueLength, 1);
  std::vector<Element> Storage;
  Storage.reserve(QueueLength);
  std::priority_queue<Element, std::vector<Element>, MemcmpLess> Q(MemcmpLess{},
                                                                   std::move(Storage));
  Element Out{};
  for (auto _ : State) {
    for (const auto& E : Elements) Q.push(E);
    for (std::size_t I = 0; I < QueueLength; ++I) {
      Out = Q.top();
      Q.pop();
    }
    benchmark::DoNotOptimize(Out);
  }
  CountItems(State, QueueLength);
}
BENCHMARK(BM_StdPriorityQueuePushPop);

// Add × n into an empty table, then IndexOf of every key and of as many absent ones; the
// table is emptied for the next round.
static void BM_HashTableAddFind(benchmark::State& State) {
  BenchMachine PC;
  const auto Keys = DistinctElements(2 * HalfLoad, 2);
  HashTableObjectType T;
  T.Init(TableCapacity, 0, 8);
  std::size_t Found = 0;
  for (auto _ : State) {
    for (std::size_t I = 0; I < HalfLoad; ++I) T.Add(Keys[I].data());
    for (const auto& K : Keys) Found += T.IndexOf(K.data()) != 0;
    T.Clear();
  }
  benchmark::DoNotOptimize(Found);
  T.Done();
  CountItems(State, 3 * HalfLoad);
}
BENCHMARK(BM_HashTableAddFind);

static void BM_StdUnorderedSetAddFind(benchmark::State& State) {
  const auto Keys = DistinctElements(2 * HalfLoad, 2);
  std::unordered_set<Element, BytesHash> S;
  std::size_t Found = 0;
  for (auto _ : State) {
    for (std::size_t I = 0; I < HalfLoad; ++I) S.insert(Keys[I]);
    for (const auto& K : Keys) Found += S.count(K);
    S.clear();
  }
  benchmark::DoNotOptimize(Found);
  CountItems(State, 3 * HalfLoad);
}
BENCHMARK(BM_StdUnorderedSetAddFind);

#ifdef TOOLBOX_HAVE_ABSL
static void BM_AbslFlatHashSetAddFind(benchmark::State& State) {
  const auto Keys = DistinctElements(2 * HalfLoad, 2);
  absl::flat_hash_set<Element, BytesHash> S;
  std::size_t Found = 0;
  for (auto _ : State) {
    for (std::size_t I = 0; I < HalfLoad; ++I) S.insert(Keys[I]);
    for (const auto& K : Keys) Found += S.count(K);
    S.clear();
  }
  benchmark::DoNotOptimize(Found);
  CountItems(State, 3 * HalfLoad);
}
BENCHMARK(BM_AbslFlatHashSetAddFind);
#endif

// The two halves apart: Add × n with the emptying, and the lookups alone in a table built
// once.
static void BM_HashTableAdd(benchmark::State& State) {
  BenchMachine PC;
  const auto Keys = DistinctElements(HalfLoad, 2);
  HashTableObjectType T;
  T.Init(TableCapacity, 0, 8);
  for (auto _ : State) {
    for (const auto& K : Keys) T.Add(K.data());
    T.Clear();
  }
  T.Done();
  CountItems(State, HalfLoad);
}
BENCHMARK(BM_HashTableAdd);

static void BM_StdUnorderedSetAdd(benchmark::State& State) {
  const auto Keys = DistinctElements(HalfLoad, 2);
  std::unordered_set<Element, BytesHash> S;
  for (auto _ : State) {
    for (const auto& K : Keys) S.insert(K);
    S.clear();
  }
  CountItems(State, HalfLoad);
}
BENCHMARK(BM_StdUnorderedSetAdd);

static void BM_HashTableFind(benchmark::State& State) {
  BenchMachine PC;
  const auto Keys = DistinctElements(2 * HalfLoad, 2);
  HashTableObjectType T;
  T.Init(TableCapacity, 0, 8);
  for (std::size_t I = 0; I < HalfLoad; ++I) T.Add(Keys[I].data());
  std::size_t Found = 0;
  for (auto _ : State)
    for (const auto& K : Keys) Found += T.IndexOf(K.data()) != 0;
  benchmark::DoNotOptimize(Found);
  T.Done();
  CountItems(State, 2 * HalfLoad);
}
BENCHMARK(BM_HashTableFind);

static void BM_StdUnorderedSetFind(benchmark::State& State) {
  const auto Keys = DistinctElements(2 * HalfLoad, 2);
  std::unordered_set<Element, BytesHash> S(Keys.begin(), Keys.begin() + HalfLoad);
  std::size_t Found = 0;
  for (auto _ : State)
    for (const auto& K : Keys) Found += S.count(K);
  benchmark::DoNotOptimize(Found);
  CountItems(State, 2 * HalfLoad);
}
BENCHMARK(BM_StdUnorderedSetFind);

// IndexOf at a load of Range(0) / 100, with the positions each search looks at counted by
// walking the same sequence through the table's own Hash and NextProbe.
static void BM_HashTableProbeLength(benchmark::State& State) {
  BenchMachine PC;
  const auto Load = static_cast<double>(State.range(0)) / 100;
  const auto N = static_cast<std::size_t>(Load * TableCapacity);
  const auto Keys = DistinctElements(2 * N, 3);
  HashTableObjectType T;
  T.Init(TableCapacity, 0, 8);
  std::size_t Refused = 0;
  for (std::size_t I = 0; I < N; ++I) {
    ContainerError = false;
    T.Add(Keys[I].data());
    Refused += ContainerError;
  }
  ContainerError = false;
  const auto Looked = [&T](const Element& K) {
    Word P = T.Hash(K.data());
    std::size_t Seen = 1;
    for (Word Step = 0; Step < T.Capacity(); ++Step, ++Seen) {
      if (!T.IsOccupied(P) && !T.IsRemoved(P)) break;
      if (T.IsOccupied(P) && std::memcmp(T.GetPointer(P), K.data(), 8) == 0) break;
      P = T.NextProbe(P, Step);
      if (P > T.Capacity()) P = 1;
    }
    return Seen;
  };
  std::size_t HitPositions = 0;
  std::size_t MissPositions = 0;
  for (std::size_t I = 0; I < N; ++I) HitPositions += Looked(Keys[I]);
  for (std::size_t I = N; I < 2 * N; ++I) MissPositions += Looked(Keys[I]);
  std::size_t Found = 0;
  for (auto _ : State)
    for (const auto& K : Keys) Found += T.IndexOf(K.data()) != 0;
  benchmark::DoNotOptimize(Found);
  State.counters["hit_probe"] = static_cast<double>(HitPositions) / static_cast<double>(N);
  State.counters["miss_probe"] = static_cast<double>(MissPositions) / static_cast<double>(N);
  State.counters["add_refused"] = static_cast<double>(Refused);
  T.Done();
  CountItems(State, 2 * N);
}
BENCHMARK(BM_HashTableProbeLength)->Arg(25)->Arg(50)->Arg(75);
