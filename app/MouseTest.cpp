#include "app/MouseTest.h"

#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "platform/Pc.h"
#include "screen/ScreenObjectType.h"
#include "strings/StringFunctions.h"
#include "toolbox/Program.h"

int MouseTestProgram() {
  Screen.HideCursor();
  Mouse.Reset();
  Mouse.Show();

  // The pointer may reach the first columns only, five sixths of the screen's width.
  const double Limit = static_cast<double>(TextColumns) / 1.2;
  Mouse.SetLimits(1, 1, static_cast<Byte>(Limit), TextRows);

  // The block the loop rewrites: 12 columns by 4 rows in the middle of the screen.
  const Byte C = static_cast<Byte>((TextColumns - 12) / 2);
  const Byte R = static_cast<Byte>(TextRows / 2);
  Mouse.HideArea(C, R, C + 12, R + 3);

  platform::Console& Out = platform::PcConsole();
  for (;;) {
    Out.GotoXY(C, R);
    Out.Write(Mouse.GetColumn(), 2);
    Out.Write(Mouse.GetRow(), 10);
    Out.WriteLn();

    Out.GotoXY(C, R + 1);
    Out.Write(Mouse.PressColumn(LeftButton), 2);
    Out.Write(Mouse.PressRow(LeftButton), 10);
    Out.WriteLn();

    Out.GotoXY(C, R + 2);
    Out.Write(Mouse.ReleaseColumn(LeftButton), 2);
    Out.Write(Mouse.ReleaseRow(LeftButton), 10);
    Out.WriteLn();

    Out.GotoXY(C, R + 3);
    Out.Write(BoolToStr(Mouse.LeftPressed()).View(), 5);
    Out.Write(BoolToStr(Mouse.RightPressed()).View(), 7);
    Out.WriteLn();

    Mouse.Show();

    if (Mouse.LeftPressed() && Mouse.RightPressed()) break;
    if (Keyboard.KeyPressed()) break;
  }
  return 0;
}
