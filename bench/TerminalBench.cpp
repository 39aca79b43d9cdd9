// What drawing costs the terminal front end: a whole screen, a frame in which nothing
// changed (the tester's usual pass), and a frame in which one status line changed.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/TerminalDisplay.h"

using namespace toolbox;

using platform::Word;

namespace {

platform::TerminalFrame Desktop() {
  platform::TerminalFrame F;
  for (Word& Cell : F.Cells) Cell = 0x30B1;  // medium shade, black on cyan
  return F;
}

}  // namespace

static void BM_RenderWholeScreen(benchmark::State& State) {
  const auto F = Desktop();
  std::string Out;
  for (auto _ : State) {
    platform::TerminalDisplay Display;
    Display.Resize(80, 25);
    Out.clear();
    benchmark::DoNotOptimize(Display.Render(F, Out));
  }
  State.counters["bytes"] = static_cast<double>(Out.size());
}
BENCHMARK(BM_RenderWholeScreen);

static void BM_RenderUnchanged(benchmark::State& State) {
  const auto F = Desktop();
  platform::TerminalDisplay Display;
  Display.Resize(80, 25);
  std::string Out;
  Display.Render(F, Out);
  for (auto _ : State) {
    Out.clear();
    benchmark::DoNotOptimize(Display.Render(F, Out));
  }
}
BENCHMARK(BM_RenderUnchanged);

static void BM_RenderOneLineChanged(benchmark::State& State) {
  auto A = Desktop();
  auto B = Desktop();
  for (int X = 33; X < 45; ++X) B.At(X, 11) = 0x0731;
  platform::TerminalDisplay Display;
  Display.Resize(80, 25);
  std::string Out;
  Display.Render(A, Out);
  bool Flip = false;
  for (auto _ : State) {
    Out.clear();
    benchmark::DoNotOptimize(Display.Render(Flip ? A : B, Out));
    Flip = !Flip;
  }
}
BENCHMARK(BM_RenderOneLineChanged);
