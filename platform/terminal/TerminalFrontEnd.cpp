#include "platform/terminal/TerminalFrontEnd.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// 24-bit colour where the terminal announces it; the 256-colour palette elsewhere.
TerminalDisplay::Colours ColoursOfTerminal() {
  const char* C = std::getenv("COLORTERM");
  const std::string_view Value = C != nullptr ? C : "";
  return Value == "truecolor" || Value == "24bit" ? TerminalDisplay::Colours::TrueColour
                                                  : TerminalDisplay::Colours::Palette256;
}

}  // namespace

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(Machine& M, std::string& Problem) {
  return Open(M, STDIN_FILENO, STDOUT_FILENO, Problem);
}

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(Machine& M, int In, int Out,
                                                         std::string& Problem) {
  std::unique_ptr<TerminalFrontEnd> F(new TerminalFrontEnd(M, ColoursOfTerminal()));
  if (!F->Host.Enter(In, Out, Problem)) return nullptr;
  F->FollowResize();
  M.Attach(F.get());
  return F;
}

TerminalFrontEnd::TerminalFrontEnd(Machine& Owner, TerminalDisplay::Colours Mode)
    : M(Owner), Display(Mode) {
  const auto Now = Clock::now();
  NextRead = Now;
  NextFrame = Now;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (M.AttachedFrontEnd() == this) M.Attach(nullptr);
  Restore();
}

void TerminalFrontEnd::OnExit() { Restore(); }

void TerminalFrontEnd::Restore() {
  // The host has no PC speaker to keep sounding: a tone ends with the program's terminal.
  M.NoSound();
  Host.Restore();
}

void TerminalFrontEnd::OnService(Service Kind) {
  if (!Host.Active()) return;
  const auto Now = Clock::now();
  if (Now >= NextRead) ReadInput(Now);
  FollowResize();
  // Frames go out at the keyboard test, which ends a pass of the program's loop, so a
  // frame shows whole passes; a program that never tests the keyboard is shown too,
  // a frame late.
  const bool Test = Kind == Service::Keyboard;
  const bool Due = Now >= NextFrame && (Test || Now >= NextFrame + FramePeriod);
  if (!Test) {
    if (Due) Present(Now, TerminalFrame::Of(M));
    return;
  }
  const TerminalFrame Frame = TerminalFrame::Of(M);
  const bool New = Frame != Seen;
  if (New) {
    Seen = Frame;
    Unsent = true;
  }
  if (Due) Present(Now, Frame);
  // Nothing came in and the pass changed nothing: the program is only waiting.
  const bool Quiet = !InputSinceTest && !New;
  InputSinceTest = false;
  if (Quiet) WaitForInput(Now);
}

void TerminalFrontEnd::ReadInput(Clock::time_point Now) {
  NextRead = Now + CheckPeriod;
  char Buffer[4096];
  for (;;) {
    // The terminal is in raw mode with no minimum count: read returns at once.
    const ssize_t N = ::read(Host.Input(), Buffer, sizeof Buffer);
    if (N <= 0) break;
    Input.Feed(std::string_view(Buffer, static_cast<std::size_t>(N)), Now, Events);
    InputSinceTest = true;
    if (static_cast<std::size_t>(N) < sizeof Buffer) break;
  }
  Input.Expire(Now, Events);
  Deliver();
}

void TerminalFrontEnd::ReleaseAll(MouseDriver& Mouse) {
  for (int B = 0; B < MouseDriver::MaxButtons; ++B) Mouse.Release(B);
}

void TerminalFrontEnd::Deliver() {
  MouseDriver& Mouse = M.Mouse();
  for (const TerminalEvent& E : Events) {
    switch (E.Kind) {
      case TerminalEvent::Type::Key:
        M.Keyboard().Type(E.Key);  // a full buffer drops it, as the PC's does
        break;
      case TerminalEvent::Type::Press:
        Mouse.MoveToCell(E.Column, E.Row);
        Mouse.Press(E.Button);
        break;
      case TerminalEvent::Type::Release:
        Mouse.MoveToCell(E.Column, E.Row);
        if (E.Button >= 0) {
          Mouse.Release(E.Button);
        } else {
          ReleaseAll(Mouse);
        }
        break;
      case TerminalEvent::Type::Move:
        Mouse.MoveToCell(E.Column, E.Row);
        // A motion with no button held: any release we missed (outside the window,
        // say) has happened.
        if (E.Button < 0) ReleaseAll(Mouse);
        break;
    }
  }
  Events.clear();
}

void TerminalFrontEnd::FollowResize() {
  if (!Host.TakeRedraw()) return;
  const auto Size = Host.WindowSize();
  Display.Resize(Size.Columns, Size.Rows);
  Display.Invalidate();
  NextFrame = Clock::now();
}

void TerminalFrontEnd::Present(Clock::time_point Now, const TerminalFrame& F) {
  if (Now - LastFlush < FramePeriod) {
    NextFrame = LastFlush + FramePeriod;
    return;
  }
  Bytes.clear();
  Unsent = false;
  if (!Display.Render(F, Bytes)) {
    // Nothing new: look again shortly, not at every service call.
    NextFrame = Now + CheckPeriod;
    return;
  }
  Host.Write(Bytes);
  LastFlush = Now;
  NextFrame = Now + FramePeriod;
}

void TerminalFrontEnd::WaitForInput(Clock::time_point Now) {
  auto Wait = IdleWait;
  // A change waiting for its frame is sent on time: the wait ends when the frame is due.
  if (Unsent) Wait = std::min(Wait, std::max<Clock::duration>(NextFrame - Now, {}));
  // A lone ESC waiting to become the Escape key must not wait longer than its timeout.
  if (Input.Waiting()) Wait = std::min(Wait, std::max<Clock::duration>(Input.Deadline() - Now, {}));
  // ppoll takes the wait to the nanosecond, so a frame due is not overshot by rounding.
  const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Wait).count();
  const timespec Timeout{static_cast<time_t>(Ns / 1000000000), static_cast<long>(Ns % 1000000000)};
  pollfd P{Host.Input(), POLLIN, 0};
  const int Ready = ::ppoll(&P, 1, &Timeout, nullptr);
  const auto After = Clock::now();
  if (Ready > 0 && !(P.revents & POLLIN)) {
    // Hung up or broken: poll answers at once from now on. Sleep instead, so the loop
    // does not spin until the hangup signal ends the program.
    ::ppoll(nullptr, 0, &Timeout, nullptr);
  } else if (Ready > 0 || Input.Waiting()) {
    ReadInput(After);  // input came, or a lone ESC is due to become the Escape key
  } else {
    NextRead = After + CheckPeriod;  // poll has just said there is nothing to read
  }
}

int RunInTerminal(const char* Name, int (*Program)()) {
  Machine PC;
  std::string Problem;
  auto Terminal = TerminalFrontEnd::Open(PC, Problem);
  if (!Terminal) {
    std::fprintf(stderr, "%s: %s\n", Name, Problem.c_str());
    return 1;
  }
  UseMachine Current(PC);
  const int Code = Program();
  PC.Exit();
  return Code;
}

}  // namespace platform
