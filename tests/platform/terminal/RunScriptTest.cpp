// scripts/run.sh starting the built program on a pseudo-terminal: however the program
// ends, the terminal is given back exactly once, by the program itself or, when a signal it
// cannot catch kills it, by the script.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/terminal/TerminalHost.h"
#include "tests/platform/terminal/Pty.h"

using namespace toolbox;

using platform::TerminalHost;
using namespace std::chrono_literals;

namespace {

// The child of Parent running the program named Name; 0 while there is none.
pid_t ChildOf(pid_t Parent, const std::string& Name) {
  pid_t Found = 0;
  DIR* Proc = ::opendir("/proc");
  if (Proc == nullptr) return 0;
  while (const dirent* Entry = ::readdir(Proc)) {
    const pid_t Pid = static_cast<pid_t>(std::atoi(Entry->d_name));
    if (Pid <= 0) continue;
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    if (!std::getline(Stat, Line)) continue;
    // pid (name) state parent ...; the name may hold blanks and parentheses.
    const auto Open = Line.find('(');
    const auto Close = Line.rfind(')');
    if (Open == std::string::npos || Close == std::string::npos) continue;
    std::istringstream Rest(Line.substr(Close + 1));
    char State = 0;
    pid_t Ppid = 0;
    Rest >> State >> Ppid;
    if (Ppid == Parent && Line.substr(Open + 1, Close - Open - 1) == Name) Found = Pid;
  }
  ::closedir(Proc);
  return Found;
}

std::size_t Occurrences(const std::string& S, std::string_view Part) {
  std::size_t N = 0;
  for (auto At = S.find(Part); At != std::string::npos; At = S.find(Part, At + Part.size())) ++N;
  return N;
}

}  // namespace

TEST(RunScript, gives_the_terminal_back_once_however_the_program_ends) {
  struct Case {
    const char* Rule;
    std::function<void(const Pty&, pid_t Program)> End;
    int Status;
  };
  const Case Cases[] = {
      {"a key ends it, the program gives it back", [](const Pty& P, pid_t) { P.Type("q"); }, 0},
      {"Ctrl-C, the program gives it back", [](const Pty& P, pid_t) { P.Type("\x03"); },
       128 + SIGINT},
      {"SIGTERM, the program gives it back",
       [](const Pty&, pid_t Program) { ::kill(Program, SIGTERM); }, 128 + SIGTERM},
      {"SIGKILL, the script gives it back",
       [](const Pty&, pid_t Program) { ::kill(Program, SIGKILL); }, 128 + SIGKILL},
  };
  const std::string Program = MOUSETEST_BINARY;
  const std::string Name = Program.substr(Program.rfind('/') + 1);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Pty P;
    const termios Before = P.Settings();
    const pid_t Script = ::fork();
    ASSERT_GE(Script, 0);
    if (Script == 0) {
      // A session of its own with the pty as its terminal, as a shell in a terminal has.
      ::setsid();
      ::ioctl(P.Slave, TIOCSCTTY, 0);
      for (int Fd = 0; Fd <= 2; ++Fd) ::dup2(P.Slave, Fd);
      ::close(P.Master);
      // The terminal the pty stands for, whatever the tests were started from.
      ::setenv("TERM", "xterm-256color", 1);
      ::execl("/bin/bash", "bash", RUN_SCRIPT, Program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }

    std::string Output;
    const auto Deadline = std::chrono::steady_clock::now() + 10s;
    pid_t Running = 0;
    while (Running == 0 && std::chrono::steady_clock::now() < Deadline) {
      Output += P.Read(50ms);
      if (Output.find(TerminalHost::EnterSequence()) != std::string::npos)
        Running = ChildOf(Script, Name);
    }
    ASSERT_NE(Running, 0) << "the program never took the terminal over";
    // Drawn at least once: it is in its loop, past the start-up.
    while (Output.find("FALSE") == std::string::npos && std::chrono::steady_clock::now() < Deadline)
      Output += P.Read(50ms);
    C.End(P, Running);

    int Status = 0;
    pid_t Ended = 0;
    while (Ended == 0 && std::chrono::steady_clock::now() < Deadline) {
      Output += P.Read(50ms);
      Ended = ::waitpid(Script, &Status, WNOHANG);
    }
    if (Ended == 0) {
      ::kill(Script, SIGKILL);
      ::waitpid(Script, &Status, 0);
      FAIL() << "the script did not end";
    }
    Output += P.Read(100ms);
    // The shell reports the end as the program's status, or ends by the same signal.
    const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    EXPECT_EQ(Code, C.Status);
    const std::string_view Restore = TerminalHost::RestoreSequence();
    EXPECT_EQ(Occurrences(Output, Restore), 1u);
    // After it at most the shell's report of the signal, no more drawing.
    const auto Given = Output.rfind(Restore);
    ASSERT_NE(Given, std::string::npos);
    const std::string After = Output.substr(Given + Restore.size());
    EXPECT_EQ(After.find('\x1b'), std::string::npos) << testing::PrintToString(After);
    EXPECT_TRUE(SameSettings(P.Settings(), Before)) << "the terminal's settings as they were";
  }
}
