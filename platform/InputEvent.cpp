/*
 * Hands a key to the machine's keyboard buffer, or updates its mouse driver, position first and
 * buttons after.
 */
#include "platform/InputEvent.h"

#include "platform/Machine.h"

namespace toolbox::platform {

namespace {

void ReleaseAll(MouseDriver& Mouse) {
  // Release ignores a button that is not down, so only held ones gain a release count.
  for (int B = 0; B < MouseDriver::MaxButtons; ++B) Mouse.Release(B);
}

}  // namespace

void Deliver(Machine& M, const InputEvent& E) {
  MouseDriver& Mouse = M.Mouse();
  switch (E.Kind) {
    case InputEvent::Type::Key:
      M.Keyboard().Type(E.Key);
      break;
    case InputEvent::Type::Press:
      // Press stores the pointer position in its record, so the move has to come first.
      Mouse.MoveToCell(E.Column, E.Row);
      Mouse.Press(E.Button);
      break;
    case InputEvent::Type::Release:
      Mouse.MoveToCell(E.Column, E.Row);
      if (E.Button >= 0) {
        Mouse.Release(E.Button);
      } else {
        ReleaseAll(Mouse);
      }
      break;
    case InputEvent::Type::Move:
      Mouse.MoveToCell(E.Column, E.Row);
      if (E.Button < 0) ReleaseAll(Mouse);
      break;
  }
}

}  // namespace toolbox::platform
