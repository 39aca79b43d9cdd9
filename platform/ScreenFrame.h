#pragma once
// ScreenFrame: what the PC shows at one moment, as every front end presents it: video
// memory with the mouse pointer composed onto its cell, and the text cursor. Video memory
// itself never holds the pointer; front ends compare frames to know when to draw.
//
//   const ScreenFrame F = ScreenFrame::Of(PC);
//   Word Cell = F.At(0, 0);   // attribute << 8 | character of the top left cell

#include <array>
#include <cstddef>

#include "platform/Types.h"

namespace toolbox::platform {

class Machine;

struct ScreenFrame {
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;

  // What M shows now: its video memory, the mouse pointer where the driver shows it
  // (the cell word becomes (cell AND 77FFh) XOR 7700h), the BIOS cursor.
  static ScreenFrame Of(Machine& M);

  // Cell words, row after row: attribute << 8 | character.
  std::array<Word, Columns * Rows> Cells{};
  bool CursorVisible = false;
  int CursorRow = 0;  // 0-based
  int CursorColumn = 0;

  Word& At(int Column0, int Row0) { return Cells[Index(Column0, Row0)]; }
  Word At(int Column0, int Row0) const { return Cells[Index(Column0, Row0)]; }
  static std::size_t Index(int Column0, int Row0) {
    return static_cast<std::size_t>(Row0 * Columns + Column0);
  }
  friend bool operator==(const ScreenFrame&, const ScreenFrame&) = default;
};

}  // namespace toolbox::platform
