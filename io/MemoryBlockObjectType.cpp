/*
 * Keeps one heap buffer behind Data and Size and moves bytes through it. Allocate and the
 * constructors ask CanAllocate before touching the heap and record the requested Size even when
 * refused, so HasData, not Size alone, tells whether there are bytes to use. Done and Release hand
 * the buffer back. Copying and stream transfers test their arguments first, and a refusal goes
 * through Error to the shared flag.
 */
#include "io/MemoryBlockObjectType.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/MemoryFunctions.h"
#include "io/StreamObjectType.h"

namespace toolbox {

// Set here but never cleared, so a caller that wants the outcome of one operation sets it to false
// beforehand.
bool MemoryBlockError = false;
bool MemoryBlockErrorsOff = false;

const TypeDescriptor MemoryBlockObjectType::Descriptor =
    MakeTypeDescriptor<MemoryBlockObjectType>();

bool MemoryBlockObjectType::Init() { return ObjectType::Init(); }

// Answers true even when the heap refused the storage; HasData tells the caller whether a buffer
// came.
bool MemoryBlockObjectType::InitSized(Word NewSize) {
  Init();
  Allocate(NewSize);
  return true;
}

bool MemoryBlockObjectType::InitHolding(const void* Buf, Word Count, Word NewSize) {
  Init();
  // Allocate's test and block, with only the bytes after the copy zeroed.
  if (Data != nullptr) Release();
  if (CanAllocate(NewSize)) {
    Data = static_cast<Byte*>(platform::PcHeap().Allocate(NewSize));
    if (Data != nullptr) {
      // With Count 5 and NewSize 12, 5 bytes are copied and the 7 after them zeroed.
      const Word Copied = Count < NewSize ? Count : NewSize;
      if (Copied > 0) std::memcpy(Data, Buf, Copied);
      std::memset(Data + Copied, 0, NewSize - Copied);
    }
  }
  Size = NewSize;
  return true;
}

bool MemoryBlockObjectType::InitLike(MemoryBlockObjectType* Other) {
  if (!IsValid(Other)) return GiveUp();
  return InitSized(Other->GetSize());
}

bool MemoryBlockObjectType::InitCopy(MemoryBlockObjectType* Other) {
  if (!IsValid(Other)) return GiveUp();
  Init();
  // Works through PutData, which allocates for this still empty block. An Other without a buffer
  // passes null, so the flag is raised and this block stays empty, yet the answer is true.
  Other->CopyTo(this);
  return true;
}

bool MemoryBlockObjectType::InitAlias(MemoryBlockObjectType* Other) {
  if (!IsValid(Other)) return GiveUp();
  Init();
  Data = Other->Data;
  Size = Other->Size;
  return true;
}

void MemoryBlockObjectType::Done() {
  ObjectType::Done();
  if (HasData()) Release();
}

void MemoryBlockObjectType::Allocate(Word NewSize) {
  // Replacing a held buffer without giving it back would lose it.
  if (Data != nullptr) Release();
  if (CanAllocate(NewSize)) {
    Data = static_cast<Byte*>(platform::PcHeap().Allocate(NewSize));
    // No earlier owner's bytes reach a stream through a block that was never filled.
    if (Data != nullptr) std::memset(Data, 0, NewSize);
  }
  Size = NewSize;
}

void MemoryBlockObjectType::Release() {
  // The heap is told the size as well, so Size must still be the allocated count here.
  if (Data != nullptr) platform::PcHeap().Release(Data, Size);
  Data = nullptr;
  Size = 0;
}

void MemoryBlockObjectType::ZeroFill() {
  if (!HasData()) {
    Error();
    return;
  }
  std::memset(Data, 0, Size);
}

void MemoryBlockObjectType::PutData(const void* Buf, Word Count, Word Offset) {
  if (Buf == nullptr) {
    Error();
    return;
  }
  // The allocation covers Count bytes only, not Offset: on an empty block, Count 5 at Offset 2
  // gets 5 bytes and is then refused, as 7 exceeds 5.
  if (!HasData()) Allocate(Count);
  // Widened to Long so the sum cannot wrap: 65530 + 10 is compared as 65540, not as 4. HasData is
  // asked again because Allocate may have been refused.
  if (!HasData() || Long{Offset} + Count > Size) {
    Error();
    return;
  }
  MoveBytes(Buf, Data + Offset, Count);
}

void MemoryBlockObjectType::GetData(void* Buf, Word Count, Word Offset) const {
  if (Buf == nullptr || !HasData() || Long{Offset} + Count > Size) {
    // Error records into the unit's flag only.
    const_cast<MemoryBlockObjectType*>(this)->Error();
    return;
  }
  MoveBytes(Data + Offset, Buf, Count);
}

void MemoryBlockObjectType::ReadFrom(StreamObjectType* S) {
  if (!HasData() || !IsValid(S) || !S->CanRead() || S->IsWriteOnly()) {
    Error();
    return;
  }
  S->Read(Data, Size);
}

void MemoryBlockObjectType::WriteTo(StreamObjectType* S) {
  if (!HasData() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  S->Write(Data, Size);
}

Byte* MemoryBlockObjectType::GetPointer(Word Offset) const {
  if (!HasData()) return nullptr;
  // An address past the end of the buffer would lead its user outside it.
  if (Offset > Size) {
    // Error records into the unit's flag only.
    const_cast<MemoryBlockObjectType*>(this)->Error();
    return nullptr;
  }
  return Data + Offset;
}

Word MemoryBlockObjectType::GetSize() const { return HasData() ? Size : 0; }

void MemoryBlockObjectType::Error() {
  if (!MemoryBlockErrorsOff) MemoryBlockError = true;
}

bool MemoryBlockObjectType::CanAllocate(Word NewSize) {
  const Long Needed = (Long{NewSize} / 8 + 1) * 8;
  // Capped before the cast, so that a very large free block does not become a negative Long.
  const auto Largest = static_cast<Long>(
      std::min<std::size_t>(platform::PcHeap().MaxAvail(), static_cast<std::size_t>(INT32_MAX)));
  return Largest >= Needed;
}

void MemoryBlockObjectType::CopyTo(MemoryBlockObjectType* Dest) {
  if (!IsValid(Dest)) {
    Error();
    return;
  }
  // A Dest that already holds a buffer is not resized: one of 10 bytes refuses 12.
  Dest->PutData(Data, Size, 0);
}

bool MemoryBlockObjectType::CreateHolding(const void* Buf, Word Count) {
  SetTypeLink(&Descriptor);
  Size = Count;
  if (Count == 0 || !CanAllocate(Count)) return false;
  Data = static_cast<Byte*>(platform::PcHeap().Allocate(Count));
  // The commonest element, 8 bytes, copied inline.
  if (Count == 8) {
    std::memcpy(Data, Buf, 8);
  } else {
    std::memcpy(Data, Buf, Count);
  }
  return true;
}

void MemoryBlockObjectType::Fields(FieldVisitor& V) {
  ObjectType::Fields(V);
  V(Data)(Size);
}

}  // namespace toolbox
