#pragma once
// Stepping the heap's free room: an operation run once for every number of free bytes from
// 0 up to what it needs, each run on fresh objects, so that every refusal point inside it is
// reached, however many allocations it makes and whichever it tests first.
//
// Setup() builds the objects with the heap's full room and answers them in a
// std::unique_ptr whose destructor ends them (Done). Then only Free bytes are left free, the
// operation runs, and Judge(Objects) compares their contents with the full result and with
// the outcome of a refusal, answering which one it sees. After each run:
// - a refusal (Refused) must leave the heap's live blocks as they were before the operation;
// - ending the objects must give back every block: the heap is back at its count before
//   Setup, so whatever the operation took is held by the objects and nothing else;
// - once the full result is reached, every larger room must give it too.
// The stepping ends some bytes past the first full result. With Forked, each run happens in
// a child process, for operations whose allocation is unchecked and so may end the program
// with run-time error 203, which is then an outcome of its own.
//
//   const LowMemoryReport R = StepFreeRoom(
//       Heap(), [] { auto O = std::make_unique<Objects>(); O->List.Init(10, 8); return O; },
//       [](Objects& O) { O.List.Resize(20); },
//       [](Objects& O) { return O.List.Capacity() == 20 ? LowMemoryOutcome::Full : ...; });
//   EXPECT_TRUE(R.Faults.empty()) << R;

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Heap.h"

using namespace toolbox;

enum class LowMemoryOutcome {
  Full,     // the operation's whole result
  Refused,  // refused with the objects exactly as they were
  // Stopped part-way where a short heap is documented to stop it: loading keeps the elements read
  // so far, a window keeps its new rectangle without a buffer. The objects may hold other
  // blocks than before, but still every one they hold.
  Stopped,
  Wrong,        // anything else
  RunError203,  // the program ended for want of heap (forked runs only)
  Crashed,      // the child ended by a signal (forked runs only)
};

struct LowMemoryOptions {
  // Free rooms tried past the first full result, each of which must give it too.
  std::size_t Beyond = 24;
  // Beyond this the operation is taken never to reach its full result.
  std::size_t Most = std::size_t{1} << 17;
  // Each run in a child process.
  bool Forked = false;
  // Run-time error 203 is an accepted outcome (an allocation the toolbox makes unchecked).
  bool RunError203Allowed = false;
};

struct LowMemoryReport {
  // Whether any room gave the full result, and the fewest free bytes that did.
  bool Reached = false;
  std::size_t Needed = 0;
  std::size_t Runs = 0;
  std::size_t Refusals = 0;
  std::size_t RunErrors = 0;
  std::vector<std::string> Faults;

  friend std::ostream& operator<<(std::ostream& Out, const LowMemoryReport& R) {
    Out << R.Runs << " runs, ";
    if (R.Reached)
      Out << "full result from " << R.Needed << " free bytes";
    else
      Out << "no full result";
    for (const std::string& F : R.Faults) Out << "\n  " << F;
    return Out;
  }
};

