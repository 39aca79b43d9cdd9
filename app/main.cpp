// mousetest: the mouse tester on the emulated PC, shown in the user's terminal. The options
// are this build's, read before the machine starts; the tester itself takes none.

#include "app/MouseTest.h"
#include "app/TerminalMain.h"
#include "toolbox/Program.h"

namespace {

constexpr const char* Help =
    "Usage: mousetest [--help | --version]\n"
    "\n"
    "A mouse tester on an 80 x 25 PC text screen, shown in this terminal. Four\n"
    "lines in the middle of the screen follow the mouse: the pointer's cell (column\n"
    "and row), the cell where the left button was last pressed, the cell where it\n"
    "was last released, and whether the left and right buttons are down (TRUE or\n"
    "FALSE).\n"
    "\n"
    "Move the mouse to move the pointer; it stays within columns 1 to 66. Press and\n"
    "release the left button to record its cells.\n"
    "\n"
    "To end it, press any key, or hold the left and right buttons down together.\n"
    "\n"
    "It needs an xterm-compatible terminal (xterm, tmux, ssh and the like) of at\n"
    "least 80 x 25, with colours and mouse reporting.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";

}  // namespace

int main(int argc, char** argv) {
  return TerminalMain("mousetest", Help, argc, argv, [] { return MouseTestProgram(); });
}
