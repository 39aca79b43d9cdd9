// The typed face against the raw operations it calls, one pair per family on the same
// elements: an array list filled and read back, a hash table filled and searched, a linked
// list filled and read back, a text's lines added; and the walks, where the typed face's
// range-for over a linked structure is linear in the count (against the structure's own
// index walk from the front, which is not) and reads an array list in place.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/TextLines.h"
#include "containers/TypedView.h"
#include "platform/Machine.h"

namespace {

// A machine whose heap holds the largest collection here many times over.
struct FaceMachine {
  FaceMachine() { M.Heap().SetLimit(64u << 20); }
  platform::Machine M;
  platform::UseMachine Current{M};
};

std::vector<std::uint64_t> Values(std::size_t N) {
  std::vector<std::uint64_t> V(N);
  std::uint64_t X = 88172645463325252ull;
  for (auto& E : V) {
    X ^= X << 13;
    X ^= X >> 7;
    X ^= X << 17;
    E = X;
  }
  return V;
}

}  // namespace

static void BM_RawArrayListAddGet(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = Values(N);
  ArrayListObjectType L;
  L.Init(N, 8);
  std::uint64_t Out = 0;
  for (auto _ : State) {
    L.Clear();
    for (const std::uint64_t& E : Items) L.Add(&E);
    for (Word I = 1; I <= N; ++I) {
      L.GetItem(I, &Out);
      benchmark::DoNotOptimize(Out);
    }
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_RawArrayListAddGet)->Arg(8000);

static void BM_TypedArrayListAddGet(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = Values(N);
  ArrayListObjectType L;
  L.Init(N, 8);
  auto V = ViewOf<std::uint64_t>(L);
  for (auto _ : State) {
    benchmark::DoNotOptimize(V.Clear());
    for (const std::uint64_t& E : Items) benchmark::DoNotOptimize(V.Add(E));
    for (Word I = 1; I <= N; ++I) benchmark::DoNotOptimize(V.Get(I));
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_TypedArrayListAddGet)->Arg(8000);

static void BM_TypedArrayListRangeFor(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  ArrayListObjectType L;
  L.Init(N, 8);
  auto V = ViewOf<std::uint64_t>(L);
  for (const std::uint64_t& E : Values(N)) (void)V.Add(E);
  for (auto _ : State) {
    std::uint64_t Sum = 0;
    for (const std::uint64_t X : V) Sum += X;
    benchmark::DoNotOptimize(Sum);
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_TypedArrayListRangeFor)->Arg(8000);

static void BM_RawArrayListGetItemWalk(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  ArrayListObjectType L;
  L.Init(N, 8);
  for (const std::uint64_t& E : Values(N)) L.Add(&E);
  for (auto _ : State) {
    std::uint64_t Sum = 0;
    for (Word I = 1; I <= N; ++I) {
      std::uint64_t X = 0;
      L.GetItem(I, &X);
      Sum += X;
    }
    benchmark::DoNotOptimize(Sum);
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_RawArrayListGetItemWalk)->Arg(8000);

static void BM_RawHashTableAddFind(benchmark::State& State) {
  FaceMachine PC;
  const auto Keys = Values(4000);
  HashTableObjectType H;
  H.Init(8191, 0, 8);
  for (auto _ : State) {
    H.Clear();
    for (const std::uint64_t& K : Keys) H.Add(&K);
    Word Found = 0;
    for (const std::uint64_t& K : Keys) Found = static_cast<Word>(Found + (H.IndexOf(&K) != 0));
    benchmark::DoNotOptimize(Found);
  }
  H.Done();
  State.SetItemsProcessed(State.iterations() * 4000);
}
BENCHMARK(BM_RawHashTableAddFind);

static void BM_TypedHashTableAddFind(benchmark::State& State) {
  FaceMachine PC;
  const auto Keys = Values(4000);
  HashTableObjectType H;
  H.Init(8191, 0, 8);
  auto V = ViewOf<std::uint64_t>(H);
  for (auto _ : State) {
    benchmark::DoNotOptimize(V.Clear());
    for (const std::uint64_t& K : Keys) benchmark::DoNotOptimize(V.Add(K));
    Word Found = 0;
    for (const std::uint64_t& K : Keys) Found = static_cast<Word>(Found + V.Contains(K));
    benchmark::DoNotOptimize(Found);
  }
  H.Done();
  State.SetItemsProcessed(State.iterations() * 4000);
}
BENCHMARK(BM_TypedHashTableAddFind);

static void BM_RawLinkedListAddGet(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = Values(N);
  LinkedListObjectType L;
  L.Init(8);
  std::uint64_t Out = 0;
  for (auto _ : State) {
    L.Clear();
    for (const std::uint64_t& E : Items) L.Add(&E);
    for (Word I = 1; I <= N; ++I) {
      L.GetItem(I, &Out);
      benchmark::DoNotOptimize(Out);
    }
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_RawLinkedListAddGet)->Arg(5000);

static void BM_TypedLinkedListAddGet(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = Values(N);
  LinkedListObjectType L;
  L.Init(8);
  auto V = ViewOf<std::uint64_t>(L);
  for (auto _ : State) {
    benchmark::DoNotOptimize(V.Clear());
    for (const std::uint64_t& E : Items) benchmark::DoNotOptimize(V.Add(E));
    for (Word I = 1; I <= N; ++I) benchmark::DoNotOptimize(V.Get(I));
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_TypedLinkedListAddGet)->Arg(5000);

// The walks over a linked container: range-for through the typed face, against the raw
// index walk (one link per index through a linked list's cache, a walk from the front for
// the plain structure). Complexity is fitted over the counts.
template <class List>
void RangeFor(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  List L;
  L.Init(8);
  auto V = ViewOf<std::uint64_t>(L);
  for (const std::uint64_t& E : Values(N)) (void)V.Add(E);
  for (auto _ : State) {
    std::uint64_t Sum = 0;
    for (const std::uint64_t X : V) Sum += X;
    benchmark::DoNotOptimize(Sum);
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
  State.SetComplexityN(N);
}
template <class List>
void IndexWalk(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  List L;
  L.Init(8);
  for (const std::uint64_t& E : Values(N)) L.Add(&E);
  for (auto _ : State) {
    std::uint64_t Sum = 0;
    for (Word I = 1; I <= N; ++I) {
      std::uint64_t X = 0;
      L.GetItem(I, &X);
      Sum += X;
    }
    benchmark::DoNotOptimize(Sum);
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
  State.SetComplexityN(N);
}

static void BM_TypedLinkedListRangeFor(benchmark::State& State) {
  RangeFor<LinkedListObjectType>(State);
}
BENCHMARK(BM_TypedLinkedListRangeFor)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
static void BM_RawLinkedListIndexWalk(benchmark::State& State) {
  IndexWalk<LinkedListObjectType>(State);
}
BENCHMARK(BM_RawLinkedListIndexWalk)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
static void BM_TypedStructureRangeFor(benchmark::State& State) {
  RangeFor<StructureObjectType>(State);
}
BENCHMARK(BM_TypedStructureRangeFor)->RangeMultiplier(4)->Range(1000, 16000)->Complexity();
static void BM_RawStructureIndexWalk(benchmark::State& State) {
  IndexWalk<StructureObjectType>(State);
}
BENCHMARK(BM_RawStructureIndexWalk)->RangeMultiplier(4)->Range(1000, 16000)->Complexity();

static void BM_RawTextAddLines(benchmark::State& State) {
  FaceMachine PC;
  std::vector<std::string> Lines;
  for (int I = 0; I < 2000; ++I) Lines.emplace_back(40, static_cast<char>('a' + I % 26));
  TextObjectType T;
  T.Init();
  for (auto _ : State) {
    T.Clear();
    // The short string a raw Add takes, made from the caller's line as the typed face makes it.
    for (const std::string& L : Lines) {
      const ShortString S(L);
      T.Add(&S);
    }
  }
  T.Done();
  State.SetItemsProcessed(State.iterations() * 2000);
}
BENCHMARK(BM_RawTextAddLines);

static void BM_TypedTextAddLines(benchmark::State& State) {
  FaceMachine PC;
  std::vector<std::string> Lines;
  for (int I = 0; I < 2000; ++I) Lines.emplace_back(40, static_cast<char>('a' + I % 26));
  TextObjectType T;
  T.Init();
  auto V = LinesOf(T);
  for (auto _ : State) {
    benchmark::DoNotOptimize(V.Clear());
    for (const std::string& L : Lines) benchmark::DoNotOptimize(V.Add(L));
  }
  T.Done();
  State.SetItemsProcessed(State.iterations() * 2000);
}
BENCHMARK(BM_TypedTextAddLines);
