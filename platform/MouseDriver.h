#pragma once
// MouseDriver: the mouse driver service behind interrupt 33h, for an 80 x 25 text screen.
//
// It works in the driver's coordinates, a virtual screen of 640 x 200 points with 8 x 8
// points to a text cell, and keeps what a real driver keeps: whether it is installed, the
// pointer position inside the limits, the button state, per button the count and position
// of the last press and of the last release, the show counter, the exclusion area and the
// speed settings. Positions it reports have their low three bits clear, as a text-mode
// driver's do. It never draws: front ends compose the pointer onto what they display,
// asking PointerVisible() and PointerCell().
//
// Front ends feed it the hardware side: MoveTo, Press, Release. They know where the pointer
// is rather than how far the mouse moved, so the speed settings are kept and reported but
// do not scale movement. The exclusion area, once set, stays in force until the next show
// or reset; while it is, the pointer is not shown when it is inside it.
//
// Without a driver installed every function leaves the registers as the caller passed
// them, except function 00h, which answers AX = 0. The toolbox passes zero in every
// register a function does not take, so the queries then read point (0, 0) and no button.

#include <array>

#include "platform/Registers.h"
#include "platform/Types.h"

namespace toolbox::platform {

class MouseDriver {
 public:
  static constexpr int VirtualWidth = 640;
  static constexpr int VirtualHeight = 200;
  static constexpr int CellSize = 8;
  static constexpr int MaxButtons = 3;

  struct Point {
    int X = 0;
    int Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
  };
  struct Rect {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
  };
  struct ButtonRecord {
    Word Count = 0;
    Point Last;
  };

  MouseDriver();

  // Interrupt 33h.
  void Call(Registers& R);

  // Installation, as the machine is set up.
  void SetInstalled(bool Yes) { IsInstalled = Yes; }
  bool Installed() const { return IsInstalled; }
  void SetButtons(int Count);
  int Buttons() const { return ButtonCount; }

  // The hardware side. Positions are driver points, clamped to the limits; buttons are
  // numbered as the driver numbers them (0 left, 1 right, 2 middle).
  void MoveTo(int X, int Y);
  // Moves to the first point of a text cell (1-based).
  void MoveToCell(int Column, int Row);
  void Press(int Button);
  void Release(int Button);

  // What the driver holds, for front ends and tests.
  Point Position() const { return Pos; }
  // The text cell (1-based) the pointer is in.
  Point PointerCell() const { return {Pos.X / CellSize + 1, Pos.Y / CellSize + 1}; }
  Word ButtonState() const { return Down; }
  int ShowCounter() const { return Counter; }
  bool PointerVisible() const;
  Rect HorizontalVerticalLimits() const { return Limits; }
  bool ExclusionActive() const { return ExclusionOn; }
  Rect ExclusionArea() const { return Exclusion; }
  Word HorizontalSpeed() const { return SpeedX; }
  Word VerticalSpeed() const { return SpeedY; }
  Word DoubleSpeedThreshold() const { return DoubleSpeed; }
  const ButtonRecord& PressRecord(int Button) const { return Presses[Index(Button)]; }
  const ButtonRecord& ReleaseRecord(int Button) const { return Releases[Index(Button)]; }
  // Counts of driver calls, by function number (00h to 21h), for tests.
  int Calls(int Function) const;

 private:
  void ResetState();
  void Clamp();
  Word Reported(int V) const { return static_cast<Word>(V & ~(CellSize - 1)); }
  static std::size_t Index(int Button) { return static_cast<std::size_t>(Button); }
  bool ValidButton(int Button) const { return Button >= 0 && Button < ButtonCount; }
  void ButtonData(Registers& R, std::array<ButtonRecord, MaxButtons>& Records);

  bool IsInstalled = true;
  int ButtonCount = 3;
  Point Pos;
  Word Down = 0;
  int Counter = -1;
  Rect Limits;
  bool ExclusionOn = false;
  Rect Exclusion;
  Word SpeedX = 8;
  Word SpeedY = 16;
  Word DoubleSpeed = 64;
  std::array<ButtonRecord, MaxButtons> Presses{};
  std::array<ButtonRecord, MaxButtons> Releases{};
  std::array<int, 0x22> CallCounts{};
};

}  // namespace toolbox::platform
