#include "containers/CollectionObjectType.h"

#include <array>
#include <cstring>

#include "containers/ElementOrder.h"
#include "containers/IteratorObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/StreamWords.h"
#include "core/MemoryFunctions.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"

namespace toolbox {

bool ContainerError = false;
bool ContainerErrorsOff = false;

namespace {

// An element's bytes as the comparisons see them: no address means an empty element.
struct ElementBytes {
  const void* Data;
  Word Size;
};

ElementBytes BytesOf(const CollectionObjectType& C, Word Index) {
  const void* P = C.GetPointer(Index);
  return {P, P == nullptr ? Word{0} : C.GetSize(Index)};
}

}  // namespace

bool CollectionObjectType::IsEqual(const ObjectType* Other) const {
  if (!IsValid(Other) || !IsSameType(Other)) return false;
  const auto* That = dynamic_cast<const CollectionObjectType*>(Other);
  const Word N = Count();
  if (That == nullptr || N != That->Count()) return false;
  // Both walks meet N elements, each in its own collection's order.
  Word I = FirstElementIndex();
  Word J = That->FirstElementIndex();
  for (Word K = 0; K < N; ++K, I = NextElementIndex(I), J = That->NextElementIndex(J)) {
    if (I == 0 || J == 0) return false;
    const ElementBytes A = BytesOf(*this, I);
    const ElementBytes B = BytesOf(*That, J);
    if (CompareBytes(A.Data, A.Size, B.Data, B.Size) != 0) return false;
  }
  return true;
}

bool CollectionObjectType::IsSameType(const ObjectType* Other) const {
  if (!IsValid(Other)) return false;
  const auto* That = dynamic_cast<const CollectionObjectType*>(Other);
  return That != nullptr && That->IsReady() && GetSize(0) == That->GetSize(0);
}

void CollectionObjectType::Exchange(Word I, Word J) {
  const void* const A = IsValidIndex(I) ? GetPointer(I) : nullptr;
  const void* const B = IsValidIndex(J) ? GetPointer(J) : nullptr;
  ExchangeThroughScratch(I, J, A, B);
}

void CollectionObjectType::ExchangeThroughScratch(Word I, Word J, const void* A, const void* B) {
  if (A == nullptr || B == nullptr) {
    Error();
    return;
  }
  const Word Size = GetSize(I);
  ElementScratch Scratch(Size);
  if (Scratch.Get() == nullptr) {
    Error();
    return;
  }
  std::memcpy(Scratch.Get(), A, Size);
  PutItem(I, B);
  PutItem(J, Scratch.Get());
}

ShortInt CollectionObjectType::Compare(Word I, Word J) const {
  const ElementBytes A = BytesOf(*this, I);
  const ElementBytes B = BytesOf(*this, J);
  // An order in force decides between two whole elements of its size; the bytes otherwise.
  const ElementOrder* Order = ElementOrderFor(A.Size);
  if (Order != nullptr && A.Data != nullptr && B.Data != nullptr && B.Size == A.Size)
    return Order->Between(A.Data, B.Data);
  return CompareBytes(A.Data, A.Size, B.Data, B.Size);
}

ShortInt CollectionObjectType::CompareWith(Word Index, const void* Data) const {
  const ElementBytes A = BytesOf(*this, Index);
  return CompareBytes(A.Data, A.Size, Data, Data == nullptr ? Word{0} : A.Size);
}

Word CollectionObjectType::IndexOf(const void* Data) const {
  if (Data == nullptr) return 0;
  const Word N = Count();
  Word I = FirstElementIndex();
  for (Word K = 0; K < N && I != 0; ++K, I = NextElementIndex(I))
    if (CompareWith(I, Data) == 0) return I;
  return 0;
}

void CollectionObjectType::Sort(Byte Order, Byte Method) {
  if (Method == SortByMerge) {
    MergeSort(1, Count(), Order);
  } else if (Method == SortByQuick) {
    QuickSort(1, Count(), Order);
  }
}

IteratorObjectType* CollectionObjectType::CreateIterator() {
  // A short heap is a refusal here too, not the end of the program.
  if (platform::PcHeap().MaxAvail() < sizeof(IteratorObjectType)) {
    Error();
    return nullptr;
  }
  return New<IteratorObjectType>([this](IteratorObjectType& I) { return I.Init(this); });
}

void CollectionObjectType::ForEach(ItemAction Action) { ForEachInRange(1, Count(), Action); }

void* CollectionObjectType::ForEachInRange(Word From, Word To, ItemAction Action) {
  if (!IsReady() || !IsValidIndex(From) || !IsValidIndex(To)) {
    Error();
    return nullptr;
  }
  // Ascending only when From < To: a walk whose ends are equal is a descending one, so an
  // action that stops it answers the element before.
  const Long Step = From < To ? 1 : -1;
  for (Long I = From;; I += Step) {
    bool Continue = true;
    // An index without an element is passed over: there is nothing to hand the action.
    if (void* P = GetPointer(static_cast<Word>(I)); P != nullptr) Action(P, Continue);
    if (!Continue) {
      const Long Next = I + Step;
      return Next < 1 || Next > 0xFFFF ? nullptr : GetPointer(static_cast<Word>(Next));
    }
    if (I == To) return nullptr;
  }
}

void CollectionObjectType::AddAllFrom(CollectionObjectType* Other) {
  if (!IsValid(Other)) {
    Error();
    return;
  }
  // The count is taken first, so a collection adding its own elements copies each once.
  const Word N = Other->Count();
  Word I = Other->FirstElementIndex();
  for (Word K = 0; K < N && I != 0; ++K, I = Other->NextElementIndex(I)) Add(Other->GetPointer(I));
}

void CollectionObjectType::AddAllTo(CollectionObjectType* Other) {
  if (!IsValid(Other)) {
    Error();
    return;
  }
  const Word N = Count();
  Word I = FirstElementIndex();
  for (Word K = 0; K < N && I != 0; ++K, I = NextElementIndex(I)) Other->Add(GetPointer(I));
}

void CollectionObjectType::LoadItems(StreamObjectType* S, Word N) {
  if (!IsReady() || !IsValid(S) || !S->CanRead() || S->IsWriteOnly()) {
    Error();
    return;
  }
  const Word Size = GetSize(0);
  ElementScratch Scratch(Size);
  if (Scratch.Get() == nullptr || Size == 0) {
    Error();
    return;
  }
  // Up to N: a stream that ends at an element's boundary ends the load.
  bool EndedBetween = false;
  while (N > 0) {
    if (S->IsEOF()) {
      EndedBetween = true;
      break;
    }
    if (!CanAdd()) break;
    S->Read(Scratch.Get(), Size);
    // A stream that ends inside an element has not delivered it.
    if (S->LastCount() != Size) break;
    AddRead(Scratch.Get());
    --N;
  }
  // Elements left unread for want of room, or a stream that ends inside one, are a refusal:
  // the caller would otherwise take a short collection for the whole one. Those already added
  // stay.
  if (N > 0 && !EndedBetween) Error();
}

void CollectionObjectType::StoreItems(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  const Word N = Count();
  Word I = FirstElementIndex();
  for (Word K = 0; K < N && I != 0; ++K, I = NextElementIndex(I)) {
    const ElementBytes E = BytesOf(*this, I);
    S->Write(E.Data, E.Size);
  }
}

bool CollectionObjectType::IsSorted(Byte Order) const {
  if (Order != OrderAscending && Order != OrderDescending) return Count() == 1;
  const Word N = Count();
  if (N == 0) return false;
  for (Long I = 2; I <= N; ++I)
    if (Precedes(Compare(static_cast<Word>(I), static_cast<Word>(I - 1)), Order)) return false;
  return true;
}

bool CollectionObjectType::CanSort() const { return true; }

void CollectionObjectType::MergeSort(Word From, Word To, Byte Order) {
  if (From >= To) return;
  const auto Mid = static_cast<Word>((Long{From} + To) / 2);
  MergeSort(From, Mid, Order);
  MergeSort(static_cast<Word>(Mid + 1), To, Order);
  Merge(From, Mid, To, Order);
}

void CollectionObjectType::QuickSort(Word From, Word To, Byte Order) {
  // The pivot is the first element of its range, so ordered input splits off one element at
  // a time: only the smaller side recurses and the larger is handled by this loop, which
  // keeps the depth logarithmic whatever the input.
  while (From < To) {
    Word Pivot = From;
    Partition(From, To, Pivot, Order);
    if (Pivot - From < To - Pivot) {
      if (Pivot > From) QuickSort(From, static_cast<Word>(Pivot - 1), Order);
      if (Pivot == To) return;
      From = static_cast<Word>(Pivot + 1);
    } else {
      if (Pivot < To) QuickSort(static_cast<Word>(Pivot + 1), To, Order);
      if (Pivot == From) return;
      To = static_cast<Word>(Pivot - 1);
    }
  }
}

namespace {

// The order in which a merge of the sorted runs From..Mid and Mid+1..To takes its elements:
// Next answers the index of each in turn. On equal elements the right-hand run goes first.
class MergeOrder {
 public:
  MergeOrder(const CollectionObjectType& Of, Word From, Word LeftEnd, Word RightEnd, Byte InOrder)
      : C(Of), I(From), J(Long{LeftEnd} + 1), Mid(LeftEnd), To(RightEnd), Order(InOrder) {}
  Word Next() {
    if (I > Mid) return static_cast<Word>(J++);
    if (J > To) return static_cast<Word>(I++);
    if (Precedes(C.Compare(static_cast<Word>(I), static_cast<Word>(J)))) {
      return static_cast<Word>(I++);
    }
    return static_cast<Word>(J++);
  }

