#pragma once
// The emulated PC in the page: what a program's web entry point needs to run on it, as
// RunInTerminal is for a terminal. The page calls the program's exported web_run, which
// opens the page's PC, then runs its program on it or refuses with a problem; the pointer
// and key events come in through the exported web_pointer and web_key, the key's text
// through web_text. Each run is a fresh module, so a program starts on a machine as new as
// the terminal's.
//
//   extern "C" EMSCRIPTEN_KEEPALIVE void web_run() {
//     platform::OpenPage();
//     platform::RunInPage([] { return Body(); });
//   }

#include <functional>
#include <string>

namespace toolbox::platform {

// Makes the page's PC and its front end ready and shows the page its frame, video memory
// and the glyphs of the code page.
void OpenPage();
// Runs Program on the page's PC, made current, then ends the machine and tells the page the
// exit code Program answers.
void RunInPage(const std::function<int()>& Program);
// A program that cannot start: the page shows Problem and hears exit code 1.
void RefuseInPage(const std::string& Problem);

// The file the page gave the program (one picked or dropped on it): its path in the module's
// file system and its own name; both empty when the page gave none. The module's entry
// (web_run) records it before the program starts.
struct PageFile {
  std::string Path;
  std::string Name;
};
const PageFile& GivenFile();

}  // namespace toolbox::platform
