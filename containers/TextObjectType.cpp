#include "containers/TextObjectType.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "containers/StringNodeObjectType.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor TextObjectType::Descriptor = MakeTypeDescriptor<TextObjectType>();

namespace {

constexpr Long MaxSteps = StructureObjectType::MaxElements;
constexpr Word MaxLineLength = ShortString::MaxLength;
// The longest line a text writes, with its line end.
constexpr Word LineWindow = MaxLineLength + 2;

// The short string in Size bytes at Bytes, cut at what they hold.
ShortString StringIn(const void* Bytes, Word Size) {
  ShortString S;
  const auto* P = static_cast<const Byte*>(Bytes);
  if (P == nullptr || Size == 0) return S;
  const Word Length = std::min<Word>(P[0], static_cast<Word>(Size - 1));
  std::memcpy(&S[1], P + 1, Length);
  S.SetLength(Length);
  return S;
}

}  // namespace

ShortString ReadTextLine(StreamObjectType* S, bool& Delivered, bool& Cut) {
  ShortString Line;
  // One window holds the longest stored line and its CR LF; what the line does not use is
  // given back to the stream.
  std::array<Byte, LineWindow> Window;
  S->Read(Window.data(), LineWindow);
  const Word Got = std::min(S->LastCount(), LineWindow);
  Delivered = Got > 0;
  Word Length = 0;
  Word Used = 0;
  bool Ended = false;
  const auto* End = Window.data() + Got;
  const Byte* CR = Window.data();
  for (;;) {
    CR = static_cast<const Byte*>(std::memchr(CR, LineEnd[0], static_cast<std::size_t>(End - CR)));
    if (CR == nullptr || CR + 1 >= End || CR[1] == LineEnd[1]) break;
    ++CR;
  }
  if (CR != nullptr && CR + 1 < End) {
    Length = static_cast<Word>(CR - Window.data());
    Used = static_cast<Word>(Length + 2);
    Ended = true;
  } else {
    // No line end: the rest of the stream, or the first 255 characters of a longer line.
    Length = std::min(Got, MaxLineLength);
    Used = Length;
  }
  // A stream that ends on a CR after at most 255 characters was cut inside a line end: the CR
  // is that line end's, not the line's.
  bool CutAfterCR = false;
  if (!Ended && Got > 0 && Got <= MaxLineLength + 1 && Window[Got - 1] == LineEnd[0] &&
      S->IsEOF()) {
    Length = static_cast<Word>(Got - 1);
    Used = Got;
    CutAfterCR = true;
  }
  if (Used < Got) S->Seek(S->GetPos() - (Got - Used));
  // Every line a text stores ends in CR LF: one that runs into the end of the stream was cut.
  Cut = Delivered && !Ended && (CutAfterCR || S->IsEOF());
  std::memcpy(&Line[1], Window.data(), Length);
  Line.SetLength(Length);
  return Line;
}

bool TextObjectType::Init() { return LinkedListObjectType::Init(LineSize); }

bool TextObjectType::Load(StreamObjectType* S) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return GiveUp();
  std::array<Byte, 2> StoredSize{};
  S->Read(StoredSize.data(), 2);
  if (!Init()) return false;
  // Bytes the stream does not deliver keep their defaults.
  StructureSettings Stored = *Settings;
  S->Read(&Stored, sizeof Stored);
  *Settings = Stored;
  LoadStoredElements(S);
  Create();
  return true;
}

ShortString TextObjectType::TypeName() const { return ShortString("TextObjectType"); }

