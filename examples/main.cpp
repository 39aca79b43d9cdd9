// screendemo: what the screen and windows can do, shown in the user's terminal.

#include <chrono>

#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "platform/terminal/TerminalFrontEnd.h"

int main() {
  return platform::RunInTerminal("screendemo", [] {
    StartUnits();
    return ScreenDemoProgram(std::chrono::milliseconds(40));
  });
}
