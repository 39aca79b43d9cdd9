#pragma once
// CommandLine: the options the programs of this build take, read before their machine
// starts; the programs themselves take no command line.
//
// "--help" shows the program's own text and "--version" its name and the build's version,
// both ending it with exit code 0. A program may take one operand (textviewer its FILE);
// "--" ends the options, so that an operand may begin with "-". An unknown option, an
// operand too many or a missing one is a one-line error naming it, exit code 2, whatever
// else the line asks for. Otherwise the program runs. A help or version text that cannot be
// written (a full disk, a closed output) is "NAME: write error: REASON" on standard error and
// exit code 1.
//
//   int main(int argc, char** argv) {
//     const auto Line = platform::HandleCommandLine("mousetest", Help, argc, argv);
//     if (!Line.Run) return Line.Code;
//     return platform::RunInTerminal("mousetest", ...);
//   }

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace toolbox::platform {

// What the arguments ask for: to run with Operand, or to end at once with Code after
// writing Out to standard output and Error to standard error.
struct CommandLineOutcome {
  bool Run = true;
  int Code = 0;
  std::string Out;
  std::string Error;
  std::string Operand;  // the operand given, for a program that takes one
};

// The version of this build, as the project gives it.
std::string_view ProgramVersion();

// Reads Arguments (without the program's own name). Operand names the one operand the
// program takes ("FILE"), empty for a program that takes none. The first argument in
// error decides; without one, the first of --help and --version.
CommandLineOutcome ReadCommandLine(std::string_view Name, std::string_view Help,
                                   std::span<const char* const> Arguments,
                                   std::string_view Operand = {});

// Writes O.Out to Out and O.Error to Err. False when Out did not take all of it, which is
// said on Err and makes O's Code 1.
bool WriteOutcome(std::string_view Name, CommandLineOutcome& O, std::FILE* Out, std::FILE* Err);

// Reads main's arguments and writes what they ask for.
CommandLineOutcome HandleCommandLine(std::string_view Name, std::string_view Help, int Count,
                                     const char* const* Arguments, std::string_view Operand = {});

}  // namespace toolbox::platform
