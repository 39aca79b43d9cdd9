#include "platform/web/WebPage.h"

#include <emscripten.h>

#include "platform/Cp437.h"
#include "platform/Machine.h"
#include "platform/web/WebFrontEnd.h"

namespace toolbox::platform {
namespace {

Machine PC;
WebFrontEnd* Front = nullptr;
// Where the page puts a key's KeyboardEvent.key for web_key.
char Text[64];
// The glyphs of the code page as Unicode, for the page's letters.
std::uint32_t Glyphs[256];

}  // namespace
}  // namespace toolbox::platform

EM_JS(void, WebStarted, (const void* Frame, const void* Video, const void* Codes),
      { Module.pc.started(Frame, Video, Codes); });
EM_JS(void, WebExited, (int Code), { Module.pc.exited(Code); });
EM_JS(void, WebProblem, (const char* Text), { Module.pc.problem(UTF8ToString(Text)); });

namespace toolbox::platform {

void OpenPage() {
  for (int C = 0; C < 256; ++C) Glyphs[C] = Cp437ToUnicode(static_cast<Byte>(C));
  static WebFrontEnd Web(PC);
  Front = &Web;
  WebStarted(&Web.Shown(), PC.Display().data(), Glyphs);
}

void RunInPage(const std::function<int()>& Program) {
  UseMachine Current(PC);
  const int Code = Program();
  PC.Exit();
  WebExited(Code);
}

void RefuseInPage(const std::string& Problem) {
  WebProblem(Problem.c_str());
  WebExited(1);
}

}  // namespace toolbox::platform

extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_text() { return toolbox::platform::Text; }

// A pointer event: Kind as WebPointer::Type numbers it.
EMSCRIPTEN_KEEPALIVE void web_pointer(int Kind, int Button, int Buttons, double X, double Y,
                                      double Width, double Height) {
  using toolbox::platform::Front;
  if (Front == nullptr || Kind < 0 || Kind > 4) return;
  Front->Pointer({static_cast<toolbox::platform::WebPointer::Type>(Kind), Button, Buttons, X, Y,
                  Width, Height});
}

// A key: its KeyboardEvent.key in web_text(), Held bit 0 Shift, 1 Ctrl, 2 Alt. 1 when it
// went to the PC (the page then keeps it from the browser), 0 when the PC has no key for it.
EMSCRIPTEN_KEEPALIVE int web_key(int Held) {
  using toolbox::platform::Front;
  using toolbox::platform::Text;
  if (Front == nullptr) return 0;
  Text[sizeof Text - 1] = '\0';
  const toolbox::platform::Word K =
      toolbox::platform::WebInput::Key(Text, {(Held & 1) != 0, (Held & 2) != 0, (Held & 4) != 0});
  if (K == 0) return 0;
  Front->Key(K);
  return 1;
}

}  // extern "C"
