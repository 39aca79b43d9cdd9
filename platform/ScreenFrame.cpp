/*
 * Copies video memory into a value that stays fixed while the machine runs on, and composes the
 * pointer into that copy only.
 */
#include "platform/ScreenFrame.h"

#include "platform/Machine.h"

namespace toolbox::platform {

static_assert(ScreenFrame::Columns == Machine::Columns && ScreenFrame::Rows == Machine::Rows);

ScreenFrame ScreenFrame::Of(Machine& M) {
  ScreenFrame F;
  const auto Video = M.Display();
  for (std::size_t I = 0; I < F.Cells.size(); ++I)
    F.Cells[I] = static_cast<Word>(Video[2 * I] | (Video[2 * I + 1] << 8));
  const MouseDriver& Driver = M.Mouse();
  if (Driver.PointerVisible()) {
    const auto Cell = Driver.PointerCell();
    if (Cell.X >= 1 && Cell.X <= Columns && Cell.Y >= 1 && Cell.Y <= Rows) {
      Word& W = F.At(Cell.X - 1, Cell.Y - 1);
      // White on blue 1F41h becomes 6041h: the mask drops both bright bits, the XOR flips the
      // other colour bits, and the character byte stays.
      W = static_cast<Word>((W & 0x77FF) ^ 0x7700);
    }
  }
  F.CursorVisible = M.CursorVisible();
  F.CursorRow = M.CursorRow();
  F.CursorColumn = M.CursorColumn();
  return F;
}

}  // namespace toolbox::platform
