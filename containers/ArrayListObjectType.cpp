#include "containers/ArrayListObjectType.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "containers/ElementOrder.h"
#include "containers/VirtualListObjectType.h"
#include "containers/internal/ArraySlots.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/ElementSort.h"
#include "containers/internal/StreamWords.h"
#include "core/MemoryFunctions.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor ArrayListObjectType::Descriptor = MakeTypeDescriptor<ArrayListObjectType>();

namespace {

// Whether Size bytes at P overlap the Bytes at Base. Compared as numbers: P may belong to
// any object, and the comparison of pointers into different objects is not defined.
bool Overlaps(const void* P, std::size_t Size, const Byte* Base, std::size_t Bytes) {
  const auto A = reinterpret_cast<std::uintptr_t>(P);
  const auto B = reinterpret_cast<std::uintptr_t>(Base);
  return A < B + Bytes && B < A + Size;
}

// Where Size bytes at P lie wholly within the Bytes at Base: their offset from Base, or -1.
Long OffsetWithin(const void* P, std::size_t Size, const Byte* Base, std::size_t Bytes) {
  const auto A = reinterpret_cast<std::uintptr_t>(P);
  const auto B = reinterpret_cast<std::uintptr_t>(Base);
  if (A < B || A - B > Bytes || Bytes - (A - B) < Size) return -1;
  return static_cast<Long>(A - B);
}

// Insert of a copy of Data's Size bytes, for bytes of the list's own block that the
// insert would overwrite before reading them.
void InsertCopy(ArrayListObjectType& List, const void* Data, Word Index, Word Size) {
  ElementScratch Copy(Size);
  if (Copy.Get() == nullptr) {
    List.Error();
    return;
  }
  std::memcpy(Copy.Get(), Data, Size);
  List.ArrayListObjectType::Insert(Copy.Get(), Index);
}

}  // namespace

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
  // The collection leaves Done to each family (pure there): the root's runs next.
  ObjectType::Done();  // NOLINT(bugprone-parent-virtual-call)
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
  NoteElementsChanged(this);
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
  // Packing and a new block move the elements, and a new block gives the old one back: Data
  // that is one of the list's own elements is found again by its place in the live run, and
  // bytes of the block outside the run are read out before anything moves.
  Long InRun = -1;
  std::optional<ElementScratch> Copy;
  if (Room <= Last && Overlaps(Data, ElementSize, Storage.HeldData(), Storage.HeldSize())) {
    InRun = OffsetWithin(Data, ElementSize, Position(First), std::size_t{Count()} * ElementSize);
    if (InRun < 0) {
      Copy.emplace(ElementSize);
      if (Copy->Get() == nullptr) {
        Error();
        return;
      }
      std::memcpy(Copy->Get(), Data, ElementSize);
      Data = Copy->Get();
    }
  }
  if (First > 1 && Room <= Last) Pack();
  if (Room <= Last) {
    AdjustCapacity();
    Room = Capacity();
  }
  // The run keeps its elements through both, so the offset names the same bytes.
  if (InRun >= 0) {
    if (Long{Count()} * ElementSize < InRun + ElementSize) {
      Error();
      return;
    }
    Data = Position(First) + InRun;
  }
  if (Room > Last) {
    ++Last;
    NoteElementsChanged(this);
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
  const bool Down = First > 1;
  const auto At = static_cast<Word>(Down ? Index : Index + 1);
  // Data may be one of the list's own elements: one that the shift moves is found again a
  // position further on, other bytes that the shift writes are read out before it.
  if (Overlaps(Data, ElementSize, Storage.HeldData(), Storage.HeldSize())) {
    // Down, First..Index go one position down and Index is zeroed; up, At..Last go one up
    // and At is zeroed.
    const Word MovedFrom = Down ? First : At;
    const Word MovedTo = Down ? Index : Last;
    const std::size_t MovedBytes =
        MovedTo >= MovedFrom ? std::size_t{MovedTo - MovedFrom + 1u} * ElementSize : 0;
    const Long Moved = OffsetWithin(Data, ElementSize, Position(MovedFrom), MovedBytes);
    const Word Written = Down ? static_cast<Word>(First - 1) : At;
    if (Moved >= 0) {
      Data = Position(static_cast<Word>(Down ? MovedFrom - 1 : MovedFrom + 1)) + Moved;
    } else if (Overlaps(Data, ElementSize, Position(Written), MovedBytes + ElementSize)) {
      InsertCopy(*this, Data, Index, ElementSize);
      return;
    }
  }
  ShiftItems(At, Down ? -1 : 1);
  if (Count() != Before) PutItem(At, Data);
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
  NoteElementsChanged(this);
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
  // An order in force (a typed view's) decides in place of the bytes.
  const ElementOrder* ByValue = ElementOrderFor(ElementSize);
  if (ByValue != nullptr && Merging) {
    MergeSortElements(Position(1), N, *ByValue, Descending, Scratch);
  } else if (ByValue != nullptr) {
    QuickSortElements(Position(1), N, *ByValue, Descending, Scratch);
  } else if (Merging) {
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
  NoteElementsChanged(this);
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
  NoteElementsChanged(this);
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
    NoteElementsChanged(this);
  } else if (N < 0) {
    const Long Gap = -N;
    if (Index < Lo - 1 || Index > Hi || Lo - Gap < 1) {
      Error();
      return;
    }
    MovePositions(Lo, Lo - Gap, Index - Lo + 1);
    ZeroPositions(Index - Gap + 1, Gap);
    First = static_cast<Word>(Lo - Gap);
    NoteElementsChanged(this);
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
