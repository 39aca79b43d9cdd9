// The web page's entry for a program made with toolbox_add_program: the page calls web_run
// and the page's PC (WebPage.h) runs the program's entry function on a machine as new as the
// terminal's, one run a module.

#include <emscripten.h>

#include "platform/ProgramMain.h"
#include "platform/web/WebPage.h"

namespace {

toolbox::platform::PageFile Given;

}  // namespace

namespace toolbox::platform {

const PageFile& GivenFile() { return Given; }

}  // namespace toolbox::platform

extern "C" {

// Runs the program; tells the page its exit code when it ends. The page's choice of program
// is for a page of several programs: this module holds one, which finds any files of its own
// where the build put them, and the file the page gave it (Path, titled Name) in GivenFile.
EMSCRIPTEN_KEEPALIVE void web_run(int /*Program*/, const char* Path, const char* Name) {
  Given = {Path != nullptr ? Path : "", Name != nullptr ? Name : ""};
  toolbox::platform::OpenPage();
  toolbox::platform::RunInPage(ProgramMain);
}

}  // extern "C"
