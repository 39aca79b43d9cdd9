/*
 * Browser pointer and key events are checked against what a terminal would send for the same
 * action. For the mouse, each step goes through WebInput into one Machine and through
 * TerminalInput into another, and the two drivers must agree after every step. Other tests look
 * directly at cells, at the events WebInput emits and at its key words. WebInput remembers the
 * last cell and the buttons held, so the events of one scenario must pass through one object in
 * order.
 */
#include "platform/web/WebInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "platform/Registers.h"
#include "platform/terminal/TerminalInput.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::InputEvent;
using platform::Machine;
using platform::MouseDriver;
using platform::TerminalInput;
using platform::WebInput;
using platform::WebPointer;
using Type = InputEvent::Type;
using PType = WebPointer::Type;

namespace {

// The browser's buttons and their mask bits.
constexpr int Left = 0, Middle = 1, Right = 2;
// The mask bits do not follow the button numbers: middle is button 1 but bit 4, and right is
// button 2 but bit 2.
constexpr int LeftMask = 1, RightMask = 2, MiddleMask = 4;

// A screen of 1280 x 800 page pixels: cells of 16 x 32.
constexpr double Width = 1280, Height = 800;

// A browser pointer event at the centre of a 1-based cell.
WebPointer At(PType Kind, int Column, int Row, int Button, int Buttons) {
  // The centre keeps the point clear of the cell borders: column 5 gives x = 72, inside 64 to 80.
  return {Kind, Button, Buttons, (Column - 0.5) * 16, (Row - 0.5) * 32, Width, Height};
}

// An SGR mouse report of the terminal: b, 1-based cell, press or release.
std::string Sgr(int B, int Column, int Row, bool Release = false) {
  // Sgr(0, 20, 7, true) gives ESC [ < 0;20;7 m. B is the terminal's code, where 1 is middle and 2
  // is right.
  return "\x1b[<" + std::to_string(B) + ";" + std::to_string(Column) + ";" + std::to_string(Row) +
         (Release ? "m" : "M");
}

// Everything the driver keeps of the hardware side, as a program reads it.
struct DriverState {
  MouseDriver::Point Position;
  Word Buttons;
  // Indexed by the driver's button number: 0 left, 1 right, 2 middle.
  Word PressCount[3], ReleaseCount[3];
  MouseDriver::Point LastPress[3], LastRelease[3];
  friend bool operator==(const DriverState&, const DriverState&) = default;
};

// Taken after every step while the same driver goes on in use, so the counts must keep adding up
// from one snapshot to the next.
DriverState StateOf(const MouseDriver& D) {
  DriverState S{D.Position(), D.ButtonState(), {}, {}, {}, {}};
  for (int B = 0; B < 3; ++B) {
    S.PressCount[B] = D.PressRecord(B).Count;
    S.ReleaseCount[B] = D.ReleaseRecord(B).Count;
    S.LastPress[B] = D.PressRecord(B).Last;
    S.LastRelease[B] = D.ReleaseRecord(B).Last;
  }
  return S;
}

// Shown only when two states differ.
std::string Describe(const DriverState& S) {
  std::string T = "at " + std::to_string(S.Position.X) + "," + std::to_string(S.Position.Y) +
                  " buttons " + std::to_string(S.Buttons);
  for (int B = 0; B < 3; ++B)
    T += " [" + std::to_string(B) + ": " + std::to_string(S.PressCount[B]) + " pressed at " +
         std::to_string(S.LastPress[B].X) + "," + std::to_string(S.LastPress[B].Y) + ", " +
         std::to_string(S.ReleaseCount[B]) + " released at " + std::to_string(S.LastRelease[B].X) +
         "," + std::to_string(S.LastRelease[B].Y) + "]";
  return T;
}

// Horizontal limits through the driver, as the tester sets them: columns 1 to 66.
void LimitToColumn66(Machine& M) {
  // Function 7 of the mouse driver sets the horizontal range, with the lowest position in CX and
  // the highest in DX. Positions are in units of 8 to a text column, counted from 0, so column 66
  // starts at 65 * 8 = 520.
  platform::Registers R;
  R.AX = 0x0007;
  R.CX = 0;
  R.DX = 65 * 8;
  M.Mouse().Call(R);
}

// ---- Cells -----------------------------------------------------------------------------

struct CellCase {
  // The point and the size of the screen as shown, both in page pixels.
  double X, Y, W, H;
  int Column, Row;
};

// The point is scaled by 80 columns and 25 rows over the shown size, rounded down and counted from
// 1. So 15.9 * 80 / 1280 is just under 1 and gives column 1, while 16 gives exactly 1 and so
// column 2. On the shrunk screen 156.25 * 25 / 312.5 is 12.5, row 13. A size of 0 cannot be
// divided by and has to give the first cell.
TEST(WebInputCell, ThePointIsMappedThroughTheScreensScaleAndClamped) {
  const CellCase Cases[] = {
      {0, 0, 1280, 800, 1, 1},        // top left corner
      {15.9, 31.9, 1280, 800, 1, 1},  // still the first cell
      {16, 32, 1280, 800, 2, 2},      // the next one starts on its first pixel
      {1279.9, 799.9, 1280, 800, 80, 25},
      {1280, 800, 1280, 800, 80, 25},  // the far edge itself
      {5000, -3, 1280, 800, 80, 1},    // dragged off the screen: the nearest cell
      {-0.1, 900, 1280, 800, 1, 25},
      {320, 200, 640, 400, 41, 13},       // a scale of 1
      {250, 156.25, 500, 312.5, 41, 13},  // a screen shrunk below a whole scale
      {10, 10, 0, 0, 1, 1},               // a screen of no size: the first cell
  };
  for (const CellCase& C : Cases) {
    const InputEvent E = WebInput::CellAt(C.X, C.Y, C.W, C.H);
    EXPECT_EQ(E.Column, C.Column) << C.X << "," << C.Y << " on " << C.W << "x" << C.H;
    EXPECT_EQ(E.Row, C.Row) << C.X << "," << C.Y << " on " << C.W << "x" << C.H;
  }
}

// ---- The driver's state from the browser and from the terminal --------------------------

// One step of a user, as the browser sends it and as a terminal reports it.
struct Step {
  // The two sides may turn into different events; only the driver state they lead to is compared.
  WebPointer Browser;
  std::string Terminal;
};

struct Scenario {
  const char* Name;
  // The steps of a scenario build on each other, since the buttons held carry over.
  std::vector<Step> Steps;
};

// A browser sends Down only for the first button and Up only for the last one. A change in between
// comes as a Move with a different mask, so the right button pressed during a left drag is a Move
// here and a press to the terminal. In the release outside the window, a Move with mask 0 has to
// bring the left button up, as a terminal's code 35 does.
TEST(WebInputDriver, EndsInTheSameDriverStateAsTheTerminalsReports) {
  const Scenario Cases[] = {
      {"moves",
       {{At(PType::Move, 10, 5, -1, 0), Sgr(35, 10, 5)},
        {At(PType::Move, 80, 25, -1, 0), Sgr(35, 80, 25)}}},
      {"a left click",
       {{At(PType::Move, 20, 7, -1, 0), Sgr(35, 20, 7)},
        {At(PType::Down, 20, 7, Left, LeftMask), Sgr(0, 20, 7)},
        {At(PType::Up, 20, 7, Left, 0), Sgr(0, 20, 7, true)}}},
      {"the left button held, moved, released elsewhere",
       {{At(PType::Down, 30, 8, Left, LeftMask), Sgr(0, 30, 8)},
        {At(PType::Move, 31, 8, -1, LeftMask), Sgr(32, 31, 8)},
        {At(PType::Move, 35, 9, -1, LeftMask), Sgr(32, 35, 9)},
        {At(PType::Up, 35, 9, Left, 0), Sgr(0, 35, 9, true)}}},
      {"right and middle",
       {{At(PType::Down, 12, 4, Right, RightMask), Sgr(2, 12, 4)},
        {At(PType::Up, 12, 4, Right, 0), Sgr(2, 12, 4, true)},
        {At(PType::Down, 13, 4, Middle, MiddleMask), Sgr(1, 13, 4)},
        {At(PType::Up, 14, 4, Middle, 0), Sgr(1, 14, 4, true)}}},
      {"both buttons, the right one pressed while the left is held",
       {{At(PType::Down, 9, 9, Left, LeftMask), Sgr(0, 9, 9)},
        {At(PType::Move, 9, 9, Right, LeftMask | RightMask), Sgr(2, 9, 9)},
        {At(PType::Move, 10, 9, Left, RightMask), Sgr(0, 10, 9, true)},
        {At(PType::Up, 10, 9, Right, 0), Sgr(2, 10, 9, true)}}},
      {"a release outside the window, seen at the next move",
       {{At(PType::Down, 5, 5, Left, LeftMask), Sgr(0, 5, 5)},
        {At(PType::Move, 6, 5, -1, 0), Sgr(35, 6, 5)}}},
      {"past the limits",
       {{At(PType::Move, 75, 10, -1, 0), Sgr(35, 75, 10)},
        {At(PType::Down, 79, 11, Left, LeftMask), Sgr(0, 79, 11)},
        {At(PType::Up, 80, 12, Left, 0), Sgr(0, 80, 12, true)}}},
  };
  for (const Scenario& S : Cases) {
    Machine FromBrowser;
    Machine FromTerminal;
    // Both machines need the same limits, or the scenario past column 66 would differ for that
    // reason alone.
    LimitToColumn66(FromBrowser);
    LimitToColumn66(FromTerminal);
    WebInput Web;
    TerminalInput Term;
    std::vector<InputEvent> Events;
    for (const Step& St : S.Steps) {
      // Emptied before each Feed or Pointer, so that no event is delivered twice or to the other
      // machine.
      Events.clear();
      Web.Pointer(St.Browser, Events);
      for (const InputEvent& E : Events) Deliver(FromBrowser, E);
      Events.clear();
      // The time can stay fixed because every report is complete and Expire is not called.
      Term.Feed(St.Terminal, TerminalInput::Clock::time_point{}, Events);
      for (const InputEvent& E : Events) Deliver(FromTerminal, E);
      // Compared after each step and not just at the end, so the message names the first step
      // where the two part.
      EXPECT_EQ(StateOf(FromBrowser.Mouse()), StateOf(FromTerminal.Mouse()))
          << S.Name << " after " << St.Terminal.substr(1)
          << "\n browser:  " << Describe(StateOf(FromBrowser.Mouse()))
          << "\n terminal: " << Describe(StateOf(FromTerminal.Mouse()));
    }
  }
}

// WebInput is not told of the limits; the driver applies them when the event is delivered. Column
// 80 ends at 66, and row 3 is untouched.
TEST(WebInputDriver, TheLimitsHoldThePointerAtColumn66) {
  Machine M;
  LimitToColumn66(M);
  WebInput Web;
  std::vector<InputEvent> Events;
  Web.Pointer(At(PType::Move, 80, 3, -1, 0), Events);
  for (const InputEvent& E : Events) Deliver(M, E);
  EXPECT_EQ(M.Mouse().PointerCell(), (MouseDriver::Point{66, 3}));
}

// ---- What the browser's events become ---------------------------------------------------

TEST(WebInputPointer, LeavingTheScreenLeavesThePointerOnTheEdgeItCrossed) {
  WebInput Web;
  std::vector<InputEvent> Events;
  Web.Pointer(At(PType::Move, 40, 24, -1, 0), Events);
  Events.clear();
  // The x of 632 lies in column 40. The y of 820 is below the 800 pixels of the screen, so it is
  // held to row 25.
  Web.Pointer({PType::Leave, -1, 0, 40 * 16 - 8, 820, Width, Height}, Events);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0], (InputEvent{Type::Move, 0, -1, 40, 25}));
  Events.clear();
  // Left of the screen gives column 1, and 100 / 32 is just over 3, so row 4.
  Web.Pointer({PType::Leave, -1, 0, -40, 100, Width, Height}, Events);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0], (InputEvent{Type::Move, 0, -1, 1, 4}));
}

