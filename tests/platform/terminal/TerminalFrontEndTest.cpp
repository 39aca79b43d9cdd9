/*
 * Runs an emulated PC against a pseudo-terminal and checks how its text screen, mouse, keyboard
 * and tone behave on a real terminal. A test plays both ends: as the program it writes video
 * memory and notifies the machine of service calls, and as the terminal it types bytes into the
 * pty and replays what was sent on a ScreenModel. Output may take several notifications to appear,
 * so the fixtures repeat them until a condition holds or a deadline passes. The first tests cover
 * opening and the options taken from the environment; the others use one fixture larger than the
 * PC's 80 x 25 screen and one a row too short for it.
 */
#include "platform/terminal/TerminalFrontEnd.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/terminal/TerminalCapabilities.h"
#include "tests/HeapGivenBack.h"
#include "tests/platform/terminal/Pty.h"
#include "tests/platform/terminal/ScreenModel.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::Machine;
using platform::Service;
using platform::TerminalFrontEnd;
using namespace std::chrono_literals;

namespace {

// The text on the model's rows, trailing blanks dropped, rows joined by a blank.
std::string Words(ScreenModel& M) {
  std::string Text;
  for (int Row = 0; Row < M.Rows; ++Row) {
    std::string Line = M.RowText(Row);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and then skipped. Joining the rest lets a sentence that wrapped over two rows be
    // found as one string.
    Line.erase(Line.find_last_not_of(' ') + 1);
    if (!Line.empty()) Text += (Text.empty() ? "" : " ") + Line;
  }
  return Text;
}

// An open front end on a pty of 100 x 30, so the PC's 80 x 25 screen fits with a border to the
// right and below.
class FrontEnd : public testing::Test {
 protected:
  // Throws instead of asserting, because a fatal googletest assertion cannot be used in a
  // constructor; the framework reports the exception as a failure of the test.
  FrontEnd() {
    std::string Problem;
    Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
    if (!Terminal) throw std::runtime_error(Problem);
    Model.Feed(P.Read(1000ms));  // the modes it sets; the model ignores them
    // Forgets what the opening left there, so that a test looking at Unexpected sees only what
    // came with the frames.
    Model.Unexpected.clear();
  }

  // Runs passes of a program's loop until the terminal has been sent something, or a
  // second has gone by; replays it on the model and answers it.
  std::string PassesUntilOutput() {
    // Stops at the first read that brings anything, so a test expecting two separate outputs calls
    // this twice. After a second of silence the result is empty and the model stays as it was.
    const auto GiveUp = std::chrono::steady_clock::now() + 1s;
    std::string Sent;
    while (Sent.empty() && std::chrono::steady_clock::now() < GiveUp) {
      Pass();
      Sent = P.Read();
    }
    Model.Feed(Sent);
    return Sent;
  }

  // A pass: a mouse driver call, then the keyboard test.
  void Pass() {
    PC.Notify(Service::Mouse);
    PC.Notify(Service::Keyboard);
  }

  // Passes until the keyboard buffer or the driver shows Done, for at most a second.
  template <typename F>
  bool PassesUntil(F Done) {
    // Done is asked before the first pass, so a condition that already holds runs none. False
    // means the second ran out, which is why callers assert on the result.
    const auto GiveUp = std::chrono::steady_clock::now() + 1s;
    while (!Done()) {
      if (std::chrono::steady_clock::now() > GiveUp) return false;
      Pass();
    }
    return true;
  }

  // Mouse function 0 resets the driver, which also hides the pointer, so function 1, which shows
  // it, has to come second. AX is set again for it because the reset returns its status there.
  void ShowPointer() {
    platform::Registers R;
    R.AX = 0x0000;
    PC.Mouse().Call(R);
    R.AX = 0x0001;
    PC.Mouse().Call(R);
  }

  // The order of these members matters, since they are destroyed in reverse: the front end goes
  // while its machine and pty still exist, and HeapCheck goes after the front end but before the
  // machine whose heap it was given.
  Pty P{100, 30};
  Machine PC;
  HeapGivenBack HeapCheck{PC.Heap()};
  std::unique_ptr<TerminalFrontEnd> Terminal;
  // Has to match the pty's size, or the replayed cursor positions and row ends would not be those
  // the front end wrote for.
  ScreenModel Model{100, 30};
};

}  // namespace

TEST(TerminalFrontEndOpen, refuses_what_is_not_a_terminal_and_writes_nothing) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  Machine PC;
  std::string Problem;
  EXPECT_EQ(TerminalFrontEnd::Open(PC, Pipe[0], Pipe[1], Problem), nullptr);
  EXPECT_EQ(Problem, "standard input and output must be a terminal");
  EXPECT_EQ(PC.AttachedFrontEnd(), nullptr);
  ::fcntl(Pipe[0], F_SETFL, O_NONBLOCK);
  char C;
  // Reading an empty non-blocking pipe fails with -1 while its write end is open. Were that end
  // closed first, the read would give 0 instead, so the closing comes last.
  EXPECT_EQ(::read(Pipe[0], &C, 1), -1);
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

