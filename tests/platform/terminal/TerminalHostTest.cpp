/*
 * Checks that a terminal taken over by TerminalHost is given back in its former state, however the
 * taking over ends. Most tests note the pty's settings, enter, end in one particular way and then
 * compare both the bytes sent and the settings. Endings that take the process with them run in a
 * forked child, which shares the pty, so the parent can inspect it after waiting. The last tests
 * cover the request to redraw, the descriptor that wakes a waiting program, and the rule of one
 * active host per process.
 */
#include "platform/terminal/TerminalHost.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/platform/terminal/Pty.h"

using namespace toolbox;

using platform::TerminalHost;
using namespace std::chrono_literals;

namespace {

bool Contains(const std::string& S, std::string_view Part) {
  return S.find(Part) != std::string::npos;
}

// Runs Body in a child process that has taken over the pty; answers its wait status.
template <typename F>
int InChild(Pty& P, F Body, bool Untraced = false) {
  // The child leaves with 90 if it could not take the terminal over and with 91 if Body returned,
  // so neither can be mistaken for the ending under test.
  const pid_t Child = ::fork();
  if (Child == 0) {
    // SIGQUIT and SIGABRT would otherwise leave core files behind.
    const rlimit NoCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &NoCore);
    ::setpgid(0, 0);  // a group of its own, so that a stop signal stops it
    TerminalHost Host;
    std::string Problem;
    // _exit skips the exit handlers and buffered output copied from the test process, which must
    // run only there.
    if (!Host.Enter(P.Slave, P.Slave, Problem)) ::_exit(90);
    Body(Host);
    ::_exit(91);
  }
  int Status = 0;
  ::waitpid(Child, &Status, Untraced ? WUNTRACED : 0);
  return Status;
}

}  // namespace

TEST(TerminalHost, enter_sets_raw_mode_and_the_modes_restore_puts_everything_back) {
  Pty P;
  const termios Before = P.Settings();
  {
    TerminalHost Host;
    std::string Problem;
    ASSERT_TRUE(Host.Enter(P.Slave, P.Slave, Problem)) << Problem;
    EXPECT_TRUE(Host.Active());
    const std::string Entered = P.Read(1000ms);
    EXPECT_EQ(Entered, TerminalHost::EnterSequence());
    // Alternate screen, reports of all mouse motion, their SGR form, and no wrapping at the last
    // column. The failure text starts at Mode + 1 to leave out the escape byte.
    for (auto Mode : {"\x1b[?1049h", "\x1b[?1003h", "\x1b[?1006h", "\x1b[?7l"})
      EXPECT_TRUE(Contains(Entered, Mode)) << Mode + 1;

    const termios Raw = P.Settings();
    EXPECT_FALSE(Raw.c_lflag & ECHO);
    EXPECT_FALSE(Raw.c_lflag & ICANON);
    EXPECT_TRUE(Raw.c_lflag & ISIG) << "Ctrl-C still interrupts";
    EXPECT_FALSE(Raw.c_iflag & ICRNL) << "Enter arrives as CR";
    EXPECT_FALSE(Raw.c_iflag & IXON) << "Ctrl-S and Ctrl-Q are keys";

    Host.Restore();
    EXPECT_FALSE(Host.Active());
    EXPECT_TRUE(SameSettings(P.Settings(), Before));
    const std::string Restored = P.Read(1000ms);
    EXPECT_EQ(Restored, TerminalHost::RestoreSequence());
    for (auto Mode : {"\x1b[?1049l", "\x1b[?1003l", "\x1b[?1006l", "\x1b[?1000l", "\x1b[?25h",
                      "\x1b[0m", "\x1b(B", "\x1b[?7h"})
      EXPECT_TRUE(Contains(Restored, Mode)) << Mode + 1;

    // The host is inactive by now, so this, the write and the destructor at the end of the block
    // must all do nothing; the read after the block shows whether they did.
    Host.Restore();
    Host.Write("late");
  }
  EXPECT_EQ(P.Read(100ms), "") << "restoring again, writing and destroying send nothing";
  EXPECT_TRUE(SameSettings(P.Settings(), Before));
}

