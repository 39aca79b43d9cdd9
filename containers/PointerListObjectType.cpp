#include "containers/PointerListObjectType.h"

#include <cstring>

#include "containers/internal/FastPath.h"
#include "containers/internal/PointerListLoad.h"
#include "containers/internal/StreamWords.h"
#include "core/MemoryFunctions.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor PointerListObjectType::Descriptor =
    MakeTypeDescriptor<PointerListObjectType>();

namespace {

// The slots Add, GetItem and Clear call, which a list that keeps them lets them do directly.
using AddSlots =
    KeepsSlots<PointerListObjectType, slot::CanModify, slot::IsReady, slot::AdjustCapacity,
               slot::IsOccupied, slot::GetPointer, slot::PutItem>;
using GetSlots = KeepsSlots<PointerListObjectType, slot::IsReady, slot::GetPointer>;
using ClearSlots = KeepsSlots<PointerListObjectType, slot::IsReady, slot::GetPointer>;

}  // namespace

bool PointerListObjectType::Init(Word InitialCapacity, Word NewGrowStep, Word NewItemDataSize) {
  if (platform::PcHeap().MaxAvail() < std::size_t{InitialCapacity} * ReferenceSize) return GiveUp();
  if (!VirtualListObjectType::Init(InitialCapacity, NewGrowStep, ReferenceSize)) return false;
  ItemDataSize = NewItemDataSize;
  ResetSlots();
  return true;
}

bool PointerListObjectType::Load(StreamObjectType* S, Word NewItemDataSize) {
  return LoadStored(*this, S, NewItemDataSize);
}

bool PointerListObjectType::Load(StreamObjectType* S) { return LoadSized(*this, S); }

bool PointerListObjectType::StoredItemSize(StreamObjectType* S, Word& Size, bool& Whole) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return false;
  // The count sits after the two header words; the stream is put back where it was, so the
  // loader reads the whole form itself.
  const Long Start = S->GetPos();
  const Long Rest = S->GetSize() - Start;
  if (Rest < 6) {
    Whole = false;
    return false;
  }
  S->Seek(Start + 4);
  const Word N = ReadWord(S);
  S->Seek(Start);
  if (S->GetPos() != Start) return false;
  const Long Bytes = N == 0 ? 0 : (Rest - 6) / N;
  // Items of one size fill what follows the count exactly; a remainder is an item the
  // stream ends inside. (Whole items cut off can pass for smaller ones: the form does not
  // hold the item size.)
  if (N > 0 && (Bytes == 0 || (Rest - 6) % N != 0)) Whole = false;
  Size = static_cast<Word>(Bytes > 0xFFFF ? 0xFFFF : Bytes);
  return true;
}

void PointerListObjectType::Done() {
  Clear();
  ArrayListObjectType::Done();
}

ShortString PointerListObjectType::TypeName() const { return ShortString("PointerListObjectType"); }

void PointerListObjectType::Clear() {
  if (ClearSlots::Among<PointerListObjectType>(*this)) {
    ClearOwn();
    return;
  }
  if (!IsReady()) {
    Error();
    return;
  }
  const Word N = WholePositions();
  SetRange(1, N);
  LastAdded = 0;
  for (Word I = 1; I <= N && I != 0; ++I)
    if (Reference(I) != 0) ReleaseItem(I);
}

void PointerListObjectType::Add(const void* Data) {
  if (AddSlots::Among<PointerListObjectType>(*this)) {
    AddOwn(Data);
    return;
  }
  if (!CanModify() || Data == nullptr) {
    Error();
    return;
  }
  AdjustCapacity();
  // The list was ready on entry and stays so: a refused resize keeps the block it had.
  const Word N = WholePositions();
  if (!HasPosition(static_cast<Word>(LastAdded + 1))) LastAdded = 0;
  // One look at every position, from the one after the latest Add round to it.
  Long I = Long{LastAdded} + 1;
  bool Found = false;
  for (Long Looked = 0; Looked < N; ++Looked) {
    if (!IsOccupied(static_cast<Word>(I))) {
      Found = true;
      break;
    }
    I = I == N ? 1 : I + 1;
  }
  if (!Found) {
    Error();
    return;
  }
  PutItem(static_cast<Word>(I), Data);
  if (IsOccupied(static_cast<Word>(I))) LastAdded = static_cast<Word>(I);
}

void PointerListObjectType::PutItem(Word Index, const void* Data) {
  if (!CanModify() || !HasPosition(Index) || Data == nullptr || ItemDataSize == 0) {
    Error();
    return;
  }
  if (void* Item = GetPointer(Index)) {
    std::memmove(Item, Data, ItemDataSize);
  } else if (!PlaceNewItem(Index, Data, platform::PcHeap())) {
    Error();
  }
}