TEST(WebInputPointer, AMoveInsideItsCellOrAButtonThePcLacksGivesNothing) {
  WebInput Web;
  std::vector<InputEvent> Events;
  // Both 20 / 16 and 40 / 32 are 1.25, which is cell 2, 2. The later point 30, 60 gives 1.875 both
  // ways, the same cell.
  Web.Pointer({PType::Move, -1, 0, 20, 40, Width, Height}, Events);
  ASSERT_EQ(Events.size(), 1u);
  Events.clear();
  Web.Pointer({PType::Move, -1, 0, 30, 60, Width, Height}, Events);  // same cell 2, 2
  Web.Pointer({PType::Down, 3, 8, 30, 60, Width, Height}, Events);   // the back button
  Web.Pointer({PType::Up, 3, 0, 30, 60, Width, Height}, Events);
  // An Up counts only for a button known to be held, so the driver gets no release without a
  // press.
  Web.Pointer({PType::Up, Left, 0, 30, 60, Width, Height}, Events);  // never went down
  EXPECT_TRUE(Events.empty());
}

TEST(WebInputPointer, CancelReleasesWhatIsHeldWhereThePointerWas) {
  WebInput Web;
  std::vector<InputEvent> Events;
  Web.Pointer(At(PType::Down, 7, 3, Left, LeftMask), Events);
  // The middle button goes down through the changed mask of a Move, so Cancel must release buttons
  // pressed that way too.
  Web.Pointer(At(PType::Move, 7, 3, Middle, LeftMask | MiddleMask), Events);
  Events.clear();
  // The event carries no usable place or size, so the releases take the last known cell, 7, 3.
  // They come in the order of the driver's numbers, 0 and then 2.
  Web.Pointer({PType::Cancel, -1, 0, 0, 0, 0, 0}, Events);
  const std::vector<InputEvent> Want = {{Type::Release, 0, 0, 7, 3}, {Type::Release, 0, 2, 7, 3}};
  EXPECT_EQ(Events, Want);
  Events.clear();
  // The first Cancel cleared the held buttons, so a second has nothing left to release.
  Web.Pointer({PType::Cancel, -1, 0, 0, 0, 0, 0}, Events);
  EXPECT_TRUE(Events.empty());
}

