#include "platform/terminal/CommandLine.h"

#include <cstdio>

namespace platform {

std::string_view ProgramVersion() { return TOOLBOX_VERSION; }

CommandLineOutcome ReadCommandLine(std::string_view Name, std::string_view Help,
                                   std::span<const char* const> Arguments) {
  CommandLineOutcome O;
  for (const char* Argument : Arguments) {
    const std::string_view A = Argument;
    O.Run = false;
    if (A == "--help") {
      O.Out = Help;
      return O;
    }
    if (A == "--version") {
      O.Out = std::string(Name) + " " + std::string(ProgramVersion()) + "\n";
      return O;
    }
    O.Code = 2;
    O.Error = std::string(Name) + ": " +
              (!A.empty() && A[0] == '-' ? "unknown option '" : "unexpected argument '") +
              std::string(A) + "'; try '" + std::string(Name) + " --help'\n";
    return O;
  }
  return O;
}

std::optional<int> HandleCommandLine(std::string_view Name, std::string_view Help, int Count,
                                     const char* const* Arguments) {
  const std::size_t N = Count > 1 ? static_cast<std::size_t>(Count - 1) : 0;
  const CommandLineOutcome O =
      ReadCommandLine(Name, Help, std::span<const char* const>(Arguments + 1, N));
  if (O.Run) return std::nullopt;
  std::fwrite(O.Out.data(), 1, O.Out.size(), stdout);
  std::fwrite(O.Error.data(), 1, O.Error.size(), stderr);
  return O.Code;
}

}  // namespace platform
