#pragma once
// InputEvent: a key or a mouse change as a front end has read it from its host, and what
// it does to the machine. Every front end hands its host's input to the keyboard buffer
// and the mouse driver through Deliver, so the driver ends in the same state (cell, button
// state, press and release counts and positions, limits) whichever host the user has.
//
//   Deliver(PC, {InputEvent::Type::Press, 0, 0, 10, 5});   // left button down at 10, 5

#include "platform/Types.h"

namespace toolbox::platform {

class Machine;

struct InputEvent {
  enum class Type {
    Key,      // Key holds scan code << 8 | character
    Press,    // Button went down at Column, Row
    Release,  // Button went up; Button -1: a release that says not which (every one)
    Move,     // pointer at Column, Row; Button the one held, -1 when none is
  };
  Type Kind = Type::Key;
  Word Key = 0;
  // Mouse buttons as the PC driver numbers them: 0 left, 1 right, 2 middle.
  int Button = -1;
  // 1-based cell, clamped to the PC screen.
  int Column = 1;
  int Row = 1;

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Types a key into the keyboard buffer (a full buffer drops it, as the PC's does), or
// moves the pointer to the event's cell and presses or releases its button. A motion with
// no button held means any release that was missed (outside the window, say) has
// happened: every button goes up.
void Deliver(Machine& M, const InputEvent& E);

}  // namespace toolbox::platform
