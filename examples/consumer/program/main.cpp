// hello: a framed window with a line of text and the cell that was last clicked; a key ends
// it. The same source runs in a terminal and in a web page (toolbox_add_program).

#include <toolbox/Program.h>
#include <toolbox/input/KeyboardObjectType.h>
#include <toolbox/input/MouseObjectType.h>
#include <toolbox/platform/ProgramMain.h>
#include <toolbox/screen/ScreenObjectType.h>

#include <string>
#include <string_view>

namespace {

// Text at a cell in the window's colours, white on blue.
void Put(Byte Column, Byte Row, const std::string& Text) {
  Screen.PrintAtAttr(Column, Row, ShortString(std::string_view(Text)), 0x1F);
}

}  // namespace

int ProgramMain() {
  StartToolbox<ScreenLayer>();
  Screen.HideCursor();
  // The window's frame in the PC's box lines, 40 by 7 cells.
  Put(20, 8, "\xDA" + std::string(38, '\xC4') + "\xBF");
  for (Byte Row = 9; Row <= 13; ++Row) Put(20, Row, "\xB3" + std::string(38, ' ') + "\xB3");
  Put(20, 14, "\xC0" + std::string(38, '\xC4') + "\xD9");
  Put(23, 10, "Hello from a program of your own.");

  // The driver keeps where the left button was last pressed; until that changes, nothing
  // has been clicked.
  const Word FirstColumn = Mouse.PressColumn(LeftButton);
  const Word FirstRow = Mouse.PressRow(LeftButton);
  bool Clicked = false;
  std::string Shown;
  while (!Keyboard.KeyPressed()) {
    const Word Column = Mouse.PressColumn(LeftButton);
    const Word Row = Mouse.PressRow(LeftButton);
    Clicked = Clicked || Column != FirstColumn || Row != FirstRow;
    std::string Line =
        Clicked ? "Last click: column " + std::to_string(Column) + ", row " + std::to_string(Row)
                : std::string("Click a cell; a key ends it.");
    Line.resize(34, ' ');
    if (Line != Shown) {
      Put(23, 12, Line);
      Shown = Line;
    }
  }
  return 0;
}
