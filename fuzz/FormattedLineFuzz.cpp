// Formatted lines on the screen and in a window, anywhere a byte can put them.
//
// Input: the target (byte mod 3: the attached Screen, a detached screen object, a window),
// the call (byte mod 2: PrintFormatted at the cursor, PrintFormattedAt), the cell, the
// cursor, the window's corners, then the line. The line must land as its laid-out text in
// its colour in the cells the call writes and nowhere else: a window's writes stay in its
// buffer and leave video memory as it was, and no heap block is left over.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "strings/StringObjectType.h"

using namespace toolbox;

namespace {

constexpr int Columns = 80;
constexpr int Rows = 25;

// The text and attribute a formatted line is written as when it is laid out from column X.
struct LaidOut {
  ShortString Text;
  Byte Attribute;
};
LaidOut Lay(const ShortString& Line, Byte FromX) {
  StringObjectType S;
  S.Init(&Line);
  const Byte Room = FromX < Columns ? static_cast<Byte>(Columns - FromX) : 0;
  LaidOut L{S.GetAligned(Room), S.GetColour()};
  S.Done();
  return L;
}

// Text in attribute A written into cells laid row after row, from cell Offset on and no
// further than the last cell.
void Expect(std::vector<Byte>& Cells, std::size_t Offset, const ShortString& Text, Byte A) {
  for (std::size_t I = 0; I < Text.Length() && 2 * (Offset + I) + 1 < Cells.size(); ++I) {
    Cells[2 * (Offset + I)] = Text[I + 1];
    Cells[2 * (Offset + I) + 1] = A;
  }
}

std::vector<Byte> Video() {
  const Byte* V = Pc().VideoMemory();
  return {V, V + platform::Machine::VideoBytes};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzMachine Machine;
  FuzzInput In(Data, Size);
  const int Target = In.TakeByte() % 3;
  const bool AtCell = In.TakeByte() % 2 == 1;
  const Byte AtX = In.TakeByte();
  const Byte AtY = In.TakeByte();
  const Byte CursorX = In.TakeByte();
  const Byte CursorY = In.TakeByte();
  std::array<Byte, 4> Corners{};
  for (Byte& C : Corners) C = In.TakeByte();
  const ShortString Line(In.Take(255));

  // Something on the screen to write over, different in every cell.
  Byte* V = Pc().VideoMemory();
  for (std::size_t I = 0; I < platform::Machine::VideoBytes; ++I)
    V[I] = static_cast<Byte>(I * 7 + (I >> 8));

  ScreenObjectType Detached;
  Detached.Init();
  WindowObjectType Window;
  ScreenObjectType* T = &Screen;
  if (Target == 1) T = &Detached;
  if (Target == 2) {
    Window.InitCapture(Corners[0], Corners[1], Corners[2], Corners[3]);
    T = &Window;
  }
  T->SetCursor(CursorX, CursorY);

  const Byte X = AtCell ? AtX : CursorX;
  const Byte Y = AtCell ? AtY : CursorY;
  const LaidOut L = Lay(Line, X);
  // The screen's own range test and cut come first, whatever the target.
  ShortString Written;
  const bool Writes = X >= 1 && X <= Columns && Y >= 1 && Y <= Rows && !L.Text.IsEmpty() &&
                      (!AtCell || X < Columns);
  if (Writes) Written = L.Text.Copy(1, static_cast<std::size_t>(Columns - X + 1));

  std::vector<Byte> WantVideo = Video();
  std::vector<Byte> WantBuffer;
  Byte Left = 0, Top = 0, Right = 0, Bottom = 0;
  if (Target == 2) {
    Window.GetBounds(Left, Top, Right, Bottom);
    if (Window.HasBuffer()) {
      const Byte* B = Window.CharAddress(Left, Top);
      WantBuffer.assign(B, B + Window.BufferSize());
      if (Writes && X >= Left && X <= Right && Y >= Top && Y <= Bottom)
        Expect(WantBuffer, Window.BufferOffset(X, Y) / 2u, Written, L.Attribute);
    }
  } else if (Writes) {
    Expect(WantVideo, static_cast<std::size_t>((Y - 1) * Columns + (X - 1)), Written, L.Attribute);
  }
  const std::size_t Blocks = Pc().Heap().Blocks();

  if (AtCell)
    T->PrintFormattedAt(AtX, AtY, Line);
  else
    T->PrintFormatted(Line);

  Require(Video() == WantVideo, "video memory holds the line where it goes and nothing else");
  if (Target == 2 && Window.HasBuffer()) {
    const Byte* B = Window.CharAddress(Left, Top);
    Require(std::vector<Byte>(B, B + Window.BufferSize()) == WantBuffer,
            "the window's buffer holds the line where it goes and nothing else");
  }
  if (!AtCell && X >= 1 && X <= Columns) {
    const int Length = std::min<int>(L.Text.Length(), Columns - X + 1);
    const bool Wraps = X + Length > Columns;
    Require(
        T->GetX() == (Wraps ? 1 : X + Length) && T->GetY() == static_cast<Byte>(Wraps ? Y + 1 : Y),
        "the cursor moves past the line");
  }
  Require(Pc().Heap().Blocks() == Blocks, "a formatted line leaves no heap block");

  if (Target == 2 && Window.HasBuffer()) Window.Done();
  Detached.Done();
  return 0;
}
