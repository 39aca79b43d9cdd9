// The terminal's main for a program made with toolbox_add_program: the options of this
// build read before the machine starts, then the program's entry function on the emulated PC
// shown in this terminal, which is restored however the program ends.

#include "platform/ProgramMain.h"
#include "platform/terminal/CommandLine.h"
#include "platform/terminal/TerminalFrontEnd.h"

int main(int argc, char** argv) {
  if (const auto Line = toolbox::platform::HandleCommandLine(ProgramName, ProgramHelp, argc, argv);
      !Line.Run)
    return Line.Code;
  return toolbox::platform::RunInTerminal(ProgramName, ProgramMain);
}
