/*
 * Compares the whole answer of ReadCommandLine for a table of argument lists: whether to run, the
 * exit code and the texts for output and error. The texts come back as strings, so no stream has
 * to be captured. A request that is answered ends with code 0 and a refused argument with 2.
 */
#include "platform/terminal/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ReadCommandLine;

TEST(CommandLine, each_argument_list_runs_the_program_or_ends_it_with_its_code) {
  struct Case {
    std::vector<const char*> Arguments;
    bool Run;
    int Code;
    std::string Out;
    std::string Error;
  };
  // Built from ProgramVersion, so a new version number needs no change here.
  const std::string Version = "demo " + std::string(platform::ProgramVersion()) + "\n";
  const Case Cases[] = {
      {{}, true, 0, "", ""},
      {{"--help"}, false, 0, "Help text\n", ""},
      {{"--version"}, false, 0, Version, ""},
      {{"--bogus"}, false, 2, "", "demo: unknown option '--bogus'; try 'demo --help'\n"},
      {{"-h"}, false, 2, "", "demo: unknown option '-h'; try 'demo --help'\n"},
      {{"--help=all"}, false, 2, "", "demo: unknown option '--help=all'; try 'demo --help'\n"},
      {{"file"}, false, 2, "", "demo: unexpected argument 'file'; try 'demo --help'\n"},
      {{""}, false, 2, "", "demo: unexpected argument ''; try 'demo --help'\n"},
      // The first argument that ends the program decides.
      {{"--version", "--bogus"}, false, 0, Version, ""},
      {{"--bogus", "--help"}, false, 2, "", "demo: unknown option '--bogus'; try 'demo --help'\n"},
  };
  for (const Case& C : Cases) {
    // An empty list has no first element to name the case by.
    SCOPED_TRACE(C.Arguments.empty() ? "(none)" : C.Arguments[0]);
    const auto O = ReadCommandLine("demo", "Help text\n", C.Arguments);
    EXPECT_EQ(O.Run, C.Run);
    EXPECT_EQ(O.Code, C.Code);
    EXPECT_EQ(O.Out, C.Out);
    EXPECT_EQ(O.Error, C.Error);
  }
}

// Only digits and dots, with at least one dot: "1.2" would pass, "12" and "1.2-rc" would not.
TEST(CommandLine, the_version_is_the_projects) {
  const std::string_view V = platform::ProgramVersion();
  ASSERT_FALSE(V.empty());
  EXPECT_NE(V.find('.'), std::string_view::npos) << V;
  EXPECT_EQ(V.find_first_not_of("0123456789."), std::string_view::npos) << V;
}
