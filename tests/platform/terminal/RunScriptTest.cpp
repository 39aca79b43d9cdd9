// The scripts of scripts/: each answers --help and refuses an argument it does not know
// before it runs anything; scripts/run.sh runs any of the three programs by name with its
// arguments, and starting the built program on a pseudo-terminal it gives the terminal back
// exactly once however the program ends, by the program itself or, when a signal it cannot
// catch kills it, by the script.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/TerminalHost.h"
#include "tests/platform/terminal/Pty.h"

using namespace toolbox;

using platform::TerminalHost;
using namespace std::chrono_literals;

namespace {

// The child of Parent running the program named Name; 0 while there is none.
pid_t ChildOf(pid_t Parent, const std::string& Name) {
  // The name is the one the kernel keeps for the running executable, so a child that has forked
  // but not yet started the program doesn't match. With several matches the last one listed wins.
  pid_t Found = 0;
  DIR* Proc = ::opendir("/proc");
  if (Proc == nullptr) return 0;
  while (const dirent* Entry = ::readdir(Proc)) {
    // Entries that aren't processes, such as "self" or "..", turn into 0 here and are skipped.
    const pid_t Pid = static_cast<pid_t>(std::atoi(Entry->d_name));
    if (Pid <= 0) continue;
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    // A process may end between the listing and this read; that is no error, just one candidate
    // fewer.
    if (!std::getline(Stat, Line)) continue;
    // pid (name) state parent ...; the name may hold blanks and parentheses.
    const auto Open = Line.find('(');
    // Searching from the end finds the parenthesis that closes the name: in "42 (a) b) S 7" the
    // name is "a) b" and the parent 7.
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

// Counts without overlap, as each search resumes behind the last hit: "aa" occurs once in "aaa".
// Part must not be empty, or the search would never move on.
std::size_t Occurrences(const std::string& S, std::string_view Part) {
  std::size_t N = 0;
  for (auto At = S.find(Part); At != std::string::npos; At = S.find(Part, At + Part.size())) ++N;
  return N;
}

// Makes S a single word for the shell. A quote can't be escaped inside single quotes, so each one
// closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& S) {
  std::string Q = "'";
  for (const char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

std::string ReadAll(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

// Counts line ends, so text whose last line lacks its newline counts one less; a message must be
// properly ended to count as one line.
std::size_t LineCount(const std::string& S) {
  return static_cast<std::size_t>(std::count(S.begin(), S.end(), '\n'));
}

// The build passes in the paths of one script and one program; the others are looked for beside
// them.
const std::filesystem::path ScriptsDir = std::filesystem::path(RUN_SCRIPT).parent_path();
const std::filesystem::path ProgramsDir = std::filesystem::path(MOUSETEST_BINARY).parent_path();

// A scratch directory, and in it a bin/ of stand-ins for every tool that builds, installs,
// serves or runs something: each notes its name in ran.log and fails. A script run with
// bin/ first on its PATH shows in ran.log whatever it started.
class Scratch {
 public:
  Scratch() {
    // mkdtemp writes the name it chose over the X's, which is why the path has to be in a string
    // of its own that can be changed.
    std::string Template =
        (std::filesystem::temp_directory_path() / "scripts-test-XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("no scratch directory");
    Dir = Template;
    std::filesystem::create_directory(Dir / "bin");
    for (const char* Tool :
         {"cmake",      "ctest",    "ninja",   "make",       "emcmake",    "emcc",
          "em++",       "node",     "npm",     "npx",        "python3",    "python",
          "tmux",       "valgrind", "apt-get", "dpkg-query", "sudo",       "clang-format",
          "clang-tidy", "c++",      "g++",     "clang++",    "pkg-config", "chromium",
          "Xvfb",       "xterm",    "xdotool", "xwd",        "convert"}) {
      const auto Stub = Dir / "bin" / Tool;
      std::ofstream(Stub) << "#!/bin/sh\necho " << Tool << " >> "
                          << Quoted((Dir / "ran.log").string()) << "\nexit 1\n";
      std::filesystem::permissions(Stub, std::filesystem::perms::owner_all);
    }
  }
  ~Scratch() {
    // With an error code to fill, remove_all reports a failed removal there instead of throwing
    // out of the destructor.
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  struct Result {
    // Stays -1 when the command didn't exit normally, a value no exit status can have.
    int Status = -1;
    std::string Out, Err, Ran;
  };
  // Runs Script with Args from the scratch directory, the stand-ins first on its PATH and
  // Environment ("NAME=value ...", quoted as needed) added; standard input empty.
  Result Run(const std::string& Script, const std::vector<std::string>& Args,
             const std::string& Environment = "") const {
    std::filesystem::remove(Dir / "ran.log");
    // Environment goes in unquoted on purpose: the shell has to split it into separate assignments
    // for env. The rest of PATH stays behind bin/, so ordinary tools are still found.
    std::string Command = "cd " + Quoted(Dir.string()) +
                          " && env PATH=" + Quoted((Dir / "bin").string()) + ":\"$PATH\" " +
                          Environment + " " + Quoted((ScriptsDir / Script).string());
    // Quoting each argument also keeps an empty one, which reaches the script as '' instead of
    // vanishing.
    for (const auto& A : Args) {
      Command += ' ';
      Command += Quoted(A);
    }
    // The shell has already changed to the scratch directory when it opens these files, so both
    // land there, and each run starts them afresh.
    Command += " </dev/null >out.txt 2>err.txt";
    const int Raw = std::system(Command.c_str());
    Result R;
    R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    R.Out = ReadAll(Dir / "out.txt");
    R.Err = ReadAll(Dir / "err.txt");
    R.Ran = ReadAll(Dir / "ran.log");
    return R;
  }

  std::filesystem::path Dir;
};

std::vector<std::string> Scripts() {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(ScriptsDir))
    if (Entry.path().extension() == ".sh") Names.push_back(Entry.path().filename().string());
  // Directory order is unspecified; sorting makes the failures come in the same order every time.
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace

TEST(Scripts, every_script_answers_help_and_refuses_an_unknown_argument_before_running_anything) {
  const Scratch S;
  const auto Names = Scripts();
  // Guards against a wrong directory: with no scripts found the loop below would check nothing and
  // pass.
  ASSERT_NE(std::find(Names.begin(), Names.end(), "run.sh"), Names.end());
  ASSERT_NE(std::find(Names.begin(), Names.end(), "test.sh"), Names.end());
  for (const auto& Name : Names) {
    SCOPED_TRACE(Name);
    const auto Help = S.Run(Name, {"--help"});
    EXPECT_EQ(Help.Status, 0) << Help.Err;
    // A search backwards from position 0 can match only at the start, so 0 means that the text
    // begins with this usage line.
    EXPECT_EQ(Help.Out.rfind("usage: scripts/" + Name, 0), 0u) << Help.Out;
    EXPECT_NE(Help.Out.find("-h, --help"), std::string::npos) << Help.Out;
    EXPECT_EQ(Help.Err, "");
    EXPECT_EQ(Help.Ran, "") << "--help ran tools";

    const auto Bogus = S.Run(Name, {"--bogus"});
    EXPECT_EQ(Bogus.Status, 2);
    EXPECT_EQ(Bogus.Out, "");
    // The refusal has to fit on one line that names the argument and points to the script's own
    // help.
    EXPECT_EQ(LineCount(Bogus.Err), 1u) << Bogus.Err;
    EXPECT_NE(Bogus.Err.find("'--bogus'"), std::string::npos) << Bogus.Err;
    EXPECT_NE(Bogus.Err.find(Name + " --help"), std::string::npos) << Bogus.Err;
    EXPECT_EQ(Bogus.Ran, "") << "--bogus ran tools";
  }
}

TEST(Scripts, each_refuses_what_its_arguments_cannot_be_in_one_line_with_exit_status_2) {
  struct Case {
    const char* Rule;
    std::string Script;
    std::vector<std::string> Args;
    std::string Environment;
    std::string Named;  // what the line names
  };
  // The expected words mostly carry their quotes, which lets the empty argument be checked too: it
  // must appear as ''. Rows with an Environment test a variable in place of an argument.
  const Case Cases[] = {
      {"run.sh: a program it does not have", "run.sh", {"nosuchprogram"}, "", "'nosuchprogram'"},
      {"run.sh: JOBS that is not a number", "run.sh", {}, "JOBS=many", "'many'"},
      {"test.sh: it takes no argument", "test.sh", {"release"}, "", "'release'"},
      {"test.sh: an empty argument is still one", "test.sh", {""}, "", "''"},
      {"test.sh: JOBS that is not a number", "test.sh", {}, "JOBS=0", "'0'"},
      {"web.sh: an argument after the port", "web.sh", {"serve", "8026", "x"}, "", "'x'"},
      {"web.sh: a port out of range", "web.sh", {"serve", "70000"}, "", "'70000'"},
      {"web.sh: PORT that is not a number", "web.sh", {"serve"}, "PORT=http", "'http'"},
      {"web-test.sh: it takes no argument", "web-test.sh", {"fast"}, "", "'fast'"},
      {"fuzz.sh: seconds that are not a number", "fuzz.sh", {"10s"}, "", "'10s'"},
      {"fuzz.sh: -runs without a number", "fuzz.sh", {"-runs"}, "", "''"},
      {"fuzz.sh: an argument after the count", "fuzz.sh", {"--smoke", "5", "more"}, "", "'more'"},
      {"fuzz.sh: a harness it does not have", "fuzz.sh", {}, "HARNESSES=nosuch", "nosuch"},
      {"bench.sh: a flag Google Benchmark does not take", "bench.sh", {"--fast"}, "", "'--fast'"},
      {"screenshot.sh: a program it has no picture of",
       "screenshot.sh",
       {"textviewer"},
       "",
       "'textviewer'"},
      {"measure-idle.sh: seconds that are not a number",
       "measure-idle.sh",
       {"mousetest", "long"},
       "",
       "'long'"},
      {"try-in-tmux.sh: one argument too many", "try-in-tmux.sh", {"a", "b"}, "", "'b'"},
      {"check-consumer.sh: one argument too many", "check-consumer.sh", {"a", "b"}, "", "'b'"},
      {"prerequisites.sh: a set it does not know",
       "prerequisites.sh",
       {"test", "docs"},
       "",
       "'docs'"},
  };
  // One scratch directory serves all rows, since Run clears the log and rewrites both output files
  // each time.
  const Scratch S;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    const auto R = S.Run(C.Script, C.Args, C.Environment);
    EXPECT_EQ(R.Status, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(LineCount(R.Err), 1u) << R.Err;
    EXPECT_NE(R.Err.find(C.Named), std::string::npos) << R.Err;
    EXPECT_EQ(R.Ran, "") << "tools were run";
  }
}

TEST(RunScript, runs_each_program_by_name_with_its_arguments) {
  struct Case {
    std::string Program;
    std::string Argument;
    std::string Answer;  // the start of the program's answer
  };
  // The last row has no fixed beginning to compare; an empty Answer matches any text, so there
  // only the check for some output counts.
  const Case Cases[] = {
      {"mousetest", "--version", "mousetest "},
      {"screendemo", "--version", "screendemo "},
      {"textviewer", "--version", "textviewer "},
      {"screendemo", "--help", ""},
  };
  const Scratch S;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Program + " " + C.Argument);
    // PROGRAMS points the script at the programs already built, and the empty log shows that it
    // started no build tool.
    const auto R =
        S.Run("run.sh", {C.Program, C.Argument}, "PROGRAMS=" + Quoted(ProgramsDir.string()));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out.rfind(C.Answer, 0), 0u) << R.Out;
    EXPECT_NE(R.Out, "");
    EXPECT_EQ(R.Ran, "");
  }
  // A file named as seen from where the script was started, and the program's own answer.
  const auto Missing = S.Run("run.sh", {"textviewer", "no-such-file.txt"},
                             "PROGRAMS=" + Quoted(ProgramsDir.string()));
  // Status 1 comes with the viewer's message about the file, unlike the 2 with which the scripts
  // refuse an argument.
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_NE(Missing.Err.find("no-such-file.txt: No such file or directory"), std::string::npos)
      << Missing.Err;
}

TEST(RunScript, runs_the_text_viewer_on_a_file_named_from_where_it_was_started_in_tmux) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const Scratch S;
  std::ofstream(S.Dir / "fruit.txt") << "plum\ncherry\n";
  // A socket named after this process gives the test a tmux server of its own, apart from the
  // user's sessions and from other test runs; -f /dev/null keeps the user's configuration out.
  const std::string Socket = "run-script-test-" + std::to_string(::getpid());
  const std::string Tmux = "tmux -L " + Socket + " -f /dev/null ";
  // Stops the server even when an assertion leaves the test early. Being declared after the
  // scratch directory it is destroyed first, so nothing runs in there any more when the directory
  // is removed.
  struct Server {
    std::string Tmux;
    ~Server() { (void)std::system((Tmux + "kill-server >/dev/null 2>&1").c_str()); }
  } Kill{Tmux};
  // The exit status goes into a file because tmux detaches the session from this process. The long
  // sleep keeps the pane open after the viewer ends, so that Pane can still show what was left on
  // it.
  const std::string Shell = "cd " + Quoted(S.Dir.string()) +
                            " && PROGRAMS=" + Quoted(ProgramsDir.string()) + " bash " +
                            Quoted((ScriptsDir / "run.sh").string()) +
                            " textviewer fruit.txt; echo $? > status; sleep 600";
  ASSERT_EQ(std::system((Tmux + "new-session -d -s viewer -x 100 -y 30 " + Quoted(Shell)).c_str()),
            0);
  const auto Pane = [&] {
    std::string Text;
    if (FILE* Pipe = ::popen((Tmux + "capture-pane -p -t viewer 2>/dev/null").c_str(), "r")) {
      char Buffer[512];
      while (std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr) Text += Buffer;
      ::pclose(Pipe);
    }
    return Text;
  };
  std::string Seen;
  // This one deadline covers both waits, the one for the first picture and the one for the
  // viewer's end.
  const auto Deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < Deadline) {
    Seen = Pane();
    if (Seen.find("fruit.txt") != std::string::npos && Seen.find("plum") != std::string::npos)
      break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(Seen.find("fruit.txt"), std::string::npos) << Seen;
  const auto Cherry = Seen.find("cherry");
  const auto Plum = Seen.find("plum");
  ASSERT_NE(Cherry, std::string::npos) << Seen;
  // The file has plum first, so cherry standing earlier in the captured text shows that the lines
  // were sorted.
  EXPECT_LT(Cherry, Plum) << "sorted: " << Seen;
  (void)std::system((Tmux + "send-keys -t viewer Escape").c_str());
  while (!std::filesystem::exists(S.Dir / "status") && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(50ms);
  // The shell creates the status file before echo writes into it; the pause keeps the test from
  // reading it while it is still empty.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ReadAll(S.Dir / "status"), "0\n") << Pane();
}

TEST(RunScript, gives_the_terminal_back_once_however_the_program_ends) {
  // End brings the program to its end in one particular way; Status is what the script must then
  // report, 128 plus the signal's number for a signal, so 137 for SIGKILL (9).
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
  // The kernel lists a process without its directory, so ChildOf needs the bare file name. A path
  // without a slash works too: npos + 1 wraps round to 0.
  const std::string Name = Program.substr(Program.rfind('/') + 1);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Pty P;
    // Taken before the script starts, as the state that must be back at the end.
    const termios Before = P.Settings();
    const pid_t Script = ::fork();
    ASSERT_GE(Script, 0);
    if (Script == 0) {
      // A session of its own with the pty as its terminal, as a shell in a terminal has.
      ::setsid();
      ::ioctl(P.Slave, TIOCSCTTY, 0);
      // Input, output and errors all go to the pty, so what the script or the shell prints is also
      // seen by the master side.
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
      // Output is gathered over all reads, so a sequence split between two of them is still found.
      // The steady reading also keeps the program from blocking on a full pty.
      Output += P.Read(50ms);
      if (Output.find(TerminalHost::EnterSequence()) != std::string::npos)
        Running = ChildOf(Script, Name);
    }
    ASSERT_NE(Running, 0) << "the program never took the terminal over";
    // Drawn at least once: it is in its loop, past the start-up.
    while (Output.find("FALSE") == std::string::npos && std::chrono::steady_clock::now() < Deadline)
      Output += P.Read(50ms);
    // Only now is the program ended: a signal during start-up would test a different moment,
    // perhaps before the terminal was taken over.
    C.End(P, Running);

    int Status = 0;
    pid_t Ended = 0;
    // waitpid returns 0 while the script runs, which lets the loop go on emptying the pty between
    // the checks.
    while (Ended == 0 && std::chrono::steady_clock::now() < Deadline) {
      Output += P.Read(50ms);
      Ended = ::waitpid(Script, &Status, WNOHANG);
    }
    // A script that hangs is killed and reaped before the failure is reported, so it doesn't
    // outlive the test.
    if (Ended == 0) {
      ::kill(Script, SIGKILL);
      ::waitpid(Script, &Status, 0);
      FAIL() << "the script did not end";
    }
    // The last bytes may still be in the pty after the script has been reaped.
    Output += P.Read(100ms);
    // The shell reports the end as the program's status, or ends by the same signal.
    const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    // Both ways of ending come to one number: an exit with 143 and a death by SIGTERM (15) each
    // give 143.
    EXPECT_EQ(Code, C.Status);
    const std::string_view Restore = TerminalHost::RestoreSequence();
    // Program and script are both able to restore the terminal; a count of 2 would mean both did,
    // 0 that neither did.
    EXPECT_EQ(Occurrences(Output, Restore), 1u);
    // After it at most the shell's report of the signal, no more drawing.
    const auto Given = Output.rfind(Restore);
    ASSERT_NE(Given, std::string::npos);
    const std::string After = Output.substr(Given + Restore.size());
    // An escape character here would mean that something was still drawn or switched after the
    // terminal had been given back.
    EXPECT_EQ(After.find('\x1b'), std::string::npos) << testing::PrintToString(After);
    // The settings can still be read because the test holds the slave side open itself.
    EXPECT_TRUE(SameSettings(P.Settings(), Before)) << "the terminal's settings as they were";
  }
}
