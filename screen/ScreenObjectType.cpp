#include "screen/ScreenObjectType.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/MemoryFunctions.h"
#include "input/MouseObjectType.h"
#include "platform/Pc.h"
#include "screen/WindowObjectType.h"
#include "strings/StringFunctions.h"
#include "strings/StringObjectType.h"

namespace toolbox {

bool NoRetraceWait = false;
bool ScreenErrorsOff = false;
bool ScreenError = false;

ScreenObjectType Screen;

Byte* VideoBuffer() { return platform::VideoMemory(); }

namespace {

constexpr int VideoCells = VideoBufferSize / 2;

// The colour adapter's status port and its retrace bits.
constexpr Word StatusPort = 0x3DA;
constexpr Byte AnyRetrace = 0x01;
constexpr Byte VerticalRetrace = 0x08;

void StoreCell(Byte* Cell, Byte Ch, Byte A) {
  Cell[0] = Ch;
  Cell[1] = A;
}

// Stores one cell while the display is in a retrace, so the adapter shows no snow: at once
// in a vertical retrace, otherwise at the start of the next horizontal one. Interrupts are
// off from the status test to the store, so the store cannot slip past the retrace.
void StoreInRetrace(Byte* Cell, Byte Ch, Byte A) {
  platform::DisableInterrupts();
  if ((platform::ReadPort(StatusPort) & VerticalRetrace) == 0) {
    while ((platform::ReadPort(StatusPort) & AnyRetrace) != 0) {
    }
    while ((platform::ReadPort(StatusPort) & AnyRetrace) == 0) {
    }
  }
  StoreCell(Cell, Ch, A);
  platform::EnableInterrupts();
}

ShortString OneCharacter(Byte Ch) {
  ShortString S;
  S.SetLength(1);
  S[1] = Ch;
  return S;
}

// Copies S, cut to at most Room characters.
ShortString CutTo(const ShortString& S, int Room) {
  ShortString T = S;
  if (T.Length() > Room) T.SetLength(static_cast<std::size_t>(std::max(Room, 0)));
  return T;
}

// A diagonal from (X1, Y1) towards (X2, Y2), point by point: the longer axis advances one
// cell per point, the other by a fraction, and the line covers both end points. An axis
// that decreases is stepped as the mirror image, about the start, of one that increases.
// Points off the screen fall to PrintAtAttr's range test.
void DrawDiagonal(ScreenObjectType& S, Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Ch, Byte A) {
  const int SignX = X2 > X1 ? 1 : -1;
  const int SignY = Y2 > Y1 ? 1 : -1;
  const int SpanX = std::abs(X2 - X1) + 1;
  const int SpanY = std::abs(Y2 - Y1) + 1;
  const int Points = std::max(SpanX, SpanY);
  const double StepX = static_cast<double>(SpanX) / Points;
  const double StepY = static_cast<double>(SpanY) / Points;
  const ShortString Dot = OneCharacter(Ch);
  double U = X1;
  double V = Y1;
  for (int I = 0; I < Points; ++I) {
    const int TruncU = static_cast<int>(U);
    const int TruncV = static_cast<int>(V);
    const int CellX = X1 + SignX * (TruncU - X1);
    const int CellY = Y1 + SignY * (TruncV - Y1);
    if (CellX >= 0 && CellX <= 0xFF && CellY >= 0 && CellY <= 0xFF)
      S.PrintAtAttr(static_cast<Byte>(CellX), static_cast<Byte>(CellY), Dot, A);
    if (TruncU <= X1 + SpanX - 1) U += StepX;
    if (TruncV <= Y1 + SpanY - 1) V += StepY;
  }
}

}  // namespace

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

void ScreenObjectType::ClearScreen() {
  FillScreen(0, ColorWordAttribute(NormalColors));
  SetColorWord(NormalColors);
  SetCursor(1, 1);
}

void ScreenObjectType::ClearDesktop() {
  SetColorWord(NormalColors);
  FillScreen(DesktopChar, ColorWordAttribute(DesktopColors));
  SetCursor(1, 1);
}

void ScreenObjectType::Print(const ShortString& S) { PrintAttr(S, Attr); }

void ScreenObjectType::PrintLine(const ShortString& S) {
  Print(S);
  NewLine();
}

void ScreenObjectType::PrintColors(const ShortString& S, Byte Fg, Byte Bg) {
  // A cursor off the row (only SetCursor can put it there) writes nothing and stays.
  if (X < 1 || X > Columns()) return;
  const ShortString Text = CutTo(S, Columns() - X + 1);
  const int Length = Text.Length();
  PrintAtColors(X, Y, Text, Fg, Bg);
  if (X + Length <= Columns())
    SetCursor(static_cast<Byte>(X + Length), Y);
  else
    SetCursor(1, static_cast<Byte>(Y + 1));
  if (!Detached) ApplyState();
}

void ScreenObjectType::PrintAttr(const ShortString& S, Byte A) { PrintColors(S, A % 16, A / 16); }

void ScreenObjectType::PrintAt(Byte AtX, Byte AtY, const ShortString& S) {
  PrintAtColors(AtX, AtY, S, Attr % 16, Attr / 16);
}

void ScreenObjectType::PrintAtColors(Byte AtX, Byte AtY, const ShortString& S, Byte Fg, Byte Bg) {
  // The screen's own range test even in a window, whose PutText checks its rectangle.
  if (!ScreenObjectType::InRange(AtX, AtY) || S.IsEmpty()) return;
  const ShortString Text = CutTo(S, Columns() - AtX + 1);
  Mouse.HideArea(AtX, AtY, static_cast<Word>(AtX + Text.Length()), AtY);
  // The colours are combined as given, without MakeAttribute's limit.
  PutText(AtX, AtY, Text, static_cast<Byte>((Bg * 16 + Fg) & 0xFF));
  Mouse.Show();
}

void ScreenObjectType::PrintAtAttr(Byte AtX, Byte AtY, const ShortString& S, Byte A) {
  PrintAtColors(AtX, AtY, S, A % 16, A / 16);
}

void ScreenObjectType::PrintFormatted(const ShortString& S) {
  const LaidOut Line = LayOut(S, X);
  PrintAttr(Line.Text, Line.Attribute);
}

void ScreenObjectType::PrintFormattedAt(Byte AtX, Byte AtY, const ShortString& S) {
  const LaidOut Line = LayOut(S, AtX);
  if (AtX < Columns()) PrintAtAttr(AtX, AtY, Line.Text, Line.Attribute);
}

ScreenObjectType::LaidOut ScreenObjectType::LayOut(const ShortString& S, Byte FromX) const {
  // The string object borrows its text, so it gets a copy of its own for its lifetime.
  const ShortString Line = S;
  StringObjectType Formatted;
  Formatted.Init(&Line);
  const Byte Room = FromX < Columns() ? static_cast<Byte>(Columns() - FromX) : 0;
  LaidOut Result{Formatted.GetAligned(Room), Formatted.GetColour()};
  Formatted.Done();
  return Result;
}

void ScreenObjectType::NewLine() {
  if (Y < Rows()) {
    SetCursor(1, static_cast<Byte>(Y + 1));
  } else {
    ScrollScreen(1, Attr, 0);
    SetCursor(1, Rows());
  }
  if (!Detached) ApplyState();
}

void ScreenObjectType::Scroll(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte N, Byte A, Byte Direction) {
  if (N == 0 || Direction > 3) return;
  NormalizeRect(X1, Y1, X2, Y2);
  const int Extent = Direction <= 1 ? Y2 - Y1 + 1 : X2 - X1 + 1;
  // Nothing of the rectangle stays in it.
  if (N >= Extent) {
    FillRect(X1, Y1, X2, Y2, 0, A);
    return;
  }
  // The part that moves, where its upper-left cell goes, and the strip it uncovers.
  struct Rect {
    int X1, Y1, X2, Y2;
  };
  Rect Part{X1, Y1, X2, Y2};
  int ToX = X1;
  int ToY = Y1;
  Rect Strip{X1, Y1, X2, Y2};
  switch (Direction) {
    case 0:  // up
      Part.Y1 = Y1 + N;
      Strip.Y1 = Y2 - N + 1;
      break;
    case 1:  // down
      Part.Y2 = Y2 - N;
      ToY = Y1 + N;
      Strip.Y2 = Y1 + N - 1;
      break;
    case 2:  // left
      Part.X1 = X1 + N;
      Strip.X1 = X2 - N + 1;
      break;
    default:  // right
      Part.X2 = X2 - N;
      ToX = X1 + N;
      Strip.X2 = X1 + N - 1;
      break;
  }
  const auto B = [](int V) { return static_cast<Byte>(V); };
  // The temporary window's own storage is tested first, as New would stop the program
  // for want of it; without the window nothing moves, and the strip is filled all the same.
  WindowObjectType* W = nullptr;
  if (MemoryBlockObjectType::CanAllocate(sizeof(WindowObjectType)))
    W = New<WindowObjectType>([&](WindowObjectType& T) { return T.InitCapture(X1, Y1, X2, Y2); });
  if (W != nullptr)
    W->PutRegion(B(Part.X1), B(Part.Y1), B(Part.X2), B(Part.Y2), B(ToX), B(ToY));
  else
    Error();
  FillRect(B(Strip.X1), B(Strip.Y1), B(Strip.X2), B(Strip.Y2), 0, A);
  if (W != nullptr) W->Free();
}

void ScreenObjectType::FillScreen(Byte Ch, Byte A) {
  Mouse.Hide();
  FillWords(VideoBuffer(), VideoCells, CellWord(Ch, A));
  Mouse.Show();
}

void ScreenObjectType::FillRect(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Ch, Byte A) {
  Mouse.HideArea(X1, Y1, X2, Y2);
  // Reversed corners fill nothing, across as well as down.
  if (InRange(X1, Y1) && InRange(X2, Y2) && X1 <= X2) {
    for (int Row = Y1; Row <= Y2; ++Row) {
      Byte* First = CharAddress(X1, static_cast<Byte>(Row));
      if (First != nullptr) FillWords(First, static_cast<Word>(X2 - X1 + 1), CellWord(Ch, A));
    }
  }
  Mouse.Show();
}

void ScreenObjectType::DrawLine(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Ch, Byte A) {
  if (X1 != X2 && Y1 != Y2) {
    DrawDiagonal(*this, X1, Y1, X2, Y2, Ch, A);
    return;
  }
  NormalizeRect(X1, Y1, X2, Y2);
  if (X1 != X2) {
    PrintAtAttr(X1, Y1, Replicate(static_cast<Byte>(X2 - X1 + 1), OneCharacter(Ch)), A);
    return;
  }
  const ShortString Dot = OneCharacter(Ch);
  for (int Row = Y1; Row <= Y2; ++Row) PrintAtAttr(X1, static_cast<Byte>(Row), Dot, A);
}

void ScreenObjectType::PutChar(Byte AtX, Byte AtY, Byte Ch) {
  Mouse.HideArea(AtX, AtY, AtX, AtY);
  if (Byte* P = CharAddress(AtX, AtY)) *P = Ch;
  Mouse.Show();
}

void ScreenObjectType::PutAttr(Byte AtX, Byte AtY, Byte A) {
  Mouse.HideArea(AtX, AtY, AtX, AtY);
  if (Byte* P = AttrAddress(AtX, AtY)) *P = A;
  Mouse.Show();
}

Byte ScreenObjectType::CharAt(Byte AtX, Byte AtY) {
  Mouse.HideArea(AtX, AtY, AtX, AtY);
  const Byte* P = CharAddress(AtX, AtY);
  const Byte Ch = P != nullptr ? *P : 0;
  Mouse.Show();
  return Ch;
}

Byte ScreenObjectType::AttrAt(Byte AtX, Byte AtY) {
  Mouse.HideArea(AtX, AtY, AtX, AtY);
  const Byte* P = AttrAddress(AtX, AtY);
  const Byte A = P != nullptr ? *P : 0;
  Mouse.Show();
  return A;
}

void ScreenObjectType::SaveState() {
  platform::Console& Console = platform::PcConsole();
  X = Console.WhereX();
  Y = Console.WhereY();
  Attr = Console.TextAttr();
  CursorShape = ReadCursorShape();
}

void ScreenObjectType::ApplyState() {
  platform::Console& Console = platform::PcConsole();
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

Byte* ScreenObjectType::CharAddress(Byte AtX, Byte AtY) {
  const Word Offset = CellOffset(AtX, AtY);
  return Offset < VideoBufferSize ? VideoBuffer() + Offset : nullptr;
}

Byte* ScreenObjectType::AttrAddress(Byte AtX, Byte AtY) {
  Byte* Ch = CharAddress(AtX, AtY);
  return Ch != nullptr ? Ch + 1 : nullptr;
}

Word ScreenObjectType::CellOffset(Byte AtX, Byte AtY) const {
  return static_cast<Word>(((AtY - 1) * Columns() + (AtX - 1)) * 2);
}

void ScreenObjectType::PutText(Byte AtX, Byte AtY, const ShortString& S, Byte A) {
  Byte* Video = VideoBuffer();
  const bool Synchronised = platform::PcConsole().CheckSnow() && !NoRetraceWait;
  const int First = (AtY - 1) * TextColumns + (AtX - 1);
  // Only cells inside video memory are stored; a run that starts before it or runs past
  // its end loses those characters.
  const int Begin = std::max(0, -First);
  const int End = std::min<int>(S.Length(), VideoCells - First);
  for (int I = Begin; I < End; ++I) {
    Byte* Cell = Video + static_cast<std::size_t>(First + I) * 2;
    const Byte Ch = S[static_cast<std::size_t>(I) + 1];
    if (Synchronised)
      StoreInRetrace(Cell, Ch, A);
    else
      StoreCell(Cell, Ch, A);
  }
}

void ScreenObjectType::WaitRetrace() {
  while ((platform::ReadPort(StatusPort) & VerticalRetrace) != 0) {
  }
  while ((platform::ReadPort(StatusPort) & VerticalRetrace) == 0) {
  }
}

void ScreenObjectType::Error() {
  if (!ScreenErrorsOff) ScreenError = true;
}

void ScreenObjectType::SetCursorShape(Word Shape) {
  platform::Registers R;
  R.AX = 0x0100;
  R.BX = 0;
  R.CX = Shape;
  platform::Interrupt(0x10, R);
  CursorShape = Shape;
}

void ScreenObjectType::ScrollScreen(Byte N, Byte A, Byte Direction) {
  Scroll(1, 1, Columns(), Rows(), N, A, Direction);
}

Word ScreenObjectType::ReadCursorShape() const {
  platform::Registers R;
  R.AX = 0x0300;
  R.BX = 0;
  platform::Interrupt(0x10, R);
  return R.CX;
}

void StartScreenUnit() {
  Screen.Init();
  Screen.Attach();
  RegisterScreenTypes();
}

}  // namespace toolbox
