#include "platform/terminal/TerminalFrontEnd.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/terminal/TerminalCapabilities.h"

namespace toolbox::platform {

namespace {

// The window size request of xterm-compatible terminals, for at least the PC screen and
// no less than the terminal has.
std::string ResizeRequest(const TerminalHost::Size& Size) {
  return "\x1b[8;" + std::to_string(std::max(Size.Rows, TerminalFrame::Rows)) + ";" +
         std::to_string(std::max(Size.Columns, TerminalFrame::Columns)) + "t";
}

}  // namespace

TerminalFrontEnd::Options TerminalFrontEnd::Options::FromEnvironment(std::string Program) {
  Options O;
  O.Program = std::move(Program);
  O.Glyphs = GlyphsOfLocale();
  const char* Term = std::getenv("TERM");
  O.Term = Term != nullptr ? Term : "";
  std::optional<int> Described;
  if (const auto C = TerminalCapabilities::Read(*O.Term, TerminfoDirectories()))
    Described = C->Colours;
  const char* ColourTerm = std::getenv("COLORTERM");
  O.Colours = ColoursOf(Described, ColourTerm != nullptr ? ColourTerm : "");
  // GNU screen names its session in STY; tmux started inside it sets TMUX and is the one
  // the program talks to.
  const auto Set = [](const char* Name) {
    const char* V = std::getenv(Name);
    return V != nullptr && *V != '\0';
  };
  O.InGnuScreen = Set("STY") && !Set("TMUX");
  return O;
}

std::string TerminalFrontEnd::GnuScreenNote(const std::string& Program) {
  return Program +
         ": GNU screen keeps the shell's screen only with 'altscreen on' (~/.screenrc)\n" +
         Program + ": GNU screen holds a lone Escape back until the next key or mouse move\n";
}

TerminalDisplay::Colours TerminalFrontEnd::ColoursOf(std::optional<int> Described,
                                                     std::string_view ColourTerm) {
  using Colours = TerminalDisplay::Colours;
  // Fewer than 256: what the description says, whatever COLORTERM (inherited from the
  // terminal a multiplexer runs in, say) claims.
  if (Described && *Described < 16) return Colours::Basic8;
  if (Described && *Described < 256) return Colours::Bright16;
  return ColourTerm == "truecolor" || ColourTerm == "24bit" ? Colours::TrueColour
                                                            : Colours::Palette256;
}

TerminalDisplay::Glyphs TerminalFrontEnd::GlyphsOfCharset(std::string_view Codeset) {
  std::string Name;
  for (const char C : Codeset)
    if (C != '-' && C != '_')
      Name += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Name == "utf8" ? TerminalDisplay::Glyphs::Utf8 : TerminalDisplay::Glyphs::Ascii;
}

TerminalDisplay::Glyphs TerminalFrontEnd::GlyphsOfLocale() {
  const char* Codeset = ::nl_langinfo(CODESET);
  return GlyphsOfCharset(Codeset != nullptr ? Codeset : "");
}

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(Machine& M, int In, int Out,
                                                         std::string& Problem) {
  return Open(M, In, Out, Options{}, Problem);
}

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(Machine& M, int In, int Out,
                                                         const Options& O, std::string& Problem) {
  // Not being a terminal at all is said first, by the host.
  if (O.Term && ::isatty(In) && ::isatty(Out) &&
      !TerminalCanShowThePc(*O.Term, TerminfoDirectories(), Problem))
    return nullptr;
  std::unique_ptr<TerminalFrontEnd> F(new TerminalFrontEnd(M, O));
  if (!F->Host.Enter(In, Out, Problem)) return nullptr;
  F->FollowResize(Clock::now());
  M.Attach(F.get());
  return F;
}

TerminalFrontEnd::TerminalFrontEnd(Machine& Owner, const Options& O)
    : M(Owner),
      Note(O.InGnuScreen ? GnuScreenNote(O.Program) : std::string()),
      Display(O.Colours, O.Program, O.Glyphs) {
  const auto Now = Clock::now();
  NextRead = Now;
  NextFrame = Now;
  TestDone = Now;
  QuietSince = Now;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (M.AttachedFrontEnd() == this) M.Attach(nullptr);
  Restore();
}

void TerminalFrontEnd::OnExit() { Restore(); }

void TerminalFrontEnd::Restore() {
  // The host has no PC speaker to keep sounding: a tone ends with the program's terminal.
  M.NoSound();
  const bool Held = Host.Active();
  Host.Restore();
  if (Held && !Note.empty()) {
    // After the terminal is back, so it stays on the screen the shell shows.
    [[maybe_unused]] const ssize_t N = ::write(STDERR_FILENO, Note.data(), Note.size());
    Note.clear();
  }
}

void TerminalFrontEnd::OnService(Service Kind) {
  if (!Host.Active()) return;
  const auto Now = Clock::now();
  if (Now >= NextRead) ReadInput(Now);
  FollowResize(Now);
  // Frames go out at the keyboard test, which ends a pass of the program's loop, so a
  // frame shows whole passes; a program that has not tested the keyboard for a frame is
  // shown too, in the middle of its pass.
  const bool Test = Kind == Service::Keyboard;
  const bool Due = Now >= NextFrame && (Test || Now - TestDone >= FramePeriod);
  if (!Test) {
    if (Due) Present(Now, TerminalFrame::Of(M));
    return;
  }
  const auto Gap = Now - TestDone;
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
  if (!Quiet) QuietSince = Now;
  if (Quiet) WaitForInput(Now, QuietWait::For(Now - QuietSince, Gap));
  TestDone = Clock::now();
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
  // A window change that came with the input decides whether the message is up.
  FollowResize(Now);
  Deliver();
}

void TerminalFrontEnd::Deliver() {
  for (const TerminalEvent& E : Events) {
    // The too-small message says that a key ends the program: it does, and the key is
    // not the program's.
    if (E.Kind == TerminalEvent::Type::Key && ShowsMessage()) EndAtKey();
    platform::Deliver(M, E);
  }
  Events.clear();
}

bool TerminalFrontEnd::ShowsMessage() const { return Display.TooSmall() && !Asking; }

void TerminalFrontEnd::EndAtKey() {
  // As a run-time error ends it: the terminal put back, then the process ends at once, the
  // program's loop left where it is.
  M.Exit();
  std::fflush(nullptr);
  std::_Exit(0);
}

void TerminalFrontEnd::FollowResize(Clock::time_point Now) {
  const bool Redraw = Host.TakeRedraw();
  const bool Answered = Asking && Now >= AnswerDue;
  if (!Redraw && !Answered) return;
  // Looked at again when the time to answer is over: a resize may come without a signal.
  const auto Size = Host.WindowSize();
  Display.Resize(Size.Columns, Size.Rows);
  if (Redraw) Display.Invalidate();
  if (Answered || !Display.TooSmall()) Asking = false;
  if (Display.TooSmall() && !Asked) {
    // Asked once: a user who makes the window small again is not overruled.
    Host.Write(ResizeRequest(Size));
    Asked = true;
    Asking = true;
    AnswerDue = Now + ResizeAnswerTime;
  }
  NextFrame = Now;
}

void TerminalFrontEnd::Present(Clock::time_point Now, const TerminalFrame& F) {
  if (Asking) {
    // Neither the message nor a screen cut short while the terminal may still grow.
    NextFrame = AnswerDue;
    return;
  }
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

void TerminalFrontEnd::WaitForInput(Clock::time_point Now, Clock::duration Wait) {
  const auto Until = [&](Clock::time_point T) {
    Wait = std::min(Wait, std::max<Clock::duration>(T - Now, {}));
  };
  // A change waiting for its frame is sent on time: the wait ends when the frame is due.
  if (Unsent) Until(NextFrame);
  // A lone ESC waiting to become the Escape key must not wait longer than its timeout.
  if (Input.Waiting()) Until(Input.Deadline());
  // Nor a terminal asked to grow past its time to answer.
  if (Asking) Until(AnswerDue);
  // ppoll takes the wait to the nanosecond, so a frame due is not overshot by rounding.
  const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Wait).count();
  const timespec Timeout{static_cast<time_t>(Ns / 1000000000), static_cast<long>(Ns % 1000000000)};
  // Input, or a window change (which also interrupts the wait), ends it at once.
  pollfd P[2] = {{Host.Input(), POLLIN, 0}, {Host.WakeUp(), POLLIN, 0}};
  const int Ready = ::ppoll(P, P[1].fd >= 0 ? 2 : 1, &Timeout, nullptr);
  const auto After = Clock::now();
  if (Ready > 0 && (P[1].revents & POLLIN)) Host.DrainWakeUp();
  if (Ready > 0 && P[0].revents != 0 && !(P[0].revents & POLLIN)) {
    // Hung up or broken: poll answers at once from now on. Sleep instead, so the loop
    // does not spin until the hangup signal ends the program.
    ::ppoll(nullptr, 0, &Timeout, nullptr);
  } else if ((P[0].revents & POLLIN) || Input.Waiting()) {
    ReadInput(After);  // input came, or a lone ESC is due to become the Escape key
  } else {
    NextRead = After + CheckPeriod;  // poll has just said there is nothing to read
  }
}

int RunInTerminal(const char* Name, int (*Program)()) {
  // The terminal's character set is the locale's.
  std::setlocale(LC_CTYPE, "");
  Machine PC;
  std::string Problem;
  auto Terminal = TerminalFrontEnd::Open(PC, STDIN_FILENO, STDOUT_FILENO,
                                         TerminalFrontEnd::Options::FromEnvironment(Name), Problem);
  if (!Terminal) {
    std::fprintf(stderr, "%s: %s\n", Name, Problem.c_str());
    return 1;
  }
  UseMachine Current(PC);
  const int Code = Program();
  PC.Exit();
  return Code;
}

}  // namespace toolbox::platform
