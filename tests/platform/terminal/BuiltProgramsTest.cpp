// The built mousetest, screendemo and textviewer as a user starts them: each in a process of
// its own with a pseudo-terminal as its controlling terminal, standard input and output, and
// a chosen environment (TERM, locale): their options, a terminal that cannot show them, the
// locale's character set, and a terminal of 80 x 24 that grows when asked or does not.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/CommandLine.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalHost.h"
#include "tests/platform/terminal/Pty.h"
#include "tests/platform/terminal/ScreenModel.h"

using namespace toolbox;

using namespace std::chrono_literals;

// Handed to the programs started with posix_spawn, which inherit this process's environment; those
// started through Launched get a chosen one.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A built program running on a pseudo-terminal of its own.
class Launched {
 public:
  // Sets up the terminal, its size and the error pipe before the fork, so the program finds all of
  // them ready when it starts. Binary has to be a path, since execve does not search PATH.
  Launched(const char* Binary, std::vector<std::string> Arguments,
           std::vector<std::string> Environment, int Columns = 100, int Rows = 30) {
    // O_NOCTTY keeps the test process from taking the pseudo-terminal as its own controlling
    // terminal, and O_CLOEXEC keeps this descriptor out of the launched program.
    Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave side can be opened only after both grantpt and unlockpt have succeeded.
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0)
      throw std::runtime_error("no pseudo-terminal");
    // Copied at once, because ptsname may return a static buffer that a later call overwrites.
    const std::string SlaveName = ::ptsname(Master);
    ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
    Resize(Columns, Rows);
    // Kept open here too, to read the terminal's settings after the program is gone.
    Slave = ::open(SlaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Taken before the fork, while the program cannot yet have changed anything, as the reference
    // for the tests that compare settings afterwards.
    Before = Settings();
    int Errors[2];
    // Standard error gets a pipe of its own so that messages can be told from what goes to the
    // terminal. Both ends close at execve, but the copy that dup2 makes as descriptor 2 does not
    // carry the flag and stays open.
    if (Slave < 0 || ::pipe2(Errors, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    ErrorRead = Errors[0];
    ::fcntl(ErrorRead, F_SETFL, O_NONBLOCK);

    // The strings have to be complete before their addresses are taken: adding one later could
    // move them and leave Argv pointing at freed memory. The same holds for Environment and Envp.
    std::vector<std::string> Words{Binary};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv, Envp;
    for (auto& W : Words) Argv.push_back(W.data());
    Argv.push_back(nullptr);
    for (auto& E : Environment) Envp.push_back(E.data());
    Envp.push_back(nullptr);

    // The argument arrays are built before this point, so the child has only system calls left to
    // make before execve.
    Child = ::fork();
    if (Child == 0) {
      // A session of its own whose controlling terminal is the pty: the window size set
      // on the master side reaches it as SIGWINCH, as from a terminal emulator.
      ::setsid();
      // Opened by name after setsid, because only a session leader without a controlling terminal
      // can acquire one.
      const int Tty = ::open(SlaveName.c_str(), O_RDWR);
      // The codes 120 and 121 come out of Wait and tell a failed open from a failed execve. _exit,
      // unlike exit, runs no static destructors in the child, so the file that SomeLines shares is
      // not removed under the parent.
      if (Tty < 0) ::_exit(120);
      ::ioctl(Tty, TIOCSCTTY, 0);
      ::dup2(Tty, 0);
      ::dup2(Tty, 1);
      ::dup2(Errors[1], 2);
      ::execve(Binary, Argv.data(), Envp.data());
      ::_exit(121);
    }
    ::close(Errors[1]);
  }

  // A negative Status means the program has not been reaped, so it is killed and waited for, and a
  // failed test leaves no process behind. Once Wait has reaped it the number may belong to another
  // process and must not be signalled.
  ~Launched() {
    if (Child > 0 && Status < 0) {
      ::kill(Child, SIGKILL);
      ::waitpid(Child, nullptr, 0);
    }
    ::close(ErrorRead);
    ::close(Slave);
    ::close(Master);
  }
  // A copy would close the same descriptors and kill the same process a second time.
  Launched(const Launched&) = delete;
  Launched& operator=(const Launched&) = delete;

  // Serves for the size at the start, before there is a child, and for a change while the program
  // runs.
  void Resize(int Columns, int Rows) const {
    winsize W{};
    W.ws_col = static_cast<unsigned short>(Columns);
    W.ws_row = static_cast<unsigned short>(Rows);
    ::ioctl(Master, TIOCSWINSZ, &W);
  }

  // What is written to the master reaches the program as keyboard input. The ASSERT needs a void
  // function and leaves only this one: the calling test is marked failed but carries on.
  void Type(std::string_view Bytes) const {
    ASSERT_EQ(::write(Master, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  }

  // Reads what the program sends into Output until Done holds of it, for at most Wait.
  template <typename F>
  bool ReadUntil(F Done, std::chrono::milliseconds Wait = 5000ms) {
    // Done sees everything received since the start and is tried before any waiting, so text that
    // arrived during an earlier call counts at once.
    const auto GiveUp = Clock::now() + Wait;
    while (!Done(Output)) {
      if (Clock::now() > GiveUp) return false;
      pollfd P{Master, POLLIN, 0};
      // The short timeout brings the loop back to the deadline check even when the program sends
      // nothing.
      if (::poll(&P, 1, 10) <= 0) continue;
      char Buffer[4096];
      ssize_t N;
      // The master is non-blocking, so this empties what is there and ends when read returns -1
      // instead of hanging.
      while ((N = ::read(Master, Buffer, sizeof Buffer)) > 0)
        Output.append(Buffer, static_cast<std::size_t>(N));
    }
    return true;
  }
  // Searches from the beginning of Output. To wait for a second occurrence of something, use
  // ReadUntil and search from a remembered offset.
  bool ReadUntilSent(std::string_view Part, std::chrono::milliseconds Wait = 5000ms) {
    return ReadUntil([Part](const std::string& S) { return S.find(Part) != std::string::npos; },
                     Wait);
  }

  // Waits for the program to end, reading what it still sends; its exit code, or -1.
  int Wait() {
    const auto GiveUp = Clock::now() + 5s;
    // Reading goes on between the checks because a program whose terminal buffer is full would
    // block in its write and never reach its end.
    while (Status < 0 && Clock::now() < GiveUp) {
      int S = 0;
      if (::waitpid(Child, &S, WNOHANG) == Child) {
        Status = S;
        break;
      }
      // A condition that never holds turns ReadUntil into a read lasting 10 ms.
      ReadUntil([](const std::string&) { return false; }, 10ms);
    }
    // Fetches what the program sent just before it ended and is still in the terminal's buffer.
    ReadUntil([](const std::string&) { return false; }, 50ms);
    // A program killed by a signal and one still running after 5 s both give -1. Status is the raw
    // wait status, so exit code 2 is stored as 512 and has to be decoded.
    return Status >= 0 && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  // What it wrote on standard error.
  std::string Errors() const {
    // Reading empties the pipe, so a second call returns only what came after the first. The tests
    // call it after Wait, when the program has written everything.
    std::string E;
    char Buffer[4096];
    ssize_t N;
    while ((N = ::read(ErrorRead, Buffer, sizeof Buffer)) > 0)
      E.append(Buffer, static_cast<std::size_t>(N));
    return E;
  }

  termios Settings() const {
    termios T{};
    ::tcgetattr(Slave, &T);
    return T;
  }

  // Grows through the whole run and is not cleared, so offsets into it stay valid.
  std::string Output;
  termios Before{};

 private:
  int Master = -1;
  int Slave = -1;
  int ErrorRead = -1;
  pid_t Child = -1;
  // Stays at -1 until Wait has reaped the program; the destructor relies on this.
  int Status = -1;
};

bool Has(const std::string& S, std::string_view Part) { return S.find(Part) != std::string::npos; }

// The text on the model's rows, trailing blanks dropped, rows joined by a blank.
std::string Words(ScreenModel& M) {
  std::string Text;
  for (int Row = 0; Row < M.Rows; ++Row) {
    std::string Line = M.RowText(Row);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
    // erased and the row is skipped. Joining the rest lets a message wrapped at a blank be found
    // as one text.
    Line.erase(Line.find_last_not_of(' ') + 1);
    if (!Line.empty()) Text += (Text.empty() ? "" : " ") + Line;
  }
  return Text;
}

// The terminal's line discipline sends a line end as CR LF.
std::string Lines(std::string S) {
  S.erase(std::remove(S.begin(), S.end(), '\r'), S.end());
  return S;
}

// These three entries are the entire environment, so nothing from the shell that runs the tests
// reaches the program. LC_ALL overrides the other locale variables.
std::vector<std::string> Environment(const char* Term, const char* Locale) {
  return {std::string("TERM=") + Term, std::string("LC_ALL=") + Locale, "HOME=/nonexistent"};
}

bool HaveUtf8Locale() {
  // Builds a separate locale object just to see whether it exists, leaving the locale of the test
  // process as it is.
  const locale_t L = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (L == nullptr) return false;
  ::freelocale(L);
  return true;
}

// A text file of its own in the temporary folder, removed at the end; Name is its name
// there, or the path in the current folder where Here.
class TextFile {
 public:
  // The process number at the end of the name keeps test processes running at the same time from
  // sharing a file.
  explicit TextFile(const std::string& Content, const std::string& Name = "lines.txt",
                    bool Here = false)
      : Path((Here ? std::string() : testing::TempDir()) + Name + "-" +
             std::to_string(::getpid())) {
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before a program opens the file.
    std::ofstream(Path, std::ios::binary) << Content;
  }
  ~TextFile() { std::remove(Path.c_str()); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  const std::string Path;
};

// Created on first use and shared by the tests of this process, then removed when it exits. The
// lines are out of order on purpose, for a viewer that sorts.
const TextFile& SomeLines() {
  static const TextFile F("beta\nalpha\n");
  return F;
}

// One row of the table that most tests loop over. The last test also has a list of keys that
// follows the order of the rows.
struct Program {
  const char* Name;
  const char* Binary;
  const char* Usage;     // the first line of its help
  const char* HowToEnd;  // said in its help
  bool TakesFile;        // runs on SomeLines()
  // The arguments that make it run.
  std::vector<std::string> Run() const {
    return TakesFile ? std::vector<std::string>{SomeLines().Path} : std::vector<std::string>{};
  }
};
const Program Programs[] = {
    {"mousetest", MOUSETEST_BINARY, "Usage: mousetest [--help | --version]\n", "press any key",
     false},
    {"screendemo", SCREENDEMO_BINARY, "Usage: screendemo [--help | --version]\n", "Escape", false},
    {"textviewer", TEXTVIEWER_BINARY, "Usage: textviewer [--help | --version] [--] FILE\n",
     "Escape ends it", true},
};

}  // namespace

TEST(BuiltPrograms, each_option_answers_without_taking_the_terminal_over) {
  for (const Program& P : Programs) {
    struct Case {
      std::vector<std::string> Arguments;
      int Code;
      // Only a prefix is given because the help goes on after its usage line.
      std::string Out;       // the start of standard output
      std::string Error;     // all of standard error
      bool WithFile = true;  // after the arguments that make it run
    };
    const std::string Name = P.Name;
    const std::string Try = "; try '" + Name + " --help'\n";
    // For a program that takes a file the file comes first, so 'extra' is its second operand; for
    // the others it is the first. Both answer with the same message.
    std::vector<Case> Cases = {
        {{"--help"}, 0, P.Usage, ""},
        {{"--version"}, 0, Name + " " + std::string(platform::ProgramVersion()) + "\n", ""},
        {{"--bogus"}, 2, "", Name + ": unknown option '--bogus'" + Try},
        {{"-x"}, 2, "", Name + ": unknown option '-x'" + Try},
        {{"extra"}, 2, "", Name + ": unexpected argument 'extra'" + Try},
        // An argument in error is an error, whatever else the line asks for.
        {{"--help", "extra"}, 2, "", Name + ": unexpected argument 'extra'" + Try},
        {{"--version", "-x"}, 2, "", Name + ": unknown option '-x'" + Try},
    };
    if (P.TakesFile) {
      // Without its file: an error, unless it is only asked for help.
      Cases.push_back({{"--help"}, 0, P.Usage, "", false});
      Cases.push_back({{}, 2, "", Name + ": missing FILE" + Try, false});
      Cases.push_back({{"--"}, 2, "", Name + ": missing FILE" + Try, false});
    }
    for (const Case& C : Cases) {
      std::vector<std::string> Arguments = C.WithFile ? P.Run() : std::vector<std::string>{};
      Arguments.insert(Arguments.end(), C.Arguments.begin(), C.Arguments.end());
      std::string Trace = Name;
      for (const auto& A : Arguments) Trace += " '" + A + "'";
      SCOPED_TRACE(Trace);
      Launched Run(P.Binary, Arguments, Environment("xterm-256color", "C"));
      EXPECT_EQ(Run.Wait(), C.Code);
      const std::string Out = Lines(Run.Output);
      EXPECT_EQ(Out.substr(0, C.Out.size()), C.Out);
      // An empty prefix matches any output, so silence needs a check of its own.
      if (C.Out.empty()) {
        EXPECT_EQ(Out, "");
      }
      EXPECT_EQ(Run.Errors(), C.Error);
      EXPECT_FALSE(Has(Run.Output, "\x1b[")) << "no escape sequence: the terminal not taken over";
      EXPECT_TRUE(SameSettings(Run.Settings(), Run.Before));
      // The code is tested first because the case without arguments expects 2, and at(0) would
      // throw on its empty list.
      if (C.Code == 0 && C.Arguments.at(0) == "--help") {
        EXPECT_TRUE(Has(Out, P.HowToEnd)) << Out;
        EXPECT_TRUE(Has(Out, "--version  show the version")) << Out;
        for (std::size_t At = 0, End; At < Out.size(); At = End + 1) {
          End = Out.find('\n', At);
          EXPECT_LE(End - At, 80u) << "a line fits the screen: " << Out.substr(At, End - At);
        }
      }
    }
  }
}

TEST(BuiltPrograms, a_help_or_version_that_cannot_be_written_is_a_write_error) {
  // On Linux every write to this device fails with ENOSPC, which gives a repeatable write error
  // without filling a disk.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const Program& P : Programs)
    for (const char* Option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(P.Name) + " " + Option + " >/dev/full");
      int Errors[2];
      ASSERT_EQ(::pipe(Errors), 0);
      posix_spawn_file_actions_t Actions;
      posix_spawn_file_actions_init(&Actions);
      // The mode is 0 because nothing is created: the device already exists.
      posix_spawn_file_actions_addopen(&Actions, 1, "/dev/full", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&Actions, Errors[1], 2);
      posix_spawn_file_actions_addclose(&Actions, Errors[0]);
      // The argument array needs writable char pointers, so the constants are copied into strings
      // that outlive the spawn call.
      std::string Binary = P.Binary;
      std::string Argument = Option;
      char* Argv[] = {Binary.data(), Argument.data(), nullptr};
      pid_t Child = 0;
      ASSERT_EQ(::posix_spawn(&Child, P.Binary, &Actions, nullptr, Argv, environ), 0);
      posix_spawn_file_actions_destroy(&Actions);
      ::close(Errors[1]);
      // The parent has closed its write end by now, so read returns 0 once the child is gone;
      // otherwise this loop would wait forever. Reading before waitpid also keeps a full pipe from
      // blocking the child.
      std::string Said;
      char Buffer[512];
      for (ssize_t N; (N = ::read(Errors[0], Buffer, sizeof Buffer)) > 0;)
        Said.append(Buffer, static_cast<std::size_t>(N));
      ::close(Errors[0]);
      int Status = 0;
      ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
      ASSERT_TRUE(WIFEXITED(Status));
      // A write error gives 1, which scripts can tell from the 2 of a wrong command line.
      EXPECT_EQ(WEXITSTATUS(Status), 1);
      EXPECT_EQ(Said, std::string(P.Name) + ": write error: No space left on device\n");
    }
}

TEST(BuiltPrograms, textviewer_takes_a_file_named_with_a_dash_after_two_dashes) {
  // Placed in the current folder, because a path starting with the temporary folder would not
  // begin with a dash. The child inherits that folder, so the relative name works there too.
  const TextFile Dashed("zulu\nyankee\n", "-dashed.txt", true);
  ASSERT_EQ(Dashed.Path[0], '-');
  {
    Launched Run(TEXTVIEWER_BINARY, {Dashed.Path}, Environment("xterm-256color", "C"));
    EXPECT_EQ(Run.Wait(), 2) << "taken for an option";
    EXPECT_EQ(Run.Errors(),
              "textviewer: unknown option '" + Dashed.Path + "'; try 'textviewer --help'\n");
  }
  Launched Run(TEXTVIEWER_BINARY, {"--", Dashed.Path}, Environment("xterm-256color", "C"), 80, 25);
  ScreenModel Model(80, 25);
  ASSERT_TRUE(Run.ReadUntil([&](const std::string& S) {
    // Output is handed over whole on each try, so the model starts afresh; feeding the same bytes
    // into the old one would apply them twice. The last model stays available for the checks that
    // follow.
    Model = ScreenModel(80, 25);
    Model.Feed(S);
    // The file has zulu first, so yankee on the first text row shows that the lines were sorted.
    return Has(Model.RowText(0), "2 lines, sorted") && Has(Model.RowText(1), "yankee");
  })) << Model.RowText(0);
  EXPECT_TRUE(Has(Model.RowText(0), " " + Dashed.Path + " - 2 lines")) << Model.RowText(0);
  Run.Type("\x1b");
  EXPECT_EQ(Run.Wait(), 0);
  EXPECT_EQ(Run.Errors(), "");
}

TEST(BuiltPrograms, without_options_each_runs_and_a_key_ends_it) {
  for (const Program& P : Programs) {
    SCOPED_TRACE(P.Name);
    Launched Run(P.Binary, P.Run(), Environment("xterm-256color", "C"));
    ASSERT_TRUE(Run.ReadUntilSent(platform::TerminalHost::EnterSequence()));
    // Waiting for the drawing makes sure the key meets the running program and not its startup.
    ASSERT_TRUE(Run.ReadUntilSent("\x1b[2J")) << "the screen drawn";
    Run.Type("\x1b");  // Escape: the tester ends at any key, the others at Escape
    EXPECT_EQ(Run.Wait(), 0);
    EXPECT_TRUE(Has(Run.Output, platform::TerminalHost::RestoreSequence()));
    EXPECT_TRUE(SameSettings(Run.Settings(), Run.Before));
    EXPECT_EQ(Run.Errors(), "");
  }
}

TEST(BuiltPrograms, a_terminal_that_cannot_show_them_gets_one_line_saying_what_is_needed) {
  const std::string Needed =
      "; needed: an xterm-compatible terminal with cursor addressing and colours\n";
  struct Case {
    const char* Term;
    std::string Problem;
  };
  const Case Cases[] = {
      {"dumb", "the terminal (TERM=dumb) cannot move its cursor"},
      {"", "the terminal's type is not given (TERM is unset or empty)"},
      {"nosuchterm", "the terminal (TERM=nosuchterm) has no terminfo description"},
  };
  for (const Program& P : Programs)
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(P.Name) + " TERM=" + C.Term);
      Launched Run(P.Binary, P.Run(), Environment(C.Term, "C"));
      EXPECT_EQ(Run.Wait(), 1);
      EXPECT_EQ(Run.Errors(), std::string(P.Name) + ": " + C.Problem + Needed);
      EXPECT_EQ(Run.Output, "") << "nothing sent to the terminal";
      EXPECT_TRUE(SameSettings(Run.Settings(), Run.Before));
    }
  // Without TERM at all, as with it empty.
  Launched Run(MOUSETEST_BINARY, {}, {"LC_ALL=C", "HOME=/nonexistent"});
  EXPECT_EQ(Run.Wait(), 1);
  EXPECT_EQ(Run.Errors(),
            "mousetest: the terminal's type is not given (TERM is unset or empty)" + Needed);
}

TEST(BuiltPrograms, the_locales_character_set_decides_how_boxes_are_sent) {
  // The first scene's frame: ┌ at (10, 4), ─ after it, on the shaded desktop.
  for (const char* Locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(Locale);
    const bool Utf8 = std::string_view(Locale) == "C.UTF-8";
    // The skip leaves the whole test, but the C locale comes first in the list and has been
    // checked by then.
    if (Utf8 && !HaveUtf8Locale()) GTEST_SKIP() << "no C.UTF-8 locale";
    Launched Run(SCREENDEMO_BINARY, {}, Environment("xterm-256color", Locale), 80, 25);
    ScreenModel Model(80, 25);
    ASSERT_TRUE(Run.ReadUntil([&](const std::string& S) {
      Model = ScreenModel(80, 25);
      Model.Feed(S);
      // The model counts from 0, so column 10 of row 4 on the screen is At(9, 3).
      return Model.At(0, 3).Glyph == U'▒' && Model.At(9, 3).Glyph == U'┌' &&
             Model.At(10, 3).Glyph == U'─' && Model.At(70, 3).Glyph == U'┐';
    })) << Model.RowText(3);
    Run.Type("\x1b");
    EXPECT_EQ(Run.Wait(), 0);
    // Without the cast a signed char above 0x7F would be negative and pass as seven bits. In the C
    // locale the frame arrives as plain letters in the line-drawing set, in UTF-8 as bytes of 0x80
    // and more.
    const bool SevenBits = std::all_of(Run.Output.begin(), Run.Output.end(),
                                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    EXPECT_EQ(SevenBits, !Utf8);
    EXPECT_EQ(Has(Run.Output, "\x1b(0"), !Utf8) << "the line-drawing set";
    EXPECT_TRUE(Has(Run.Output, platform::TerminalHost::RestoreSequence()));
  }
}

TEST(BuiltPrograms, in_gnu_screen_the_tester_sends_its_eight_colours_and_says_what_to_set) {
  if (!platform::TerminfoEntry("screen", platform::TerminfoDirectories()))
    GTEST_SKIP() << "no screen description installed";
  struct Case {
    const char* Name;
    std::vector<std::string> Environment;
    bool Note;
  };
  // GNU screen sets STY and tmux sets TMUX. With both set under TERM=screen, tmux is taken as the
  // terminal the program talks to, and the notes about GNU screen are left out.
  const Case Cases[] = {
      {"GNU screen", {"TERM=screen", "LC_ALL=C", "HOME=/nonexistent", "STY=42.pts-1.host"}, true},
      {"tmux inside GNU screen",
       {"TERM=screen", "LC_ALL=C", "HOME=/nonexistent", "STY=42.pts-1.host", "TMUX=/tmp/t,1,0"},
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Launched Run(MOUSETEST_BINARY, {}, C.Environment, 80, 25);
    ScreenModel Model(80, 25);
    ASSERT_TRUE(Run.ReadUntil([&](const std::string& S) {
      Model = ScreenModel(80, 25);
      Model.Feed(S);
      // Twelve characters hold both button states: 5 + 2 + 5. Seeing them means the tester has
      // drawn its lines and no button is down.
      return Model.RowText(14).substr(33, 12) == "FALSE  FALSE";
    })) << "the tester's lines";
    // Grey on black: the eight's white, not bold; no 256-colour code anywhere.
    EXPECT_EQ(Model.At(33, 14).Foreground, "37");
    EXPECT_FALSE(Model.At(33, 14).Bold);
    EXPECT_EQ(Model.At(33, 14).Background, "40");
    EXPECT_FALSE(Has(Run.Output, "38;5;")) << "no 256-colour code";
    Run.Type("q");
    EXPECT_EQ(Run.Wait(), 0);
    EXPECT_EQ(Run.Errors(),
              C.Note ? "mousetest: GNU screen keeps the shell's screen only with 'altscreen on' "
                       "(~/.screenrc)\n"
                       "mousetest: GNU screen holds a lone Escape back until the next key or "
                       "mouse move\n"
                     : "");
    EXPECT_TRUE(SameSettings(Run.Settings(), Run.Before));
  }
}

TEST(BuiltPrograms,
     a_terminal_of_80_x_24_is_asked_to_grow_and_the_program_carries_on_when_it_does) {
  Launched Run(MOUSETEST_BINARY, {}, Environment("xterm-256color", "C"), 80, 24);
  // This is xterm's request to resize the text area, rows before columns: 25 rows of 80.
  ASSERT_TRUE(Run.ReadUntilSent("\x1b[8;25;80t"));
  Run.Resize(80, 25);  // as the terminal emulator does on the request
  ScreenModel Model(80, 25);
  ASSERT_TRUE(Run.ReadUntil([&](const std::string& S) {
    Model = ScreenModel(80, 25);
    Model.Feed(S);
    return Model.RowText(14).substr(33, 12) == "FALSE  FALSE";
  })) << "the tester's lines";
  EXPECT_FALSE(Has(Run.Output, "needs a terminal")) << "no message for a terminal that grew";
  Run.Type("q");
  EXPECT_EQ(Run.Wait(), 0);
}

TEST(BuiltPrograms, a_terminal_that_does_not_grow_gets_the_message_naming_the_program) {
  for (const Program& P : Programs) {
    SCOPED_TRACE(P.Name);
    Launched Run(P.Binary, P.Run(), Environment("xterm-256color", "C"), 80, 24);
    ASSERT_TRUE(Run.ReadUntilSent("\x1b[8;25;80t"));
    // Nothing happens: the message, then the screen once the user enlarges the window.
    const std::string Message =
        std::string(P.Name) + " needs a terminal of at least 80 x 25; this one is 80 x 24";
    ScreenModel Small(80, 24);
    ASSERT_TRUE(Run.ReadUntil([&](const std::string& S) {
      Small = ScreenModel(80, 24);
      Small.Feed(S);
      return Has(Words(Small), Message);
    })) << Run.Output;
    // The screen may have been cleared before the message, so only a clear sent after this offset
    // counts as the program's own drawing.
    const std::size_t Shown = Run.Output.size();
    Run.Resize(100, 30);
    ASSERT_TRUE(Run.ReadUntil(
        [Shown](const std::string& S) { return S.find("\x1b[2J", Shown) != std::string::npos; }));
    Run.Type("\x1b");
    EXPECT_EQ(Run.Wait(), 0);
    // The first and last occurrence are the same place. That it occurs at all was settled by the
    // wait above, since two failed searches would be equal too.
    EXPECT_EQ(Run.Output.find("\x1b[8;25"), Run.Output.rfind("\x1b[8;25")) << "asked once";
  }
}

TEST(BuiltPrograms, a_key_while_the_too_small_message_shows_ends_each_and_reaches_none) {
  // A key each program would take as its own: not the end of the tester's loop alone.
  const char* const Keys[] = {"\r", " ", "q"};
  // Keys and Programs are read with the same index, so a new program needs a key at the same
  // position.
  for (std::size_t I = 0; I < std::size(Programs); ++I) {
    const Program& P = Programs[I];
    SCOPED_TRACE(P.Name);
    Launched Run(P.Binary, P.Run(), Environment("xterm-256color", "C"), 60, 20);
    ScreenModel Small(60, 20);
    ASSERT_TRUE(Run.ReadUntil([&](const std::string& S) {
      Small = ScreenModel(60, 20);
      Small.Feed(S);
      return Has(Words(Small), "this one is 60 x 20. Make it larger, or press a key to end.");
    })) << Words(Small);
    const std::size_t Shown = Run.Output.size();
    Run.Type(Keys[I]);
    EXPECT_EQ(Run.Wait(), 0);
    // Comparing everything after the key, not just searching it, is what proves that no frame was
    // drawn in between.
    EXPECT_EQ(Run.Output.substr(Shown), platform::TerminalHost::RestoreSequence())
        << "the terminal put back, and nothing drawn before";
    EXPECT_TRUE(SameSettings(Run.Settings(), Run.Before));
    EXPECT_EQ(Run.Errors(), "");
  }
}