TEST(TerminalFrontEndOpen, refuses_a_terminal_that_cannot_show_the_pc_and_leaves_it_untouched) {
  struct Case {
    const char* Term;
    const char* Problem;  // null when it opens
  };
  const Case Cases[] = {
      {"dumb", "the terminal (TERM=dumb) cannot move its cursor"},
      {"xterm-256color", nullptr},
      {"", "the terminal's type is not given (TERM is unset or empty)"},
      {"nosuchterm", "the terminal (TERM=nosuchterm) has no terminfo description"},
  };
  // Each case has its own pty and machine, so neither the settings nor the attachment can be left
  // over from the case before.
  for (const Case C : Cases) {
    SCOPED_TRACE(C.Term);
    Pty P;
    const termios Before = P.Settings();
    Machine PC;
    TerminalFrontEnd::Options O;
    // The type is handed over in the options, so the case does not depend on the TERM the tests
    // are run under.
    O.Term = C.Term;
    std::string Problem;
    auto Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, O, Problem);
    EXPECT_EQ(Terminal != nullptr, C.Problem == nullptr) << Problem;
    // The rest holds for refusals only: the full message, no byte sent, the line settings as
    // before and no front end attached to the machine.
    if (C.Problem == nullptr) continue;
    EXPECT_EQ(Problem, std::string(C.Problem) +
                           "; needed: an xterm-compatible terminal with cursor addressing and "
                           "colours");
    EXPECT_EQ(P.Read(100ms), "") << "nothing sent";
    EXPECT_TRUE(SameSettings(P.Settings(), Before));
    EXPECT_EQ(PC.AttachedFrontEnd(), nullptr);
  }
}

// UTF-8 is recognised with or without its hyphen and in either case. The other names here get
// ASCII glyphs, including UTF-16, which is Unicode but not a byte encoding the display could send
// as UTF-8, and the empty name.
TEST(TerminalFrontEndOpen, the_locales_character_set_decides_the_glyphs) {
  using platform::TerminalDisplay;
  struct Case {
    const char* Codeset;
    TerminalDisplay::Glyphs Glyphs;
  };
  for (const Case C :
       {Case{"UTF-8", TerminalDisplay::Glyphs::Utf8}, Case{"utf8", TerminalDisplay::Glyphs::Utf8},
        Case{"UTF8", TerminalDisplay::Glyphs::Utf8},
        Case{"ANSI_X3.4-1968", TerminalDisplay::Glyphs::Ascii},
        Case{"ISO-8859-1", TerminalDisplay::Glyphs::Ascii},
        Case{"UTF-16", TerminalDisplay::Glyphs::Ascii}, Case{"", TerminalDisplay::Glyphs::Ascii}})
    EXPECT_EQ(TerminalFrontEnd::GlyphsOfCharset(C.Codeset), C.Glyphs) << C.Codeset;
  // A program that has not chosen a locale runs in "C", which is plain ASCII.
  EXPECT_EQ(TerminalFrontEnd::GlyphsOfLocale(), TerminalDisplay::Glyphs::Ascii);
}

namespace {

// Sets an environment variable for the scope, or unsets it for a null value.
class Setting {
 public:
  Setting(const char* Variable, const char* Value) : Name(Variable) {
    // The old value is copied before the change, since the pointer from getenv may not outlive a
    // setenv. The optional keeps a variable that was unset apart from one that was empty.
    if (const char* Old = std::getenv(Name)) Saved = Old;
    if (Value != nullptr)
      ::setenv(Name, Value, 1);
    else
      ::unsetenv(Name);
  }
  // Settings nested in scopes unwind from the inside out, so an inner one for the same variable
  // puts back the outer one's value, and the outer one the original.
  ~Setting() {
    if (Saved)
      ::setenv(Name, Saved->c_str(), 1);
    else
      ::unsetenv(Name);
  }
  // A copy would put the old value back a second time, or while the first object's scope is still
  // running.
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  // Only the pointer is kept, so the name has to outlive the object; string literals do.
  const char* Name;
  std::optional<std::string> Saved;
};

}  // namespace

