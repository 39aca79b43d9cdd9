// The mouse tester's entry for the web page's module (toolbox_add_program): the page's PC
// runs it as the terminal's main runs the tester.

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "platform/ProgramMain.h"
#include "toolbox/Program.h"

int ProgramMain() {
  StartUnits();
  return MouseTestProgram();
}
