#pragma once
// FrontEnd: what shows the emulated PC to somebody and feeds it their input.
//
// The machine calls its front end whenever the program uses one of the services, before
// the service answers, so that a front end can deliver pending input and present the
// display at the pace the program runs. Front ends plug into the machine, never into the
// toolbox.

#include "platform/Types.h"

namespace toolbox::platform {

enum class Service {
  Video,     // interrupt 10h
  Keyboard,  // interrupt 16h
  Mouse,     // interrupt 33h
  Console,   // the console runtime's output and cursor
  Port,      // an I/O port read
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // The program is about to use Kind.
  virtual void OnService(Service Kind) = 0;
  // The speaker's tone has just changed: Hz hertz, or silence when Hz is 0.
  virtual void OnTone(Word /*Hz*/) {}
  // The program is ending now (normal exit or run-time error): put the host back.
  virtual void OnExit() {}
};

}  // namespace toolbox::platform
