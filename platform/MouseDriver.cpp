/*
 * Keeps one mouse state that two sides share: the front end changes it through moves, presses and
 * releases, and the program queries and sets it through Call. A position is clamped to the limits
 * whether it comes from a move, function 04h or new limits. Presses and releases are counted as
 * they happen, and functions 05h and 06h hand the counts over and zero them.
 */
#include "platform/MouseDriver.h"

#include <algorithm>
#include <utility>

namespace toolbox::platform {

namespace {
// The driver takes coordinates as signed 16-bit numbers.
int Signed(Word V) { return static_cast<Integer>(V); }
}  // namespace

MouseDriver::MouseDriver() { ResetState(); }

void MouseDriver::SetButtons(int Count) { ButtonCount = std::clamp(Count, 2, MaxButtons); }

// Down, ButtonCount and the call counts survive a reset. The centre (320, 100) is cell 41, 13, and
// a query reports its Y as 96.
void MouseDriver::ResetState() {
  Limits = {0, 0, VirtualWidth - 1, VirtualHeight - 1};
  Pos = {VirtualWidth / 2, VirtualHeight / 2};
  Counter = -1;
  ExclusionOn = false;
  Exclusion = {};
  SpeedX = 8;
  SpeedY = 16;
  DoubleSpeed = 64;
  Presses = {};
  Releases = {};
}

void MouseDriver::Clamp() {
  Pos.X = std::clamp(Pos.X, Limits.X1, Limits.X2);
  Pos.Y = std::clamp(Pos.Y, Limits.Y1, Limits.Y2);
}

bool MouseDriver::PointerVisible() const {
  if (!IsInstalled || Counter < 0) return false;
  if (ExclusionOn && Pos.X >= Exclusion.X1 && Pos.X <= Exclusion.X2 && Pos.Y >= Exclusion.Y1 &&
      Pos.Y <= Exclusion.Y2)
    return false;
  return true;
}

int MouseDriver::Calls(int Function) const {
  if (Function < 0 || Function >= static_cast<int>(CallCounts.size())) return 0;
  return CallCounts[static_cast<std::size_t>(Function)];
}

void MouseDriver::MoveTo(int X, int Y) {
  Pos = {X, Y};
  Clamp();
}

void MouseDriver::MoveToCell(int Column, int Row) {
  MoveTo((Column - 1) * CellSize, (Row - 1) * CellSize);
}

void MouseDriver::Press(int Button) {
  if (!ValidButton(Button)) return;
  const Word Mask = static_cast<Word>(1u << Button);
  // A repeated press of a held button is not counted; only the change from up to down is.
  if (Down & Mask) return;
  Down = static_cast<Word>(Down | Mask);
  auto& Rec = Presses[Index(Button)];
  ++Rec.Count;
  Rec.Last = {Reported(Pos.X), Reported(Pos.Y)};
}

void MouseDriver::Release(int Button) {
  if (!ValidButton(Button)) return;
  const Word Mask = static_cast<Word>(1u << Button);
  if (!(Down & Mask)) return;
  Down = static_cast<Word>(Down & ~Mask);
  auto& Rec = Releases[Index(Button)];
  ++Rec.Count;
  Rec.Last = {Reported(Pos.X), Reported(Pos.Y)};
}

void MouseDriver::ButtonData(Registers& R, std::array<ButtonRecord, MaxButtons>& Records) {
  const int Button = R.BX;
  // AX gets the state of all buttons even when BX names no valid one.
  R.AX = Down;
  if (!ValidButton(Button)) {
    R.BX = R.CX = R.DX = 0;
    return;
  }
  auto& Rec = Records[Index(Button)];
  R.BX = Rec.Count;
  R.CX = static_cast<Word>(Rec.Last.X);
  R.DX = static_cast<Word>(Rec.Last.Y);
  // Reading clears the count but keeps the last position.
  Rec.Count = 0;
}

void MouseDriver::Call(Registers& R) {
  const int Function = R.AX;
  // Counted before the installed test, so calls made without a driver show up too.
  if (Function >= 0 && Function < static_cast<int>(CallCounts.size()))
    ++CallCounts[static_cast<std::size_t>(Function)];
  if (!IsInstalled) {
    if (Function == 0x00) R.AX = 0;
    return;
  }
  switch (Function) {
    case 0x00:
    case 0x21:
      ResetState();
      R.AX = 0xFFFF;
      R.BX = static_cast<Word>(ButtonCount);
      break;
    case 0x01:
      // Shows stop at 0 while hides add up: after two hides from 0 the counter is -2 and two shows
      // are needed.
      if (Counter < 0) ++Counter;
      ExclusionOn = false;
      break;
    case 0x02:
      --Counter;
      break;
    case 0x03:
      R.BX = Down;
      R.CX = Reported(Pos.X);
      R.DX = Reported(Pos.Y);
      break;
    case 0x04:
      MoveTo(Signed(R.CX), Signed(R.DX));
      break;
    case 0x05:
      ButtonData(R, Presses);
      break;
    case 0x06:
      ButtonData(R, Releases);
      break;
    case 0x07:
    case 0x08: {
      int Lo = Signed(R.CX);
      int Hi = Signed(R.DX);
      // std::clamp requires the lower bound first, so limits given in reverse are swapped.
      if (Lo > Hi) std::swap(Lo, Hi);
      if (Function == 0x07) {
        Limits.X1 = Lo;
        Limits.X2 = Hi;
      } else {
        Limits.Y1 = Lo;
        Limits.Y2 = Hi;
      }
      Clamp();
      break;
    }
    case 0x0F:
      SpeedX = R.CX;
      SpeedY = R.DX;
      break;
    case 0x10:
      ExclusionOn = true;
      // CX, DX and SI, DI may be any two opposite corners.
      Exclusion = {std::min(Signed(R.CX), Signed(R.SI)), std::min(Signed(R.DX), Signed(R.DI)),
                   std::max(Signed(R.CX), Signed(R.SI)), std::max(Signed(R.DX), Signed(R.DI))};
      break;
    case 0x13:
      DoubleSpeed = R.DX;
      break;
    default:
      break;
  }
}

}  // namespace toolbox::platform
