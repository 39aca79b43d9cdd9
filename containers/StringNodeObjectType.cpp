#include "containers/StringNodeObjectType.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/MemoryFunctions.h"

namespace toolbox {

const TypeDescriptor StringNodeObjectType::Descriptor = MakeTypeDescriptor<StringNodeObjectType>();

namespace {

// The characters of a string: where they start and how many.
struct Characters {
  const Byte* First = nullptr;
  Word Length = 0;
};

// The short string in the Size bytes at Bytes: the first byte is its length, cut at the
// characters those bytes hold.
Characters StringIn(const void* Bytes, Word Size) {
  const auto* P = static_cast<const Byte*>(Bytes);
  if (P == nullptr || Size == 0) return {};
  return {P + 1, std::min<Word>(P[0], static_cast<Word>(Size - 1))};
}

// -1, 0 or 1 over unsigned characters; a proper prefix orders first.
ShortInt CompareStrings(Characters A, Characters B) {
  const Word Common = std::min(A.Length, B.Length);
  const ShortInt Order = CompareBytes(A.First, Common, B.First, Common);
  if (Order != 0) return Order;
  if (A.Length == B.Length) return 0;
  return A.Length < B.Length ? -1 : 1;
}

}  // namespace

bool StringNodeObjectType::Init() {
  NodeObjectType::Init();
  Text = nullptr;
  return true;
}

bool StringNodeObjectType::InitWith(const void* Data, Word Size) {
  Init();
  SetData(Data, Size);
  return true;
}

void StringNodeObjectType::SetData(const void* Data, Word /*Size*/) {
  const auto* Source = static_cast<const Byte*>(Data);
  const Byte Length = Source != nullptr ? Source[0] : 0;
  if (Length == 0) {
    FreeData();
    return;
  }
  const Word Bytes = static_cast<Word>(Length + 1);
  if (Text != nullptr && Text[0] == Length) {
    MoveBytes(Source, Text, Bytes);
    return;
  }
  // A string taken from this node's own characters is copied out before they are released.
  const bool FromOwnText = Text != nullptr && std::less_equal<const Byte*>()(Text, Source) &&
                           std::less<const Byte*>()(Source, Text + GetSize());
  if (!FromOwnText) FreeData();
  auto* Fresh = static_cast<Byte*>(platform::PcHeap().Allocate(Bytes));
  MoveBytes(Source, Fresh, Bytes);
  if (FromOwnText) FreeData();
  Text = Fresh;
}

void StringNodeObjectType::GetData(void* Dest) const {
  if (Dest == nullptr) return;
  if (Text != nullptr)
    MoveBytes(Text, Dest, GetSize());
  else
    *static_cast<Byte*>(Dest) = 0;
}

void StringNodeObjectType::FreeData() {
  if (Text == nullptr) return;
  platform::PcHeap().Release(Text, GetSize());
  Text = nullptr;
}

ShortInt StringNodeObjectType::Compare(const ElementObjectType* Other) const {
  const bool OtherHasData = IsValid(Other) && Other->HasData();
  if (!HasData()) return OtherHasData ? -1 : 0;
  if (!OtherHasData) return 1;
  return CompareStrings(StringIn(Text, GetSize()),
                        StringIn(Other->GetPointer(0), Other->GetSize()));
}

ShortInt StringNodeObjectType::CompareData(const void* Data, Word Count, Word Offset) const {
  if (!HasData()) return Count > 0 ? -1 : 0;
  if (Count == 0) return 1;
  const Word Start = std::max<Word>(Offset, 1);
  Characters Mine;
  if (Start <= Text[0])
    Mine = {Text + Start, std::min<Word>(Count, static_cast<Word>(Text[0] - Start + 1))};
  Characters Theirs;
  if (Data != nullptr) {
    const auto* P = static_cast<const Byte*>(Data);
    Theirs = {P + 1, std::min<Word>(Count, P[0])};
  }
  return CompareStrings(Mine, Theirs);
}

void StringNodeObjectType::Swap(ElementObjectType* Other) {
  if (!IsValid(Other) || Other == this) return;
  if (auto* Node = dynamic_cast<StringNodeObjectType*>(Other)) {
    std::swap(Text, Node->Text);
    return;
  }
  // The other element may refuse bytes (a memory node short of heap), so it takes this
  // string first; its own bytes are read before that.
  const Characters Theirs = StringIn(Other->GetPointer(0), Other->GetSize());
  ShortString Incoming;
  Incoming.SetLength(Theirs.Length);
  if (Theirs.Length > 0) MoveBytes(Theirs.First, &Incoming[1], Theirs.Length);
  const Word Mine = GetSize();
  if (Mine == 0)
    Other->FreeData();
  else
    Other->SetData(Text, Mine);
  if (Other->GetSize() != Mine) return;
  SetData(Incoming.Bytes().data(), 0);
}

void* StringNodeObjectType::GetPointer(Word Offset) const {
  if (Text == nullptr || Offset > GetSize()) return nullptr;
  return Text + Offset;
}

Word StringNodeObjectType::GetSize() const {
  return Text != nullptr ? static_cast<Word>(Text[0] + 1) : 0;
}

bool StringNodeObjectType::HasData() const { return Text != nullptr; }

void StringNodeObjectType::Fields(FieldVisitor& V) {
  NodeObjectType::Fields(V);
  V(Text);
}

}  // namespace toolbox
