// What the terminal front end's waits cost a program that computes between its keyboard
// tests and changes nothing on the screen: each iteration is Work microseconds of
// computation and a keyboard test, on the front end over a pseudo-terminal, after a second
// of such quiet (so that an idle program's waits would have grown). "slowdown" is the time
// an iteration takes over the time its computation takes. Below the front end's
// ComputeGap the program counts as only waiting, and its tests wait long.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/terminal/TerminalFrontEnd.h"
#include "tests/platform/terminal/Pty.h"

using namespace toolbox;

namespace {

using Clock = std::chrono::steady_clock;

void Compute(std::chrono::microseconds Work) {
  const auto Until = Clock::now() + Work;
  while (Clock::now() < Until) {
  }
}

}  // namespace

static void BM_ComputeBetweenKeyboardTests(benchmark::State& State) {
  const std::chrono::microseconds Work(State.range(0));
  Pty P(100, 30);
  platform::Machine PC;
  std::string Problem;
  auto Terminal = platform::TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
  if (!Terminal) {
    State.SkipWithError(Problem.c_str());
    return;
  }
  // What the front end sends is read away, as a terminal would.
  std::atomic<bool> Done = false;
  std::thread Reader([&] {
    char Buffer[4096];
    while (!Done) {
      pollfd Wait{P.Master, POLLIN, 0};
      if (::poll(&Wait, 1, 10) > 0)
        while (::read(P.Master, Buffer, sizeof Buffer) > 0) {
        }
    }
  });
  const auto Quiet = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < Quiet) {
    Compute(Work);
    PC.Notify(platform::Service::Keyboard);
  }
  const auto Start = Clock::now();
  for (auto _ : State) {
    Compute(Work);
    PC.Notify(platform::Service::Keyboard);
  }
  const double Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
  State.counters["slowdown"] = Seconds / (static_cast<double>(State.iterations()) *
                                          std::chrono::duration<double>(Work).count());
  Done = true;
  Reader.join();
}
BENCHMARK(BM_ComputeBetweenKeyboardTests)
    ->Arg(20)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
