// The costs on the tester's path: one pass of its loop on the headless machine, and the
// byte comparison that object equality and sorted containers rest on.

#include <benchmark/benchmark.h>

#include <array>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "core/MemoryFunctions.h"
#include "platform/headless/HeadlessFrontEnd.h"

using namespace toolbox;

static void BM_CompareBytes(benchmark::State& State) {
  std::array<Byte, 255> A{};
  std::array<Byte, 255> B{};
  B.back() = 1;
  for (auto _ : State) {
    benchmark::DoNotOptimize(CompareBytes(A.data(), 255, B.data(), 255));
  }
}
BENCHMARK(BM_CompareBytes);

// Whole runs of the tester, Range(0) passes each; time per pass is time / passes.
static void BM_TesterPasses(benchmark::State& State) {
  const long Passes = State.range(0);
  for (auto _ : State) {
    platform::Machine M;
    platform::HeadlessFrontEnd User(M);
    User.After(Passes - 1).Type(platform::Keys::Escape);
    platform::UseMachine Current(M);
    StartUnits();
    benchmark::DoNotOptimize(MouseTestProgram());
  }
  State.SetItemsProcessed(State.iterations() * Passes);
}
BENCHMARK(BM_TesterPasses)->Arg(1000);
