// textviewer: a text file's lines, sorted, in a window that scrolls, in the user's terminal.
//
//   textviewer [--help | --version] [--] FILE

#include <cstdio>
#include <string>

#include "app/UnitStartUp.h"
#include "examples/FileStreamObjectType.h"
#include "examples/TextViewer.h"
#include "platform/terminal/CommandLine.h"
#include "platform/terminal/TerminalFrontEnd.h"
#include "toolbox/Program.h"

namespace {

constexpr const char* Help =
    "Usage: textviewer [--help | --version] [--] FILE\n"
    "\n"
    "Shows the lines of a text file, sorted, on an 80 x 25 PC text screen in this\n"
    "terminal. Lines end at LF or CR LF; a line longer than 255 characters goes on\n"
    "in the next row, and sorting keeps it whole. A file with a NUL byte in its\n"
    "first 4096 bytes is said in the title not to be text, and shown all the same.\n"
    "Lines beyond what the PC's memory holds are left out, and the title says so.\n"
    "\n"
    "The arrow keys, PgUp, PgDn, Home and End scroll; so does the mouse on the\n"
    "scroll bar in the last column (its arrows, the track, the thumb dragged).\n"
    "Escape ends it.\n"
    "\n"
    "It needs an xterm-compatible terminal (xterm, tmux, ssh and the like) of at\n"
    "least 80 x 25, with colours. A file it cannot open is one line on standard\n"
    "error and exit code 1.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         end of the options: the next argument is the file, even one\n"
    "             whose name begins with '-'\n";

// The file is opened before the terminal is taken over, so that a problem with it is told
// on a line of its own in the terminal as it was.
int File = -1;
std::string Name;

}  // namespace

int main(int argc, char** argv) {
  const auto Line = platform::HandleCommandLine("textviewer", Help, argc, argv, "FILE");
  if (!Line.Run) return Line.Code;
  std::string Problem;
  Name = Line.Operand;
  File = OpenForReading(Name.c_str(), Problem);
  if (File < 0) {
    std::fprintf(stderr, "textviewer: %s: %s\n", Name.c_str(), Problem.c_str());
    return 1;
  }
  return platform::RunInTerminal("textviewer", [] {
    StartUnits();
    return TextViewerProgram(File, Name.c_str());
  });
}
