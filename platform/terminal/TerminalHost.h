#pragma once
// TerminalHost: the user's terminal taken over for the PC and put back on every way out.
//
// Enter saves the terminal's settings, switches it to raw input (no echo, no line editing;
// Ctrl-C still interrupts), the alternate screen, no autowrap and mouse reporting of every
// motion in SGR form. Restore undoes all of that: mouse reporting off, colours reset,
// cursor shown, the normal screen back, the settings as they were. It is harmless to call
// twice, and it is what happens on a normal end, at exit(), on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and on fatal signals (whose handlers then let the signal end the process as it
// would have). Ctrl-Z puts the terminal back while the process is stopped and takes it
// over again when it continues. One host holds the terminal at a time.
//
//   TerminalHost Host;
//   if (!Host.Enter(0, 1, Problem)) ...
//   Host.Write(Bytes);
//   Host.Restore();

#include <string>
#include <string_view>

namespace toolbox::platform {

class TerminalHost {
 public:
  struct Size {
    int Columns = 0;  // 0: unknown
    int Rows = 0;
  };

  TerminalHost() = default;
  ~TerminalHost();
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal on In (input) and Out (output). False, with Problem saying
  // what is needed and nothing written, when they are not a terminal.
  bool Enter(int In, int Out, std::string& Problem);
  void Restore();
  // The terminal is taken over (and not restored since).
  bool Active() const;

  // All of Bytes to the terminal (while it is taken over).
  void Write(std::string_view Bytes) const;
  Size WindowSize() const;
  // The window changed size, or the terminal was given back and taken over again,
  // since the last call: what it shows is to be drawn again.
  bool TakeRedraw();
  // A descriptor that becomes readable when a redraw is asked for (a window change, taken
  // over again): a wait in poll() on it and the input ends at once. -1 when there is none.
  int WakeUp() const;
  // Empties it again.
  void DrainWakeUp() const;

  int Input() const { return In; }

  // What Enter and Restore send, for tests.
  static std::string_view EnterSequence();
  static std::string_view RestoreSequence();

 private:
  int In = -1;
  int Out = -1;
  bool Owner = false;
};

}  // namespace toolbox::platform