// In these cases a count below 16 gives Basic8, 16 to 255 gives Bright16, and 256 or more, or no
// count, gives Palette256. COLORTERM of truecolor or 24bit lifts 256 and a missing count to
// TrueColour, but not a smaller count: 88 with 24bit stays Bright16.
TEST(TerminalFrontEndOpen, the_colours_sent_are_those_the_description_offers) {
  using Colours = platform::TerminalDisplay::Colours;
  struct Case {
    std::optional<int> Described;
    const char* ColourTerm;
    Colours Expected;
  };
  const Case Cases[] = {
      {8, "", Colours::Basic8},
      {8, "truecolor", Colours::Basic8},  // COLORTERM inherited from outside GNU screen
      {1, "", Colours::Basic8},
      {15, "", Colours::Basic8},
      {16, "", Colours::Bright16},
      {88, "", Colours::Bright16},
      {88, "24bit", Colours::Bright16},
      {255, "", Colours::Bright16},
      {256, "", Colours::Palette256},
      {256, "truecolor", Colours::TrueColour},
      {256, "24bit", Colours::TrueColour},
      {256, "yes", Colours::Palette256},
      {16777216, "", Colours::Palette256},
      {std::nullopt, "", Colours::Palette256},
      {std::nullopt, "truecolor", Colours::TrueColour},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TerminalFrontEnd::ColoursOf(C.Described, C.ColourTerm), C.Expected)
        << (C.Described ? std::to_string(*C.Described) : "none") << " " << C.ColourTerm;
}

TEST(TerminalFrontEndOpen, the_installed_descriptions_decide_the_colours) {
  using Colours = platform::TerminalDisplay::Colours;
  // A description of 16 colours of its own, compiled into a directory of the test's.
  char Template[] = "/tmp/terminfo-colours-XXXXXX";
  // mkdtemp writes the directory's real name over the X's, so it needs the writable array above
  // and not a literal.
  const std::string Root = ::mkdtemp(Template);
  const std::string Source = Root + "/sixteen.src";
  // The stream is a temporary, closed at the end of this statement, so the whole source is on disk
  // before tic reads it.
  std::ofstream(Source) << "sixteen|a terminal of sixteen colours,\n"
                           "\tam, colors#16, cols#80, lines#24, pairs#256,\n"
                           "\tclear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n";
  // False also when tic is not installed, since the shell then returns a non-zero status; the case
  // "sixteen" is skipped in that event.
  const bool Compiled =
      std::system(("tic -o '" + Root + "' '" + Source + "' >/dev/null 2>&1").c_str()) == 0;
  struct Case {
    const char* Term;
    Colours Expected;
  };
  const Case Cases[] = {
      {"screen", Colours::Basic8},
      {"xterm", Colours::Basic8},
      {"xterm-256color", Colours::Palette256},
      {"screen.xterm-256color", Colours::Palette256},
      {"sixteen", Colours::Bright16},
  };
  // Makes the description compiled above findable by its name, for this test only.
  const Setting Own("TERMINFO", Root.c_str());
  const Setting NoColourTerm("COLORTERM", nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Term);
    const Setting Term("TERM", C.Term);
    // Which descriptions exist depends on the system, so a missing one is passed over. For
    // "sixteen" that is accepted only if tic failed: once compiled, it has to be readable.
    if (!platform::TerminalCapabilities::Read(C.Term, platform::TerminfoDirectories())) {
      if (std::string_view(C.Term) == "sixteen") {
        EXPECT_FALSE(Compiled) << "tic wrote a description that cannot be read";
      }
      continue;  // not installed here
    }
    EXPECT_EQ(TerminalFrontEnd::Options::FromEnvironment("mousetest").Colours, C.Expected);
    // Replaces the unset COLORTERM for the rest of this round; its destructor unsets it again
    // before the next case.
    const Setting TrueColour("COLORTERM", "truecolor");
    // Only a palette of 256 is lifted to true colour. The descriptions of 8 and 16 colours keep
    // their level whatever COLORTERM says.
    EXPECT_EQ(TerminalFrontEnd::Options::FromEnvironment("mousetest").Colours,
              C.Expected == Colours::Palette256 ? Colours::TrueColour : C.Expected)
        << "with COLORTERM=truecolor";
  }
  std::filesystem::remove_all(Root);
}

TEST(TerminalFrontEndOpen, gnu_screen_is_known_by_its_session_unless_tmux_runs_inside_it) {
  struct Case {
    const char* Sty;
    const char* Tmux;
    bool InGnuScreen;
  };
  // An empty variable counts as an unset one, for STY and TMUX alike. TMUX outweighs STY because a
  // program in a tmux started inside screen inherits STY, though the terminal it talks to is tmux.
  const Case Cases[] = {
      {"4242.pts-1.host", nullptr, true},
      {"4242.pts-1.host", "", true},
      {"4242.pts-1.host", "/tmp/tmux-0/default,99,0", false},
      {"", nullptr, false},
      {nullptr, nullptr, false},
      {nullptr, "/tmp/tmux-0/default,99,0", false},
  };
  for (const Case& C : Cases) {
    const Setting Sty("STY", C.Sty);
    const Setting Tmux("TMUX", C.Tmux);
    EXPECT_EQ(TerminalFrontEnd::Options::FromEnvironment("mousetest").InGnuScreen, C.InGnuScreen)
        << (C.Sty ? C.Sty : "no STY") << ", " << (C.Tmux ? C.Tmux : "no TMUX");
  }
  // Options made without reading the environment assume no GNU screen.
  EXPECT_FALSE(TerminalFrontEnd::Options{}.InGnuScreen);
}

