// The linked containers against the standard library, on the same bytes: index access in
// turn on a linked list (one link per index through its cache) and on a plain structure
// (a walk from the front each time), a walk over every element with ForEach, a text of 5000
// lines of 60 characters stored to and
// loaded from a memory stream, and a queue filled and drained.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <deque>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "containers/LinkedListObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/TextObjectType.h"
#include "platform/Machine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

using Element = std::array<Byte, 8>;

Element ElementOf(std::size_t I) {
  Element E{};
  for (std::size_t B = 0; B < 8; ++B) E[7 - B] = static_cast<Byte>(I >> (8 * B));
  return E;
}

// A machine of its own with room for every benchmark here.
struct OwnMachine {
  OwnMachine() { M.Heap().SetLimit(256u << 20); }
  platform::Machine M;
  platform::UseMachine Current{M};
};

constexpr int TextLines = 5000;
constexpr int LineLength = 60;

std::string LineOf(int I) {
  std::string L(LineLength, ' ');
  for (int C = 0; C < LineLength; ++C)
    L[static_cast<std::size_t>(C)] = static_cast<char>('a' + (I * 7 + C) % 26);
  return L;
}

// The lines as a text stores them: each followed by CR LF.
std::string AllLines() {
  std::string T;
  for (int I = 0; I < TextLines; ++I) T += LineOf(I) + "\r\n";
  return T;
}

template <class List>
void GetItemInOrder(benchmark::State& State) {
  OwnMachine On;
  const auto N = static_cast<Word>(State.range(0));
  List L;
  L.Init(8);
  for (std::size_t I = 0; I < N; ++I) {
    const Element E = ElementOf(I);
    L.Add(E.data());
  }
  Element Out{};
  for (auto _ : State) {
    for (Word I = 1; I <= N; ++I) {
      L.GetItem(I, Out.data());
      benchmark::DoNotOptimize(Out.data());
    }
  }
  L.Done();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

}  // namespace

static void BM_LinkedListGetItemInOrder(benchmark::State& State) {
  GetItemInOrder<LinkedListObjectType>(State);
}
BENCHMARK(BM_LinkedListGetItemInOrder)->Arg(500)->Arg(5000);

static void BM_StructureGetItemInOrder(benchmark::State& State) {
  GetItemInOrder<StructureObjectType>(State);
}
BENCHMARK(BM_StructureGetItemInOrder)->Arg(500)->Arg(5000);

// A walk over every element with ForEach, each copied out as the walks below copy theirs.
static void BM_LinkedListForEach(benchmark::State& State) {
  OwnMachine On;
  const auto N = static_cast<std::size_t>(State.range(0));
  LinkedListObjectType L;
  L.Init(8);
  for (std::size_t I = 0; I < N; ++I) {
    const Element E = ElementOf(I);
    L.Add(E.data());
  }
  Element Out{};
  const auto Copy = [&Out](void* Data, bool&) {
    std::memcpy(Out.data(), Data, Out.size());
    benchmark::DoNotOptimize(Out.data());
  };
  for (auto _ : State) L.ForEach(Copy);
  L.Done();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LinkedListForEach)->Arg(5000);

