/*
 * Runs the terminal front end against a pseudo-terminal and a machine in memory. Bytes typed at
 * the pty have to arrive in the keyboard buffer or the mouse driver, and changes to video memory
 * have to come out as bytes, which a screen model replays so that cells can be compared. The front
 * end works only when the machine notifies it, so the tests make passes until an effect shows or a
 * second has gone by. The last tests check what is restored when the program or the front end
 * ends.
 */
#include "platform/terminal/TerminalFrontEnd.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/HeapGivenBack.h"
#include "tests/terminal/Pty.h"
#include "tests/terminal/ScreenModel.h"

using platform::Machine;
using platform::Service;
using platform::TerminalFrontEnd;
using namespace std::chrono_literals;

namespace {

class FrontEnd : public testing::Test {
 protected:
  FrontEnd() {
    std::string Problem;
    Terminal = TerminalFrontEnd::Open(PC, P.Slave, P.Slave, Problem);
    // A googletest ASSERT cannot be used in a constructor, so an exception reports the failure and
    // keeps the test from using a null front end.
    if (!Terminal) throw std::runtime_error(Problem);
    // Takes the opening bytes out of the pty, so that what a test reads later comes from its own
    // passes.
    Model.Feed(P.Read(1000ms));  // the modes it sets; the model ignores them
    Model.Unexpected.clear();
  }

  // Runs passes of a program's loop until the terminal has been sent something, or a
  // second has gone by; replays it on the model and answers it.
  std::string PassesUntilOutput() {
    const auto GiveUp = std::chrono::steady_clock::now() + 1s;
    std::string Sent;
    while (Sent.empty() && std::chrono::steady_clock::now() < GiveUp) {
      Pass();
      Sent = P.Read();
    }
    // Output is replayed even if a test ignores the returned bytes, so the model keeps up with the
    // terminal.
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
    const auto GiveUp = std::chrono::steady_clock::now() + 1s;
    // The condition is tested before the first pass, so one that already holds costs none.
    while (!Done()) {
      if (std::chrono::steady_clock::now() > GiveUp) return false;
      Pass();
    }
    return true;
  }

  // Function 0 resets the driver, which hides the pointer, so function 1 has to come second.
  void ShowPointer() {
    platform::Registers R;
    R.AX = 0x0000;
    PC.Mouse().Call(R);
    R.AX = 0x0001;
    PC.Mouse().Call(R);
  }

  // Members are destroyed in reverse order: the front end goes first, while the machine and the
  // pty still exist, and the heap check goes before the machine whose heap it refers to. The
  // terminal is larger than the 80 x 25 screen, so there is room for a stray write to show up.
  Pty P{100, 30};
  Machine PC;
  HeapGivenBack HeapCheck{PC.Heap()};
  std::unique_ptr<TerminalFrontEnd> Terminal;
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
  // The reading end does not block, so an empty pipe answers -1. The writing end is still open,
  // otherwise the read would give 0 for end of file.
  EXPECT_EQ(::read(Pipe[0], &C, 1), -1);
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

TEST_F(FrontEnd, attaches_and_draws_the_screen_at_the_first_pass) {
  EXPECT_EQ(PC.AttachedFrontEnd(), Terminal.get());
  // A cell takes two bytes, the character and then its attribute, so offsets 0 and 2 are the first
  // two characters.
  PC.VideoMemory()[0] = 0xC9;
  PC.VideoMemory()[2] = 0xCD;
  PassesUntilOutput();
  EXPECT_TRUE(Model.Unexpected.empty());
  // Six bytes are two characters here, as each of these glyphs takes three in UTF-8.
  EXPECT_EQ(Model.RowText(0).substr(0, 6), "╔═");
  EXPECT_EQ(Model.TotalWrites(), 80 * 25) << "the whole screen, nothing more";
}

TEST_F(FrontEnd, later_frames_send_only_the_changed_cells) {
  PassesUntilOutput();
  Model.ClearWriteCounts();
  // Row 12, column 33, both from 0: cell 12 * 80 + 33 = 993, so byte 1986.
  PC.VideoMemory()[2 * (12 * 80 + 33)] = '4';
  PC.VideoMemory()[2 * (12 * 80 + 34)] = '1';
  PassesUntilOutput();
  EXPECT_EQ(Model.TotalWrites(), 2);
  EXPECT_EQ(Model.RowText(12).substr(33, 2), "41");
}

TEST_F(FrontEnd, mouse_reports_drive_the_driver_within_the_programs_limits) {
  ShowPointer();
  platform::Registers R;
  R.AX = 0x0007;  // horizontal limits: columns 1 to 66
  R.CX = 0;
  R.DX = 65 * 8;
  PC.Mouse().Call(R);

  // Button 35 is 32 for motion plus 3 for no button. Column 70 lies beyond the limit of 65 * 8 =
  // 520, which is column 66, so the pointer stops there.
  P.Type("\x1b[<35;70;3M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().PointerCell().Y == 3; }));
  EXPECT_EQ(PC.Mouse().PointerCell(), (platform::MouseDriver::Point{66, 3}));

  // Reports count cells from 1 and the driver measures 8 units to a cell from 0, so column 20, row
  // 7 becomes 152, 48.
  P.Type("\x1b[<0;20;7M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 1; }));
  EXPECT_EQ(PC.Mouse().PressRecord(0).Last, (platform::MouseDriver::Point{19 * 8, 6 * 8}));
  // The terminal calls the right button 2, while the driver keeps it in bit 1, so both buttons
  // held make 1 + 2 = 3.
  P.Type("\x1b[<2;21;8M");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 3; })) << "right is 1";
  // A small "m" marks a release. Both reports arrive together, so one read may hold more than one.
  P.Type("\x1b[<0;22;9m\x1b[<2;22;9m");
  ASSERT_TRUE(PassesUntil([&] { return PC.Mouse().ButtonState() == 0; }));
  EXPECT_EQ(PC.Mouse().ReleaseRecord(0).Last, (platform::MouseDriver::Point{21 * 8, 8 * 8}));
  EXPECT_FALSE(PC.Keyboard().HasKey()) << "no report became a key";
}

TEST_F(FrontEnd, a_report_split_across_reads_is_delivered_once_whole) {
  P.Type("\x1b[<0;12");
  // Gives the unfinished report time to be mistaken for keys or a click before its end arrives.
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
  // The high byte is the scan code and the low byte the character: 1E and 61 for "a", 1C and 0D
  // for Enter.
  EXPECT_EQ(PC.Keyboard().Take(), 0x1E61);
  EXPECT_EQ(PC.Keyboard().Take(), 0x1C0D);
  P.Type(std::string(20, 'z'));
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().Count() == 15; }));
  // Five of the twenty keys did not fit. Further passes show that they neither overflow the buffer
  // nor replace what it holds.
  for (int I = 0; I < 30; ++I) Pass();
  EXPECT_EQ(PC.Keyboard().Count(), platform::KeyboardBuffer::Capacity);
}

