#include "examples/ScreenDemo.h"

#include <chrono>
#include <utility>

#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "platform/Pc.h"
#include "platform/Registers.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "strings/StringFunctions.h"
#include "strings/StringObjectType.h"
#include "toolbox/Program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr Word EscapeKey = 0x011B;
constexpr Byte BoxAttr = 0x1F;    // white on blue
constexpr Byte FrameAttr = 0x1B;  // light cyan on blue

// Code page 437 box-drawing characters.
constexpr Byte Horizontal = 0xC4;
constexpr Byte Vertical = 0xB3;
constexpr Byte TopLeft = 0xDA;
constexpr Byte TopRight = 0xBF;
constexpr Byte BottomLeft = 0xC0;
constexpr Byte BottomRight = 0xD9;

// Takes the key waiting in the keyboard buffer.
Word TakeKey() {
  platform::Registers R;
  R.AX = 0x0000;
  platform::Interrupt(0x16, R);
  return R.AX;
}

// The key waiting in the keyboard buffer, left there; 0 when none is.
Word WaitingKey() {
  platform::Registers R;
  R.AX = 0x0100;
  platform::Interrupt(0x16, R);
  return R.ZeroFlag ? 0 : R.AX;
}

class Demo {
 public:
  explicit Demo(std::chrono::milliseconds Length) : Step(Length) {}

  // Each scene waits for a key before the next; Escape ends the demonstration.
  void Run() {
    Screen.HideCursor();
    // The pointer starts where the driver's reset puts it, in the middle of the screen, as
    // it does in every program of this build.
    Mouse.Reset();
    Mouse.Show();
    if (!Scene(&Demo::FormattedLines)) return;
    if (!Scene(&Demo::MovingWindow)) return;
    if (!Scene(&Demo::OffScreenWindow)) return;
    if (!Scene(&Demo::Scrolling)) return;
    Status("That was all. Press a key to end.");
    WaitKey();
  }

 private:
  bool Scene(bool (Demo::*Body)()) {
    if (!(this->*Body)()) return false;
    return WaitKey();
  }

  // Keeps the keyboard tested for the length of a step, so the screen is shown while it
  // waits; false when Escape ended the demonstration. Another key is left waiting: the
  // scene's animation goes on, and the wait after it ends at once.
  bool Pause(int Steps = 1) {
    const auto Until = Clock::now() + Steps * Step;
    do {
      if (WaitingKey() == EscapeKey) {
        TakeKey();
        return false;
      }
    } while (Clock::now() < Until);
    return true;
  }

  bool WaitKey() {
    while (!Keyboard.KeyPressed()) {
    }
    return TakeKey() != EscapeKey;
  }

  static void Status(const char* Text) {
    ShortString Line = "@C@@Black:Cyan@";
    Line += Text;
    Screen.FillRect(1, TextRows, TextColumns, TextRows, ' ', 0x30);
    Screen.PrintFormattedAt(1, TextRows, Line);
  }

  static void Title(const char* Text) {
    ShortString Line = "@C@@Yellow:Blue@";
    Line += Text;
    Screen.FillRect(1, 1, TextColumns, 1, ' ', 0x1E);
    Screen.PrintFormattedAt(1, 1, Line);
  }

  static void DrawFrame(Byte X1, Byte Y1, Byte X2, Byte Y2) {
    Screen.FillRect(X1, Y1, X2, Y2, ' ', BoxAttr);
    Screen.DrawLine(X1 + 1, Y1, X2 - 1, Y1, Horizontal, FrameAttr);
    Screen.DrawLine(X1 + 1, Y2, X2 - 1, Y2, Horizontal, FrameAttr);
    Screen.DrawLine(X1, Y1 + 1, X1, Y2 - 1, Vertical, FrameAttr);
    Screen.DrawLine(X2, Y1 + 1, X2, Y2 - 1, Vertical, FrameAttr);
    Screen.PutChar(X1, Y1, TopLeft);
    Screen.PutChar(X2, Y1, TopRight);
    Screen.PutChar(X1, Y2, BottomLeft);
    Screen.PutChar(X2, Y2, BottomRight);
    for (const auto& [Column, Row] : {std::pair{X1, Y1}, {X2, Y1}, {X1, Y2}, {X2, Y2}})
      Screen.PutAttr(Column, Row, FrameAttr);
  }

  // A formatted line laid out in Width columns from (X, Y), in its own colour.
  static void FormattedIn(Byte X, Byte Y, Byte Width, const ShortString& Line) {
    StringObjectType Formatted;
    Formatted.Init(&Line);
    Screen.PrintAtAttr(X, Y, Formatted.GetAligned(Width), Formatted.GetColour());
    Formatted.Done();
  }

  static void Desktop(const char* Heading, const char* Hint) {
    Screen.ClearDesktop();
    Title(Heading);
    Status(Hint);
  }

