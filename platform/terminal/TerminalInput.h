#pragma once
// TerminalInput: turns the bytes a terminal sends into PC keys and mouse reports.
//
// Fed whatever each read returned, it keeps back the bytes of a sequence that is not
// complete yet, so a report split across reads is still one report and no part of one ever
// becomes a key. It understands SGR mouse reports (ESC [ < b ; x ; y M or m), the legacy
// ones (ESC [ M and three bytes, each value + 32), the usual cursor and function key
// sequences, and UTF-8 text, which goes back into code page 437. Every mouse report moves
// the pointer, whatever its button code says (a wheel, a button the PC lacks, a press of no
// button); it follows which buttons the reports left held, so such a report leaves them as
// they were. A lone ESC is the Escape key once nothing has followed it for EscapeTimeout;
// an unfinished sequence is dropped after SequenceTimeout. It knows no terminal and no
// clock of its own: the caller passes the time, so tests run it on made-up times.
//
//   TerminalInput In;
//   std::vector<TerminalEvent> Events;
//   In.Feed("\x1b[<0;5;3", Now, Events);   // nothing yet
//   In.Feed("M", Now, Events);             // Press of button 0 at column 5, row 3

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/Types.h"

namespace toolbox::platform {

// A terminal's keys and mouse reports, as every front end hands them to the machine.
using TerminalEvent = InputEvent;

class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for the rest of a sequence on a slow link, short enough not to be noticed.
  static constexpr Clock::duration EscapeTimeout = std::chrono::milliseconds(100);
  // Giving up on a sequence early would let its tail through as keys: wait longer.
  static constexpr Clock::duration SequenceTimeout = std::chrono::milliseconds(1000);

  // Mouse positions are clamped to a screen of Width x Height cells.
  explicit TerminalInput(int Width = 80, int Height = 25) : Columns(Width), Rows(Height) {}

  // Parses Bytes after what was kept back, appending the complete events to Out.
  void Feed(std::string_view Bytes, Clock::time_point Now, std::vector<TerminalEvent>& Out);
  // Gives up on the kept-back bytes once they have waited their timeout by Now.
  void Expire(Clock::time_point Now, std::vector<TerminalEvent>& Out);
  // Bytes are kept back waiting for the rest of a sequence.
  bool Waiting() const { return !Held.empty() || Discarding; }
  // When Expire gives up on them.
  Clock::time_point Deadline() const;

 private:
  // How a look at the bytes ahead ended: a token of Length bytes was taken, or the bytes
  // so far are the start of one that needs more.
  struct Step {
    bool NeedMore = false;
    std::size_t Length = 0;
  };
  Step ParseOne(std::string_view S, std::vector<TerminalEvent>& Out);
  Step ParseEscape(std::string_view S, std::vector<TerminalEvent>& Out);
  Step ParseCsi(std::string_view S, std::vector<TerminalEvent>& Out);
  Step ParseUtf8(std::string_view S, std::vector<TerminalEvent>& Out) const;
  // Every report says where the pointer is, whatever its button code says.
  void Mouse(int Code, int X, int Y, bool Released, std::vector<TerminalEvent>& Out);
  // Keeps Down up to date with what E says of the buttons.
  void Follow(const TerminalEvent& E);
  // The lowest driver button held, -1 when none is.
  int FirstDown() const;

  int Columns;
  int Rows;
  std::string Held;
  // Inside a sequence too long to be one a terminal sends: its bytes are dropped up to
  // and with its final byte.
  bool Discarding = false;
  Clock::time_point LastByte{};
  // The driver buttons the reports so far have left held, bit 0 left.
  unsigned Down = 0;
};

}  // namespace toolbox::platform
