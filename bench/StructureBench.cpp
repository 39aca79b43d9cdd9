// The linked structure against the standard library's node containers, on the same 8-byte
// elements: adding at the end then clearing, a search that walks to the last element, and
// ordered adding by halving, with the key comparisons each insertion makes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <list>
#include <random>
#include <set>
#include <vector>

#include "containers/NodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "platform/Machine.h"

using namespace toolbox;

namespace {

using Element = std::array<Byte, 8>;

// Distinct elements, first byte most significant, so that the last is found only at the end.
std::vector<Element> Ascending(std::size_t N) {
  std::vector<Element> All(N);
  for (std::size_t I = 0; I < N; ++I)
    for (std::size_t B = 0; B < 8; ++B) All[I][7 - B] = static_cast<Byte>(I >> (8 * B));
  return All;
}

std::vector<Element> RandomElements(std::size_t N) {
  std::mt19937 R(1);
  std::uniform_int_distribution<int> D(0, 255);
  std::vector<Element> All(N);
  for (auto& E : All)
    for (auto& B : E) B = static_cast<Byte>(D(R));
  return All;
}

// A machine of its own with room for every benchmark here.
struct OwnMachine {
  OwnMachine() { M.Heap().SetLimit(64u << 20); }
  platform::Machine M;
  platform::UseMachine Current{M};
};

class CountingStructure : public StructureObjectType {
 public:
  ShortInt CompareNodes(NodeObjectType* A, NodeObjectType* B) const override {
    ++Comparisons;
    return StructureObjectType::CompareNodes(A, B);
  }
  mutable long Comparisons = 0;
};

}  // namespace

static void BM_StructureAddClear(benchmark::State& State) {
  OwnMachine On;
  const auto Data = Ascending(static_cast<std::size_t>(State.range(0)));
  StructureObjectType S;
  S.Init(8);
  for (auto _ : State) {
    for (const auto& E : Data) S.Add(E.data());
    S.Clear();
  }
  S.Done();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StructureAddClear)->Arg(5000);

static void BM_ListPushBackClear(benchmark::State& State) {
  const auto Data = Ascending(static_cast<std::size_t>(State.range(0)));
  std::list<Element> L;
  for (auto _ : State) {
    for (const auto& E : Data) L.push_back(E);
    L.clear();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ListPushBackClear)->Arg(5000);

static void BM_StructureIndexOfLast(benchmark::State& State) {
  OwnMachine On;
  const auto Data = Ascending(static_cast<std::size_t>(State.range(0)));
  StructureObjectType S;
  S.Init(8);
  for (const auto& E : Data) S.Add(E.data());
  for (auto _ : State) benchmark::DoNotOptimize(S.IndexOf(Data.back().data()));
  S.Done();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StructureIndexOfLast)->Arg(5000);

static void BM_ListFindLast(benchmark::State& State) {
  const auto Data = Ascending(static_cast<std::size_t>(State.range(0)));
  const std::list<Element> L(Data.begin(), Data.end());
  for (auto _ : State) benchmark::DoNotOptimize(std::find(L.begin(), L.end(), Data.back()));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ListFindLast)->Arg(5000);

// Range(0) elements of random bytes added in ascending key order by halving, to a plain
// structure. The counter is the key comparisons per insertion, averaged over one build of
// the same elements in a structure that counts them (a descendant, so it takes the general
// path, which makes the same probes).
static void BM_StructureOrderedAdd(benchmark::State& State) {
  OwnMachine On;
  const auto Data = RandomElements(static_cast<std::size_t>(State.range(0)));
  CountingStructure Counting;
  Counting.Init(8);
  Counting.GetSettings()->OrderMode = OrderAscending;
  for (const auto& E : Data) Counting.Add(E.data());
  const long Comparisons = Counting.Comparisons;
  Counting.Done();
  StructureObjectType S;
  S.Init(8);
  S.GetSettings()->OrderMode = OrderAscending;
  for (auto _ : State) {
    for (const auto& E : Data) S.Add(E.data());
    S.Clear();
  }
  S.Done();
  State.counters["comparisons_per_add"] =
      static_cast<double>(Comparisons) / static_cast<double>(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StructureOrderedAdd)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);

// The floor of ordered adding's walk: the chain BM_StructureOrderedAdd builds, walked from
// both ends until they meet by the links as held, with nothing tested. An insertion into i
// elements walks i nodes; the 2000 insertions walk 999.5 nodes each on average.
static void BM_StructureChainWalkFloor(benchmark::State& State) {
  OwnMachine On;
  const auto Data = RandomElements(static_cast<std::size_t>(State.range(0)));
  StructureObjectType S;
  S.Init(8);
  S.GetSettings()->OrderMode = OrderAscending;
  for (const auto& E : Data) S.Add(E.data());
  for (auto _ : State) {
    NodeObjectType* F = S.GetHead()->ForwardLink();
    NodeObjectType* B = S.GetTail()->BackLink();
    while (F != B && F->ForwardLink() != B) {
      F = F->ForwardLink();
      if (F->ForwardLink() == B) break;
      B = B->BackLink();
    }
    benchmark::DoNotOptimize(F);
    benchmark::DoNotOptimize(B);
  }
  S.Done();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StructureChainWalkFloor)->Arg(2000);

static void BM_MultisetInsert(benchmark::State& State) {
  const auto Data = RandomElements(static_cast<std::size_t>(State.range(0)));
  std::multiset<Element> M;
  for (auto _ : State) {
    for (const auto& E : Data) M.insert(E);
    M.clear();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_MultisetInsert)->Arg(2000);
