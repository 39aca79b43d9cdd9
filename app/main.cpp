// mousetest: the mouse tester on the emulated PC, shown in the user's terminal.

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "platform/terminal/TerminalFrontEnd.h"

int main() {
  return platform::RunInTerminal("mousetest", [] {
    StartUnits();
    return MouseTestProgram();
  });
}