TEST(TerminalHost, the_destructor_restores) {
  Pty P;
  const termios Before = P.Settings();
  {
    TerminalHost Host;
    std::string Problem;
    ASSERT_TRUE(Host.Enter(P.Slave, P.Slave, Problem));
    // Takes the enter sequence away, so that the comparison after the block sees the restore
    // sequence alone.
    P.Read(1000ms);
  }
  EXPECT_EQ(P.Read(1000ms), TerminalHost::RestoreSequence());
  EXPECT_TRUE(SameSettings(P.Settings(), Before));
}

TEST(TerminalHost, a_descriptor_that_is_no_terminal_is_refused_untouched) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  Pty P;
  // Both descriptors have to be terminals: the last two pairs have one each and are refused with
  // the same message.
  for (auto [In, Out] : {std::pair{Pipe[0], Pipe[1]}, {P.Slave, Pipe[1]}, {Pipe[0], P.Slave}}) {
    TerminalHost Host;
    std::string Problem;
    EXPECT_FALSE(Host.Enter(In, Out, Problem));
    EXPECT_EQ(Problem, "standard input and output must be a terminal");
    EXPECT_FALSE(Host.Active());
  }
  ::fcntl(Pipe[0], F_SETFL, O_NONBLOCK);
  char C;
  // The write end is still open, so an empty pipe gives -1 and not the 0 of an end of file.
  EXPECT_EQ(::read(Pipe[0], &C, 1), -1) << "nothing written";
  EXPECT_EQ(P.Read(50ms), "");
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

TEST(TerminalHost, ending_signals_restore_then_end_the_process_as_they_would) {
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    Pty P;
    const termios Before = P.Settings();
    const int Status = InChild(P, [Signal](TerminalHost&) { ::raise(Signal); });
    // The process has to die of the signal itself and not exit with a code, so that its parent, a
    // shell for instance, still learns what ended it.
    ASSERT_TRUE(WIFSIGNALED(Status)) << strsignal(Signal) << ", status " << Status;
    EXPECT_EQ(WTERMSIG(Status), Signal);
    const std::string Sent = P.Read(1000ms);
    // An exact comparison, so a second restore on the way out would fail it.
    EXPECT_EQ(Sent, std::string(TerminalHost::EnterSequence()) +
                        std::string(TerminalHost::RestoreSequence()))
        << strsignal(Signal);
    EXPECT_TRUE(SameSettings(P.Settings(), Before)) << strsignal(Signal);
  }
}

TEST(TerminalHost, an_abort_restores_the_terminal) {
  Pty P;
  const termios Before = P.Settings();
  const int Status = InChild(P, [](TerminalHost&) { std::abort(); });
  ASSERT_TRUE(WIFSIGNALED(Status));
  EXPECT_EQ(WTERMSIG(Status), SIGABRT);
  EXPECT_TRUE(Contains(P.Read(1000ms), TerminalHost::RestoreSequence()));
  EXPECT_TRUE(SameSettings(P.Settings(), Before));
}

TEST(TerminalHost, exit_without_restoring_still_restores) {
  Pty P;
  const termios Before = P.Settings();
  // std::exit does not destroy local objects, so the Host in InChild gets no destructor call; the
  // restore has to happen without it.
  const int Status = InChild(P, [](TerminalHost&) { std::exit(3); });
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 3);
  EXPECT_TRUE(Contains(P.Read(1000ms), TerminalHost::RestoreSequence()));
  EXPECT_TRUE(SameSettings(P.Settings(), Before));
}