 private:
  bool Precedes(ShortInt Comparison) const {
    return (Order == OrderAscending && Comparison < 0) ||
           (Order == OrderDescending && Comparison > 0);
  }
  const CollectionObjectType& C;
  Long I;
  Long J;
  Long Mid;
  Long To;
  Byte Order;
};

}  // namespace

void CollectionObjectType::Merge(Word From, Word Mid, Word To, Byte Order) {
  if (!IsReady() || To <= From || Mid >= To) {
    Error();
    return;
  }
  const auto Length = static_cast<Word>(To - From + 1);
  const Word Full = GetSize(0);
  // The copies go into one block of Length positions of GetSize(0) bytes when the heap has
  // it: the same bytes the scratch pointer list would hold, without an item per element.
  // Otherwise the pointer list takes them one by one.
  if (Full > 0 && Long{Length} * Full <= 0xFFFF &&
      MemoryBlockObjectType::CanAllocate(static_cast<Word>(Length * Full))) {
    MemoryBlockObjectType Block;
    Block.InitSized(static_cast<Word>(Length * Full));
    if (Byte* const Copies = Block.HeldData(); Copies != nullptr) {
      MergeOrder Take(*this, From, Mid, To, Order);
      bool Copied = true;
      for (Word K = 0; Copied && K < Length; ++K) {
        const Word Index = Take.Next();
        const void* Source = GetPointer(Index);
        Byte* const Copy = Copies + std::size_t{K} * Full;
        Copied = Source != nullptr;
        if (!Copied) break;
        // A shorter element is padded with zeros rather than read past its end.
        const Word Own = GetSize(Index);
        if (Own >= Full) {
          std::memcpy(Copy, Source, Full);
        } else {
          std::memcpy(Copy, Source, Own);
          std::memset(Copy + Own, 0, Full - Own);
        }
      }
      if (Copied) {
        for (Long M = From; M <= To; ++M)
          PutItem(static_cast<Word>(M), Copies + static_cast<std::size_t>(M - From) * Full);
      } else {
        Error();
      }
      Block.Done();
      return;
    }
    Block.Done();
  }
  // One element into position K of the scratch list, which takes GetSize(0) bytes: a
  // shorter element is padded with zeros there rather than read past its end.
  const auto CopyInto = [this, Full](PointerListObjectType& List, Word K, Word Index) {
    const void* Source = GetPointer(Index);
    if (Source == nullptr) return false;
    const Word Own = GetSize(Index);
    if (Own >= Full) {
      List.PutItem(K, Source);
    } else {
      ElementScratch Padded(Full);
      if (Padded.Get() == nullptr) return false;
      std::memset(Padded.Get(), 0, Full);
      std::memcpy(Padded.Get(), Source, Own);
      List.PutItem(K, Padded.Get());
    }
    return List.GetPointer(K) != nullptr;
  };
  PointerListObjectType Scratch;
  if (!Scratch.Init(Length, 0, Full)) {
    Error();
    return;
  }
  // Every element of the range is copied before any is written back, so a copy the heap
  // refuses part-way leaves the range exactly as it was.
  MergeOrder Take(*this, From, Mid, To, Order);
  bool Copied = true;
  for (Word K = 1; Copied && K <= Length; ++K) Copied = CopyInto(Scratch, K, Take.Next());
  if (Copied) {
    for (Long M = From; M <= To; ++M)
      PutItem(static_cast<Word>(M), Scratch.GetPointer(static_cast<Word>(M - From + 1)));
  } else {
    Error();
  }
  Scratch.Done();
}

void CollectionObjectType::Partition(Word From, Word To, Word& Pivot, Byte Order) {
  Word Last = From;
  for (Long I = Long{From} + 1; I <= To; ++I) {
    if (Precedes(Compare(static_cast<Word>(I), From), Order)) {
      ++Last;
      Exchange(static_cast<Word>(I), Last);
    }
  }
  Exchange(From, Last);
  Pivot = Last;
}

void CollectionObjectType::Error() {
  if (!ContainerErrorsOff) ContainerError = true;
}

void CollectionObjectType::LoadItemList(StreamObjectType* S) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) {
    Error();
    return;
  }
  // Bytes the stream does not deliver keep those of the current count; a count the stream
  // ends inside is a stored form cut short, whatever it then reads as.
  bool Whole = true;
  const Long Before = Count();
  const Word N = ReadWord(S, static_cast<Word>(Before), Whole);
  if (!Whole) Error();
  LoadItems(S, N);
  // The stored form counts its elements: a stream that ends before the last of them is a
  // form cut short, though a load of up to N ends there without an error of its own.
  if (Long{Count()} - Before < N) Error();
}

void CollectionObjectType::StoreItemList(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  WriteWord(S, Count());
  StoreItems(S);
}

Word CollectionObjectType::FirstElementIndex() const { return 1; }

Word CollectionObjectType::NextElementIndex(Word Index) const {
  return Index < 0xFFFF ? static_cast<Word>(Index + 1) : Word{0};
}

}  // namespace toolbox
