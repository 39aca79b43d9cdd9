// The three programs on the emulated PC in a web page: the page calls web_run with the
// program it wants, hands in its pointer and key events, and reads the frame and video
// memory from the module's memory. Each run is a fresh module, so a program starts on a
// machine as new as the terminal's.

#include <emscripten.h>

#include <chrono>
#include <string>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "examples/FileStreamObjectType.h"
#include "examples/ScreenDemo.h"
#include "examples/TextViewer.h"
#include "platform/Cp437.h"
#include "platform/Machine.h"
#include "platform/web/WebFrontEnd.h"

namespace {

platform::Machine PC;
platform::WebFrontEnd* Front = nullptr;
// Where the page puts a key's KeyboardEvent.key for web_key.
char Text[64];
// The glyphs of the code page as Unicode, for the page's letters.
std::uint32_t Glyphs[256];

}  // namespace

EM_JS(void, WebStarted, (const void* Frame, const void* Video, const void* Codes),
      { Module.pc.started(Frame, Video, Codes); });
EM_JS(void, WebExited, (int Code), { Module.pc.exited(Code); });
EM_JS(void, WebProblem, (const char* Text), { Module.pc.problem(UTF8ToString(Text)); });

extern "C" {

// Runs program 0 (mouse tester), 1 (screen tour) or 2 (text viewer on the file at Path,
// titled Name); tells the page its exit code when it ends.
EMSCRIPTEN_KEEPALIVE void web_run(int Program, const char* Path, const char* Name) {
  for (int C = 0; C < 256; ++C) Glyphs[C] = platform::Cp437ToUnicode(static_cast<Byte>(C));
  static platform::WebFrontEnd Web(PC);
  Front = &Web;
  WebStarted(&Web.Shown(), PC.Display().data(), Glyphs);
  int File = -1;
  if (Program == 2) {
    std::string Problem;
    File = OpenForReading(Path, Problem);
    if (File < 0) {
      WebProblem((std::string(Name) + ": " + Problem).c_str());
      WebExited(1);
      return;
    }
  }
  platform::UseMachine Current(PC);
  StartUnits();
  int Code = 0;
  switch (Program) {
    case 0:
      Code = MouseTestProgram();
      break;
    case 1:
      Code = ScreenDemoProgram(std::chrono::milliseconds(40));
      break;
    default:
      Code = TextViewerProgram(File, Name);
      break;
  }
  PC.Exit();
  WebExited(Code);
}

EMSCRIPTEN_KEEPALIVE char* web_text() { return Text; }

// A pointer event: Kind as WebPointer::Type numbers it.
EMSCRIPTEN_KEEPALIVE void web_pointer(int Kind, int Button, int Buttons, double X, double Y,
                                      double Width, double Height) {
  if (Front == nullptr || Kind < 0 || Kind > 4) return;
  Front->Pointer(
      {static_cast<platform::WebPointer::Type>(Kind), Button, Buttons, X, Y, Width, Height});
}

// A key: its KeyboardEvent.key in web_text(), Held bit 0 Shift, 1 Ctrl, 2 Alt. 1 when it
// went to the PC (the page then keeps it from the browser), 0 when the PC has no key for it.
EMSCRIPTEN_KEEPALIVE int web_key(int Held) {
  if (Front == nullptr) return 0;
  Text[sizeof Text - 1] = '\0';
  const Word K = platform::WebInput::Key(Text, {(Held & 1) != 0, (Held & 2) != 0, (Held & 4) != 0});
  if (K == 0) return 0;
  Front->Key(K);
  return 1;
}

}  // extern "C"
