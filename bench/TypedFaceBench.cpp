// The typed face against the raw operations it calls, one pair per family on the same
// elements: an array list filled and read back, a hash table filled and searched, a linked
// list filled and read back, a text's lines added; and the walks, where the typed face's
// range-for over a linked structure is linear in the count (against the structure's own
// index walk from the front, which is not) and reads an array list in place.
//
// Each timed pass is a function of its own (never inlined), so that callgrind can count the
// instructions of one pass alone: valgrind --tool=callgrind --toggle-collect='*Pass*' ...

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/face/TextLines.h"
#include "containers/face/TypedView.h"
#include "platform/Machine.h"

using namespace toolbox;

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

std::vector<std::string> Lines() {
  std::vector<std::string> L;
  for (int I = 0; I < 2000; ++I) L.emplace_back(40, static_cast<char>('a' + I % 26));
  return L;
}

// Filled from empty, then every element read by index.
template <class List>
[[gnu::noinline]] void RawAddGetPass(List& L, const std::vector<std::uint64_t>& Items) {
  L.Clear();
  for (const std::uint64_t& E : Items) L.Add(&E);
  std::uint64_t Out = 0;
  for (Word I = 1; I <= Items.size(); ++I) {
    L.GetItem(I, &Out);
    benchmark::DoNotOptimize(Out);
  }
}
// The same answers from the raw face, as its caller has to find them: the flag cleared and
// read around each Add, the position asked for before each GetItem.
[[gnu::noinline]] void RawCheckedAddGetPass(ArrayListObjectType& L,
                                            const std::vector<std::uint64_t>& Items) {
  ContainerError = false;
  L.Clear();
  Word Refused = ContainerError ? 1 : 0;
  for (const std::uint64_t& E : Items) {
    ContainerError = false;
    L.Add(&E);
    if (ContainerError) ++Refused;
  }
  benchmark::DoNotOptimize(Refused);
  std::uint64_t Out = 0;
  for (Word I = 1; I <= Items.size(); ++I) {
    if (L.IsOccupied(I)) L.GetItem(I, &Out);
    benchmark::DoNotOptimize(Out);
  }
}
// The answers are read as a caller reads them: refusals counted, elements taken out.
template <class View>
[[gnu::noinline]] void TypedAddGetPass(View& V, const std::vector<std::uint64_t>& Items) {
  Word Refused = V.Clear() ? 0 : 1;
  for (const std::uint64_t& E : Items)
    if (!V.Add(E)) ++Refused;
  benchmark::DoNotOptimize(Refused);
  std::uint64_t Out = 0;
  for (Word I = 1; I <= Items.size(); ++I) {
    if (const auto Got = V.Get(I)) Out = *Got;
    benchmark::DoNotOptimize(Out);
  }
}

// Filled from empty, then every key searched.
[[gnu::noinline]] void RawAddFindPass(HashTableObjectType& H,
                                      const std::vector<std::uint64_t>& Keys) {
  H.Clear();
  for (const std::uint64_t& K : Keys) H.Add(&K);
  Word Found = 0;
  for (const std::uint64_t& K : Keys) Found = static_cast<Word>(Found + (H.IndexOf(&K) != 0));
  benchmark::DoNotOptimize(Found);
}
template <class View>
[[gnu::noinline]] void TypedAddFindPass(View& V, const std::vector<std::uint64_t>& Keys) {
  Word Refused = V.Clear() ? 0 : 1;
  for (const std::uint64_t& K : Keys)
    if (!V.Add(K)) ++Refused;
  benchmark::DoNotOptimize(Refused);
  Word Found = 0;
  for (const std::uint64_t& K : Keys) Found = static_cast<Word>(Found + V.Contains(K));
  benchmark::DoNotOptimize(Found);
}

// Every element summed: through the iterators, or through GetItem index by index.
template <class View>
[[gnu::noinline]] void RangeForPass(const View& V) {
  std::uint64_t Sum = 0;
  for (const std::uint64_t X : V) Sum += X;
  benchmark::DoNotOptimize(Sum);
}
template <class List>
[[gnu::noinline]] void IndexWalkPass(const List& L, Word N) {
  std::uint64_t Sum = 0;
  for (Word I = 1; I <= N; ++I) {
    std::uint64_t X = 0;
    L.GetItem(I, &X);
    Sum += X;
  }
  benchmark::DoNotOptimize(Sum);
}

// A text's lines added from the caller's strings: the raw face takes a short string made
// from each, as the typed face makes it.
[[gnu::noinline]] void RawAddLinesPass(TextObjectType& T, const std::vector<std::string>& Lines) {
  T.Clear();
  for (const std::string& L : Lines) {
    const ShortString S(L);
    T.Add(&S);
  }
}
[[gnu::noinline]] void TypedAddLinesPass(TextLines<>& V, const std::vector<std::string>& Lines) {
  Word Refused = V.Clear() ? 0 : 1;
  for (const std::string& L : Lines)
    if (!V.Add(L)) ++Refused;
  benchmark::DoNotOptimize(Refused);
}

template <class List>
void MakeWithRoom(List& L, Word N) {
  if constexpr (std::derived_from<List, StructureObjectType>) {
    (void)N;
    L.Init(8);
  } else {
    L.Init(N, 8);
  }
}

