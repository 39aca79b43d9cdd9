// The screen tour's entry for the web page's module (toolbox_add_program).

#include <chrono>

#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "platform/ProgramMain.h"
#include "toolbox/Program.h"

int ProgramMain() {
  StartUnits();
  return ScreenDemoProgram(std::chrono::milliseconds(40));
}