void TextObjectType::Add(const void* Data) {
  if (!CanModify() || !CanAdd() || Data == nullptr || !HasRoomFor(1)) {
    Error();
    return;
  }
  NodeObjectType* Node = MakeLine(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  LinkNewNode(Node, nullptr);
  // A node that found no place is nobody's: it goes back to the heap.
  if (!Node->IsLinked()) Node->Free();
}

void TextObjectType::Insert(const void* Data, Word Index) {
  if (!CanModify() || !CanAdd() || Data == nullptr || Index == 0 || !IsValidIndex(Index) ||
      !HasRoomFor(1)) {
    Error();
    return;
  }
  // An index past the last element that the lazy check let through has no node to follow.
  NodeObjectType* After = NodeAt(Index);
  if (After == nullptr) {
    Error();
    return;
  }
  NodeObjectType* Node = MakeLine(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  LinkNewNode(Node, After);
  if (!Node->IsLinked()) Node->Free();
}

Word TextObjectType::IndexOf(const void* Data) const {
  // A string node compares an element without data as less than any string, the empty one
  // too; an empty line is such an element, and the empty string is what it holds.
  if (Data == nullptr || *static_cast<const Byte*>(Data) != 0 || !IsReady())
    return LinkedListObjectType::IndexOf(Data);
  Long I = 1;
  for (NodeObjectType* N = FirstNode(); IsElementNode(N) && I <= MaxSteps; N = N->GetNext(), ++I)
    if (!N->HasData() || N->CompareData(Data, ElementSize, 0) == 0) return static_cast<Word>(I);
  return 0;
}

void TextObjectType::AddAllFrom(CollectionObjectType* Other) {
  if (!IsValid(Other)) {
    Error();
    return;
  }
  // A line of this very text may be added where the walk has yet to come: the lines go
  // through a text of their own.
  if (Other == this) {
    const Word Lines = Count();
    TextObjectType Copies;
    Copies.Init();
    if (Copies.IsReady()) Copies.AddAllFrom(this);
    if (!Copies.IsReady() || Copies.Count() != Lines) {
      Error();
      if (ObjectType::IsValid(&Copies)) Copies.Done();
      return;
    }
    AddAllFrom(&Copies);
    Copies.Done();
    return;
  }
  const Word N = Other->Count();
  for (Word I = 1; I <= N && I != 0; ++I) {
    const ShortString Line = StringIn(Other->GetPointer(I), Other->GetSize(I));
    Add(&Line);
  }
}

void TextObjectType::AddAllTo(CollectionObjectType* Other) {
  if (!IsReady() || !IsValid(Other) || !IsSameType(Other) || !Other->CanModify()) {
    Error();
    return;
  }
  Long Left = Count();
  for (NodeObjectType* N = FirstNode(); IsElementNode(N) && Left > 0; --Left) {
    NodeObjectType* Next = N->GetNext();
    // A ShortString is GetSize(0) bytes, its unused characters zero.
    ShortString Line = N->HasData() ? StringIn(N->GetPointer(0), N->GetSize()) : ShortString();
    Other->Add(&Line);
    N = Next;
  }
}

void TextObjectType::LoadItems(StreamObjectType* S, Word Count) {
  if (!IsReady() || !IsValid(S) || !S->CanRead() || S->IsWriteOnly()) {
    Error();
    return;
  }
  bool Cut = false;
  // Up to Count: a stream that ends after a line's CR LF ends the load.
  bool EndedBetween = false;
  while (Count > 0 && !Cut) {
    if (S->IsEOF()) {
      EndedBetween = true;
      break;
    }
    if (!CanAdd()) break;
    bool Delivered = false;
    const ShortString Line = ReadTextLine(S, Delivered, Cut);
    if (!Delivered) break;
    // What the stream held of a cut line is kept, as every line read is.
    Add(&Line);
    --Count;
  }
  // As for every collection: lines left unread for want of room, or a stream that delivers
  // nothing, are reported, and so is a line the stream ended inside.
  if ((Count > 0 && !EndedBetween) || Cut) Error();
}

void TextObjectType::StoreItems(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  Long Steps = 0;
  for (NodeObjectType* N = FirstNode(); IsElementNode(N) && Steps < MaxSteps;
       N = N->GetNext(), ++Steps)
    S->WriteLine(N->HasData() ? StringIn(N->GetPointer(0), N->GetSize()) : ShortString());
}

ShortInt TextObjectType::CompareNodes(NodeObjectType* A, NodeObjectType* B) const {
  auto* LineA = dynamic_cast<StringNodeObjectType*>(A);
  auto* LineB = dynamic_cast<StringNodeObjectType*>(B);
  if (Settings == nullptr || !IsValid(A) || !IsValid(B) || LineA == nullptr || LineB == nullptr)
    return LinkedListObjectType::CompareNodes(A, B);
  const Word First = Settings->KeyFirst > 0 ? Word{Settings->KeyFirst} : Word{1};
  const Word Last = std::max<Word>(Settings->KeyLast, First);
  const auto Offset = static_cast<Word>(First - 1);
  const auto Count = static_cast<Word>(Last - First + 1);
  // The key characters of a line, from position From on, at most Count of them.
  const Word From = std::max<Word>(Offset, 1);
  const auto KeyOf = [From, Count](StringNodeObjectType* N) {
    ShortString Line = N->HasData() ? StringIn(N->GetPointer(0), N->GetSize()) : ShortString();
    ShortString Key;
    const Word Length = Line.Length();
    const Word Held =
        From <= Length ? std::min<Word>(Count, static_cast<Word>(Length - From + 1)) : 0;
    if (Held > 0) std::memcpy(&Key[1], &Line[From], Held);
    Key.SetLength(Held);
    return Key;
  };
  const ShortString KeyA = KeyOf(LineA);
  const ShortString KeyB = KeyOf(LineB);
  if (KeyA.Length() == 0 || KeyB.Length() == 0)
    return static_cast<ShortInt>((KeyA.Length() > 0) - (KeyB.Length() > 0));
  return LineA->CompareData(&KeyB, Count, Offset);
}

bool TextObjectType::HoldsLineEnd() const {
  if (!IsReady()) return false;
  Long Steps = 0;
  for (NodeObjectType* N = FirstNode(); IsElementNode(N) && Steps < MaxSteps;
       N = N->GetNext(), ++Steps) {
    if (!N->HasData()) continue;
    const ShortString Line = StringIn(N->GetPointer(0), N->GetSize());
    if (Line.View().find("\r\n") != std::string_view::npos) return true;
  }
  return false;
}

NodeObjectType* TextObjectType::MakeLine(const void* Data) {
  // CanAdd has made sure of room for the node and its string.
  return New<StringNodeObjectType>(
      [Data](StringNodeObjectType& N) { return N.InitWith(Data, LineSize); });
}

}  // namespace toolbox
