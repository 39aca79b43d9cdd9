#include "containers/ArrayListObjectType.h"

#include <array>
#include <cstring>

#include "containers/internal/ArraySlots.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/ElementSort.h"
#include "containers/VirtualListObjectType.h"
#include "containers/internal/StreamWords.h"
#include "core/MemoryFunctions.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor ArrayListObjectType::Descriptor = MakeTypeDescriptor<ArrayListObjectType>();

bool ArrayListObjectType::Init(Word NewCapacity, Word NewElementSize) {
  ObjectType::Init();
  if (Long{NewCapacity} * NewElementSize > 0xFFFF) return GiveUp();
  Storage.InitSized(static_cast<Word>(NewCapacity * NewElementSize));
  ElementSize = NewElementSize;
  Clear();
  return true;
}

bool ArrayListObjectType::Create() {
  ObjectType::Create();
  Storage.Create();
  return true;
}

bool ArrayListObjectType::Load(StreamObjectType* S) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return GiveUp();
  bool Whole = true;
  const Word StoredElementSize = ReadWord(S, 0, Whole);
  const Word StorageSize = ReadWord(S, 0, Whole);
  // A stream that ends inside the header is a stored form cut short, also where no list
  // can be made of what it gave.
  if (!Whole) Error();
  if (StoredElementSize == 0) return GiveUp();
  if (!Init(static_cast<Word>(StorageSize / StoredElementSize), StoredElementSize)) return false;
  LoadItemList(S);
  return true;
}

void ArrayListObjectType::Done() {
  Storage.Done();
  ObjectType::Done();
}

void ArrayListObjectType::Store(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  WriteWord(S, ElementSize);
  WriteWord(S, Storage.GetSize());
  StoreItemList(S);
}

ShortString ArrayListObjectType::TypeName() const { return ShortString("ArrayListObjectType"); }

void ArrayListObjectType::Clear() {
  if (!CanModify()) {
    Error();
    return;
  }
  First = 1;
  Last = 0;
  Storage.ZeroFill();
  AdjustCapacity();
}

void ArrayListObjectType::AddThroughTable(const void* Data) {
  if (!CanModify() || Data == nullptr) {
    Error();
    return;
  }
  // A list that may be changed is ready, so its capacity is its whole positions.
  Word Room = WholePositions();
  if (First > 1 && Room <= Last) Pack();
  if (Room <= Last) {
    AdjustCapacity();
    Room = Capacity();
  }
  if (Room > Last) {
    ++Last;
    std::memmove(Position(Last), Data, ElementSize);
  } else {
    Error();
  }
}

void ArrayListObjectType::Insert(const void* Data, Word Index) {
  if (Data == nullptr) {
    Error();
    return;
  }
  if (!CanModify() || !CanAdd() || !(IsOccupied(Index) || Long{Index} == Long{First} - 1)) {
    if (IsEmpty()) {
      Add(Data);
    } else {
      Error();
    }
    return;
  }
  // The gap opens on whichever side has room; a shift that is refused has moved nothing.
  const Word Before = Count();
  if (First > 1) {
    ShiftItems(Index, -1);
    if (Count() != Before) PutItem(Index, Data);
  } else {
    const auto At = static_cast<Word>(Index + 1);
    ShiftItems(At, 1);
    if (Count() != Before) PutItem(At, Data);
  }
}

void ArrayListObjectType::PutItem(Word Index, const void* Data) {
  if (!CanModify() || !IsOccupied(Index) || Data == nullptr) {
    Error();
    return;
  }
  std::memmove(Position(Index), Data, ElementSize);
}

void ArrayListObjectType::GetItemThroughTable(Word Index, void* Dest) const {
  if (!IsReady() || Dest == nullptr) {
    ErrorFromQuery();
    return;
  }
  if (IsOccupied(Index)) {
    std::memmove(Dest, Position(Index), GetSize(Index));
  } else {
    std::memset(Dest, 0, GetSize(0));
  }
}

void ArrayListObjectType::Delete(Word Index) {
  if (!CanModify() || !IsOccupied(Index)) {
    Error();
    return;
  }
  if (First < Index && Index < Last) MovePositions(Long{Index} + 1, Index, Last - Index);
  if (Index == First) {
    ++First;
  } else {
    --Last;
  }
  Pack();
  AdjustCapacity();
}

void ArrayListObjectType::Exchange(Word I, Word J) {
  if (!IsOccupied(I) || !IsOccupied(J)) {
    Error();
    return;
  }
  // The collection's exchange, with the index test left to GetPointer, which answers nil
  // for an index that is not valid.
  const void* const A = GetPointer(I);
  const void* const B = GetPointer(J);
  ExchangeThroughScratch(I, J, A, B);
}

namespace {

// The slots the sorts reach the elements through, and the sorts' own steps: a list that
// keeps all of them is sorted on its bytes with the same outcome.
using SortSlots =
    KeepsSlots<ArrayListObjectType, slot::Count, slot::IsReady, slot::CanModify, slot::IsOccupied,
               slot::IsValidIndex, slot::GetSize, slot::GetPointer, slot::PutItem, slot::Compare,
               slot::Exchange, slot::MergeSort, slot::QuickSort, slot::Merge, slot::Partition>;

}  // namespace