// An escape byte may also begin a report, so the key is awaited over several passes instead of
// being expected at the first.
TEST_F(FrontEnd, a_lone_escape_becomes_the_escape_key) {
  P.Type("\x1b");
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().HasKey(); }));
  EXPECT_EQ(PC.Keyboard().Peek(), platform::Keys::Escape);
}

TEST_F(FrontEnd, the_pointer_is_drawn_where_the_driver_shows_it_and_nowhere_else) {
  ShowPointer();
  // The driver counts cells from 1 and the model from 0, so 10, 5 is looked up at 9, 4.
  PC.Mouse().MoveToCell(10, 5);
  PassesUntilOutput();
  EXPECT_EQ(Model.At(9, 4).Background, "5;248") << "light grey: 07h shows as 70h";
  EXPECT_EQ(Model.At(9, 4).Foreground, "5;16");
  PC.Mouse().MoveToCell(11, 5);
  PassesUntilOutput();
  EXPECT_EQ(Model.At(9, 4).Background, "5;16");
  EXPECT_EQ(Model.At(10, 4).Background, "5;248");
  EXPECT_EQ(PC.AttrAt(11, 5), 0x07) << "video memory untouched";
}

TEST_F(FrontEnd, a_terminal_too_small_shows_a_message_and_a_resize_draws_everything) {
  PassesUntilOutput();
  P.Resize(60, 20);
  ::raise(SIGWINCH);
  // The message has to be replayed at the new size. The large model receives it too, but is
  // replaced by a blank one before it is used again.
  ScreenModel Small(60, 20);
  const std::string Message = PassesUntilOutput();
  Small.Feed(Message);
  std::string Text;
  for (int Row = 0; Row < 20; ++Row) Text += Small.RowText(Row);
  EXPECT_NE(Text.find("this one is 60 x 20"), std::string::npos) << Text;

  P.Type("q");
  ASSERT_TRUE(PassesUntil([&] { return PC.Keyboard().HasKey(); })) << "a key still gets in";

  P.Resize(100, 30);
  ::raise(SIGWINCH);
  Model = ScreenModel(100, 30);
  PassesUntilOutput();
  EXPECT_TRUE(Model.Cleared);
  EXPECT_EQ(Model.TotalWrites(), 80 * 25);
}

TEST_F(FrontEnd, on_exit_the_terminal_is_restored_once) {
  // Read after the front end has opened, so these are the settings it works with, which must no
  // longer be in force after the exit.
  const termios Raw = P.Settings();
  PassesUntilOutput();
  PC.Exit();
  EXPECT_EQ(P.Read(1000ms), platform::TerminalHost::RestoreSequence());
  EXPECT_FALSE(SameSettings(P.Settings(), Raw));
  EXPECT_TRUE(P.Settings().c_lflag & ICANON);
  // A pass, a second exit and the destructor each get a chance to write again, and none may.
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
  PC.Sound(880);
  Terminal.reset();
  EXPECT_EQ(PC.Tone(), 0) << "ending the front end without an exit stops it too";
}

TEST_F(FrontEnd, a_run_time_error_restores_the_terminal_before_the_program_ends) {
  PassesUntilOutput();
  platform::UseMachine Current(PC);
  // The call runs in a child process that shares the pty, so the bytes it sends and the settings
  // it restores can be seen from here. The parent's own front end stays open.
  EXPECT_EXIT(platform::RunError(203), testing::ExitedWithCode(203), "^Runtime error 203\n$");
  const std::string Sent = P.Read(1000ms);
  EXPECT_NE(Sent.find(platform::TerminalHost::RestoreSequence()), std::string::npos);
  EXPECT_TRUE(P.Settings().c_lflag & ICANON);
}