TEST(TerminalHost, a_stop_gives_the_terminal_back_and_continuing_takes_it_again) {
  Pty P;
  const termios Before = P.Settings();
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::setpgid(0, 0);
    TerminalHost Host;
    std::string Problem;
    if (!Host.Enter(P.Slave, P.Slave, Problem)) ::_exit(90);
    // Takes the request that entering made, so that the one found after continuing can only come
    // from the continuing.
    Host.TakeRedraw();
    ::raise(SIGTSTP);
    // Continued: the terminal is ours again and is to be drawn again.
    const int Code = Host.Active() && Host.TakeRedraw() ? 0 : 92;
    Host.Restore();
    ::_exit(Code);
  }
  int Status = 0;
  ::waitpid(Child, &Status, WUNTRACED);
  // WUNTRACED makes waitpid return for a stop as well as an end. The child is only suspended here,
  // so the bytes read next are those sent up to the stop.
  ASSERT_TRUE(WIFSTOPPED(Status)) << Status;
  EXPECT_EQ(WSTOPSIG(Status), SIGTSTP);
  EXPECT_EQ(P.Read(1000ms), std::string(TerminalHost::EnterSequence()) +
                                std::string(TerminalHost::RestoreSequence()));
  EXPECT_TRUE(SameSettings(P.Settings(), Before)) << "given back while stopped";
  ::kill(Child, SIGCONT);
  ::waitpid(Child, &Status, 0);
  // A child that found itself inactive or with no redraw due would leave with 92.
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  // Taken over again on continuing, put back at the end.
  EXPECT_EQ(P.Read(1000ms), std::string(TerminalHost::EnterSequence()) +
                                std::string(TerminalHost::RestoreSequence()));
  EXPECT_TRUE(SameSettings(P.Settings(), Before));
}

TEST(TerminalHost, a_window_change_asks_for_a_redraw_once) {
  Pty P(120, 40);
  TerminalHost Host;
  std::string Problem;
  ASSERT_TRUE(Host.Enter(P.Slave, P.Slave, Problem));
  // Entering asks for a redraw by itself, and taking the request clears it, so each request is
  // answered once.
  EXPECT_TRUE(Host.TakeRedraw()) << "the first drawing";
  EXPECT_FALSE(Host.TakeRedraw());
  P.Resize(90, 28);
  ::raise(SIGWINCH);
  EXPECT_TRUE(Host.TakeRedraw());
  EXPECT_FALSE(Host.TakeRedraw());
  EXPECT_EQ(Host.WindowSize().Columns, 90);
  EXPECT_EQ(Host.WindowSize().Rows, 28);
}

TEST(TerminalHost, a_window_change_wakes_a_wait_on_the_wake_up_descriptor) {
  Pty P;
  TerminalHost Host;
  std::string Problem;
  ASSERT_TRUE(Host.Enter(P.Slave, P.Slave, Problem));
  // A timeout of 0 only looks and does not wait, so the test cannot hang when nothing is pending.
  const auto Readable = [&Host] {
    pollfd W{Host.WakeUp(), POLLIN, 0};
    return ::poll(&W, 1, 0) == 1;
  };
  ASSERT_GE(Host.WakeUp(), 0);
  EXPECT_TRUE(Readable()) << "the first drawing is due";
  Host.DrainWakeUp();
  EXPECT_FALSE(Readable());
  // Raised before anybody waits: the wait that follows still ends at once.
  ::raise(SIGWINCH);
  ::raise(SIGWINCH);
  EXPECT_TRUE(Readable());
  // One drain is enough for both signals; anything left over would end the program's next wait for
  // no reason.
  Host.DrainWakeUp();
  EXPECT_FALSE(Readable());
  // Draining the descriptor does not use up the request to redraw, which is kept separately.
  EXPECT_TRUE(Host.TakeRedraw());
}

TEST(TerminalHost, one_host_at_a_time) {
  Pty P;
  TerminalHost First, Second;
  std::string Problem;
  ASSERT_TRUE(First.Enter(P.Slave, P.Slave, Problem));
  // The refusal has to give a reason and leave the first host in charge.
  EXPECT_FALSE(Second.Enter(P.Slave, P.Slave, Problem));
  EXPECT_FALSE(Problem.empty());
  First.Restore();
  // The first host's restore must not hand the terminal to the one refused earlier.
  EXPECT_FALSE(Second.Active());
}
