// The costs of screen output on the emulated PC: the raw write of a full row, a row of text
// at the cursor through the print path (range test, cut, pointer hidden and shown), a fill
// of the whole screen, a window over the whole screen taken and put back, and a scroll of
// the whole screen. Range(0) is 1 when the console asks to avoid snow, so the write waits
// for the retrace before each character and a scroll before its move (a fill never waits).

#include <benchmark/benchmark.h>

#include "input/MouseObjectType.h"
#include "platform/Machine.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"

using namespace toolbox;

namespace {

// A fresh machine with the mouse shown and a detached screen object on it.
class ScreenOnMachine {
 public:
  explicit ScreenOnMachine(bool CheckSnow) {
    PC.Console().SetCheckSnow(CheckSnow);
    Mouse.Init();
    Mouse.Show();
    S.Init();
  }
  ~ScreenOnMachine() {
    S.Done();
    Mouse.Done();
  }
  ScreenOnMachine(const ScreenOnMachine&) = delete;
  ScreenOnMachine& operator=(const ScreenOnMachine&) = delete;

  platform::Machine PC;
  platform::UseMachine Current{PC};
  ScreenObjectType S;
};

const ShortString Row(std::string_view(
    "The quick brown fox jumps over the lazy dog, then over the lazy dog once again."));

}  // namespace

static void BM_PutText(benchmark::State& State) {
  ScreenOnMachine M(State.range(0) != 0);
  for (auto _ : State) {
    M.S.PutText(1, 12, Row, 0x1F);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Row.Length());
}
BENCHMARK(BM_PutText)->ArgName("snow")->Arg(0)->Arg(1);

static void BM_Print(benchmark::State& State) {
  ScreenOnMachine M(State.range(0) != 0);
  for (auto _ : State) {
    M.S.SetCursor(1, 12);
    M.S.Print(Row);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Row.Length());
}
BENCHMARK(BM_Print)->ArgName("snow")->Arg(0)->Arg(1);

static void BM_FillScreen(benchmark::State& State) {
  ScreenOnMachine M(State.range(0) != 0);
  Byte Ch = 0;
  for (auto _ : State) {
    M.S.FillScreen(++Ch, 0x1F);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * VideoBufferSize / 2);
}
BENCHMARK(BM_FillScreen)->ArgName("snow")->Arg(0)->Arg(1);

static void BM_CaptureAndPutBack(benchmark::State& State) {
  ScreenOnMachine M(false);
  WindowObjectType W;
  W.InitCapture(1, 1, 80, 25);
  for (auto _ : State) {
    W.Capture(1, 1, 80, 25);
    W.PutBack();
    benchmark::ClobberMemory();
  }
  W.Done();
  State.SetItemsProcessed(State.iterations() * VideoBufferSize / 2);
}
BENCHMARK(BM_CaptureAndPutBack);

static void BM_ScrollScreen(benchmark::State& State) {
  ScreenOnMachine M(State.range(0) != 0);
  for (auto _ : State) {
    M.S.ScrollScreen(1, 0x07, 0);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * VideoBufferSize / 2);
}
BENCHMARK(BM_ScrollScreen)->ArgName("snow")->Arg(0)->Arg(1);
