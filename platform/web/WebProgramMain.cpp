// The web page's entry for a program made with toolbox_add_program: the page calls web_run
// and the page's PC (WebPage.h) runs the program's entry function on a machine as new as the
// terminal's, one run a module.

#include <emscripten.h>

#include "platform/ProgramMain.h"
#include "platform/web/WebPage.h"

extern "C" {

// Runs the program; tells the page its exit code when it ends. The page's choice of program
// and file are for a page of several programs: this module holds one, which finds any files
// of its own where the build put them.
EMSCRIPTEN_KEEPALIVE void web_run(int /*Program*/, const char* /*Path*/, const char* /*Name*/) {
  toolbox::platform::OpenPage();
  toolbox::platform::RunInPage(ProgramMain);
}

}  // extern "C"
