// The built program in real tmux panes, through scripts/try-in-tmux.sh; skipped where
// tmux is not installed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The script's exit status decides the result: 0 passes, 77 skips, and anything else fails with
// the captured output.
TEST(Tmux, the_tester_runs_in_a_pane_and_gives_the_terminal_back) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const std::string Command =
      std::string("bash '") + TRY_IN_TMUX + "' '" + MOUSETEST_BINARY + "' 2>&1";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  std::string Output;
  char Buffer[512];
  while (std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr) Output += Buffer;
  // The pipe is read to its end first. The value is a wait status, so WIFEXITED must hold before
  // the exit code is taken.
  const int Status = ::pclose(Pipe);
  ASSERT_TRUE(WIFEXITED(Status)) << Output;
  if (WEXITSTATUS(Status) == 77) GTEST_SKIP() << Output;
  EXPECT_EQ(WEXITSTATUS(Status), 0) << Output;
}