void* PointerListObjectType::NewItem() {
  if (ItemDataSize == 0 || platform::PcHeap().MaxAvail() < ItemDataSize) return nullptr;
  return platform::PcHeap().Allocate(ItemDataSize);
}

void PointerListObjectType::GetItem(Word Index, void* Dest) const {
  if (GetSlots::Among<PointerListObjectType>(*this)) {
    GetItemOwn(Index, Dest);
    return;
  }
  if (!IsReady() || !HasPosition(Index) || Dest == nullptr) {
    ErrorFromQuery();
    return;
  }
  if (const void* Item = GetPointer(Index)) {
    std::memmove(Dest, Item, ItemDataSize);
  } else {
    std::memset(Dest, 0, ItemDataSize);
  }
}

void PointerListObjectType::Delete(Word Index) {
  if (!CanModify() || !HasPosition(Index)) {
    Error();
    return;
  }
  if (!IsOccupied(Index)) return;
  ReleaseItem(Index);
  AdjustCapacity();
}

void PointerListObjectType::Exchange(Word I, Word J) {
  if (!IsValidIndex(I) || !IsValidIndex(J)) {
    Error();
    return;
  }
  const std::uint32_t A = Reference(I);
  SetReference(I, Reference(J));
  SetReference(J, A);
}

void PointerListObjectType::Sort(Byte Order, Byte Method) {
  if (Method != SortByMerge && Method != SortByQuick) return;
  if (!IsReady()) {
    Error();
    return;
  }
  // The sorts work on indexes 1..Count: the items are brought there first, in the order of
  // their positions, so none is left out and none is read through a free position.
  Word To = 1;
  const Word N = WholePositions();
  for (Word From = 1; From <= N && From != 0; ++From) {
    if (Reference(From) == 0) continue;
    if (From != To) Exchange(From, To);
    ++To;
  }
  VirtualListObjectType::Sort(Order, Method);
}

void PointerListObjectType::ForEach(ItemAction Action) {
  if (IsEmpty()) {
    VirtualListObjectType::ForEach(Action);
  } else {
    ForEachInRange(1, Capacity(), Action);
  }
}

void PointerListObjectType::AddAllFrom(CollectionObjectType* Other) {
  if (Other != this) {
    VirtualListObjectType::AddAllFrom(Other);
    return;
  }
  if (!IsReady()) {
    Error();
    return;
  }
  const Word N = Count();
  if (N == 0) return;
  PointerListObjectType Copies;
  Copies.Init(N, 0, ItemDataSize);
  if (Copies.IsReady()) Copies.AddAllFrom(this);
  if (!Copies.IsReady() || Copies.Count() != N) {
    Error();
    if (ObjectType::IsValid(&Copies)) Copies.Done();
    return;
  }
  VirtualListObjectType::AddAllFrom(&Copies);
  Copies.Done();
}

Word PointerListObjectType::GetSize(Word /*Index*/) const { return ItemDataSize; }

void* PointerListObjectType::GetPointer(Word Index) const {
  if (!IsReady() || !HasPosition(Index)) return nullptr;
  return platform::PcHeap().FromFarReference(Reference(Index));
}

Word PointerListObjectType::Count() const {
  if (!IsReady()) return 0;
  if (First == 1 && Last == WholePositions()) return ItemCount;
  // A run set otherwise by SetRange counts the items inside it.
  Word N = 0;
  for (Long I = First; I <= Last; ++I)
    if (Reference(static_cast<Word>(I)) != 0) ++N;
  return N;
}

bool PointerListObjectType::CanAdd() const {
  return Count() < Capacity() && platform::PcHeap().MaxAvail() >= ItemDataSize;
}

void PointerListObjectType::Resize(Word NewCapacity) {
  if (!CanModify()) {
    Error();
    return;
  }
  if (NewCapacity == WholePositions()) return;
  const Long Bytes = Long{NewCapacity} * ReferenceSize;
  MemoryBlockObjectType NewStorage;
  if (Bytes > 0xFFFF || Bytes == 0 ||
      (NewStorage.InitSized(static_cast<Word>(Bytes)), !NewStorage.HasData())) {
    Error();
    return;
  }
  Byte* To = NewStorage.GetPointer(0);
  for (Long I = First; I <= Last; ++I) {
    const Long At = I - First + 1;
    if (At <= NewCapacity) {
      const std::uint32_t R = Reference(static_cast<Word>(I));
      std::memcpy(To + (At - 1) * ReferenceSize, &R, ReferenceSize);
    } else if (Reference(static_cast<Word>(I)) != 0) {
      ReleaseItem(static_cast<Word>(I));
    }
  }
  Storage.Done();
  Storage.InitAlias(&NewStorage);
  SetRange(1, NewCapacity);
}

bool PointerListObjectType::IsOccupied(Word Index) const { return GetPointer(Index) != nullptr; }

