// textviewer: a text file's lines, sorted, in a window that scrolls, in the user's terminal.
//
//   textviewer FILE

#include <cstdio>
#include <string>

#include "app/UnitStartUp.h"
#include "examples/FileStreamObjectType.h"
#include "examples/TextViewer.h"
#include "platform/terminal/TerminalFrontEnd.h"

namespace {

// The file is opened before the terminal is taken over, so that a problem with it is told
// on a line of its own in the terminal as it was.
int File = -1;
const char* Name = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: textviewer FILE\n");
    return 1;
  }
  std::string Problem;
  Name = argv[1];
  File = OpenForReading(Name, Problem);
  if (File < 0) {
    std::fprintf(stderr, "textviewer: %s: %s\n", Name, Problem.c_str());
    return 1;
  }
  return platform::RunInTerminal("textviewer", [] {
    StartUnits();
    return TextViewerProgram(File, Name);
  });
}