static void BM_RawCheckedArrayListAddGet(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = Values(N);
  ArrayListObjectType L;
  L.Init(N, 8);
  for (auto _ : State) RawCheckedAddGetPass(L, Items);
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}

template <class List, bool Typed>
void AddGet(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  const auto Items = Values(N);
  List L;
  MakeWithRoom(L, N);
  auto V = ViewOf<std::uint64_t>(L);
  for (auto _ : State) {
    if constexpr (Typed) {
      TypedAddGetPass(V, Items);
    } else {
      RawAddGetPass(L, Items);
    }
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
}

template <class List, bool Typed>
void Walk(benchmark::State& State) {
  FaceMachine PC;
  const auto N = static_cast<Word>(State.range(0));
  List L;
  MakeWithRoom(L, N);
  for (const std::uint64_t& E : Values(N)) L.Add(&E);
  const auto V = ViewOf<std::uint64_t>(std::as_const(L));
  for (auto _ : State) {
    if constexpr (Typed) {
      RangeForPass(V);
    } else {
      IndexWalkPass(L, N);
    }
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * N);
  State.SetComplexityN(N);
}

template <bool Typed>
void AddFind(benchmark::State& State) {
  FaceMachine PC;
  const auto Keys = Values(4000);
  HashTableObjectType H;
  H.Init(8191, 0, 8);
  auto V = ViewOf<std::uint64_t>(H);
  for (auto _ : State) {
    if constexpr (Typed) {
      TypedAddFindPass(V, Keys);
    } else {
      RawAddFindPass(H, Keys);
    }
  }
  H.Done();
  State.SetItemsProcessed(State.iterations() * 4000);
}

template <bool Typed>
void AddLines(benchmark::State& State) {
  FaceMachine PC;
  const auto L = Lines();
  TextObjectType T;
  T.Init();
  auto V = LinesOf(T);
  for (auto _ : State) {
    if constexpr (Typed) {
      TypedAddLinesPass(V, L);
    } else {
      RawAddLinesPass(T, L);
    }
  }
  T.Done();
  State.SetItemsProcessed(State.iterations() * 2000);
}

}  // namespace

static void BM_RawArrayListAddGet(benchmark::State& S) { AddGet<ArrayListObjectType, false>(S); }
BENCHMARK(BM_RawArrayListAddGet)->Arg(8000);
BENCHMARK(BM_RawCheckedArrayListAddGet)->Arg(8000);
static void BM_TypedArrayListAddGet(benchmark::State& S) { AddGet<ArrayListObjectType, true>(S); }
BENCHMARK(BM_TypedArrayListAddGet)->Arg(8000);
static void BM_RawArrayListGetItemWalk(benchmark::State& S) { Walk<ArrayListObjectType, false>(S); }
BENCHMARK(BM_RawArrayListGetItemWalk)->Arg(8000);
static void BM_TypedArrayListRangeFor(benchmark::State& S) { Walk<ArrayListObjectType, true>(S); }
BENCHMARK(BM_TypedArrayListRangeFor)->Arg(8000);

static void BM_RawHashTableAddFind(benchmark::State& S) { AddFind<false>(S); }
BENCHMARK(BM_RawHashTableAddFind);
static void BM_TypedHashTableAddFind(benchmark::State& S) { AddFind<true>(S); }
BENCHMARK(BM_TypedHashTableAddFind);

static void BM_RawLinkedListAddGet(benchmark::State& S) { AddGet<LinkedListObjectType, false>(S); }
BENCHMARK(BM_RawLinkedListAddGet)->Arg(5000);
static void BM_TypedLinkedListAddGet(benchmark::State& S) { AddGet<LinkedListObjectType, true>(S); }
BENCHMARK(BM_TypedLinkedListAddGet)->Arg(5000);

// The walks over a linked container, their growth fitted over the counts: one link per index
// through a linked list's cache, a walk from the front per index for the plain structure.
static void BM_TypedLinkedListRangeFor(benchmark::State& S) { Walk<LinkedListObjectType, true>(S); }
BENCHMARK(BM_TypedLinkedListRangeFor)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
static void BM_RawLinkedListIndexWalk(benchmark::State& S) { Walk<LinkedListObjectType, false>(S); }
BENCHMARK(BM_RawLinkedListIndexWalk)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
static void BM_TypedStructureRangeFor(benchmark::State& S) { Walk<StructureObjectType, true>(S); }
BENCHMARK(BM_TypedStructureRangeFor)->RangeMultiplier(4)->Range(1000, 16000)->Complexity();
static void BM_RawStructureIndexWalk(benchmark::State& S) { Walk<StructureObjectType, false>(S); }
BENCHMARK(BM_RawStructureIndexWalk)->RangeMultiplier(4)->Range(1000, 16000)->Complexity();

static void BM_RawTextAddLines(benchmark::State& S) { AddLines<false>(S); }
BENCHMARK(BM_RawTextAddLines);
static void BM_TypedTextAddLines(benchmark::State& S) { AddLines<true>(S); }
BENCHMARK(BM_TypedTextAddLines);