TEST_F(FrontEnd, attaches_and_draws_the_screen_at_the_first_pass) {
  EXPECT_EQ(PC.AttachedFrontEnd(), Terminal.get());
  // Even offsets hold the characters and odd ones the attributes, so offset 2 is the second cell.
  // In code page 437 C9h is the double corner and CDh the double line; each is three bytes in
  // UTF-8, hence the six bytes compared below.
  PC.VideoMemory()[0] = 0xC9;
  PC.VideoMemory()[2] = 0xCD;
  PassesUntilOutput();
  EXPECT_TRUE(Model.Unexpected.empty());
  EXPECT_EQ(Model.RowText(0).substr(0, 6), "╔═");
  // 3000 writes: 80 * 25 = 2000 cells of the PC's screen and 1000 of the border.
  EXPECT_EQ(Model.TotalWrites(), 100 * 30) << "the whole screen and its border, once each";
}

TEST_F(FrontEnd, a_larger_terminal_has_a_black_border_and_gets_its_own_colours_back) {
  // Attribute 1Fh is bright white on blue, put in every cell so that any of the PC's blue leaking
  // into the border would show.
  for (std::size_t I = 0; I < Machine::VideoBytes; I += 2) PC.VideoMemory()[I + 1] = 0x1F;
  PassesUntilOutput();
  ASSERT_TRUE(Model.Unexpected.empty()) << Model.Unexpected.front();
  for (int Row = 0; Row < 30; ++Row)
    for (int Column = 0; Column < 100; ++Column) {
      // The model keeps a background as its colour parameters: 5;19 is entry 19 of the 256-colour
      // palette, a blue, and 5;16 is entry 16, a black. "default" is the terminal's own colour,
      // which the border must not have yet.
      const bool Inside = Row < 25 && Column < 80;
      ASSERT_EQ(Model.At(Column, Row).Background, Inside ? "5;19" : "5;16")
          << Column << "," << Row << (Inside ? ": the PC's blue" : ": the border's black");
    }
  // On the way out nothing of the PC's colours stays: the screen left is in the terminal's
  // own, and so is whatever is written next.
  PC.Exit();
  const std::string Restore = P.Read(1000ms);
  EXPECT_EQ(Restore, platform::TerminalHost::RestoreSequence());
  Model.Feed(Restore);
  // The restore sequence is replayed over the model that still holds the PC's picture, so a cell
  // it failed to clear would show 5;19 or 5;16 here.
  for (const auto& Cell : Model.Cells) {
    ASSERT_EQ(Cell.Background, "default");
    ASSERT_EQ(Cell.Glyph, U' ');
  }
  EXPECT_EQ(Model.Background, "default");
  EXPECT_EQ(Model.Foreground, "default");
}

TEST_F(FrontEnd, later_frames_send_only_the_changed_cells) {
  // The full first frame has to be out before the counts are cleared, or its 3000 writes would be
  // counted with the two changed cells.
  PassesUntilOutput();
  Model.ClearWriteCounts();
  // Two bytes a cell, 80 cells a row: row 12, column 33 is cell 993, at offset 1986, and its
  // neighbour is at 1988.
  PC.VideoMemory()[2 * (12 * 80 + 33)] = '4';
  PC.VideoMemory()[2 * (12 * 80 + 34)] = '1';
  PassesUntilOutput();
  EXPECT_EQ(Model.TotalWrites(), 2);
  EXPECT_EQ(Model.RowText(12).substr(33, 2), "41");
}

TEST_F(FrontEnd, a_program_that_never_tests_the_keyboard_is_shown_too) {
  PassesUntilOutput();
  PC.VideoMemory()[0] = 'Z';
  std::string Sent;
  const auto GiveUp = std::chrono::steady_clock::now() + 1s;
  while (Sent.empty() && std::chrono::steady_clock::now() < GiveUp) {
    // Console calls are the only ones made after the change, so the frame has to come from them
    // and not from the usual pass.
    PC.Notify(Service::Console);
    Sent = P.Read();
  }
  Model.Feed(Sent);
  EXPECT_EQ(Model.RowText(0).substr(0, 1), "Z");
}

