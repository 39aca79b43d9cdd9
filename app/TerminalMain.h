#pragma once
// TerminalMain: the main of a program shown in the user's terminal that takes no arguments
// of its own. It answers --help and --version (this build's options, read before the
// machine starts), then starts the toolbox's units and runs Program on the emulated PC in
// the terminal, and answers Program's exit code.
//
//   int main(int argc, char** argv) {
//     return TerminalMain("mousetest", Help, argc, argv, [] { return MouseTestProgram(); });
//   }

#include <type_traits>

#include "app/UnitStartUp.h"
#include "platform/terminal/CommandLine.h"
#include "platform/terminal/TerminalFrontEnd.h"

// Program is a lambda without captures, int(): the terminal runs it as a plain function.
template <class Program>
int TerminalMain(const char* Name, const char* Help, int argc, char** argv, Program) {
  static_assert(std::is_empty_v<Program> && std::is_default_constructible_v<Program>,
                "the program is a lambda without captures");
  if (const auto Line = toolbox::platform::HandleCommandLine(Name, Help, argc, argv); !Line.Run)
    return Line.Code;
  return toolbox::platform::RunInTerminal(Name, [] {
    StartUnits();
    return Program{}();
  });
}
