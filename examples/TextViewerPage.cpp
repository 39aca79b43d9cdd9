// The text viewer's entry for the web page's module (toolbox_add_program): it shows the file
// the page was given (picked or dropped), which the page put in the module's file system.

#include <string>

#include "app/UnitStartUp.h"
#include "examples/TextViewer.h"
#include "io/FileStreamObjectType.h"
#include "platform/ProgramMain.h"
#include "platform/web/WebPage.h"
#include "toolbox/Program.h"

int ProgramMain() {
  const toolbox::platform::PageFile& Given = toolbox::platform::GivenFile();
  std::string Problem;
  const int File = OpenForReading(Given.Path.c_str(), Problem);
  if (File < 0) {
    toolbox::platform::RefuseInPage(Given.Name + ": " + Problem);
    return 1;
  }
  StartUnits();
  return TextViewerProgram(File, Given.Name.c_str());
}
