#pragma once
// TerminalFrontEnd: the emulated PC in the user's terminal, with the user's mouse.
//
// It draws the PC's text screen with the mouse pointer composed onto it, at most once a
// 60 Hz frame and only the cells that changed; turns the terminal's mouse reports into the
// driver's hardware side and typed keys into the BIOS keyboard buffer. The machine calls
// it before every service; it reads input at most every millisecond. A keyboard test that
// finds nothing new since the one before (no input, the same screen, cursor and pointer)
// means the program is only waiting, so it waits for input in poll() for a few
// milliseconds, never past the frame that is due: an idle program, or one that only
// follows the mouse, costs next to nothing. The terminal is put back however the program
// ends (see TerminalHost).
//
//   std::string Problem;
//   auto Terminal = platform::TerminalFrontEnd::Open(PC, Problem);
//   if (!Terminal) { std::fprintf(stderr, "%s\n", Problem.c_str()); return 1; }

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrontEnd.h"
#include "platform/Machine.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/terminal/TerminalHost.h"
#include "platform/terminal/TerminalInput.h"

namespace platform {

class TerminalFrontEnd final : public FrontEnd {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration FramePeriod = std::chrono::microseconds(16667);
  // How often input is looked for, and the screen for changes, while the program runs.
  static constexpr Clock::duration CheckPeriod = std::chrono::milliseconds(1);
  // The longest an idle keyboard test waits for input. Input ends the wait at once; this
  // bounds how late a change on screen that no input caused is seen, well inside a frame.
  // Each wake costs a context switch: longer waits make an idle program cheaper.
  static constexpr Clock::duration IdleWait = std::chrono::milliseconds(8);

  // Takes over the terminal on standard input and output and attaches to M. Null, with
  // Problem saying what is needed, when they are not a terminal.
  static std::unique_ptr<TerminalFrontEnd> Open(Machine& M, std::string& Problem);
  // The same on other descriptors (tests use a pseudo-terminal).
  static std::unique_ptr<TerminalFrontEnd> Open(Machine& M, int In, int Out, std::string& Problem);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void OnService(Service Kind) override;
  void OnExit() override;

 private:
  TerminalFrontEnd(Machine& M, TerminalDisplay::Colours Mode);
  // Stops the speaker's tone and puts the terminal back.
  void Restore();
  // Reads what input is waiting and hands it to the machine.
  void ReadInput(Clock::time_point Now);
  void Deliver();
  // Every button up: a report said so without naming one, or a motion came with none held.
  static void ReleaseAll(MouseDriver& Mouse);
  void FollowResize();
  // Sends F if it differs from the frame sent last and a frame is due.
  void Present(Clock::time_point Now, const TerminalFrame& F);
  void WaitForInput(Clock::time_point Now);

  Machine& M;
  TerminalHost Host;
  TerminalDisplay Display;
  TerminalInput Input;
  std::vector<TerminalEvent> Events;
  std::string Bytes;
  Clock::time_point NextRead{};
  Clock::time_point NextFrame{};
  Clock::time_point LastFlush{};
  // What the machine showed at the last keyboard test, and whether input came since.
  TerminalFrame Seen;
  bool InputSinceTest = false;
  // A change was seen that has not been sent yet (its frame is not due).
  bool Unsent = false;
};

// Runs Program on a fresh machine shown in this terminal and answers its exit code. When
// standard input and output are not a terminal, says so on standard error after "Name: "
// and answers 1.
//
//   int main() { return platform::RunInTerminal("mousetest", [] { return Body(); }); }
int RunInTerminal(const char* Name, int (*Program)());

}  // namespace platform
