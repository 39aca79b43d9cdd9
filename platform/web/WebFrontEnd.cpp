#include "platform/web/WebFrontEnd.h"

#include <emscripten.h>

#include <algorithm>

// The page's side, in the module's JavaScript (Module.pc is the page's controller).
EM_JS(void, WebPresent, (), { Module.pc.present(); });
EM_JS(void, WebTone, (int Hz), { Module.pc.tone(Hz); });
// Resolves after Ms milliseconds or at the page's next input, whichever is first; at
// once, through a message rather than a timer (which the browser holds back to 4 ms),
// for 0.
EM_ASYNC_JS(void, WebWait, (double Ms), { await Module.pc.wait(Ms); });

namespace toolbox::platform {

WebFrontEnd::WebFrontEnd(Machine& Owner) : M(Owner) {
  const auto Now = Clock::now();
  TestDone = QuietSince = Yielded = Now;
  M.Attach(this);
  Compose();
  Present();
}

WebFrontEnd::~WebFrontEnd() {
  if (M.AttachedFrontEnd() == this) M.Attach(nullptr);
}

void WebFrontEnd::OnTone(Word Hz) { WebTone(Hz); }

// The screen the program leaves is kept on the page as it is in video memory: every last
// change drawn, and neither the pointer nor the cursor, which belong to a running program.
void WebFrontEnd::OnExit() {
  M.NoSound();
  const auto Video = M.Display();
  for (std::size_t I = 0; I < ScreenFrame::Columns * ScreenFrame::Rows; ++I)
    Frame.Cells[I] = static_cast<Word>(Video[2 * I] | Video[2 * I + 1] << 8);
  Frame.CursorVisible = 0;
  Present();
}

bool WebFrontEnd::Compose() {
  const ScreenFrame F = ScreenFrame::Of(M);
  if (Frame.Serial != 0 && F == Last && M.CursorShape() == Frame.CursorShape) return false;
  Last = F;
  std::copy(F.Cells.begin(), F.Cells.end(), Frame.Cells);
  Frame.CursorVisible = F.CursorVisible ? 1 : 0;
  Frame.CursorRow = F.CursorRow;
  Frame.CursorColumn = F.CursorColumn;
  Frame.CursorShape = M.CursorShape();
  return true;
}

void WebFrontEnd::Present() {
  Frame.InputSerial = InputSerial;
  ++Frame.Serial;
  WebPresent();
}

void WebFrontEnd::OnService(Service Kind) {
  const auto Now = Clock::now();
  if (Kind != Service::Keyboard) {
    // Computing between tests: shown in the middle of its pass once a frame.
    if (Now - Yielded >= FramePeriod) {
      if (Compose()) Present();
      Yield(Clock::duration::zero());
    }
    return;
  }
  const auto Gap = Now - TestDone;
  const bool New = Compose();
  if (New) Present();
  // Nothing came in and the pass changed nothing: the program is only waiting.
  const bool Quiet = !InputSinceTest && !New;
  InputSinceTest = false;
  if (!Quiet) QuietSince = Now;
  if (Quiet) {
    Yield(QuietWait::For(Now - QuietSince, Gap));
  } else if (Now - Yielded >= FramePeriod) {
    Yield(Clock::duration::zero());
  }
  TestDone = Clock::now();
}

void WebFrontEnd::Yield(Clock::duration Wait) {
  WebWait(std::chrono::duration<double, std::milli>(Wait).count());
  Yielded = Clock::now();
}

void WebFrontEnd::Pointer(const WebPointer& P) {
  Input.Pointer(P, Events);
  for (const InputEvent& E : Events) Deliver(M, E);
  if (!Events.empty()) {
    InputSinceTest = true;
    Frame.Delivered = ++InputSerial;
  }
  Events.clear();
}

void WebFrontEnd::Key(Word K) {
  Deliver(M, InputEvent{InputEvent::Type::Key, K});
  InputSinceTest = true;
  Frame.Delivered = ++InputSerial;
}

}  // namespace toolbox::platform
