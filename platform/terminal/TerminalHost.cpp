#include "platform/terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>

namespace toolbox::platform {

namespace {

// Alternate screen, no autowrap (so drawing the last column never scrolls), then mouse
// reporting: clicks, drags and every motion (each mode replaces the one before, so a
// terminal without 1003 keeps the best one it has), in SGR coordinates.
constexpr char EnterModes[] = "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Mouse reporting off, colours and the ASCII character set back, autowrap and cursor back,
// the normal screen back.
// The alternate screen is cleared before it is left: tmux, leaving it after a resize,
// can push its lines into the normal screen's history and bring them back into view.
constexpr char RestoreModes[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b(B\x1b[?7h\x1b[?25h"
    "\x1b[H\x1b[2J\x1b[?1049l";

// What the signal handlers need, kept where they can reach it without allocating.
// Active is set while the terminal is taken over.
struct HostState {
  volatile std::sig_atomic_t Active = 0;
  volatile std::sig_atomic_t Redraw = 0;
  int In = -1;
  int Out = -1;
  // A pipe the handlers write a byte into when a redraw is due, so that a wait in poll()
  // on its other end ends at once, even for a signal that came just before the wait.
  int WakeRead = -1;
  int WakeWrite = -1;
  termios Saved{};
  termios Raw{};
};
HostState State;

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT};
struct sigaction Previous[std::size(EndingSignals)];
struct sigaction PreviousStop;
struct sigaction PreviousResize;
bool HandlersInstalled = false;
bool AtExitRegistered = false;

// Only async-signal-safe calls from here on down to the handlers.
void WriteAll(int Fd, const char* Data, std::size_t Length) {
  while (Length > 0) {
    const ssize_t N = ::write(Fd, Data, Length);
    if (N > 0) {
      Data += N;
      Length -= static_cast<std::size_t>(N);
    } else if (N < 0 && errno == EINTR) {
      continue;
    } else if (N < 0 && errno == EAGAIN) {
      pollfd P{Fd, POLLOUT, 0};
      ::poll(&P, 1, 100);
    } else {
      return;  // the terminal is gone: nothing more to do for it
    }
  }
}

// Puts the terminal back. The flag is cleared last: a signal arriving half-way through
// restores again, which is harmless, rather than not at all.
void RestoreNow() {
  if (!State.Active) return;
  WriteAll(State.Out, RestoreModes, sizeof RestoreModes - 1);
  // Flush: mouse reports still queued would otherwise reach the shell as text.
  ::tcsetattr(State.In, TCSAFLUSH, &State.Saved);
  State.Active = 0;
}

void AskForRedraw() {
  State.Redraw = 1;
  if (State.WakeWrite >= 0) {
    const char Byte = 1;
    [[maybe_unused]] const ssize_t N = ::write(State.WakeWrite, &Byte, 1);  // full: awake anyway
  }
}

void TakeOverNow() {
  ::tcsetattr(State.In, TCSANOW, &State.Raw);
  WriteAll(State.Out, EnterModes, sizeof EnterModes - 1);
  State.Active = 1;
  AskForRedraw();
}

void OnEndingSignal(int Signal) {
  const int SavedErrno = errno;
  RestoreNow();
  // Let the signal do what it would have done without us: the action found at start
  // (for most the default: end the process), delivered as soon as this handler returns.
  for (std::size_t I = 0; I < std::size(EndingSignals); ++I)
    if (EndingSignals[I] == Signal) ::sigaction(Signal, &Previous[I], nullptr);
  ::raise(Signal);
  errno = SavedErrno;
}

void OnStop(int) {
  const int SavedErrno = errno;
  const bool Was = State.Active != 0;
  RestoreNow();
  // Stop now, with the default action, then take the terminal back on continuing.
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  struct sigaction Ours {};
  ::sigaction(SIGTSTP, &Default, &Ours);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &Ours, nullptr);
  if (Was) TakeOverNow();
  errno = SavedErrno;
}

void OnResize(int) {
  const int SavedErrno = errno;
  AskForRedraw();
  errno = SavedErrno;
}

void AtExit() { RestoreNow(); }

void Install(int Signal, void (*Handler)(int), struct sigaction& Old, bool KeepIgnored) {
  ::sigaction(Signal, nullptr, &Old);
  // A signal the process was started ignoring (nohup) stays ignored.
  if (KeepIgnored && Old.sa_handler == SIG_IGN) return;
  struct sigaction A {};
  A.sa_handler = Handler;
  sigemptyset(&A.sa_mask);
  A.sa_flags = SA_RESTART;
  ::sigaction(Signal, &A, nullptr);
}

void InstallHandlers() {
  for (std::size_t I = 0; I < std::size(EndingSignals); ++I)
    Install(EndingSignals[I], OnEndingSignal, Previous[I], true);
  Install(SIGTSTP, OnStop, PreviousStop, true);
  Install(SIGWINCH, OnResize, PreviousResize, false);
  HandlersInstalled = true;
}

void UninstallHandlers() {
  if (!HandlersInstalled) return;
  for (std::size_t I = 0; I < std::size(EndingSignals); ++I)
    ::sigaction(EndingSignals[I], &Previous[I], nullptr);
  ::sigaction(SIGTSTP, &PreviousStop, nullptr);
  ::sigaction(SIGWINCH, &PreviousResize, nullptr);
  HandlersInstalled = false;
  for (int* End : {&State.WakeRead, &State.WakeWrite}) {
    if (*End >= 0) ::close(*End);
    *End = -1;
  }
}

}  // namespace

TerminalHost::~TerminalHost() {
  if (!Owner) return;
  Restore();
  UninstallHandlers();
}

bool TerminalHost::Enter(int InFd, int OutFd, std::string& Problem) {
  if (!::isatty(InFd) || !::isatty(OutFd)) {
    Problem = "standard input and output must be a terminal";
    return false;
  }
  if (HandlersInstalled) {
    Problem = "the terminal is already taken over";
    return false;
  }
  termios Saved{};
  if (::tcgetattr(InFd, &Saved) != 0) {
    Problem = "the terminal's settings cannot be read";
    return false;
  }
  termios Raw = Saved;
  // Raw input, but signals kept: Ctrl-C interrupts, and the handler puts the terminal back.
  Raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  Raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  Raw.c_cflag |= CS8;
  // Reads return at once with what is there, possibly nothing: input is polled.
  Raw.c_cc[VMIN] = 0;
  Raw.c_cc[VTIME] = 0;

  In = InFd;
  Out = OutFd;
  Owner = true;
  State.In = InFd;
  State.Out = OutFd;
  State.Saved = Saved;
  State.Raw = Raw;
  int Wake[2];
  if (::pipe2(Wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    State.WakeRead = Wake[0];
    State.WakeWrite = Wake[1];
  }
  InstallHandlers();
  if (!AtExitRegistered) AtExitRegistered = std::atexit(AtExit) == 0;
  TakeOverNow();
  return true;
}

void TerminalHost::Restore() {
  if (Owner) RestoreNow();
}

bool TerminalHost::Active() const { return Owner && State.Active != 0; }

void TerminalHost::Write(std::string_view Bytes) const {
  if (Active()) WriteAll(Out, Bytes.data(), Bytes.size());
}

TerminalHost::Size TerminalHost::WindowSize() const {
  winsize W{};
  if (::ioctl(Out, TIOCGWINSZ, &W) != 0) return {};
  return {W.ws_col, W.ws_row};
}

bool TerminalHost::TakeRedraw() {
  if (!Owner || !State.Redraw) return false;
  State.Redraw = 0;
  return true;
}

int TerminalHost::WakeUp() const { return Owner ? State.WakeRead : -1; }

void TerminalHost::DrainWakeUp() const {
  if (!Owner || State.WakeRead < 0) return;
  char Buffer[64];
  while (::read(State.WakeRead, Buffer, sizeof Buffer) > 0) {
  }
}

std::string_view TerminalHost::EnterSequence() { return {EnterModes, sizeof EnterModes - 1}; }
std::string_view TerminalHost::RestoreSequence() { return {RestoreModes, sizeof RestoreModes - 1}; }

}  // namespace toolbox::platform
