// screendemo: what the screen and windows can do, shown in the user's terminal.

#include <chrono>
#include <cstdio>
#include <string>

#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "platform/Machine.h"
#include "platform/terminal/TerminalFrontEnd.h"

int main() {
  platform::Machine PC;
  std::string Problem;
  auto Terminal = platform::TerminalFrontEnd::Open(PC, Problem);
  if (!Terminal) {
    std::fprintf(stderr, "screendemo: %s\n", Problem.c_str());
    return 1;
  }
  platform::UseMachine Current(PC);
  StartUnits();
  const int Code = ScreenDemoProgram(std::chrono::milliseconds(40));
  PC.Exit();
  return Code;
}
