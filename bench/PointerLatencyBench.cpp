// How soon a pointer move is on the user's screen: the mouse tester runs on the terminal
// front end over a pseudo-terminal; each iteration sends a mouse report at a random moment
// and times until the tester's first line, replayed on a terminal model, shows the new
// cell. The goal is one 60 Hz frame (16.7 ms) at most; "max_ms" is the worst case seen.
// BM_PointerMoveToScreen moves every few milliseconds; BM_PointerMoveAfterIdle leaves the
// tester idle for most of a second before each move, so the move ends the longest wait.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "platform/terminal/TerminalFrontEnd.h"
#include "tests/platform/terminal/Pty.h"
#include "tests/platform/terminal/ScreenModel.h"

using namespace toolbox;

namespace {

using Clock = std::chrono::steady_clock;

// Reads what the front end sent into the model until Shown holds or a second has passed.
template <class Predicate>
bool ReadUntil(const Pty& P, ScreenModel& Model, Predicate Shown) {
  const auto GiveUp = Clock::now() + std::chrono::seconds(1);
  while (!Shown()) {
    if (Clock::now() > GiveUp) return false;
    pollfd Wait{P.Master, POLLIN, 0};
    if (::poll(&Wait, 1, 5) <= 0) continue;
    // What has arrived so far, without waiting for more (the master does not block).
    char Buffer[4096];
    ssize_t N;
    while ((N = ::read(P.Master, Buffer, sizeof Buffer)) > 0)
      Model.Feed(std::string_view(Buffer, static_cast<std::size_t>(N)));
  }
  return true;
}

std::string FirstLine(ScreenModel& Model) { return Model.RowText(11).substr(33, 12); }

// Moves the pointer after pauses of ShortestPauseMs to LongestPauseMs, chosen at random.
void MovesToScreen(benchmark::State& State, int ShortestPauseMs, int LongestPauseMs) {
  Pty P(100, 30);
  platform::Machine PC;
  std::string Problem;
  auto Terminal = platform::TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
  if (!Terminal) {
    State.SkipWithError(Problem.c_str());
    return;
  }
  std::thread Tester([&PC] {
    platform::UseMachine Current(PC);
    StartUnits();
    MouseTestProgram();
  });
  ScreenModel Model(100, 30);
  ReadUntil(P, Model, [&] { return FirstLine(Model).find("13") != std::string::npos; });

  std::mt19937 Random(1);
  std::uniform_int_distribution<int> Pause(ShortestPauseMs, LongestPauseMs);
  double Worst = 0;
  int Column = 10;
  for (auto _ : State) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Pause(Random)));
    Column = Column == 10 ? 20 : 10;
    const std::string Report = "\x1b[<35;" + std::to_string(Column) + ";5M";
    const std::string Expected = (Column == 10 ? "10" : "20") + std::string(9, ' ') + "5";
    const auto Start = Clock::now();
    if (::write(P.Master, Report.data(), Report.size()) < 0) break;
    if (!ReadUntil(P, Model, [&] { return FirstLine(Model) == Expected; })) {
      State.SkipWithError("the move never showed");
      break;
    }
    const double Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    Worst = std::max(Worst, Seconds);
    State.SetIterationTime(Seconds);
  }
  State.counters["max_ms"] = Worst * 1000;

  const char Key = 'q';
  if (::write(P.Master, &Key, 1) < 0) State.SkipWithError("cannot type");
  Tester.join();
}

}  // namespace

static void BM_PointerMoveToScreen(benchmark::State& State) { MovesToScreen(State, 0, 20); }
BENCHMARK(BM_PointerMoveToScreen)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

static void BM_PointerMoveAfterIdle(benchmark::State& State) { MovesToScreen(State, 800, 1000); }
BENCHMARK(BM_PointerMoveAfterIdle)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
