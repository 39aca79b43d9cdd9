/*
 * Turns a program's arguments into an outcome: run, print a text and end, or fail with a message.
 * ReadCommandLine only builds the outcome and touches no stream; WriteOutcome sends it out and may
 * still change its code; HandleCommandLine does both for main.
 */
#include "platform/terminal/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace toolbox::platform {

std::string_view ProgramVersion() { return TOOLBOX_VERSION; }

CommandLineOutcome ReadCommandLine(std::string_view Name, std::string_view Help,
                                   std::span<const char* const> Arguments,
                                   std::string_view Operand) {
  const std::string Program(Name);
  std::string Problem;  // the first argument in error
  // Problem: the program's name, What and the argument (quoted or not), where to look for help.
  const auto Refuse = [&](std::string_view What, std::string_view Argument, bool Quoted) {
    const std::string_view Quote = Quoted ? "'" : "";
    Problem = Program;
    Problem += ": ";
    Problem += What;
    Problem += Quote;
    Problem += Argument;
    Problem += Quote;
    Problem += "; try '";
    Problem += Program;
    Problem += " --help'\n";
  };
  std::string_view Asked;  // the first of --help and --version
  std::string Given;
  bool HasOperand = false;
  bool Options = true;
  // Reading goes on after --help or --version, because a later error outranks them: "--help
  // --bogus" ends with code 2. An error stops the loop, so the first one is reported.
  for (const char* Argument : Arguments) {
    const std::string_view A = Argument;
    // A lone "-" is an operand, as it is for most programs.
    if (Options && A.size() > 1 && A[0] == '-') {
      if (A == "--") {
        // From here on everything is an operand: "-- -x" gives the operand "-x", and a second "--"
        // would be one too.
        Options = false;
      } else if (A == "--help" || A == "--version") {
        if (Asked.empty()) Asked = A;
      } else {
        Refuse("unknown option ", A, true);
        break;
      }
      continue;
    }
    // An empty Operand means the program takes none, so even the first plain argument is refused.
    if (Operand.empty() || HasOperand) {
      Refuse("unexpected argument ", A, true);
      break;
    }
    Given = A;
    HasOperand = true;
  }
  // A request for help or version needs no operand, so "--help" alone is no error.
  if (Problem.empty() && Asked.empty() && !Operand.empty() && !HasOperand)
    Refuse("missing ", Operand, false);

  CommandLineOutcome O;
  if (!Problem.empty()) {
    O.Run = false;
    O.Code = 2;
    O.Error = Problem;
  } else if (Asked == "--help") {
    O.Run = false;
    O.Out = Help;
  } else if (Asked == "--version") {
    O.Run = false;
    O.Out = Program + " " + std::string(ProgramVersion()) + "\n";
  } else {
    O.Operand = Given;
  }
  return O;
}

bool WriteOutcome(std::string_view Name, CommandLineOutcome& O, std::FILE* Out, std::FILE* Err) {
  // Cleared so that a failure from before this call is not given as the reason.
  errno = 0;
  // A full disk may show only at the flush, since fwrite can succeed by filling the buffer.
  const bool Written = std::fwrite(O.Out.data(), 1, O.Out.size(), Out) == O.Out.size() &&
                       std::fflush(Out) == 0 && std::ferror(Out) == 0;
  // Taken before the write to Err, which may change errno. EIO serves when the failure set none.
  const int Why = errno != 0 ? errno : EIO;
  std::fwrite(O.Error.data(), 1, O.Error.size(), Err);
  if (Written) return true;
  // As the system's own programs say it: the help or version that did not arrive is no
  // success.
  std::fprintf(Err, "%.*s: write error: %s\n", static_cast<int>(Name.size()), Name.data(),
               std::strerror(Why));
  std::fflush(Err);
  O.Code = 1;
  return false;
}

CommandLineOutcome HandleCommandLine(std::string_view Name, std::string_view Help, int Count,
                                     const char* const* Arguments, std::string_view Operand) {
  // Leaves out the program's own name; a Count of 0 or 1 gives an empty span.
  const std::size_t N = Count > 1 ? static_cast<std::size_t>(Count - 1) : 0;
  CommandLineOutcome O =
      ReadCommandLine(Name, Help, std::span<const char* const>(Arguments + 1, N), Operand);
  WriteOutcome(Name, O, stdout, stderr);
  return O;
}

}  // namespace toolbox::platform
