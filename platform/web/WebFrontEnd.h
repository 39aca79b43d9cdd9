#pragma once
// WebFrontEnd: the emulated PC in a web page, compiled to WebAssembly.
//
// The program's own loop runs unchanged on the page's thread: when it has nothing to do
// the front end suspends it with Emscripten's asyncify and gives the browser its turn,
// and the page's events resume it. It never draws: at each keyboard test (and, for a
// program computing between its tests, once a frame) it composes the frame the PC shows
// (ScreenFrame) into memory the page reads, and tells the page, which draws it at its
// next animation frame. The page's pointer and key events come in through WebInput and
// Deliver, at once, as a PC's interrupts would: the program sees them at its next service.
//
// A keyboard test that finds nothing new since the one before (no input, the same frame)
// means the program is only waiting: it sleeps until input comes or the wait QuietWait
// gives is over, as in the terminal. A program that is never quiet still gives the
// browser its turn once a frame.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/FrontEnd.h"
#include "platform/Machine.h"
#include "platform/QuietWait.h"
#include "platform/ScreenFrame.h"
#include "platform/web/WebInput.h"

namespace toolbox::platform {

// The frame as the page reads it from the module's memory.
struct WebShownFrame {
  Word Cells[ScreenFrame::Columns * ScreenFrame::Rows];
  std::int32_t CursorVisible;
  std::int32_t CursorRow;  // 0-based
  std::int32_t CursorColumn;
  std::int32_t CursorShape;
  // Input events delivered before this frame was composed.
  std::uint32_t InputSerial;
  // Frames composed.
  std::uint32_t Serial;
  // Input events delivered so far.
  std::uint32_t Delivered;
};

class WebFrontEnd final : public FrontEnd {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration FramePeriod = std::chrono::microseconds(16667);

  explicit WebFrontEnd(Machine& M);
  ~WebFrontEnd() override;
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;

  void OnService(Service Kind) override;
  void OnTone(Word Hz) override;
  // Presents the screen to keep: video memory alone, with its last changes.
  void OnExit() override;

  // The page's events.
  void Pointer(const WebPointer& P);
  void Key(Word K);

  const WebShownFrame& Shown() const { return Frame; }

 private:
  // Composes the frame; true when it differs from the one the page has.
  bool Compose();
  void Present();
  // Suspends the program for Wait at most; input ends it at once. Zero just lets the
  // browser run what is waiting.
  void Yield(Clock::duration Wait);

  Machine& M;
  WebInput Input;
  std::vector<InputEvent> Events;
  WebShownFrame Frame{};
  ScreenFrame Last;
  bool InputSinceTest = false;
  std::uint32_t InputSerial = 0;
  Clock::time_point TestDone{};
  Clock::time_point QuietSince{};
  Clock::time_point Yielded{};
};

}  // namespace toolbox::platform
