#pragma once
// Console: the console runtime of the PC's language runtime.
//
// It keeps a 1-based cursor position (shared with the BIOS cursor), the current text
// attribute and the snow-avoidance flag, and writes numbers and strings right-aligned in a
// field width straight into video memory with the current attribute. Writing past the last
// column continues on the next row; a line end moves to column 1 of the next row; both
// scroll the screen up by one row at the bottom. CR, LF, BS and BEL act as controls.

#include <string_view>

#include "platform/Types.h"

namespace toolbox::platform {

class Machine;

class Console {
 public:
  explicit Console(Machine& Owner) : M(Owner) {}

  // Moves the cursor; a position outside the 80 x 25 window is ignored.
  void GotoXY(int X, int Y);
  Byte WhereX() const;
  Byte WhereY() const;

  Byte TextAttr() const { return Attr; }
  void SetTextAttr(Byte A) { Attr = A; }
  bool CheckSnow() const { return Snow; }
  void SetCheckSnow(bool On) { Snow = On; }

  // Exactly Width characters, padded with blanks on the left; a longer text is written whole.
  void Write(std::string_view Text, int Width = 0);
  // An unsigned number in decimal, right-aligned in Width.
  void Write(unsigned long Value, int Width = 0);
  void WriteLn();

 private:
  void Put(Byte Ch);
  void NewLine();
  void ScrollUp();

  Machine& M;
  Byte Attr = 0x07;
  bool Snow = false;
};

}  // namespace toolbox::platform
