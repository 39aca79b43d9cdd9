// screendemo: what the screen and windows can do, shown in the user's terminal.

#include <chrono>

#include "app/TerminalMain.h"
#include "examples/ScreenDemo.h"
#include "toolbox/Program.h"

namespace {

// Starts the screen tour by handing TerminalMain the program's name, this help text, the command
// line and a function that makes the demo program; what TerminalMain returns becomes the exit
// status. The text is fixed, so a change to the demo's scenes or keys must be repeated here by
// hand.
constexpr const char* Help =
    "Usage: screendemo [--help | --version]\n"
    "\n"
    "A tour of what the toolbox's screen and windows can do, on an 80 x 25 PC text\n"
    "screen shown in this terminal, in four scenes: formatted coloured lines, a\n"
    "captured window moved over the screen and put back, a window drawn into off\n"
    "the screen and shown whole, and scrolling. The mouse pointer follows the\n"
    "mouse.\n"
    "\n"
    "Press any key for the next scene; a key pressed while a scene still moves\n"
    "takes effect once it is over. After the last scene a key ends the tour; Escape\n"
    "ends it at any time.\n"
    "\n"
    "It needs an xterm-compatible terminal (xterm, tmux, ssh and the like) of at\n"
    "least 80 x 25, with colours.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";

}  // namespace

int main(int argc, char** argv) {
  // The program is passed as a lambda, not as an object, so no ScreenDemoProgram exists until the
  // lambda is called.
  return TerminalMain("screendemo", Help, argc, argv,
                      [] { return ScreenDemoProgram(std::chrono::milliseconds(40)); });
}