TEST_F(FrontEnd, after_a_long_quiet_input_still_gets_in_and_a_pass_is_shown_whole) {
  ShowPointer();
  PassesUntilOutput();
  // Quiet for well over LongQuiet, so that the keyboard tests wait long; then the move
  // comes while one of them waits.
  const auto Quiet = std::chrono::steady_clock::now() + TerminalFrontEnd::LongQuiet + 300ms;
  // The write needs a thread of its own, because the test's thread is inside a keyboard test when
  // the move has to arrive. The time is captured by value, so both threads go by the same one.
  std::thread Typist([this, Quiet] {
    std::this_thread::sleep_until(Quiet);
    // Button code 35 is 32 for motion plus 3 for no button. The report and PointerCell count from
    // 1, the model and video memory from 0, so 30;9 is At(29, 8) below.
    const std::string_view Move = "\x1b[<35;30;9M";
    EXPECT_EQ(::write(P.Master, Move.data(), Move.size()), static_cast<ssize_t>(Move.size()));
  });
  const auto Late = Quiet + 1s;
  while (PC.Mouse().PointerCell().X != 30 && std::chrono::steady_clock::now() < Late) Pass();
  // Joined on every way out of the loop above, since destroying a thread that is still joinable
  // ends the process.
  Typist.join();
  // The program's passes: the driver asked, the answer drawn, the keyboard tested. The
  // first frame after the wait shows the pass the move woke whole, not the pointer alone.
  std::string Sent;
  const auto GiveUp = std::chrono::steady_clock::now() + 1s;
  while (Sent.empty() && std::chrono::steady_clock::now() < GiveUp) {
    PC.Notify(Service::Mouse);
    // Draws only after the driver has told of the move, as a program following the pointer would.
    // Had the front end sent a frame as soon as the move woke it, the first read would return that
    // one, without the 9.
    if (PC.Mouse().PointerCell().X == 30) PC.VideoMemory()[2 * (8 * 80 + 40)] = '9';
    PC.Notify(Service::Keyboard);
    Sent = P.Read();
  }
  Model.Feed(Sent);
  EXPECT_EQ(Model.At(29, 8).Background, "5;248") << "the pointer";
  EXPECT_EQ(Model.RowText(8).substr(40, 1), "9") << "with what the pass drew";
}

TEST_F(FrontEnd, mouse_reports_drive_the_driver_within_the_programs_limits) {
  ShowPointer();
  platform::Registers R;
  R.AX = 0x0007;  // horizontal limits: columns 1 to 66
  R.CX = 0;
  // The driver counts in pixels, 8 to a column: 0 to 520 lets the pointer into columns 1 to 66.
  R.DX = 65 * 8;
  PC.Mouse().Call(R);

  P.Type("\x1b[<35;70;3M");
  // Waits on the row, which the limits do not touch. Column 70 is pixel 69 * 8 = 552, past 520, so
  // the pointer stops at column 66.
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().PointerCell().Y == 3; }));
  EXPECT_EQ(PC.Mouse().PointerCell(), (platform::MouseDriver::Point{66, 3}));

  P.Type("\x1b[<0;20;7M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 1; }));
  // The records hold pixels counted from 0, so the press at 20;7 is kept as 152, 48.
  EXPECT_EQ(PC.Mouse().PressRecord(0).Last, (platform::MouseDriver::Point{19 * 8, 6 * 8}));
  P.Type("\x1b[<2;21;8M");
  // The terminal numbers the right button 2, the PC's driver 1. It therefore sets bit 1, and with
  // the left button still down the state is 1 + 2 = 3.
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 3; })) << "right is 1";
  // A small m at the end of a report is a release; both come in one write, so one read may have to
  // yield two events.
  P.Type("\x1b[<0;22;9m\x1b[<2;22;9m");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 0; }));
  EXPECT_EQ(PC.Mouse().ReleaseRecord(0).Last, (platform::MouseDriver::Point{21 * 8, 8 * 8}));
  EXPECT_FALSE(PC.Keyboard().HasKey()) << "no report became a key";
}

