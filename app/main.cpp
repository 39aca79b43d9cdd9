// mousetest: the mouse tester on the emulated PC, shown in the user's terminal.

#include <cstdio>
#include <string>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "platform/Machine.h"
#include "platform/terminal/TerminalFrontEnd.h"

int main() {
  platform::Machine PC;
  std::string Problem;
  auto Terminal = platform::TerminalFrontEnd::Open(PC, Problem);
  if (!Terminal) {
    std::fprintf(stderr, "mousetest: %s\n", Problem.c_str());
    return 1;
  }
  platform::UseMachine Current(PC);
  StartUnits();
  const int Code = MouseTestProgram();
  PC.Exit();
  return Code;
}