  // Lines that carry their own alignment and colour between "@" delimiters.
  bool FormattedLines() {
    Desktop("Formatted lines", "Press a key for the next scene, Esc to end");
    DrawFrame(10, 4, 71, 16);
    static const char* const Lines[] = {
        "@L@@White:Blue@Left aligned, white on blue",
        "@C@@LightGreen:Blue@Centred, light green",
        "@R@@LightCyan:Blue@Right aligned, light cyan",
        "@J@@Yellow:Blue@Justified text spreads its words over the width",
        "@C@@14:4@ Colour numbers work too: 14 on 4 ",
        "@C@@White:Blue@An empty field (two delimiters) writes nothing: a@@b",
        "@C@@LightRed:Blue@Names in any case: LIGHTRED, lightred",
    };
    Byte Row = 6;
    for (const char* Line : Lines) {
      FormattedIn(12, Row, 58, Line);
      Row = static_cast<Byte>(Row + 1);
      if (!Pause(2)) return false;
    }
    Screen.DrawLine(12, 14, 69, 14, Horizontal, FrameAttr);
    Screen.DrawLine(12, 15, 69, 15, 0xB1, 0x19);
    return true;
  }

  // A captured rectangle travels over the desktop; the screen under it comes back each time.
  bool MovingWindow() {
    Desktop("A window captured, moved and put back", "Watch the box travel, then a key");
    DrawFrame(5, 4, 30, 9);
    FormattedIn(6, 6, 24, "@C@@White:Blue@I am a captured box");
    FormattedIn(6, 7, 24, "@C@@LightCyan:Blue@moving over the screen");
    if (!Pause(8)) return false;

    // The box, then the desktop with a shaded hole where the box was.
    WindowObjectType Box;
    Box.InitCapture(5, 4, 30, 9);
    Screen.FillRect(5, 4, 30, 9, 0xB0, 0x13);
    WindowObjectType Under;
    Under.InitCapture(1, 2, TextColumns, TextRows - 1);

    bool Going = true;
    const int Path[][2] = {{5, 4},   {20, 6},  {35, 8},  {50, 10}, {54, 14},
                           {40, 15}, {25, 13}, {10, 11}, {5, 8},   {5, 4}};
    for (const auto& To : Path) {
      Under.PutBack();
      Box.PutRegion(5, 4, 30, 9, static_cast<Byte>(To[0]), static_cast<Byte>(To[1]));
      if (!(Going = Pause(6))) break;
    }
    if (Going) {
      Under.PutBack();
      Box.PutBack();
    }
    Under.Done();
    Box.Done();
    return Going;
  }

  // A window is drawn into while off the screen, then shown at once.
  bool OffScreenWindow() {
    Desktop("Drawing into a window off the screen", "The box appears whole, then a key");
    WindowObjectType Panel;
    Panel.InitRect(20, 6, 60, 18);
    Panel.FillScreen(' ', 0x2F);
    Panel.SetColors(15, 2);
    for (Byte Row = 7; Row <= 17; ++Row) {
      Panel.SetCursor(22, Row);
      ShortString Line = "Row ";
      Line += static_cast<char>('0' + Row / 10);
      Line += static_cast<char>('0' + Row % 10);
      Line += " written into the buffer";
      Panel.Print(Line);
    }
    Panel.DrawLine(20, 6, 60, 6, 0xCD, 0x2E);
    Panel.DrawLine(20, 18, 60, 18, 0xCD, 0x2E);
    if (!Pause(4)) {
      Panel.Done();
      return false;
    }
    Panel.PutBack();
    Panel.Done();
    return true;
  }

  // A log that scrolls up as lines arrive, then the box moved in each direction and the
  // log put back as it was.
  bool Scrolling() {
    Desktop("Scrolling", "Lines arrive at the bottom; then the box scrolls four ways");
    DrawFrame(15, 4, 66, 20);
    constexpr Byte Left = 17;
    constexpr Byte Top = 5;
    constexpr Byte Right = 64;
    constexpr Byte Bottom = 19;
    for (int Line = 1; Line <= 30; ++Line) {
      Screen.Scroll(Left, Top, Right, Bottom, 1, BoxAttr, 0);
      ShortString Text = "log line ";
      Text += static_cast<char>('0' + Line / 10);
      Text += static_cast<char>('0' + Line % 10);
      Screen.PrintAtAttr(Left, Bottom, AlignLeft(Text, Right - Left + 1),
                         Line % 2 ? 0x1E : BoxAttr);
      if (!Pause()) return false;
    }
    // Right before left: the log's blank right-hand side goes out and comes back, its
    // text never, so no line is cut short. The rows lost going down and up are whole ones,
    // and the window puts them back (short of memory, they stay blank).
    WindowObjectType Log;
    Log.InitCapture(Left, Top, Right, Bottom);
    bool Going = true;
    for (const Byte Direction : {Byte{3}, Byte{2}, Byte{1}, Byte{0}}) {
      for (int Times = 0; Going && Times < 6; ++Times) {
        Screen.Scroll(Left, Top, Right, Bottom, 1, 0x1A, Direction);
        Going = Pause();
      }
    }
    if (Going && Log.HasBuffer()) {
      Log.PutBack();
      Status("Scrolled four ways, and the log put back whole");
    }
    Log.Done();
    return Going;
  }

  std::chrono::milliseconds Step;
};

}  // namespace

int ScreenDemoProgram(std::chrono::milliseconds Step) {
  Demo(Step).Run();
  Screen.ClearScreen();
  Screen.ApplyState();
  return 0;
}