TEST_F(FrontEnd, rxvt_unicode_motion_before_the_first_press_moves_the_pointer) {
  ShowPointer();
  // Code 31 has no motion bit, which is 32. Taken bit by bit it would be a button event with
  // modifier keys, yet it has to move the pointer and press nothing.
  P.Type("\x1b[<31;19;6M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().PointerCell().X == 19; }));
  EXPECT_EQ(PC.Mouse().PointerCell(), (platform::MouseDriver::Point{19, 6}));
  P.Type("\x1b[<31;40;20M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().PointerCell().X == 40; }));
  EXPECT_EQ(PC.Mouse().PointerCell(), (platform::MouseDriver::Point{40, 20}));
  EXPECT_EQ(PC.Mouse().ButtonState(), 0);
  EXPECT_EQ(PC.Mouse().PressRecord(0).Count, 0) << "no press came of it";
  EXPECT_FALSE(PC.Keyboard().HasKey());
}

TEST_F(FrontEnd, a_report_split_across_reads_is_delivered_once_whole) {
  P.Type("\x1b[<0;12");
  // The passes see half a report, which must be neither acted on nor dropped nor turned into keys;
  // the check for keys at the end covers the last of these.
  for (int I = 0; I < 20; ++I) Pass();
  EXPECT_EQ(PC.Mouse().ButtonState(), 0);
  P.Type(";5M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 1; }));
  EXPECT_EQ(PC.Mouse().PointerCell(), (platform::MouseDriver::Point{12, 5}));
  EXPECT_FALSE(PC.Keyboard().HasKey());
}

TEST_F(FrontEnd, typed_keys_enter_the_keyboard_buffer_and_a_full_buffer_drops_them) {
  P.Type("a\r");
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().Count() == 2; }));
  // A key is its scan code in the high byte and its character in the low one: 1Eh with 61h for a,
  // 1Ch with 0Dh for Enter.
  EXPECT_EQ(PC.Keyboard().Take(), 0x1E61);
  EXPECT_EQ(PC.Keyboard().Take(), 0x1C0D);
  // Five more than the buffer's 15 places. The passes after it is full show that the surplus
  // neither raises the count nor pushes anything out of range.
  P.Type(std::string(20, 'z'));
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().Count() == 15; }));
  for (int I = 0; I < 30; ++I) Pass();
  EXPECT_EQ(PC.Keyboard().Count(), platform::KeyboardBuffer::Capacity);
}

TEST_F(FrontEnd, a_lone_escape_becomes_the_escape_key) {
  P.Type("\x1b");
  // The same byte begins the sequences of arrows and mouse reports, so it can count as a key only
  // once nothing has followed it. The test waits for that instead of expecting it from the first
  // pass.
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().HasKey(); }));
  EXPECT_EQ(PC.Keyboard().Peek(), platform::Keys::Escape);
}

TEST_F(FrontEnd, the_pointer_is_drawn_where_the_driver_shows_it_and_nowhere_else) {
  ShowPointer();
  // Cells of the driver count from 1, so 10, 5 is the model's 9, 4.
  PC.Mouse().MoveToCell(10, 5);
  PassesUntilOutput();
  EXPECT_EQ(Model.At(9, 4).Background, "5;248") << "light grey: 07h shows as 70h";
  EXPECT_EQ(Model.At(9, 4).Foreground, "5;16");
  PC.Mouse().MoveToCell(11, 5);
  PassesUntilOutput();
  // The cell the pointer left has to be sent again in its own colours although its bytes in video
  // memory did not change.
  EXPECT_EQ(Model.At(9, 4).Background, "5;16");
  EXPECT_EQ(Model.At(10, 4).Background, "5;248");
  EXPECT_EQ(PC.AttrAt(11, 5), 0x07) << "video memory untouched";
}

TEST_F(FrontEnd, a_terminal_too_small_shows_a_message_and_a_resize_draws_everything) {
  PassesUntilOutput();
  // The size is changed before the signal is raised, so that the pass answering the signal already
  // finds the new one.
  P.Resize(60, 20);
  ::raise(SIGWINCH);
  EXPECT_EQ(PassesUntilOutput(), "\x1b[8;25;80t") << "asked to grow first";
  ScreenModel Small(60, 20);
  // Nobody grants the request here, so the next output is the message instead of the screen.
  const std::string Message = PassesUntilOutput();
  Small.Feed(Message);
  std::string Text;
  for (int Row = 0; Row < 20; ++Row) Text += Small.RowText(Row);
  EXPECT_NE(Text.find("this one is 60 x 20"), std::string::npos) << Text;

  P.Resize(100, 30);
  ::raise(SIGWINCH);
  // A fresh model, so that the writes counted are those of this one full drawing and no cell of
  // the earlier frame can pass for a new one.
  Model = ScreenModel(100, 30);
  PassesUntilOutput();
  EXPECT_TRUE(Model.Cleared);
  EXPECT_EQ(Model.TotalWrites(), 100 * 30) << "the screen and its border";

  P.Resize(70, 30);
  ::raise(SIGWINCH);
  // Wide enough in rows but not in columns. A second request would come first and end up in
  // Unexpected, with the message missing.
  Small = ScreenModel(70, 30);
  Small.Feed(PassesUntilOutput());
  EXPECT_TRUE(Small.Unexpected.empty()) << "asked once only: the message at once";
  EXPECT_NE(Words(Small).find("this one is 70 x 30"), std::string::npos) << Words(Small);
}

