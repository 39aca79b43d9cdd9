#include "containers/ElementObjectType.h"

#include <algorithm>
#include <string_view>

#include "core/MemoryFunctions.h"
#include "io/MemoryBlockObjectType.h"

namespace toolbox {

const TypeDescriptor ElementObjectType::Descriptor = MakeTypeDescriptor<ElementObjectType>();

namespace {

// E takes the Size bytes at Data, giving its own back first unless they are as many; no
// bytes leave it without data.
void Replace(ElementObjectType* E, const void* Data, Word Size) {
  if (E->GetSize() != Size) E->FreeData();
  if (Size > 0) E->SetData(Data, Size);
}

}  // namespace

bool ElementObjectType::Init() { return ObjectType::Init(); }

void ElementObjectType::Done() {
  FreeData();
  ObjectType::Done();
}

bool ElementObjectType::IsSameType(const ObjectType* Other) const {
  if (!IsValid(Other)) return false;
  const auto* E = dynamic_cast<const ElementObjectType*>(Other);
  return E != nullptr && GetSize() == E->GetSize();
}

void ElementObjectType::SetData(const void* /*Data*/, Word /*Size*/) { Abstract(); }

void ElementObjectType::GetData(void* /*Dest*/) const { Abstract(); }

void ElementObjectType::FreeData() {}

ShortInt ElementObjectType::Compare(const ElementObjectType* Other) const {
  const bool OtherHasData = IsValid(Other) && Other->HasData();
  if (!HasData()) return OtherHasData ? -1 : 0;
  if (!OtherHasData) return 1;
  return CompareBytes(GetPointer(0), GetSize(), Other->GetPointer(0), Other->GetSize());
}

ShortInt ElementObjectType::CompareData(const void* Data, Word Count, Word Offset) const {
  if (!HasData()) return Count > 0 ? -1 : 0;
  if (Count == 0) return 1;
  // Only the bytes the element holds from Offset on take part; none past its end.
  const Word Size = GetSize();
  const Word Held = Offset < Size ? std::min<Word>(Count, static_cast<Word>(Size - Offset)) : 0;
  const void* Mine = Held > 0 ? GetPointer(Offset) : nullptr;
  return CompareBytes(Mine, Held, Data, Data != nullptr ? Count : 0);
}

void ElementObjectType::Swap(ElementObjectType* Other) {
  if (!IsValid(Other) || Other == this) return;
  // This element's bytes wait in a scratch block while it takes the other's; a side that is
  // refused all the same takes back its own bytes.
  const Word Mine = GetSize();
  const Word Theirs = Other->GetSize();
  MemoryBlockObjectType Scratch;
  Scratch.Init();
  // On a heap that fragments, bytes given back need not be there to take again, so the swap
  // only starts when the largest free block could serve the scratch copy and both new
  // buffers without any of them: then no step is refused and no side is left to put back.
  const auto Needs = [](Word N) { return N == 0 ? std::size_t{0} : (std::size_t{N} / 8 + 1) * 8; };
  if (platform::PcHeap().MaxAvail() < 2 * Needs(Mine) + Needs(Theirs)) {
    Scratch.Error();
    return;
  }
  if (Mine > 0) {
    Scratch.PutData(GetPointer(0), Mine, 0);
    if (!Scratch.HasData()) {
      Scratch.Done();
      return;
    }
  }
  Replace(this, Other->GetPointer(0), Theirs);
  if (GetSize() == Theirs) {
    Replace(Other, Scratch.GetPointer(0), Mine);
    if (Other->GetSize() != Mine) {
      Replace(Other, GetPointer(0), Theirs);
      Replace(this, Scratch.GetPointer(0), Mine);
    }
  } else {
    Replace(this, Scratch.GetPointer(0), Mine);
  }
  Scratch.Done();
}

void* ElementObjectType::GetPointer(Word /*Offset*/) const { Abstract(); }

Word ElementObjectType::GetSize() const { Abstract(); }

bool ElementObjectType::HasData() const { Abstract(); }

void ElementObjectType::Print() {
  if (!HasData()) return;
  const Word Size = GetSize();
  const auto* Text = static_cast<const Byte*>(GetPointer(0));
  // The first byte is the length, but no character past the element's bytes is printed.
  const Word Length =
      Text != nullptr && Size > 0 ? std::min<Word>(Text[0], static_cast<Word>(Size - 1)) : 0;
  platform::Console& Out = platform::PcConsole();
  if (Length > 0) Out.Write(std::string_view(reinterpret_cast<const char*>(Text + 1), Length));
  Out.WriteLn();
}

}  // namespace toolbox