void PointerListObjectType::AdjustCapacity() {
  if (GrowStep == 0 || !IsReady()) return;
  Long Wanted = SteppedCapacity(Count());
  const Word Now = WholePositions();
  if (Wanted == Now) return;
  // Items are not packed towards position 1: a smaller block must still reach the last one.
  const Word Highest = Wanted < Now ? HighestOccupied() : Word{0};
  if (Wanted < Highest) Wanted = (Long{Highest} + GrowStep - 1) / GrowStep * GrowStep;
  const Word Asked = Wanted > 0xFFFF ? Word{0xFFFF} : static_cast<Word>(Wanted);
  // With a free position the list has the room it needs: a block of references the heap
  // cannot give is then not asked for, and the Delete or Add that led here stands.
  const Long Bytes = Long{Asked} * ReferenceSize;
  if (Count() < Now &&
      (Bytes > 0xFFFF || !MemoryBlockObjectType::CanAllocate(static_cast<Word>(Bytes))))
    return;
  Resize(Asked);
}

void PointerListObjectType::ResetSlots() {
  const Word N = Capacity();
  SetRange(1, N);
  LastAdded = 0;
  ItemCount = 0;
  if (IsReady()) Storage.ZeroFill();
}

void PointerListObjectType::Fields(FieldVisitor& V) {
  VirtualListObjectType::Fields(V);
  V(ItemDataSize)(LastAdded);
}

Word PointerListObjectType::FirstElementIndex() const { return NextElementIndex(0); }

Word PointerListObjectType::NextElementIndex(Word Index) const {
  if (!IsReady()) return 0;
  const Word N = WholePositions();
  for (Long I = Long{Index} + 1; I <= N; ++I)
    if (Reference(static_cast<Word>(I)) != 0) return static_cast<Word>(I);
  return 0;
}

std::uint32_t PointerListObjectType::Reference(Word Index) const {
  std::uint32_t R;
  std::memcpy(&R, Position(Index), ReferenceSize);
  return R;
}

void PointerListObjectType::SetReference(Word Index, std::uint32_t R) {
  std::memcpy(Position(Index), &R, ReferenceSize);
}

void PointerListObjectType::ReleaseItem(Word Index) {
  platform::PcHeap().Release(GetPointer(Index), ItemDataSize);
  SetReference(Index, 0);
  --ItemCount;
  NoteElementsChanged(this);
}

Word PointerListObjectType::HighestOccupied() const {
  for (Word I = WholePositions(); I >= 1; --I)
    if (Reference(I) != 0) return I;
  return 0;
}

void PointerListObjectType::ClearOwn() {
  if (!ArrayListObjectType::IsReady()) {
    Error();
    return;
  }
  const Word N = WholePositions();
  SetRange(1, N);
  LastAdded = 0;
  platform::Heap& Heap = platform::PcHeap();
  for (Word I = 1; I <= N && I != 0; ++I) {
    const std::uint32_t R = Reference(I);
    if (R == 0) continue;
    Heap.Release(Heap.FromFarReference(R), ItemDataSize);
    SetReference(I, 0);
    --ItemCount;
  }
}

void PointerListObjectType::AddOwn(const void* Data) {
  // CanModify is the readiness, as for every array list.
  if (!ArrayListObjectType::IsReady() || Data == nullptr) {
    Error();
    return;
  }
  PointerListObjectType::AdjustCapacity();
  const Word N = WholePositions();
  if (!HasPosition(static_cast<Word>(LastAdded + 1))) LastAdded = 0;
  // A refused resize keeps the block, so the list is still ready; should it not be, every
  // position reads as free and PutItem refuses, as the general steps find.
  const bool Ready = ArrayListObjectType::IsReady();
  platform::Heap& Heap = platform::PcHeap();
  Long I = Long{LastAdded} + 1;
  bool Found = false;
  for (Long Looked = 0; Looked < N; ++Looked) {
    if (!Ready || Heap.FromFarReference(Reference(static_cast<Word>(I))) == nullptr) {
      Found = true;
      break;
    }
    I = I == N ? 1 : I + 1;
  }
  if (!Found || !Ready || ItemDataSize == 0) {
    Error();
    return;
  }
  // PutItem on a free position.
  const auto At = static_cast<Word>(I);
  if (!PlaceNewItem(At, Data, Heap)) {
    Error();
    return;
  }
  LastAdded = At;
}

void PointerListObjectType::GetItemOwn(Word Index, void* Dest) const {
  if (!ArrayListObjectType::IsReady() || !HasPosition(Index) || Dest == nullptr) {
    ErrorFromQuery();
    return;
  }
  if (const void* Item = platform::PcHeap().FromFarReference(Reference(Index))) {
    std::memmove(Dest, Item, ItemDataSize);
  } else {
    std::memset(Dest, 0, ItemDataSize);
  }
}

}  // namespace toolbox