TEST_F(FrontEnd, a_key_while_the_message_shows_ends_the_program_and_never_reaches_it) {
  PassesUntilOutput();
  // Shows that a key does reach the program while the screen is up, so that its absence later is
  // the message's doing.
  P.Type("a");
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().HasKey(); })) << "the program's key";
  // A key left in the buffer would make the child below leave with 3 at its first check.
  PC.Keyboard().Clear();
  P.Resize(60, 20);
  ::raise(SIGWINCH);
  EXPECT_EQ(PassesUntilOutput(), "\x1b[8;25;80t");
  ScreenModel Small(60, 20);
  Small.Feed(PassesUntilOutput());
  ASSERT_NE(Words(Small).find("press a key to end"), std::string::npos) << Words(Small);
  // Each kind of key: a letter, Space, Enter, an arrow's sequence, a lone Escape.
  for (const char* Key : {"q", " ", "\r", "\x1b[A", "\x1b"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(Key)));
    // The statement runs in a child process, so its exit leaves this process's objects as they
    // were. The pty is shared, though, and so the child's restore sequence and settings can be
    // checked from here.
    EXPECT_EXIT(
        {
          P.Type(Key);
          const auto GiveUp = std::chrono::steady_clock::now() + 2s;
          while (std::chrono::steady_clock::now() < GiveUp) {
            // The process has to end with 0 inside a pass. The codes 3 and 4 tell a key that
            // reached the program from a key that did nothing.
            Pass();
            if (PC.Keyboard().HasKey()) std::_Exit(3);  // passed on to the program
          }
          std::_Exit(4);  // nothing happened
        },
        testing::ExitedWithCode(0), "");
    const std::string Sent = P.Read(1000ms);
    EXPECT_NE(Sent.find(platform::TerminalHost::RestoreSequence()), std::string::npos);
    EXPECT_TRUE(P.Settings().c_lflag & ICANON) << "the terminal put back";
    // Taken over again for the next key, as the program's terminal would be.
    Terminal.reset();
    // Takes away whatever closing the old front end sent, before the new one opens.
    P.Read(100ms);
    std::string Problem;
    Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
    ASSERT_NE(Terminal, nullptr) << Problem;
    const auto Until = std::chrono::steady_clock::now() + 1s;
    // Collected over several reads, because the request to grow may arrive before the message. The
    // pty is still 60 x 20, so the message is due again.
    std::string Shown;
    while (Shown.find("press a key") == std::string::npos &&
           std::chrono::steady_clock::now() < Until) {
      Pass();
      Shown += P.Read();
    }
    ASSERT_NE(Shown.find("press a key"), std::string::npos) << "the message again";
  }
}

TEST_F(FrontEnd, on_exit_the_terminal_is_restored_once) {
  // Read with the front end open, so these are its own settings; after the exit they must have
  // changed.
  const termios Raw = P.Settings();
  PassesUntilOutput();
  PC.Exit();
  EXPECT_EQ(P.Read(1000ms), platform::TerminalHost::RestoreSequence());
  EXPECT_FALSE(SameSettings(P.Settings(), Raw));
  EXPECT_TRUE(P.Settings().c_lflag & ICANON);
  // A pass, a second exit and the destruction all come after the restore, and none of them may
  // send another byte.
  Pass();
  PC.Exit();
  Terminal.reset();
  EXPECT_EQ(P.Read(100ms), "") << "nothing after the restore";
  EXPECT_EQ(PC.AttachedFrontEnd(), nullptr);
}

TEST_F(FrontEnd, restoring_the_terminal_stops_a_running_tone) {
  PC.Sound(440);
  PassesUntilOutput();
  PC.Exit();
  EXPECT_EQ(PC.Tone(), 0);
  // Started after the exit has already given the terminal back, so stopping it cannot depend on
  // there being a terminal left to restore.
  PC.Sound(880);
  Terminal.reset();
  EXPECT_EQ(PC.Tone(), 0) << "ending the front end without an exit stops it too";
}

TEST_F(FrontEnd, a_run_time_error_restores_the_terminal_before_the_program_ends) {
  PassesUntilOutput();
  // RunError is given a code but no machine, so PC is made the current one for this scope.
  platform::UseMachine Current(PC);
  // Also run in a child process on the shared pty. The exit code is the error's number, and the
  // anchored pattern allows nothing else on standard error.
  EXPECT_EXIT(platform::RunError(203), testing::ExitedWithCode(203), "^Runtime error 203\n$");
  const std::string Sent = P.Read(1000ms);
  EXPECT_NE(Sent.find(platform::TerminalHost::RestoreSequence()), std::string::npos);
  EXPECT_TRUE(P.Settings().c_lflag & ICANON);
}

namespace {

// The front end on a terminal of the usual 80 x 24, which it asks to become 80 x 25.
class SmallTerminal : public testing::Test {
 protected:
  // Unlike the larger fixture it leaves the opening bytes unread, since the request to grow among
  // them is what the tests look for.
  SmallTerminal() {
    std::string Problem;
    TerminalFrontEnd::Options O;
    O.Program = "screendemo";
    Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, O, Problem);
    if (!Terminal) throw std::runtime_error(Problem);
  }