namespace low_memory_detail {

// What one run shows: its outcome and whether the heap's blocks came out right.
struct Run {
  LowMemoryOutcome Outcome = LowMemoryOutcome::Wrong;
  bool RefusalTookBlocks = false;
  bool LeftBlocks = false;
};

template <class Setup, class Operation, class Judge>
Run RunOnce(platform::Heap& H, std::size_t Free, Setup& MakeObjects, Operation& Operate,
            Judge& JudgeObjects) {
  Run R;
  const std::size_t Start = H.Blocks();
  auto Objects = MakeObjects();
  const std::size_t Held = H.Blocks();
  const std::size_t Limit = H.Limit();
  H.SetLimit(Limit - H.MemAvail() + Free);
  Operate(*Objects);
  R.Outcome = JudgeObjects(*Objects);
  R.RefusalTookBlocks = R.Outcome == LowMemoryOutcome::Refused && H.Blocks() != Held;
  H.SetLimit(Limit);
  Objects.reset();
  R.LeftBlocks = H.Blocks() != Start;
  return R;
}

// The same in a child process: the outcome and the block checks come back as its exit code.
template <class Setup, class Operation, class Judge>
Run RunForked(platform::Heap& H, std::size_t Free, Setup& MakeObjects, Operation& Operate,
              Judge& JudgeObjects) {
  const pid_t Child = fork();
  if (Child == 0) {
    // The run-time error's message is the expected outcome here, not news.
    const int Quiet = open("/dev/null", O_WRONLY);
    if (Quiet >= 0) dup2(Quiet, 2);
    const Run R = RunOnce(H, Free, MakeObjects, Operate, JudgeObjects);
    _exit(static_cast<int>(R.Outcome) | (R.RefusalTookBlocks ? 8 : 0) | (R.LeftBlocks ? 16 : 0));
  }
  int Status = 0;
  Run R;
  if (Child < 0 || waitpid(Child, &Status, 0) != Child) return R;
  if (!WIFEXITED(Status)) {
    R.Outcome = LowMemoryOutcome::Crashed;
    return R;
  }
  const int Code = WEXITSTATUS(Status);
  if (Code == 203) {
    R.Outcome = LowMemoryOutcome::RunError203;
    return R;
  }
  if ((Code & 7) > static_cast<int>(LowMemoryOutcome::Wrong)) return R;
  R.Outcome = static_cast<LowMemoryOutcome>(Code & 7);
  R.RefusalTookBlocks = (Code & 8) != 0;
  R.LeftBlocks = (Code & 16) != 0;
  return R;
}

}  // namespace low_memory_detail

template <class Setup, class Operation, class Judge>
LowMemoryReport StepFreeRoom(platform::Heap& H, Setup MakeObjects, Operation Operate,
                             Judge JudgeObjects, LowMemoryOptions Options = {}) {
  LowMemoryReport Report;
  bool& Reached = Report.Reached;
  for (std::size_t Free = 0; Free <= Options.Most; ++Free) {
    if (Reached && Free > Report.Needed + Options.Beyond) break;
    const low_memory_detail::Run R =
        Options.Forked ? low_memory_detail::RunForked(H, Free, MakeObjects, Operate, JudgeObjects)
                       : low_memory_detail::RunOnce(H, Free, MakeObjects, Operate, JudgeObjects);
    ++Report.Runs;
    const std::string At = "with " + std::to_string(Free) + " bytes free: ";
    switch (R.Outcome) {
      case LowMemoryOutcome::Full:
        if (!Reached) Report.Needed = Free;
        Reached = true;
        break;
      case LowMemoryOutcome::Refused:
      case LowMemoryOutcome::Stopped:
        ++Report.Refusals;
        if (Reached) Report.Faults.push_back(At + "refused after the full result at fewer");
        break;
      case LowMemoryOutcome::Crashed:
        Report.Faults.push_back(At + "the operation crashed");
        break;
      case LowMemoryOutcome::RunError203:
        ++Report.RunErrors;
        if (!Options.RunError203Allowed || Reached)
          Report.Faults.push_back(At + "run-time error 203");
        break;
      case LowMemoryOutcome::Wrong:
        Report.Faults.push_back(At + "neither the full result nor the refusal's outcome");
        break;
    }
    if (R.RefusalTookBlocks) Report.Faults.push_back(At + "the refusal kept heap blocks");
    if (R.LeftBlocks) Report.Faults.push_back(At + "heap blocks left once the objects ended");
    // One fault is shown for each kind of failure; the first few are enough to find it.
    if (Report.Faults.size() >= 8) break;
  }
  if (!Reached && Report.Faults.empty())
    Report.Faults.push_back("no room up to " + std::to_string(Options.Most) +
                            " bytes gave the full result");
  return Report;
}

// StepFreeRoom inside a test: fails it on any fault, or when no room was small enough to be
// refused (or to end with 203), since such a stepping never reached a refusal point.
template <class Setup, class Operation, class Judge>
void ExpectEveryRoomSound(platform::Heap& H, Setup MakeObjects, Operation Operate,
                          Judge JudgeObjects, LowMemoryOptions Options = {}) {
  const LowMemoryReport R = StepFreeRoom(H, MakeObjects, Operate, JudgeObjects, Options);
  EXPECT_TRUE(R.Faults.empty()) << R;
  EXPECT_GT(R.Refusals + R.RunErrors, 0u) << "the stepping reached no refusal: " << R;
}
