// The three programs on the emulated PC in a web page: the page calls web_run with the
// program it wants, and the page's PC (platform/web/WebPage.h) runs it.

#include <emscripten.h>

#include <chrono>
#include <string>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "examples/TextViewer.h"
#include "io/FileStreamObjectType.h"
#include "platform/web/WebPage.h"
#include "toolbox/Program.h"

extern "C" {

// Runs program 0 (mouse tester), 1 (screen tour) or 2 (text viewer on the file at Path,
// titled Name); tells the page its exit code when it ends.
EMSCRIPTEN_KEEPALIVE void web_run(int Program, const char* Path, const char* Name) {
  platform::OpenPage();
  int File = -1;
  if (Program == 2) {
    std::string Problem;
    File = OpenForReading(Path, Problem);
    if (File < 0) {
      platform::RefuseInPage(std::string(Name) + ": " + Problem);
      return;
    }
  }
  platform::RunInPage([&] {
    StartUnits();
    switch (Program) {
      case 0:
        return MouseTestProgram();
      case 1:
        return ScreenDemoProgram(std::chrono::milliseconds(40));
      default:
        return TextViewerProgram(File, Name);
    }
  });
}

}  // extern "C"