// ---- Keys ----------------------------------------------------------------------------

struct KeyCase {
  const char* Name;  // KeyboardEvent.key
  platform::PcKeys::Modifiers Held;
  // Zero where the key has no BIOS word and nothing should be typed.
  Word Want;
  // The same key as a terminal sends it; empty where no terminal sends one alike.
  const char* Terminal;
};

TEST(WebInputKey, GivesTheBiosWordAsTheTerminalsKeysDo) {
  // The three flags are shift, control and alt, in that order.
  constexpr platform::PcKeys::Modifiers None{}, Shift{true, false, false}, Ctrl{false, true, false},
      Alt{false, false, true};
  // Escape has no terminal form here because a lone ESC byte gives no event until Expire is
  // called, and this test only feeds. Names longer than one character are key names, and one that
  // is not known, such as Dead or F13, gives zero, as do a lone modifier, a broken character and
  // an empty name.
  const KeyCase Cases[] = {
      {"Escape", None, 0x011B, ""},
      {"Enter", None, 0x1C0D, "\r"},
      {"Enter", Ctrl, 0x1C0A, "\n"},
      {"Backspace", None, 0x0E08, "\x7f"},
      {"Tab", None, 0x0F09, "\t"},
      {"Tab", Shift, 0x0F00, "\x1b[Z"},
      {"ArrowUp", None, 0x4800, "\x1b[A"},
      {"ArrowDown", None, 0x5000, "\x1b[B"},
      {"ArrowRight", None, 0x4D00, "\x1b[C"},
      {"ArrowLeft", Alt, 0x9B00, "\x1b[1;3D"},
      {"ArrowUp", Ctrl, 0x8D00, "\x1b[1;5A"},
      {"Home", None, 0x4700, "\x1b[H"},
      {"End", Ctrl, 0x7500, "\x1b[1;5F"},
      {"PageUp", None, 0x4900, "\x1b[5~"},
      {"PageDown", None, 0x5100, "\x1b[6~"},
      {"Insert", None, 0x5200, "\x1b[2~"},
      {"Delete", None, 0x5300, "\x1b[3~"},
      {"F1", None, 0x3B00, "\x1bOP"},
      {"F5", Shift, 0x5800, "\x1b[15;2~"},
      {"F10", Ctrl, 0x6700, "\x1b[21;5~"},
      {"F12", None, 0x8600, "\x1b[24~"},
      {"a", None, 0x1E61, "a"},
      {"A", Shift, 0x1E41, "A"},
      {"a", Ctrl, 0x1E01, "\x01"},
      {"x", Alt, 0x2D00, "\x1bx"},
      {"1", Alt, 0x7800,
       "\x1b"
       "1"},
      {" ", None, 0x3920, " "},
      {"@", Shift, 0x0340, "@"},
      {"\xC3\xA9", None, 0x0082, "\xC3\xA9"},  // é is 82h in the code page
      {"\xE2\x82\xAC", Alt, 0, ""},            // € is not in it
      {"Shift", Shift, 0, ""},
      {"Dead", None, 0, ""},
      {"F13", None, 0, ""},
      {"\xC3", None, 0, ""},  // a broken character
      {"", None, 0, ""},
  };
  for (const KeyCase& C : Cases) {
    const Word Got = WebInput::Key(C.Name, C.Held);
    EXPECT_EQ(Got, C.Want) << C.Name;
    if (*C.Terminal == '\0') continue;
    TerminalInput Term;
    std::vector<InputEvent> Events;
    Term.Feed(C.Terminal, TerminalInput::Clock::time_point{}, Events);
    // Stops the test before Events[0] is read from an empty list.
    ASSERT_EQ(Events.size(), 1u) << C.Name;
    EXPECT_EQ(Events[0].Key, Got) << C.Name << ": the terminal gives another word";
  }
}

}  // namespace
