#include "screen/ScreenObjectType.h"

#include <utility>

#include "platform/Machine.h"

bool NoRetraceWait = false;
bool ScreenErrorsOff = false;
bool ScreenError = false;

ScreenObjectType Screen;

Byte* VideoBuffer() { return Pc().VideoMemory(); }

Byte MakeAttribute(Byte Fg, Byte Bg) {
  if (Fg > 15) Fg = 15;
  if (Bg > 15) Bg = 15;
  return static_cast<Byte>(Bg * 16 + Fg);
}

Byte ColorWordAttribute(ColorWord C) {
  return MakeAttribute(static_cast<Byte>(C & 0xFF), static_cast<Byte>(C >> 8));
}

const TypeDescriptor ScreenObjectType::Descriptor = MakeTypeDescriptor<ScreenObjectType>();

bool ScreenObjectType::Init() {
  ObjectType::Init();
  SaveState();
  Detach();
  return true;
}

void ScreenObjectType::Done() { ObjectType::Done(); }

void ScreenObjectType::Finish() {
  ApplyState();
  Done();
}

void ScreenObjectType::Fields(FieldVisitor& V) {
  ObjectType::Fields(V);
  V(X)(Y)(Attr)(CursorShape)(Detached);
}

void ScreenObjectType::Attach() {
  Detached = false;
  SaveState();
}

void ScreenObjectType::SetCursor(Byte NewX, Byte NewY) {
  X = NewX;
  Y = NewY;
}

void ScreenObjectType::SaveState() {
  platform::Console& Console = Pc().Console();
  X = Console.WhereX();
  Y = Console.WhereY();
  Attr = Console.TextAttr();
  CursorShape = ReadCursorShape();
}

void ScreenObjectType::ApplyState() {
  platform::Console& Console = Pc().Console();
  Console.GotoXY(X, Y);
  Console.SetTextAttr(Attr);
  SetCursorShape(CursorShape);
}

void ScreenObjectType::CopyStateTo(ScreenObjectType* Target) {
  if (!IsValid(Target)) {
    Error();
    return;
  }
  Target->X = X;
  Target->Y = Y;
  Target->Attr = Attr;
  Target->CursorShape = CursorShape;
}

void ScreenObjectType::CopyStateFrom(ScreenObjectType* Source) {
  if (!IsValid(Source)) {
    Error();
    return;
  }
  Source->CopyStateTo(this);
}

void ScreenObjectType::NormalizeRect(Byte& X1, Byte& Y1, Byte& X2, Byte& Y2) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  const auto Clamp = [](Byte& V, Byte Limit) {
    if (V < 1) V = 1;
    if (V > Limit) V = Limit;
  };
  Clamp(X1, Columns());
  Clamp(X2, Columns());
  Clamp(Y1, Rows());
  Clamp(Y2, Rows());
}

bool ScreenObjectType::IsDetached() const { return Detached; }

bool ScreenObjectType::InRange(Byte AtX, Byte AtY) const {
  return AtX >= 1 && AtX <= Columns() && AtY >= 1 && AtY <= Rows();
}

bool ScreenObjectType::RectInRange(ScreenPoint LowerRight, ScreenPoint UpperLeft) const {
  return UpperLeft.X <= LowerRight.X && UpperLeft.Y <= LowerRight.Y && UpperLeft.X >= 1 &&
         LowerRight.X <= Columns() && UpperLeft.Y >= 1 && LowerRight.Y <= Rows();
}

Byte ScreenObjectType::GetX() const { return X; }
Byte ScreenObjectType::GetY() const { return Y; }
Byte ScreenObjectType::Width() const { return Columns(); }
Byte ScreenObjectType::Height() const { return Rows(); }
Byte ScreenObjectType::Columns() const { return TextColumns; }
Byte ScreenObjectType::Rows() const { return TextRows; }
Byte ScreenObjectType::GetAttr() const { return Attr; }

void ScreenObjectType::Error() {
  if (!ScreenErrorsOff) ScreenError = true;
}

void ScreenObjectType::SetCursorShape(Word Shape) {
  platform::Registers R;
  R.AX = 0x0100;
  R.BX = 0;
  R.CX = Shape;
  Pc().Interrupt(0x10, R);
  CursorShape = Shape;
}

Word ScreenObjectType::ReadCursorShape() const {
  platform::Registers R;
  R.AX = 0x0300;
  R.BX = 0;
  Pc().Interrupt(0x10, R);
  return R.CX;
}

void StartScreenUnit() {
  Screen.Init();
  Screen.Attach();
}