  // What was sent, the passes running, until Done holds of it or two seconds are over.
  template <typename F>
  std::string PassesUntilSent(F Done) {
    // Done gets everything collected so far and not just the last read, so a text split between
    // two reads is still found. Sent also lasts from call to call; a test interested only in what
    // follows clears it first.
    const auto GiveUp = std::chrono::steady_clock::now() + 2s;
    while (!Done(Sent) && std::chrono::steady_clock::now() < GiveUp) {
      PC.Notify(Service::Keyboard);
      Sent += P.Read();
    }
    return Sent;
  }

  static bool Has(const std::string& S, std::string_view Part) {
    return S.find(Part) != std::string::npos;
  }

  // Rows come before columns in this sequence.
  static constexpr std::string_view Request = "\x1b[8;25;80t";
  // Looked for in the raw bytes, so it is found only while this part of the message is sent in one
  // run, with no cursor movement inside.
  static constexpr std::string_view Message = "needs a terminal of at least 80 x 25";
  Pty P{80, 24};
  Machine PC;
  std::unique_ptr<TerminalFrontEnd> Terminal;
  std::string Sent;
};

}  // namespace

TEST_F(SmallTerminal, asks_to_grow_and_draws_the_screen_once_the_terminal_has) {
  // The terminal answers with or without the window-change signal reaching the program.
  for (const bool Signal : {true, false}) {
    SCOPED_TRACE(Signal);
    Sent = P.Read(1000ms);
    EXPECT_EQ(Sent, std::string(platform::TerminalHost::EnterSequence()) + std::string(Request))
        << "the request straight after taking the terminal over";
    P.Resize(80, 25);
    // In the second round no signal comes, so the front end has to notice the new size by itself.
    if (Signal) ::raise(SIGWINCH);
    PassesUntilSent([](const std::string& S) { return Has(S, "\x1b[2J"); });
    ScreenModel Model(80, 25);
    // Only what follows the request is replayed, since the model would list the request as
    // unexpected. At exactly 80 x 25 there is no border, hence 2000 writes.
    Model.Feed(Sent.substr(Sent.find(Request) + Request.size()));
    EXPECT_TRUE(Model.Unexpected.empty());
    EXPECT_EQ(Model.TotalWrites(), 80 * 25);
    EXPECT_FALSE(Has(Sent, Message)) << "no message for a terminal that grew";
    // Sets the second round up. The front end is closed before the pty shrinks, so it does not
    // react to that, and its restore bytes are read away, because the next round compares the
    // opening exactly.
    if (Signal) {
      Terminal.reset();
      P.Resize(80, 24);
      P.Read(1000ms);
      std::string Problem;
      Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
      ASSERT_NE(Terminal, nullptr) << Problem;
    }
  }
}

TEST_F(SmallTerminal, a_terminal_that_does_not_grow_gets_the_message_naming_the_program) {
  PassesUntilSent([](const std::string& S) { return Has(S, Message); });
  ASSERT_TRUE(Has(Sent, Request));
  // The pty is left at 80 x 24 after the request, and what comes next should be the message alone.
  const std::string After = Sent.substr(Sent.find(Request) + Request.size());
  ScreenModel Model(80, 24);
  Model.Feed(After);
  EXPECT_TRUE(Model.Unexpected.empty());
  const std::string Text = Words(Model);
  EXPECT_TRUE(Has(Text, "screendemo needs a terminal of at least 80 x 25; this one is 80 x 24"))
      << Text;
  // A screen would take close to 80 * 24 = 1920 writes, so 200 tells the two apart with room for
  // longer wording.
  EXPECT_LT(Model.TotalWrites(), 200) << "the message alone, no screen";

  // A resize still brings the screen.
  P.Resize(80, 25);
  ::raise(SIGWINCH);
  // Without this the wait could end on a clear sent before the resize, and the model would replay
  // the old message too.
  Sent.clear();
  PassesUntilSent([](const std::string& S) { return Has(S, "\x1b[2J"); });
  ScreenModel Grown(80, 25);
  Grown.Feed(Sent);
  EXPECT_EQ(Grown.TotalWrites(), 80 * 25);
}

TEST_F(SmallTerminal, keeps_its_width_when_it_asks_for_rows) {
  Terminal.reset();
  P.Read(1000ms);
  // Only the rows are short here, so the request must name 25 of them and repeat the 120 columns
  // instead of narrowing the window to 80.
  P.Resize(120, 20);
  std::string Problem;
  Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
  ASSERT_NE(Terminal, nullptr) << Problem;
  EXPECT_TRUE(Has(P.Read(1000ms), "\x1b[8;25;120t"));
}
