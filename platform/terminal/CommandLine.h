#pragma once
// CommandLine: the options the programs of this build take, read before their machine
// starts; the programs themselves take no command line.
//
// "--help" shows the program's own text and "--version" its name and the build's version,
// both ending it with exit code 0; anything else is a one-line error naming the argument,
// exit code 2. Without arguments the program runs.
//
//   int main(int argc, char** argv) {
//     if (const auto Code = platform::HandleCommandLine("mousetest", Help, argc, argv))
//       return *Code;
//     return platform::RunInTerminal("mousetest", ...);
//   }

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// What the arguments ask for: to run, or to end at once with Code after writing Out to
// standard output and Error to standard error.
struct CommandLineOutcome {
  bool Run = true;
  int Code = 0;
  std::string Out;
  std::string Error;
};

// The version of this build, as the project gives it.
std::string_view ProgramVersion();

// Reads Arguments (without the program's own name), the first that ends the program
// deciding.
CommandLineOutcome ReadCommandLine(std::string_view Name, std::string_view Help,
                                   std::span<const char* const> Arguments);

// Reads main's arguments and writes what they ask for; the exit code when the program is
// to end, nothing when it is to run.
std::optional<int> HandleCommandLine(std::string_view Name, std::string_view Help, int Count,
                                     const char* const* Arguments);

}  // namespace platform