static void BM_StdListWalkCopy(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  std::list<Element> L;
  for (std::size_t I = 0; I < N; ++I) L.push_back(ElementOf(I));
  Element Out{};
  for (auto _ : State) {
    for (const Element& E : L) {
      std::memcpy(Out.data(), E.data(), Out.size());
      benchmark::DoNotOptimize(Out.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StdListWalkCopy)->Arg(500)->Arg(5000);

// A text of 5000 lines stored to a memory stream, then loaded back from it.
static void BM_TextStoreLoad(benchmark::State& State) {
  OwnMachine On;
  const std::string Lines = AllLines();
  TextObjectType T;
  T.Init();
  MemoryStream Source;
  Source.InitWith(Lines);
  T.LoadItems(&Source, TextLines);
  Source.Done();
  for (auto _ : State) {
    MemoryStream S;
    S.Init();
    T.Store(&S);
    S.Seek(0);
    TextObjectType Back;
    Back.Load(&S);
    benchmark::DoNotOptimize(Back.LastNode());
    State.PauseTiming();
    Back.Done();
    S.Done();
    State.ResumeTiming();
  }
  T.Done();
  State.SetItemsProcessed(State.iterations() * TextLines);
}
BENCHMARK(BM_TextStoreLoad);

// The same lines written to a string stream, then read back with std::getline.
static void BM_StdGetlineStoreLoad(benchmark::State& State) {
  std::list<std::string> Text;
  for (int I = 0; I < TextLines; ++I) Text.push_back(LineOf(I));
  for (auto _ : State) {
    std::ostringstream Out;
    for (const auto& L : Text) Out << L << "\r\n";
    std::istringstream In(Out.str());
    std::list<std::string> Back;
    for (std::string L; std::getline(In, L);) {
      if (!L.empty() && L.back() == '\r') L.pop_back();
      Back.push_back(std::move(L));
    }
    benchmark::DoNotOptimize(Back.back().data());
    State.PauseTiming();
    Back.clear();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * TextLines);
}
BENCHMARK(BM_StdGetlineStoreLoad);

// Loading alone: the lines of a stream into a text, against std::getline of the same text.
static void BM_TextLoadItems(benchmark::State& State) {
  OwnMachine On;
  const std::string Lines = AllLines();
  for (auto _ : State) {
    State.PauseTiming();
    MemoryStream S;
    S.InitWith(Lines);
    State.ResumeTiming();
    TextObjectType T;
    T.Init();
    T.LoadItems(&S, TextLines);
    benchmark::DoNotOptimize(T.LastNode());
    State.PauseTiming();
    T.Done();
    S.Done();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * TextLines);
}
BENCHMARK(BM_TextLoadItems);

static void BM_StdGetline(benchmark::State& State) {
  const std::string Lines = AllLines();
  for (auto _ : State) {
    State.PauseTiming();
    std::istringstream In(Lines);
    State.ResumeTiming();
    std::list<std::string> Back;
    for (std::string L; std::getline(In, L);) {
      if (!L.empty() && L.back() == '\r') L.pop_back();
      Back.push_back(std::move(L));
    }
    benchmark::DoNotOptimize(Back.back().data());
    State.PauseTiming();
    Back.clear();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * TextLines);
}
BENCHMARK(BM_StdGetline);

// n elements in, then n out, oldest first.
static void BM_QueueEnqueueDequeue(benchmark::State& State) {
  OwnMachine On;
  const auto N = static_cast<std::size_t>(State.range(0));
  QueueObjectType Q;
  Q.Init(8);
  Element Out{};
  for (auto _ : State) {
    for (std::size_t I = 0; I < N; ++I) {
      const Element E = ElementOf(I);
      Q.Enqueue(E.data());
    }
    for (std::size_t I = 0; I < N; ++I) {
      Q.Dequeue(Out.data());
      benchmark::DoNotOptimize(Out.data());
    }
  }
  Q.Done();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_QueueEnqueueDequeue)->Arg(5000);

// The queue's share of the heap: each element's node and its 8-byte buffer taken from the
// emulated heap and given back oldest first, as Enqueue and Dequeue take and give them.
static void BM_QueueHeapFloor(benchmark::State& State) {
  OwnMachine On;
  const auto N = static_cast<std::size_t>(State.range(0));
  platform::Heap& H = platform::Current().Heap();
  std::vector<void*> Nodes(N);
  std::vector<void*> Buffers(N);
  for (auto _ : State) {
    for (std::size_t I = 0; I < N; ++I) {
      benchmark::DoNotOptimize(H.MaxAvail());
      Nodes[I] = H.Allocate(sizeof(MemoryNodeObjectType));
      Buffers[I] = H.Allocate(8);
    }
    for (std::size_t I = 0; I < N; ++I) {
      H.Release(Buffers[I], 8);
      H.Release(Nodes[I], sizeof(MemoryNodeObjectType));
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_QueueHeapFloor)->Arg(5000);

static void BM_StdDequePushFrontPopBack(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  std::deque<Element> Q;
  Element Out{};
  for (auto _ : State) {
    for (std::size_t I = 0; I < N; ++I) Q.push_front(ElementOf(I));
    for (std::size_t I = 0; I < N; ++I) {
      Out = Q.back();
      Q.pop_back();
      benchmark::DoNotOptimize(Out.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StdDequePushFrontPopBack)->Arg(5000);

// The queue's own shape: a node per element, linked at the front and taken from the back.
static void BM_StdListPushFrontPopBack(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  std::list<Element> Q;
  Element Out{};
  for (auto _ : State) {
    for (std::size_t I = 0; I < N; ++I) Q.push_front(ElementOf(I));
    for (std::size_t I = 0; I < N; ++I) {
      Out = Q.back();
      Q.pop_back();
      benchmark::DoNotOptimize(Out.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_StdListPushFrontPopBack)->Arg(5000);
