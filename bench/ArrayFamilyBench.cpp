// The array family against the standard library doing the same work on the same element
// bytes: filling and reading back, inserting at the front, both sorts, growth in steps and
// items held by reference. Each pair runs in one program so their ratio can be read off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "platform/Machine.h"

using namespace toolbox;

namespace {

using Item = std::array<Byte, 8>;

std::vector<Item> RandomItems(std::size_t N) {
  std::mt19937_64 Random(42);
  std::vector<Item> V(N);
  for (auto& E : V) {
    const std::uint64_t X = Random();
    std::memcpy(E.data(), &X, 8);
  }
  return V;
}

// A machine whose heap holds the largest list of these benchmarks many times over.
struct BenchMachine {
  BenchMachine() { M.Heap().SetLimit(16u << 20); }
  platform::Machine M;
  platform::UseMachine Current{M};
};

bool ItemLess(const Item& A, const Item& B) { return std::memcmp(A.data(), B.data(), 8) < 0; }

}  // namespace

static void BM_ArrayListAddGet(benchmark::State& State) {
  BenchMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = RandomItems(N);
  ArrayListObjectType L;
  L.Init(N, 8);
  Item Out;
  for (auto _ : State) {
    L.Clear();
    for (const Item& E : Items) L.Add(E.data());
    for (Word I = 1; I <= N; ++I) L.GetItem(I, Out.data());
    benchmark::DoNotOptimize(Out);
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_ArrayListAddGet)->Arg(8000);

static void BM_VectorAddGet(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  std::vector<Item> V;
  V.reserve(N);
  Item Out;
  for (auto _ : State) {
    V.clear();
    for (const Item& E : Items) V.push_back(E);
    for (std::size_t I = 0; I < N; ++I) {
      std::memcpy(Out.data(), V[I].data(), 8);
      benchmark::DoNotOptimize(Out);
    }
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_VectorAddGet)->Arg(8000);

static void BM_ArrayListInsertFront(benchmark::State& State) {
  BenchMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = RandomItems(N);
  ArrayListObjectType L;
  L.Init(N, 8);
  for (auto _ : State) {
    L.Clear();
    for (const Item& E : Items) L.Insert(E.data(), 0);
    benchmark::DoNotOptimize(L.GetPointer(1));
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_ArrayListInsertFront)->Arg(4000);

static void BM_VectorInsertFront(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  std::vector<Item> V;
  V.reserve(N);
  for (auto _ : State) {
    V.clear();
    // The same single block move of the tail that the list makes.
    for (const Item& E : Items) {
      V.resize(V.size() + 1);
      std::memmove(V.data() + 1, V.data(), (V.size() - 1) * sizeof(Item));
      V.front() = E;
    }
    benchmark::DoNotOptimize(V.data());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_VectorInsertFront)->Arg(4000);

// Range(1) is the method: 0 merge sort, 1 quick sort.
static void BM_ArrayListSort(benchmark::State& State) {
  BenchMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Method = static_cast<Byte>(State.range(1));
  const auto Items = RandomItems(N);
  ArrayListObjectType L;
  L.Init(N, 8);
  for (auto _ : State) {
    State.PauseTiming();
    L.Clear();
    for (const Item& E : Items) L.Add(E.data());
    State.ResumeTiming();
    L.Sort(OrderAscending, Method);
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_ArrayListSort)->Args({8000, SortByMerge})->Args({8000, SortByQuick});

// Range(1): 0 std::stable_sort, 1 std::sort, each with a memcmp comparison.
static void BM_StdSort(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  std::vector<Item> V;
  for (auto _ : State) {
    State.PauseTiming();
    V = Items;
    State.ResumeTiming();
    if (State.range(1) == 0) {
      std::stable_sort(V.begin(), V.end(), ItemLess);
    } else {
      std::sort(V.begin(), V.end(), ItemLess);
    }
    benchmark::DoNotOptimize(V.data());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_StdSort)->Args({8000, 0})->Args({8000, 1});

static void BM_VirtualListAdd(benchmark::State& State) {
  BenchMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = RandomItems(N);
  for (auto _ : State) {
    VirtualListObjectType L;
    L.Init(0, 64, 8);
    for (const Item& E : Items) L.Add(E.data());
    benchmark::DoNotOptimize(L.GetPointer(N));
    L.Done();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_VirtualListAdd)->Arg(8000);

static void BM_VectorGrow(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  for (auto _ : State) {
    std::vector<Item> V;
    for (const Item& E : Items) V.push_back(E);
    benchmark::DoNotOptimize(V.data());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_VectorGrow)->Arg(8000);

// The virtual list's Add with a block that already holds every element: what Add costs
// without the step rule's copies. The block is made for N elements with no step, and the step
// set after, so no Clear or Add on the way can take it back to one step.
static void BM_VirtualListAddPresized(benchmark::State& State) {
  BenchMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = RandomItems(N);
  for (auto _ : State) {
    VirtualListObjectType L;
    L.Init(N, 0, 8);
    L.SetGrowStep(64);
    if (L.Capacity() < N) State.SkipWithError("the block does not hold every element");
    for (const Item& E : Items) L.Add(E.data());
    benchmark::DoNotOptimize(L.GetPointer(N));
    L.Done();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_VirtualListAddPresized)->Arg(8000);

// The step rule done with plain buffers: whenever the buffer is full, a new zeroed one 64
// elements larger takes a copy of the old. The copying and zeroing the rule itself costs.
static void BM_StepGrowCopies(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  for (auto _ : State) {
    std::unique_ptr<Item[]> Buffer(new Item[64]());
    std::size_t Room = 64;
    std::size_t Count = 0;
    for (const Item& E : Items) {
      if (Count == Room) {
        std::unique_ptr<Item[]> Bigger(new Item[Room + 64]());
        std::memcpy(Bigger.get(), Buffer.get(), Count * sizeof(Item));
        Buffer = std::move(Bigger);
        Room += 64;
      }
      Buffer[Count++] = E;
    }
    benchmark::DoNotOptimize(Buffer.get());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_StepGrowCopies)->Arg(8000);

// The floor under the step rule: only the bytes it must move, in a plain loop. Whenever the
// room is full, the kept elements are copied into the other of two buffers made beforehand
// and the 64 new positions after them are cleared; nothing else is zeroed or allocated.
static void BM_StepRuleFloor(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  const std::size_t Most = (N / 64 + 1) * 64;
  std::vector<Item> A(Most);
  std::vector<Item> B(Most);
  for (auto _ : State) {
    Item* Buffer = A.data();
    Item* Other = B.data();
    std::memset(Buffer, 0, 64 * sizeof(Item));
    std::size_t Room = 64;
    std::size_t Count = 0;
    for (const Item& E : Items) {
      if (Count == Room) {
        std::memcpy(Other, Buffer, Count * sizeof(Item));
        std::memset(Other + Count, 0, 64 * sizeof(Item));
        std::swap(Buffer, Other);
        Room += 64;
      }
      std::memcpy(Buffer[Count++].data(), E.data(), sizeof(Item));
    }
    benchmark::DoNotOptimize(Buffer);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_StepRuleFloor)->Arg(8000);

static void BM_PointerListAddGet(benchmark::State& State) {
  BenchMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = RandomItems(N);
  Item Out;
  for (auto _ : State) {
    PointerListObjectType L;
    L.Init(N, 0, 8);
    for (const Item& E : Items) L.Add(E.data());
    for (Word I = 1; I <= N; ++I) L.GetItem(I, Out.data());
    benchmark::DoNotOptimize(Out);
    L.Done();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_PointerListAddGet)->Arg(8000);

static void BM_VectorOfUniquePtrAddGet(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  const auto Items = RandomItems(N);
  Item Out;
  for (auto _ : State) {
    std::vector<std::unique_ptr<Item>> V;
    V.reserve(N);
    for (const Item& E : Items) V.emplace_back(new Item(E));
    for (std::size_t I = 0; I < N; ++I) {
      std::memcpy(Out.data(), V[I]->data(), 8);
      benchmark::DoNotOptimize(Out);
    }
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
BENCHMARK(BM_VectorOfUniquePtrAddGet)->Arg(8000);
