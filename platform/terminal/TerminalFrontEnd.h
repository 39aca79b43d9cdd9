#pragma once
// TerminalFrontEnd: the emulated PC in the user's terminal, with the user's mouse.
//
// It draws the PC's text screen with the mouse pointer composed onto it, at most once a
// 60 Hz frame and only the cells that changed, in UTF-8 or, where the locale is not UTF-8,
// in seven bits with the terminal's line-drawing set; turns the terminal's mouse reports
// into the driver's hardware side and typed keys into the BIOS keyboard buffer. The
// machine calls it before every service; it reads input at most every millisecond.
//
// A keyboard test that finds nothing new since the one before (no input, the same screen,
// cursor and pointer) means the program is only waiting, so it waits in poll() for input,
// which ends the wait at once, never past the frame that is due. The wait is short while
// the quiet is young (a program waiting for the clock, as an animation does, keeps its
// pace) and for a program that computes between its tests; it grows the longer nothing
// happens, so an idle program wakes a few times a second and costs next to nothing.
//
// A terminal smaller than the PC screen is first asked to become large enough (the window
// size request xterm-compatible terminals may honour); one that does not within
// ResizeAnswerTime gets a message saying what size is needed; a key typed while it shows
// ends the program (exit code 0) and never reaches it. A terminal that cannot address its
// cursor or has no colours, or whose type is not given or has no description, is refused
// before anything is sent to it. The terminal is put back however the program ends (see
// TerminalHost).
//
//   std::string Problem;
//   auto Terminal = platform::TerminalFrontEnd::Open(
//       PC, 0, 1, platform::TerminalFrontEnd::Options::FromEnvironment("mousetest"), Problem);
//   if (!Terminal) { std::fprintf(stderr, "%s\n", Problem.c_str()); return 1; }

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrontEnd.h"
#include "platform/Machine.h"
#include "platform/QuietWait.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/terminal/TerminalHost.h"
#include "platform/terminal/TerminalInput.h"

namespace toolbox::platform {

class TerminalFrontEnd final : public FrontEnd {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration FramePeriod = std::chrono::microseconds(16667);
  // How often input is looked for, and the screen for changes, while the program runs.
  static constexpr Clock::duration CheckPeriod = std::chrono::milliseconds(1);
  // How long a quiet keyboard test waits for input: see QuietWait.
  static constexpr Clock::duration IdleWait = QuietWait::IdleWait;
  static constexpr Clock::duration LongQuiet = QuietWait::LongQuiet;
  static constexpr Clock::duration ComputeGap = QuietWait::ComputeGap;
  static constexpr Clock::duration LongestWait = QuietWait::LongestWait;
  // How long a terminal asked to grow has to do so before the too-small message shows.
  static constexpr Clock::duration ResizeAnswerTime = std::chrono::milliseconds(250);

  // What the front end knows of the program and of the user's terminal.
  struct Options {
    std::string Program = "mousetest";  // named in the too-small message
    TerminalDisplay::Colours Colours = TerminalDisplay::Colours::Palette256;
    TerminalDisplay::Glyphs Glyphs = TerminalDisplay::Glyphs::Utf8;
    // The terminal's type, checked for cursor addressing and colours; empty when TERM is
    // unset, nothing when it is not to be checked.
    std::optional<std::string> Term;
    // The program runs in a window of GNU screen, which by default ignores the alternate
    // screen and holds a lone Escape back while the mouse is reported: said on the way out.
    bool InGnuScreen = false;

    // Program's options for this terminal: the colours TERM's description offers (see
    // ColoursOf), the glyphs of the current locale's character set, TERM, and whether
    // GNU screen is the innermost terminal (STY set, TMUX not).
    static Options FromEnvironment(std::string Program);
  };

  // What is said on standard error on the way out of a window of GNU screen, lines ended.
  static std::string GnuScreenNote(const std::string& Program);

  // The colours to send to a terminal whose description offers Described colours (nothing
  // when it has no description that can be read) and whose COLORTERM is ColourTerm: the
  // eight with bold below 16, the sixteen below 256, else the 256-colour palette, or 24-bit
  // colour where COLORTERM says "truecolor" or "24bit".
  static TerminalDisplay::Colours ColoursOf(std::optional<int> Described,
                                            std::string_view ColourTerm);

  // UTF-8 for a character set named UTF-8 (however spelt), seven bits for any other.
  static TerminalDisplay::Glyphs GlyphsOfCharset(std::string_view Codeset);
  // The same for the character set of the current locale (LC_CTYPE).
  static TerminalDisplay::Glyphs GlyphsOfLocale();

  // Takes over the terminal on In (input) and Out (output) and attaches to M. Null, with
  // Problem saying what is needed and nothing sent to the terminal, when they are not a
  // terminal or the terminal cannot show the PC.
  static std::unique_ptr<TerminalFrontEnd> Open(Machine& M, int In, int Out, const Options& O,
                                                std::string& Problem);
  // The same with the options' defaults (tests use a pseudo-terminal).
  static std::unique_ptr<TerminalFrontEnd> Open(Machine& M, int In, int Out, std::string& Problem);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void OnService(Service Kind) override;
  void OnExit() override;

 private:
  TerminalFrontEnd(Machine& M, const Options& O);
  // Stops the speaker's tone and puts the terminal back.
  void Restore();
  // Reads what input is waiting and hands it to the machine.
  void ReadInput(Clock::time_point Now);
  void Deliver();
  // The terminal shows the too-small message (it is too small and no longer asked to grow).
  bool ShowsMessage() const;
  // Puts the terminal back and ends the process with exit code 0.
  [[noreturn]] void EndAtKey();
  // Takes a new window size, and asks a terminal too small to grow, once.
  void FollowResize(Clock::time_point Now);
  // Sends F if it differs from the frame sent last and a frame is due.
  void Present(Clock::time_point Now, const TerminalFrame& F);
  void WaitForInput(Clock::time_point Now, Clock::duration Wait);

  Machine& M;
  std::string Note;  // said once on standard error when the terminal is given back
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
  // When the last keyboard test handed back to the program, and since when every test
  // has been quiet.
  Clock::time_point TestDone{};
  Clock::time_point QuietSince{};
  // The terminal has been asked to grow; Asking while its answer is awaited.
  bool Asked = false;
  bool Asking = false;
  Clock::time_point AnswerDue{};
};

// Runs Program on a fresh machine shown in this terminal and answers its exit code. When
// standard input and output are not a terminal, or the terminal cannot show the PC, says
// so in one line on standard error after "Name: " and answers 1.
//
//   int main() { return platform::RunInTerminal("mousetest", [] { return Body(); }); }
int RunInTerminal(const char* Name, int (*Program)());

}  // namespace toolbox::platform
