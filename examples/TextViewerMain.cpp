// textviewer: a text file's lines, sorted, in a window that scrolls, in the user's terminal.
//
//   textviewer [--help | --version] [--] FILE

#include <cstdio>
#include <string>

#include "app/UnitStartUp.h"
#include "examples/TextViewer.h"
#include "io/FileStreamObjectType.h"
#include "platform/terminal/CommandLine.h"
#include "platform/terminal/TerminalFrontEnd.h"
#include "toolbox/Program.h"

namespace {

constexpr const char* Help =
    "Usage: textviewer [--help | --version] [--] FILE\n"
    "\n"
    "Shows the lines of a text file, sorted by their bytes, a line a row, on an\n"
    "80 x 25 PC text screen in this terminal. Lines end at LF or CR LF; a row whose\n"
    "line goes on past the window's right edge ends in a mark. A file of valid UTF-8\n"
    "is shown a character a cell, in the PC's glyph of it (accented letters, box\n"
    "lines, shades and the like) or a small square where the PC has none; any other\n"
    "file is shown byte by byte in the PC's code page 437; the title says which.\n"
    "Sorting orders the bytes as stored, whichever way they are shown.\n"
    "\n"
    "A file with a NUL byte in its first 4096 bytes is said in the title not to be\n"
    "text, and shown all the same. Lines beyond what the PC's memory holds are left\n"
    "out, and the title says so. FILE is read to its end whatever size it reports\n"
    "(as files of /proc do); standard input ('-'), pipes and devices are not read.\n"
    "\n"
    "Up, Down, PgUp and PgDn scroll by a line or a page; Ctrl+Home (or Ctrl+PgUp)\n"
    "and Ctrl+End (or Ctrl+PgDn) go to the first and the last lines; so does the\n"
    "mouse on the scroll bar in the last column (its arrows, the track, the thumb\n"
    "dragged). Left and Right scroll sideways by a column, Ctrl+Left and Ctrl+Right\n"
    "by 40; Home goes back to the first column, End to the end of the widest line\n"
    "shown. Escape ends it.\n"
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
  Name = Line.Operand;
  if (Name == "-") {
    // The terminal is the keyboard and the screen, so standard input is not a file to read.
    std::fputs("textviewer: standard input is not read; name a file (./- for a file named '-')\n",
               stderr);
    return 2;
  }
  std::string Problem;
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
