#pragma once
// TerminalCapabilities: whether the user's terminal, named by TERM, can show the PC at
// all, from its compiled terminfo description.
//
// The front end sends the sequences of xterm-compatible terminals whatever TERM says; the
// description tells whether the terminal has what those rest on, cursor addressing and
// colours, and how many colours it has. "dumb" and other terminals without them are refused before
// anything is sent, and so is a type that is not given or has no description at all: nothing says
// it can. A description found but not understood is given the benefit of the doubt.
//
//   std::string Problem;
//   if (!platform::TerminalCanShowThePc("dumb", platform::TerminfoDirectories(), Problem))
//     std::fprintf(stderr, "mousetest: %s\n", Problem.c_str());

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox::platform {

struct TerminalCapabilities {
  bool CursorAddressing = false;  // cup
  int Colours = 0;                // colors; 0 when it has none

  // The description of Term from the first of Directories holding one (laid out as
  // <directory>/<first letter>/<name>, or with the letter in hexadecimal); nothing when none
  // does, it cannot be read, or Term is no plain name.
  static std::optional<TerminalCapabilities> Read(std::string_view Term,
                                                  const std::vector<std::string>& Directories);
};

// Where descriptions are looked for, in order: $TERMINFO, ~/.terminfo, the entries of
// $TERMINFO_DIRS (an empty one standing for the system's), then the system's directories.
std::vector<std::string> TerminfoDirectories();

// The bytes of Term's description in the first of Directories holding one; nothing when
// none does or Term is no plain name.
std::optional<std::string> TerminfoEntry(std::string_view Term,
                                         const std::vector<std::string>& Directories);

// False, with Problem saying in one line what is needed and what the terminal lacks, when a
// terminal of type Term cannot address its cursor or has no colours, when Term is empty
// (TERM unset or empty) or names a type without a description; "dumb" never passes. A
// description that cannot be read passes.
bool TerminalCanShowThePc(std::string_view Term, const std::vector<std::string>& Directories,
                          std::string& Problem);

}  // namespace toolbox::platform
