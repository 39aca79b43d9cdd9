#include "screen/WindowObjectType.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/MemoryFunctions.h"
#include "core/RegisterObjectType.h"
#include "core/RegistrationRecordType.h"
#include "input/MouseObjectType.h"
#include "platform/Pc.h"

namespace toolbox {

const TypeDescriptor WindowObjectType::Descriptor = MakeTypeDescriptor<WindowObjectType>();

namespace {

void Order(Byte& Low, Byte& High) {
  if (Low > High) std::swap(Low, High);
}

void Limit(Byte& V, Byte Low, Byte High) {
  if (V < Low) V = Low;
  if (V > High) V = High;
}

// The bytes of the cells of an ordered rectangle.
Long CellBytes(Byte FromX, Byte FromY, Byte ToX, Byte ToY) {
  return Long{ToX - FromX + 1} * (ToY - FromY + 1) * 2;
}

// The memory block's own test, so a buffer that passes is one that Allocate gets. Giving
// storage back never shrinks the heap's largest free block, so a buffer that passes while
// the old one is still held is still got after the old one is given back.
bool CanHold(Long Bytes) {
  return Bytes <= 0xFFFF && MemoryBlockObjectType::CanAllocate(static_cast<Word>(Bytes));
}

// Screens and windows have no stream form: stored as nothing, loaded as zeroed objects.
constinit RegistrationRecordType ScreenRecord = MakeRegistrationRecord<ScreenObjectType>(500);
constinit RegistrationRecordType WindowRecord = MakeRegistrationRecord<WindowObjectType>(501);

}  // namespace

bool WindowObjectType::Init() {
  ScreenObjectType::Init();
  X1 = 0;
  Y1 = 0;
  X2 = 0;
  Y2 = 0;
  Buffer.Init();
  return true;
}

bool WindowObjectType::InitRect(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2) {
  Init();
  SetArea(NewX1, NewY1, NewX2, NewY2);
  ClearScreen();
  return true;
}

bool WindowObjectType::InitCapture(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2) {
  InitRect(NewX1, NewY1, NewX2, NewY2);
  Capture(NewX1, NewY1, NewX2, NewY2);
  return true;
}

void WindowObjectType::Done() {
  ScreenObjectType::Done();
  FreeBuffer();
}

bool WindowObjectType::IsEqual(const ObjectType* Other) const {
  if (!IsSameType(Other)) return false;
  const auto& W = dynamic_cast<const WindowObjectType&>(*Other);
  // Only the buffers' sizes and bytes are read.
  auto& Mine = const_cast<MemoryBlockObjectType&>(Buffer);
  auto& Theirs = const_cast<MemoryBlockObjectType&>(W.Buffer);
  return Mine.GetSize() == Theirs.GetSize() &&
         CompareBytes(Mine.GetPointer(0), Mine.GetSize(), Theirs.GetPointer(0), Theirs.GetSize()) ==
             0;
}

bool WindowObjectType::IsSameType(const ObjectType* Other) const {
  if (!HasSameType(Other)) return false;
  const auto* W = dynamic_cast<const WindowObjectType*>(Other);
  return W != nullptr && HasBuffer() && W->HasBuffer() && Width() == W->Width() &&
         Height() == W->Height();
}

void WindowObjectType::FillScreen(Byte Ch, Byte A) { FillRect(X1, Y1, X2, Y2, Ch, A); }

void WindowObjectType::FillRect(Byte FromX, Byte FromY, Byte ToX, Byte ToY, Byte Ch, Byte A) {
  Order(FromX, ToX);
  Order(FromY, ToY);
  if (!HasBuffer() || !InRange(FromX, FromY) || !InRange(ToX, ToY)) {
    Error();
    return;
  }
  for (int Row = FromY; Row <= ToY; ++Row) {
    Byte* First = CharAddress(FromX, static_cast<Byte>(Row));
    // Both ends of the row must be in the buffer, which holds fewer rows than the rectangle
    // only after SetBounds alone.
    if (First != nullptr && CharAddress(ToX, static_cast<Byte>(Row)) != nullptr)
      FillWords(First, static_cast<Word>(ToX - FromX + 1), CellWord(Ch, A));
  }
}

bool WindowObjectType::InRange(Byte AtX, Byte AtY) const {
  return AtX >= X1 && AtX <= X2 && AtY >= Y1 && AtY <= Y2 && HasBuffer();
}

Byte WindowObjectType::Width() const { return static_cast<Byte>(X2 - X1 + 1); }
Byte WindowObjectType::Height() const { return static_cast<Byte>(Y2 - Y1 + 1); }

Byte* WindowObjectType::CharAddress(Byte AtX, Byte AtY) {
  // Tested here rather than left to GetPointer, so that a cell outside the window is no
  // memory block error.
  if (!InRange(AtX, AtY)) return nullptr;
  const Word Offset = BufferOffset(AtX, AtY);
  if (Long{Offset} + 2 > Buffer.GetSize()) return nullptr;
  return Buffer.GetPointer(Offset);
}

Byte* WindowObjectType::AttrAddress(Byte AtX, Byte AtY) {
  Byte* Ch = CharAddress(AtX, AtY);
  return Ch != nullptr ? Ch + 1 : nullptr;
}

void WindowObjectType::PutText(Byte AtX, Byte AtY, const ShortString& S, Byte A) {
  Byte* Cell = HasBuffer() && InRange(AtX, AtY) ? CharAddress(AtX, AtY) : nullptr;
  if (Cell == nullptr) {
    Error();
    return;
  }
  // The buffer's rows follow each other, so a run over the right edge goes on at the left
  // edge of the next row.
  const Long Room = (Long{Buffer.GetSize()} - BufferOffset(AtX, AtY)) / 2;
  const Long Count = std::min<Long>(S.Length(), Room);
  for (Long I = 0; I < Count; ++I) {
    Cell[2 * I] = S[static_cast<std::size_t>(I) + 1];
    Cell[2 * I + 1] = A;
  }
  if (Count < S.Length()) Error();
}

void WindowObjectType::Error() { ScreenObjectType::Error(); }

void WindowObjectType::Dismiss() {
  PutBack();
  Done();
}

void WindowObjectType::Capture(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2) {
  NormalizeRect(NewX1, NewY1, NewX2, NewY2);
  // A buffer of the rectangle's size is kept, as every one of its cells is copied over;
  // only a buffer of another size costs memory, measured before anything changes.
  const Long Needed = CellBytes(NewX1, NewY1, NewX2, NewY2);
  const bool Fits = HasBuffer() && Buffer.GetSize() == Needed;
  if (!Fits && !CanHold(Needed)) {
    Error();
    return;
  }
  if (Fits)
    SetBounds(NewX1, NewY1, NewX2, NewY2);
  else
    SetArea(NewX1, NewY1, NewX2, NewY2);
  Mouse.HideArea(NewX1, NewY1, NewX2, NewY2);
  if (HasBuffer())
    CopyBlock(VideoBuffer(), NewX1, NewY1, NewX2, NewY2, Columns(), Rows(), Cells(), 1, 1, Width(),
              BufferRows());
  Mouse.Show();
}

void WindowObjectType::PutRegion(Byte SX1, Byte SY1, Byte SX2, Byte SY2, Byte DX, Byte DY) {
  if (!HasBuffer()) {
    Error();
    return;
  }
  ClipToBounds(SX1, SY1, SX2, SY2);
  if (!ScreenObjectType::InRange(DX, DY)) {
    DX = SX1;
    DY = SY1;
  }
  if (DX + SX2 - SX1 > Columns()) SX2 = static_cast<Byte>(Columns() + SX1 - DX);
  if (DY + SY2 - SY1 > Rows()) SY2 = static_cast<Byte>(Rows() + SY1 - DY);
  Mouse.HideArea(DX, DY, static_cast<Word>(DX + SX2 - SX1), static_cast<Word>(DY + SY2 - SY1));
  if (platform::PcConsole().CheckSnow() && !NoRetraceWait) WaitRetrace();
  CopyBlock(Cells(), static_cast<Word>(SX1 - X1 + 1), static_cast<Word>(SY1 - Y1 + 1),
            static_cast<Word>(SX2 - X1 + 1), static_cast<Word>(SY2 - Y1 + 1), Width(), BufferRows(),
            VideoBuffer(), DX, DY, Columns(), Rows());
  Mouse.Show();
}

void WindowObjectType::SwapRegion(Byte SX1, Byte SY1, Byte SX2, Byte SY2, Byte DX, Byte DY) {
  if (!HasBuffer()) {
    Error();
    return;
  }
  WindowObjectType T;
  T.InitCapture(SX1, SY1, SX2, SY2);
  // Without the copy of the screen the exchange would lose it; T holds nothing to give
  // back.
  if (!T.HasBuffer()) {
    Error();
    return;
  }
  PutRegion(SX1, SY1, SX2, SY2, DX, DY);
  Done();
  // The window becomes T, field by field; T's buffer is this window's now, and T is
  // abandoned without Done.
  CopyStateFrom(&T);
  Detached = T.Detached;
  X1 = T.X1;
  Y1 = T.Y1;
  X2 = T.X2;
  Y2 = T.Y2;
  Buffer.InitAlias(&T.Buffer);
}

void WindowObjectType::Reshape(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2) {
  NormalizeRect(NewX1, NewY1, NewX2, NewY2);
  const Long Needed = CellBytes(NewX1, NewY1, NewX2, NewY2);
  if (!HasBuffer()) {
    // Refused, SetArea would leave the new rectangle without a buffer.
    if (!CanHold(Needed)) {
      Error();
      return;
    }
    SetArea(NewX1, NewY1, NewX2, NewY2);
    return;
  }
  // The new buffer is taken while the old one is still held, so that a refusal leaves the
  // window as it was, and the cells to keep go straight from the one to the other.
  MemoryBlockObjectType Fresh;
  Fresh.InitSized(static_cast<Word>(Needed));
  if (!Fresh.HasData()) {
    Fresh.Done();
    Error();
    return;
  }
  MemoryBlockObjectType Old;
  Old.InitAlias(&Buffer);
  const Byte OldX1 = X1;
  const Byte OldY1 = Y1;
  const Byte OldWidth = Width();
  const Word OldRows = BufferRows();
  const Byte InX1 = std::max(NewX1, X1);
  const Byte InY1 = std::max(NewY1, Y1);
  const Byte InX2 = std::min(NewX2, X2);
  const Byte InY2 = std::min(NewY2, Y2);
  SetBounds(NewX1, NewY1, NewX2, NewY2);
  // Fresh's buffer is the window's now; Fresh is abandoned without Done.
  Buffer.InitAlias(&Fresh);
  ClearScreen();
  if (InX1 <= InX2 && InY1 <= InY2)
    CopyBlock(Old.GetPointer(0), static_cast<Word>(InX1 - OldX1 + 1),
              static_cast<Word>(InY1 - OldY1 + 1), static_cast<Word>(InX2 - OldX1 + 1),
              static_cast<Word>(InY2 - OldY1 + 1), OldWidth, OldRows, Cells(),
              static_cast<Word>(InX1 - X1 + 1), static_cast<Word>(InY1 - Y1 + 1), Width(),
              BufferRows());
  Old.Done();
}

void WindowObjectType::MoveBlock(Byte SX1, Byte SY1, Byte SX2, Byte SY2, Byte DX, Byte DY) {
  const int FarX = DX + SX2 - SX1;
  const int FarY = DY + SY2 - SY1;
  if (!HasBuffer() || !InRange(SX1, SY1) || !InRange(SX2, SY2) || SX2 < SX1 || SY2 < SY1 ||
      !InRange(DX, DY) || FarX > X2 || FarY > Y2) {
    Error();
    return;
  }
  ClipToBounds(SX1, SY1, SX2, SY2);
  CopyBlock(Cells(), static_cast<Word>(SX1 - X1 + 1), static_cast<Word>(SY1 - Y1 + 1),
            static_cast<Word>(SX2 - X1 + 1), static_cast<Word>(SY2 - Y1 + 1), Width(), BufferRows(),
            Cells(), static_cast<Word>(DX - X1 + 1), static_cast<Word>(DY - Y1 + 1), Width(),
            BufferRows());
}

void WindowObjectType::CopyTo(WindowObjectType* Target) {
  if (!IsValid(Target)) {
    Error();
    return;
  }
  // Giving the target's buffer back first would lose the cells to be copied.
  if (Target == this) return;
  if (HasBuffer()) {
    // The copy is made before the target's buffer is given back, into that buffer itself
    // when it has the size: refused, the target keeps its cells.
    if (Target->HasBuffer() && Target->BufferSize() == BufferSize()) {
      Target->Buffer.PutData(Cells(), BufferSize(), 0);
      Target->SetBounds(X1, Y1, X2, Y2);
      return;
    }
    MemoryBlockObjectType Copy;
    Copy.InitCopy(&Buffer);
    if (!Copy.HasData()) {
      Copy.Done();
      Error();
      return;
    }
    if (Target->HasBuffer()) Target->FreeBuffer();
    Target->SetBounds(X1, Y1, X2, Y2);
    // Copy's buffer is the target's now; Copy is abandoned without Done.
    Target->Buffer.InitAlias(&Copy);
    return;
  }
  if (Target->HasBuffer()) Target->FreeBuffer();
  Target->SetBounds(X1, Y1, X2, Y2);
  Target->Buffer.InitCopy(&Buffer);
}

void WindowObjectType::MergeWindow(WindowObjectType* Other) {
  if (!HasBuffer() || !IsValid(Other) || !Other->HasBuffer()) {
    Error();
    return;
  }
  Byte UX1 = std::min(X1, Other->X1);
  Byte UY1 = std::min(Y1, Other->Y1);
  Byte UX2 = std::max(X2, Other->X2);
  Byte UY2 = std::max(Y2, Other->Y2);
  NormalizeRect(UX1, UY1, UX2, UY2);
  Reshape(UX1, UY1, UX2, UY2);
  // A refused Reshape keeps the old rectangle, against which Other's place cannot be
  // reckoned; it has reported the shortage, and the merge goes no further.
  if (!HasBuffer() || X1 != UX1 || Y1 != UY1 || X2 != UX2 || Y2 != UY2) return;
  CopyBlock(Other->Cells(), 1, 1, Other->Width(), Other->BufferRows(), Other->Width(),
            Other->BufferRows(), Cells(), static_cast<Word>(Other->X1 - X1 + 1),
            static_cast<Word>(Other->Y1 - Y1 + 1), Width(), BufferRows());
}

void WindowObjectType::ClipToBounds(Byte& FromX, Byte& FromY, Byte& ToX, Byte& ToY) {
  Order(FromX, ToX);
  Order(FromY, ToY);
  Limit(FromX, X1, X2);
  Limit(ToX, X1, X2);
  Limit(FromY, Y1, Y2);
  Limit(ToY, Y1, Y2);
}

bool WindowObjectType::FitsInMemory(Byte FromX, Byte FromY, Byte ToX, Byte ToY) {
  ClipToBounds(FromX, FromY, ToX, ToY);
  return CanHold(CellBytes(FromX, FromY, ToX, ToY));
}

void WindowObjectType::SetBounds(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2) {
  NormalizeRect(NewX1, NewY1, NewX2, NewY2);
  X1 = NewX1;
  Y1 = NewY1;
  X2 = NewX2;
  Y2 = NewY2;
}

void WindowObjectType::SetArea(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2) {
  SetBounds(NewX1, NewY1, NewX2, NewY2);
  if (HasBuffer()) FreeBuffer();
  if (!FitsInMemory(NewX1, NewY1, NewX2, NewY2)) {
    Error();
    return;
  }
  Buffer.Allocate(static_cast<Word>(Width() * Height() * 2));
  if (!HasBuffer()) Error();
}

void WindowObjectType::FreeBuffer() {
  if (!HasBuffer()) {
    Error();
    return;
  }
  Buffer.Done();
}

Word WindowObjectType::BufferOffset(Byte AtX, Byte AtY) const {
  return static_cast<Word>(((AtY - Y1) * (X2 - X1 + 1) + (AtX - X1)) * 2);
}

void WindowObjectType::PutBack() {
  const bool WholeScreen = X1 == 1 && Y1 == 1 && X2 == Columns() && Y2 == Rows();
  if (HasBuffer() && WholeScreen && Buffer.GetSize() == VideoBufferSize) {
    Mouse.Hide();
    Buffer.GetData(VideoBuffer(), Buffer.GetSize(), 0);
    Mouse.Show();
    return;
  }
  PutRegion(X1, Y1, X2, Y2, X1, Y1);
}

void WindowObjectType::CopyBlock(const Byte* Src, Word SX1, Word SY1, Word SX2, Word SY2,
                                 Word SrcColumns, Word SrcRows, Byte* Dst, Word DX, Word DY,
                                 Word DstColumns, Word DstRows) {
  if (Src == nullptr || Dst == nullptr) return;
  using Count = std::ptrdiff_t;
  // The columns and rows of the block whose cells exist in both arrays.
  const Count FirstX = std::max({Count{SX1}, Count{1}, Count{SX1} + 1 - DX});
  const Count LastX = std::min({Count{SX2}, Count{SrcColumns}, Count{SX1} + DstColumns - DX});
  const Count FirstY = std::max({Count{SY1}, Count{1}, Count{SY1} + 1 - DY});
  const Count LastY = std::min({Count{SY2}, Count{SrcRows}, Count{SY1} + DstRows - DY});
  if (FirstX > LastX || FirstY > LastY) return;
  const auto Bytes = static_cast<std::size_t>(LastX - FirstX + 1) * 2;
  const auto From = [&](Count Row) { return Src + ((Row - 1) * SrcColumns + FirstX - 1) * 2; };
  const auto To = [&](Count Row) {
    return Dst + ((DY + Row - SY1 - 1) * DstColumns + DX + FirstX - SX1 - 1) * 2;
  };
  // Rows go from the top, unless the block moves to later addresses of the same array:
  // then from the bottom, so that no source row is overwritten before it is copied.
  if (static_cast<const void*>(Src) == Dst && To(FirstY) > From(FirstY)) {
    for (Count Row = LastY; Row >= FirstY; --Row) std::memmove(To(Row), From(Row), Bytes);
  } else {
    for (Count Row = FirstY; Row <= LastY; ++Row) std::memmove(To(Row), From(Row), Bytes);
  }
}

Word WindowObjectType::BufferRows() const {
  const int RowBytes = Width() * 2;
  return static_cast<Word>(RowBytes == 0 ? 0 : Buffer.GetSize() / RowBytes);
}

void WindowObjectType::Fields(FieldVisitor& V) {
  ScreenObjectType::Fields(V);
  V(Buffer)(X1)(Y1)(X2)(Y2);
}

void RegisterScreenTypes() {
  TypeRegistry.Register(&ScreenRecord);
  TypeRegistry.Register(&WindowRecord);
}

}  // namespace toolbox