void ArrayListObjectType::Sort(Byte Order, Byte Method) {
  const bool Known = (Order == OrderAscending || Order == OrderDescending) &&
                     (Method == SortByMerge || Method == SortByQuick);
  // The sorts work on indexes 1..Count, so the bytes are the elements only when the live run
  // starts at position 1.
  if (!Known || !SortSlots::Among<ArrayListObjectType, VirtualListObjectType>(*this) ||
      !ArrayListObjectType::IsReady() || First != 1) {
    CollectionObjectType::Sort(Order, Method);
    return;
  }
  const Word N = Count();
  if (N < 2) return;
  // The scratch room the general sorts would take: a merge the whole range's copies, a quick
  // sort an element for each exchange (a buffer of its own up to ElementScratch's size). When
  // the heap has it, they would sort the whole list without a refusal, as this does; when it
  // has not, they take their own course.
  const Word Bytes = static_cast<Word>(N * ElementSize);
  const bool Merging = Method == SortByMerge;
  const Word Room = Merging ? Bytes : ElementSize;
  std::array<Byte, 256> Small;
  const bool OnHeap = Merging || Room > Small.size();
  if (OnHeap && !MemoryBlockObjectType::CanAllocate(Room)) {
    CollectionObjectType::Sort(Order, Method);
    return;
  }
  auto* const Scratch =
      OnHeap ? static_cast<Byte*>(platform::PcHeap().Allocate(Room)) : Small.data();
  const bool Descending = Order == OrderDescending;
  if (Merging) {
    MergeSortElements(Position(1), N, ElementSize, Descending, Scratch);
  } else {
    QuickSortElements(Position(1), N, ElementSize, Descending, Scratch);
  }
  if (OnHeap) platform::PcHeap().Release(Scratch, Room);
}

Word ArrayListObjectType::GetSize(Word /*Index*/) const { return ElementSize; }

void* ArrayListObjectType::GetPointer(Word Index) const {
  return IsValidIndex(Index) ? Position(Index) : nullptr;
}

Word ArrayListObjectType::Count() const {
  if (First == 0 || Last == 0 || Last < First) return 0;
  return static_cast<Word>(Last - First + 1);
}

Word ArrayListObjectType::Capacity() const { return ReadyPositions(); }

bool ArrayListObjectType::IsEmpty() const { return Count() == 0; }

bool ArrayListObjectType::CanAdd() const { return First > 1 || Last < Capacity(); }

bool ArrayListObjectType::CanModify() const { return IsReady(); }

bool ArrayListObjectType::IsValidIndex(Word Index) const {
  // The capacity of a ready list is its whole positions.
  return Index >= 1 && IsReady() && Index <= WholePositions();
}

void ArrayListObjectType::SetRange(Word NewFirst, Word NewLast) {
  First = NewFirst;
  Last = NewLast;
}

void ArrayListObjectType::Resize(Word NewCapacity) {
  if (!CanModify()) {
    Error();
    return;
  }
  if (NewCapacity == WholePositions()) return;
  const Long Bytes = Long{NewCapacity} * ElementSize;
  const Word Kept = Count() < NewCapacity ? Count() : NewCapacity;
  // The new block takes the kept elements and zeros only after them.
  MemoryBlockObjectType NewStorage;
  if (Bytes > 0xFFFF || Bytes == 0 ||
      (NewStorage.InitHolding(Kept > 0 ? Position(First) : nullptr,
                              static_cast<Word>(Kept * ElementSize), static_cast<Word>(Bytes)),
       !NewStorage.HasData())) {
    Error();
    return;
  }
  if (!IsEmpty()) SetRange(1, Kept);
  // The list takes the new buffer over: the old one is given back, the new one is given
  // back later by the list alone.
  Storage.Done();
  Storage.InitAlias(&NewStorage);
}

bool ArrayListObjectType::IsOccupied(Word Index) const {
  return Index >= 1 && First <= Index && Index <= Last;
}

void ArrayListObjectType::AdjustCapacity() {}

void ArrayListObjectType::ShiftItems(Word Index, Long N) {
  if (!CanModify()) {
    Error();
    return;
  }
  const Long Lo = First;
  const Long Hi = Last;
  if (N > 0) {
    if (Index < Lo || Index > Hi + 1 || Hi + N > WholePositions()) {
      Error();
      return;
    }
    MovePositions(Index, Index + N, Hi - Index + 1);
    ZeroPositions(Index, N);
    Last = static_cast<Word>(Hi + N);
  } else if (N < 0) {
    const Long Gap = -N;
    if (Index < Lo - 1 || Index > Hi || Lo - Gap < 1) {
      Error();
      return;
    }
    MovePositions(Lo, Lo - Gap, Index - Lo + 1);
    ZeroPositions(Index - Gap + 1, Gap);
    First = static_cast<Word>(Lo - Gap);
  }
}

void ArrayListObjectType::Pack() {
  if (!IsReady() || First <= 1) return;
  const Word N = Count();
  if (N > 0) MovePositions(First, 1, N);
  ZeroPositions(Long{N} + 1, Long{WholePositions()} - N);
  SetRange(1, N);
}

void ArrayListObjectType::Fields(FieldVisitor& V) {
  CollectionObjectType::Fields(V);
  V(ElementSize)(First)(Last)(Storage);
}

void ArrayListObjectType::WorkOutPositions(Word Bytes) const {
  MemoBytes = Bytes;
  MemoElementSize = ElementSize;
  MemoPositions = ElementSize == 0 || Bytes % ElementSize != 0
                      ? Word{0}
                      : static_cast<Word>(Bytes / ElementSize);
}

void ArrayListObjectType::MovePositions(Long From, Long To, Long N) {
  if (N <= 0) return;
  MoveBytes(Position(static_cast<Word>(From)), Position(static_cast<Word>(To)),
            static_cast<Word>(N * ElementSize));
}

void ArrayListObjectType::ZeroPositions(Long From, Long N) {
  if (N <= 0) return;
  std::memset(Position(static_cast<Word>(From)), 0, static_cast<std::size_t>(N) * ElementSize);
}

}  // namespace toolbox
