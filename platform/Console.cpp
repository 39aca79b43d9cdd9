/*
 * Turns text into character and attribute byte pairs in video memory. The cursor lives in the
 * machine and is read anew for each character; both Write forms end in Put, which handles
 * controls, wrapping and scrolling.
 */
#include "platform/Console.h"

#include <string>

#include "platform/Machine.h"

namespace toolbox::platform {

void Console::GotoXY(int X, int Y) {
  M.Notify(Service::Console);
  M.SetCursorPosition(Y - 1, X - 1);  // ignores a position off the screen
}

Byte Console::WhereX() const { return static_cast<Byte>(M.CursorColumn() + 1); }

Byte Console::WhereY() const { return static_cast<Byte>(M.CursorRow() + 1); }

void Console::Write(std::string_view Text, int Width) {
  M.Notify(Service::Console);
  // Signed, so an overlong text gives a negative Pad and no blanks; "123" in Width 5 gets two.
  for (int Pad = Width - static_cast<int>(Text.size()); Pad > 0; --Pad) Put(' ');
  for (char C : Text) Put(static_cast<Byte>(C));
}

void Console::Write(unsigned long Value, int Width) { Write(std::to_string(Value), Width); }

void Console::WriteLn() {
  M.Notify(Service::Console);
  NewLine();
}

void Console::Put(Byte Ch) {
  int Row = M.CursorRow();
  int Column = M.CursorColumn();
  switch (Ch) {
    case '\r':
      M.SetCursorPosition(Row, 0);
      return;
    case '\n':
      if (Row == Machine::Rows - 1) {
        ScrollUp();
      } else {
        ++Row;
      }
      // LF keeps the column, which is why NewLine sends CR first.
      M.SetCursorPosition(Row, Column);
      return;
    case '\b':
      if (Column > 0) M.SetCursorPosition(Row, Column - 1);
      return;
    case '\a':
      return;
    default:
      break;
  }
  // Two bytes a cell: with 80 columns, row 1, column 2 is at offset 164.
  Byte* Cell = M.VideoMemory() + (Row * Machine::Columns + Column) * 2;
  Cell[0] = Ch;
  Cell[1] = Attr;
  if (Column + 1 < Machine::Columns) {
    M.SetCursorPosition(Row, Column + 1);
  } else {
    // Filling the bottom right cell scrolls at once.
    NewLine();
  }
}

void Console::NewLine() {
  Put('\r');
  Put('\n');
}

void Console::ScrollUp() {
  Byte* Video = M.VideoMemory();
  constexpr std::size_t RowBytes = Machine::Columns * 2;
  // The ranges overlap; a forward copy works because the destination starts lower.
  std::copy(Video + RowBytes, Video + Machine::VideoBytes, Video);
  for (std::size_t I = Machine::VideoBytes - RowBytes; I < Machine::VideoBytes; I += 2) {
    Video[I] = ' ';
    Video[I + 1] = Attr;
  }
}

}  // namespace toolbox::platform
