/*
 * Checks how an argument list turns into an outcome: whether to run, the exit code, the texts for
 * standard output and standard error, and the file operand. ReadCommandLine returns these as
 * values, so its tables need no process or terminal. WriteOutcome then sends an outcome to two
 * streams and turns a failed write into exit code 1, which is tried with temporary files and a
 * full device.
 */
#include "platform/terminal/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace toolbox;

using platform::ReadCommandLine;

TEST(CommandLine, each_argument_list_runs_the_program_or_ends_it_with_its_code) {
  struct Case {
    std::vector<const char*> Arguments;
    bool Run;
    int Code;
    std::string Out;
    std::string Error;
  };
  // Built from ProgramVersion, so a new release does not break the table.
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
      // An argument in error decides, wherever it is; else the first of the two options.
      {{"--version", "--bogus"},
       false,
       2,
       "",
       "demo: unknown option '--bogus'; try 'demo --help'\n"},
      {{"--help", "extra"}, false, 2, "", "demo: unexpected argument 'extra'; try 'demo --help'\n"},
      {{"--bogus", "--help"}, false, 2, "", "demo: unknown option '--bogus'; try 'demo --help'\n"},
      {{"--version", "--help"}, false, 0, Version, ""},
      // "--" ends the options; what follows is an operand, which this program takes none of.
      {{"--"}, true, 0, "", ""},
      {{"--", "--help"}, false, 2, "", "demo: unexpected argument '--help'; try 'demo --help'\n"},
      {{"-"}, false, 2, "", "demo: unexpected argument '-'; try 'demo --help'\n"},
  };
  for (const Case& C : Cases) {
    // Indexing an empty list would be out of bounds, hence the placeholder for the case without
    // arguments.
    SCOPED_TRACE(C.Arguments.empty() ? "(none)" : C.Arguments[0]);
    // No operand name is passed, so any operand is unexpected, even an empty one.
    const auto O = ReadCommandLine("demo", "Help text\n", C.Arguments);
    EXPECT_EQ(O.Run, C.Run);
    EXPECT_EQ(O.Code, C.Code);
    EXPECT_EQ(O.Out, C.Out);
    EXPECT_EQ(O.Error, C.Error);
  }
}

TEST(CommandLine, a_program_taking_a_file_gets_exactly_one_and_may_name_it_after_two_dashes) {
  struct Case {
    std::vector<const char*> Arguments;
    // The -1 exists only in this table: the outcome of a program that runs has code 0, and the
    // checks below translate it.
    int Code;  // -1: it runs
    std::string Operand;
    std::string Error;
  };
  const std::string Try = "; try 'view --help'\n";
  // A lone dash and an empty string count as file names, and after the first "--" so does a second
  // one. An error outranks help wherever it stands: with a, b and --help the answer is about b.
  const Case Cases[] = {
      {{"notes.txt"}, -1, "notes.txt", ""},
      {{"--", "-notes.txt"}, -1, "-notes.txt", ""},
      {{"--", "--"}, -1, "--", ""},
      {{"-"}, -1, "-", ""},
      {{""}, -1, "", ""},
      {{}, 2, "", "view: missing FILE" + Try},
      {{"--"}, 2, "", "view: missing FILE" + Try},
      {{"-notes.txt"}, 2, "", "view: unknown option '-notes.txt'" + Try},
      {{"-x", "a"}, 2, "", "view: unknown option '-x'" + Try},
      {{"a", "-x"}, 2, "", "view: unknown option '-x'" + Try},
      {{"a", "b"}, 2, "", "view: unexpected argument 'b'" + Try},
      {{"a", "--", "b"}, 2, "", "view: unexpected argument 'b'" + Try},
      {{"a", "b", "--help"}, 2, "", "view: unexpected argument 'b'" + Try},
      // Help and the version need no file; a file with them is no error.
      {{"--help"}, 0, "", ""},
      {{"a", "--version"}, 0, "", ""},
      {{"--help", "a"}, 0, "", ""},
  };
  for (const Case& C : Cases) {
    std::string Trace;
    for (const char* A : C.Arguments) Trace += std::string("'") + A + "' ";
    SCOPED_TRACE(Trace);
    // The last argument allows one operand and is also the word used in the message when it is
    // missing.
    const auto O = ReadCommandLine("view", "Help text\n", C.Arguments, "FILE");
    EXPECT_EQ(O.Run, C.Code < 0);
    EXPECT_EQ(O.Code, C.Code < 0 ? 0 : C.Code);
    // The operand is handed over only when the program runs: with a and -x it stays empty although
    // a file was named.
    EXPECT_EQ(O.Operand, C.Code < 0 ? C.Operand : "");
    EXPECT_EQ(O.Error, C.Error);
    // There is text for standard output only with code 0, that is for help and version; running
    // (-1) and errors (2) leave it empty.
    EXPECT_EQ(O.Out.empty(), C.Code != 0);
  }
}

TEST(CommandLine, the_version_is_the_projects) {
  const std::string_view V = platform::ProgramVersion();
  ASSERT_FALSE(V.empty());
  EXPECT_NE(V.find('.'), std::string_view::npos) << V;
  // Digits and dots only, so a version with a suffix such as 1.2-beta would fail here.
  EXPECT_EQ(V.find_first_not_of("0123456789."), std::string_view::npos) << V;
}

TEST(CommandLine, a_help_or_version_that_cannot_be_written_is_a_write_error_and_code_1) {
  struct Case {
    const char* Name;
    const char* OutPath;  // null: a file that takes everything
    std::string Out;
    int Code;
    std::string Error;
  };
  // The ten characters of the short text fit in the stream's buffer, so the error shows only when
  // it is flushed; 100000 characters overflow it and fail during the write. With no text nothing
  // can fail, and the code stays 0.
  const Case Cases[] = {
      {"written", nullptr, "Help text\n", 0, ""},
      {"a full device", "/dev/full", "Help text\n", 1,
       "demo: write error: No space left on device\n"},
      {"a full device, more than a buffer", "/dev/full", std::string(100000, 'x'), 1,
       "demo: write error: No space left on device\n"},
      {"nothing to write to a full device", "/dev/full", "", 0, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::FILE* Out = C.OutPath != nullptr ? std::fopen(C.OutPath, "w") : std::tmpfile();
    std::FILE* Err = std::tmpfile();
    // Only a device that cannot be opened leads here, on systems without it.
    if (Out == nullptr) GTEST_SKIP() << "no " << C.OutPath;
    ASSERT_NE(Err, nullptr);
    platform::CommandLineOutcome O;
    // Code is not set here, so the 0 expected after a good write is the value the outcome starts
    // with.
    O.Run = false;
    O.Out = C.Out;
    EXPECT_EQ(platform::WriteOutcome("demo", O, Out, Err), C.Code == 0);
    EXPECT_EQ(O.Code, C.Code);
    // The stream stands at its end after the write; it has to be repositioned before the message
    // can be read back.
    std::rewind(Err);
    std::string Said;
    char Buf[256];
    for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, Err)) > 0;) Said.append(Buf, N);
    EXPECT_EQ(Said, C.Error);
    std::fclose(Out);
    std::fclose(Err);
  }
}
