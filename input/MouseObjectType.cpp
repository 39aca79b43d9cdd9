/*
 * Drives the text-mode mouse through interrupt 33h, turning cells counted from 1 into driver
 * points and back. Positions and buttons are asked of the driver afresh on each call, while
 * MousePresent and MouseVisible remember what Reset, Show, Hide and HideArea last did. Show, Hide
 * and SetLimits leave the driver alone while MousePresent is false, so Init resets before it sets
 * limits, and StartMouseUnit shows the pointer after Init.
 */
#include "input/MouseObjectType.h"

#include <utility>

#include "core/TextGeometry.h"

namespace toolbox {

ShortInt MouseVideoMode = 3;
bool MousePresent = true;
bool MouseVisible = false;
bool MouseHideAreaOn = false;
Word MouseSpeed = 7;
Word MouseDoubleSpeed = 56;

MouseObjectType Mouse;

const TypeDescriptor MouseObjectType::Descriptor = MakeTypeDescriptor<MouseObjectType>();

namespace {

constexpr Word DriverFound = 0xFFFF;

platform::Registers Driver(Word Function, Word BX = 0, Word CX = 0, Word DX = 0, Word SI = 0,
                           Word DI = 0) {
  platform::Registers R;
  R.AX = Function;
  R.BX = BX;
  R.CX = CX;
  R.DX = DX;
  R.SI = SI;
  R.DI = DI;
  platform::Interrupt(0x33, R);
  return R;
}

// Driver points per text cell. Press and release positions use the same width, but their
// rows are tall only in the negative video modes.
Word CellSize() { return MouseVideoMode <= 1 ? 16 : 8; }
Word PressCellHeight() { return MouseVideoMode < 0 ? 16 : 8; }

// The first driver point of a cell, as limits and areas take it.
Word Edge(Word Cell) { return static_cast<Word>((Cell - 1) * CellSize()); }

// Turns the button masks 1, 2 and 4 into the numbers 0, 1 and 2 that the driver's press and
// release calls take.
Word DriverButton(Word Mask) { return static_cast<Word>(Mask >> 1); }

// Points count from 0 and cells from 1: with 8-point cells, points 0 to 7 give cell 1 and point
// 632 gives cell 80.
Word CellOf(Word Point, Word Size) { return static_cast<Word>(Point / Size + 1); }

}  // namespace

bool MouseObjectType::Init() {
  ObjectType::Init();
  if (DetectDriver()) {
    // Must come before the settings below, since a driver reset puts speeds, limits and position
    // back to their defaults.
    Reset();
    SetSpeed(MouseSpeed, static_cast<Word>(2 * MouseSpeed));
    SetDoubleSpeed(MouseDoubleSpeed);
    SetLimits(1, 1, TextColumns, TextRows);
    SetPosition(1, 1);
  }
  return true;
}

void MouseObjectType::Done() {
  ObjectType::Done();
  if (DetectDriver()) Hide();
}

bool MouseObjectType::DetectDriver() const {
  // The full reset 00h, followed by a hide call, is used only when function 21h goes unanswered.
  if (Driver(0x21).AX == DriverFound) return true;
  const Word Answer = Driver(0x00).AX;
  Driver(0x02);
  return Answer == DriverFound;
}

void MouseObjectType::Reset() { MousePresent = Driver(0x00).AX == DriverFound; }

void MouseObjectType::Show() {
  if (!MousePresent) return;
  Driver(0x01);
  MouseVisible = true;
}

void MouseObjectType::Hide() {
  if (!MousePresent) return;
  Driver(0x02);
  MouseVisible = false;
}

void MouseObjectType::SetPosition(Word Column, Word Row) {
  // Aims at the cell's last point: column 1 becomes point 7 with 8-point cells, which GetColumn
  // reads back as 1.
  Driver(0x04, 0, static_cast<Word>(Column * CellSize() - 1),
         static_cast<Word>(Row * CellSize() - 1));
}

Word MouseObjectType::GetColumn() const { return CellOf(Driver(0x03).CX, CellSize()); }

Word MouseObjectType::GetRow() const { return CellOf(Driver(0x03).DX, CellSize()); }

bool MouseObjectType::LeftPressed() const { return (Driver(0x03).BX & 1) != 0; }

bool MouseObjectType::RightPressed() const { return (Driver(0x03).BX & 2) != 0; }

Word MouseObjectType::PressColumn(Word Button) const {
  return CellOf(Driver(0x05, DriverButton(Button)).CX, CellSize());
}

Word MouseObjectType::PressRow(Word Button) const {
  return CellOf(Driver(0x05, DriverButton(Button)).DX, PressCellHeight());
}

Word MouseObjectType::ReleaseColumn(Word Button) const {
  return CellOf(Driver(0x06, DriverButton(Button)).CX, CellSize());
}

Word MouseObjectType::ReleaseRow(Word Button) const {
  return CellOf(Driver(0x06, DriverButton(Button)).DX, PressCellHeight());
}

void MouseObjectType::SetSpeed(Word Horizontal, Word Vertical) {
  Driver(0x0F, 0, Horizontal, Vertical);
}

void MouseObjectType::SetDoubleSpeed(Word Threshold) { Driver(0x13, 0, 0, Threshold); }

void MouseObjectType::HideArea(Word X1, Word Y1, Word X2, Word Y2) {
  if (!MouseHideAreaOn) {
    Hide();
    return;
  }
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (MousePresent) Driver(0x10, 0, Edge(X1), Edge(Y1), Edge(X2), Edge(Y2));
  // Either way of hiding leaves this false until Show is called.
  MouseVisible = false;
}

void MouseObjectType::SetLimits(Byte X1, Byte Y1, Byte X2, Byte Y2) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (!MousePresent) return;
  Driver(0x07, 0, Edge(X1), Edge(X2));
  Driver(0x08, 0, Edge(Y1), Edge(Y2));
}

void StartMouseUnit() {
  Mouse.Init();
  Mouse.Show();
}

}  // namespace toolbox
