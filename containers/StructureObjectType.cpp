#include "containers/StructureObjectType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "containers/ElementOrder.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/FastPath.h"
#include "containers/LinkedListObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/internal/NodeWalk.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/internal/StreamWords.h"
#include "containers/StringNodeObjectType.h"
#include "containers/TextObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor StructureObjectType::Descriptor = MakeTypeDescriptor<StructureObjectType>();

namespace {

// No walk along the chain takes more steps than a structure can have elements, so a chain
// that was made to loop cannot keep one going for ever.
constexpr Long MaxSteps = StructureObjectType::MaxElements;
// What an element costs beyond its data in the estimates, and the heap CanAdd keeps free.
constexpr std::size_t NodeCost = 10;
constexpr std::size_t AddReserve = 128;
// CanAdd promises that a node and its data can both be had; the reserve covers the node and
// the rounding of the data to the heap's 8-byte granules.
static_assert(sizeof(MemoryNodeObjectType) + 8 <= NodeCost + AddReserve);

bool HeapHolds(std::size_t Bytes) { return platform::PcHeap().MaxAvail() >= Bytes; }

using NodeWalk::DataOf;
using NodeWalk::IsPlainNode;
using NodeWalk::NextOf;
using NodeWalk::NodeKeeps;
using NodeWalk::PrevOf;

}  // namespace

void StructureObjectType::FreeNode(NodeObjectType* N) {
  if (NodeWalk::AsMemoryNode(N) != nullptr) {
    static_cast<MemoryNodeObjectType*>(N)->FreeExactly();
  } else {
    N->Free();
  }
}

void StructureObjectType::CopyOutThroughTable(NodeObjectType* N, void* Dest, Word Size) {
  if (!N->HasData()) return;
  // Dest holds Size bytes; a node linked in with more gives only those.
  if (N->GetSize() <= Size) {
    N->GetData(Dest);
  } else {
    std::memcpy(Dest, N->GetPointer(0), Size);
  }
}

namespace {

// How many bytes of the key Offset..Offset + Length - 1 a node holds: none for a marker or a
// node without data, and never any past the node's own bytes.
Word KeyBytesHeld(NodeObjectType* N, Word Offset, Word Length) {
  if (IsPlainNode(N) || !N->HasData()) return 0;
  const Word Size = N->GetSize();
  return Offset < Size ? std::min<Word>(Length, static_cast<Word>(Size - Offset)) : Word{0};
}

// A node's bytes kept aside while it takes others: in a buffer of its own for the common
// small sizes, so that this cannot fail, and in a memory block beyond, which the heap may
// refuse.
class SavedBytes {
 public:
  explicit SavedBytes(NodeObjectType* N) : Size(N->HasData() ? N->GetSize() : Word{0}) {
    if (Size <= Small.size()) {
      Data = Small.data();
    } else {
      Block.InitSized(Size);
      OnHeap = true;
      Data = Block.GetPointer(0);
    }
    if (Data != nullptr && Size > 0) std::memcpy(Data, N->GetPointer(0), Size);
  }
  ~SavedBytes() {
    if (OnHeap) Block.Done();
  }
  SavedBytes(const SavedBytes&) = delete;
  SavedBytes& operator=(const SavedBytes&) = delete;

  bool Held() const { return Data != nullptr; }
  void RestoreTo(NodeObjectType* N) const {
    if (Size == 0) {
      N->FreeData();
    } else {
      N->SetData(Data, Size);
    }
  }

 private:
  Word Size;
  std::array<Byte, 256> Small;
  MemoryBlockObjectType Block;
  bool OnHeap = false;
  Byte* Data = nullptr;
};

}  // namespace

// Whether this structure's exact type is one of the toolbox's own structures that keeps the
// root's Slots, so that an algorithm of the root may do their work itself.
template <class... Slots>
bool StructureObjectType::OwnTypeKeeps() const {
  using Keeps = KeepsSlots<StructureObjectType, Slots...>;
  return Keeps::template Among<StructureObjectType, LinkedListObjectType, QueueObjectType,
                               StackObjectType, TextObjectType>(*this);
}

namespace {

// Whether S is exactly one of the structures whose GetItem and ForEach are the root's, and
// keeps the root's Slots: the list and the text find their nodes their own way.
template <class... Slots>
bool RootWalkKeeps(const StructureObjectType& S) {
  using Keeps = KeepsSlots<StructureObjectType, Slots...>;
  return Keeps::template Among<StructureObjectType, QueueObjectType, StackObjectType>(S);
}

}  // namespace

bool StructureObjectType::Init(Word NewElementSize) {
  ObjectType::Init();
  // The record is taken only when the heap can serve it, so that a full heap makes Init give
  // up instead of stopping the program.
  if (!HeapHolds(sizeof(StructureSettings))) return GiveUp();
  Settings = ::new (platform::PcHeap().Allocate(sizeof(StructureSettings))) StructureSettings{};
  SettingsShared = false;
  ElementSize = NewElementSize;
  SetDefaults();
  ResetKeyRange();
  if (!MakeMarkers()) {
    ReleaseSettings();
    return GiveUp();
  }
  return true;
}

bool StructureObjectType::InitShared(StructureObjectType* Other) {
  // Sharing its own record would leave a structure that never gives it back.
  if (Other == this || !IsValid(Other) || Other->Settings == nullptr) return GiveUp();
  StructureSettings* Shared = Other->Settings;
  const Word Size = Other->ElementSize;
  ObjectType::Init();
  if (!MakeMarkers()) return GiveUp();
  Settings = Shared;
  SettingsShared = true;
  ElementSize = Size;
  return true;
}

bool StructureObjectType::Create() {
  ObjectType::Create();
  if (IsReady()) {
    Head->Create();
    Tail->Create();
  }
  return true;
}

bool StructureObjectType::Load(StreamObjectType* S) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return GiveUp();
  if (!Init(ReadWord(S))) return false;
  // Bytes the stream does not deliver keep their defaults.
  StructureSettings Stored = *Settings;
  S->Read(&Stored, sizeof Stored);
  *Settings = Stored;
  LoadStoredElements(S);
  Create();
  return true;
}

void StructureObjectType::RestoreStoredOrder() {
  // Loading re-adds each stored element with Add; where the settings put each one at the
  // front, the run came back reversed. Turned round, it is in the order it was stored in.
  if (Settings != nullptr && Settings->OrderMode == Unordered && Settings->AddAtEnd == 0) Reverse();
}

void StructureObjectType::LoadStoredElements(StreamObjectType* S) {
  LoadingStored = true;
  LoadItemList(S);
  LoadingStored = false;
  RestoreStoredOrder();
}

void StructureObjectType::Done() {
  if (CanModify()) Clear();
  // A locked structure refuses Clear, but one that is destroyed and kept its nodes would
  // lose them for good: whatever is left is released all the same.
  ReleaseElements();
  ChainChanged();
  if (IsValid(Head)) Head->Free();
  if (IsValid(Tail)) Tail->Free();
  Head = nullptr;
  Tail = nullptr;
  ReleaseSettings();
  ObjectType::Done();
}

void StructureObjectType::Store(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  WriteWord(S, ElementSize);
  S->Write(Settings, sizeof(StructureSettings));
  StoreItemList(S);
}

ShortString StructureObjectType::TypeName() const { return ShortString("StructureObjectType"); }

void StructureObjectType::Clear() {
  if (!CanModify()) {
    Error();
    return;
  }
  ReleaseElements();
  ChainChanged();
}

void StructureObjectType::Add(const void* Data) {
  if (OwnTypeKeeps<slot::CanModify, slot::CanAdd, slot::IsReady, slot::AddNode,
                   slot::InsertPosition, slot::IsElementNode>()) {
    AddDirectly(Data);
    return;
  }
  if (!CanModify() || !CanAdd() || Data == nullptr || !HasRoomFor(1)) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  NodeObjectType* Node = MakeNode(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  LinkNewNode(Node, nullptr);
  // A node that found no place is nobody's: it goes back to the heap.
  if (!Node->IsLinked()) Node->Free();
}

void StructureObjectType::AddDirectly(const void* Data) {
  // Add, with the tests of the toolbox's own CanModify and CanAdd made once, and AddNode's
  // work done here: the room CanAdd found is what the node takes, and the lock, the room
  // for one more and the node's kind are known.
  if (!(ReadyScopes != 0 || RootReady()) || Settings->Locked != 0 ||
      !HeapHolds(std::size_t{ElementSize} + NodeCost + AddReserve) || Data == nullptr ||
      !HasRoomFor(1)) {
    Error();
    return;
  }
  NodeObjectType* Node = MakeNode(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  // InsertPosition's answer; unordered, the neighbour of a marker, which is a plain node.
  NodeObjectType* P = nullptr;
  bool Placed = false;
  if (Settings->OrderMode == Unordered) {
    P = Settings->AddAtEnd != 0 ? Tail->PrevLink() : Head;
    // A valid node or null: IsElementNode's validity test is answered.
    Placed = P == Head || (P != nullptr && P != Node && P != Tail && !IsPlainNode(P));
  } else {
    const KnownReady Ready(*this);
    P = StructureObjectType::InsertPosition(Node);
    Placed = P != nullptr && P != Node && (P == Head || StructureObjectType::IsElementNode(P));
  }
  if (!Placed) {
    Error();
    FreeNode(Node);
    return;
  }
  if (NodeKeeps<slot::InsertAfter, slot::GetNext>(P)) {
    P->LinkUnlinkedAfter(Node);
    NoteChainChange(1);
    return;
  }
  P->InsertAfter(Node);
  NoteChainChange(1);
  // A node that found no place is nobody's: it goes back to the heap.
  if (Node->NextLink() == nullptr && Node->PrevLink() == nullptr) FreeNode(Node);
}

void StructureObjectType::Insert(const void* Data, Word Index) {
  if (!CanModify() || !CanAdd() || Data == nullptr || !(Index == 0 || IsValidIndex(Index)) ||
      !HasRoomFor(1)) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  NodeObjectType* After = Index == 0 ? Head : NodeAt(Index);
  NodeObjectType* Node = After == nullptr ? nullptr : MakeNode(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  LinkNewNode(Node, After);
  if (!Node->IsLinked()) Node->Free();
}

void StructureObjectType::PutItem(Word Index, const void* Data) {
  if (!CanModify() || !CanAdd() || Data == nullptr) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  if (!IsValidIndex(Index)) {
    Error();
    return;
  }
  NodeObjectType* Node = NodeAt(Index);
  if (Node == nullptr) {
    Error();
    return;
  }
  if (Settings->OrderMode == Unordered) {
    Node->SetData(Data, Node->HasData() ? Node->GetSize() : ElementSize);
    if (!Node->HasData()) Error();
    return;
  }
  // The element leaves the chain and comes back at the key position of its new bytes. The
  // same node moves, so nothing needs the heap, and the element is never lost on the way.
  NodeObjectType* Before = Node->GetPrev();
  Node->Unlink();
  Reposition(Node, Before, Data);
}

void StructureObjectType::GetItem(Word Index, void* Dest) const {
  if (RootWalkKeeps<slot::IsReady, slot::IsValidIndex, slot::IsEmpty, slot::Count, slot::NodeAt,
                    slot::FindNode, slot::MoveNode, slot::IsElementNode>(*this)) {
    if (!RootReady() || Dest == nullptr) {
      ErrorFromQuery();
      return;
    }
    NodeWalk::ClearBytes(Dest, ElementSize);
    NodeObjectType* Node = Head;
    if (WalkToIndex(Node, Index)) CopyOut(Node, Dest, ElementSize);
    return;
  }
  if (!IsReady() || Dest == nullptr) {
    ErrorFromQuery();
    return;
  }
  const KnownReady Ready(*this);
  std::memset(Dest, 0, ElementSize);
  if (!IsValidIndex(Index)) return;
  NodeObjectType* Node = NodeAt(Index);
  if (Node == nullptr || !Node->HasData()) return;
  // Dest holds GetSize(0) bytes; a node linked in with more gives only those.
  if (Node->GetSize() <= ElementSize) {
    Node->GetData(Dest);
  } else {
    std::memcpy(Dest, Node->GetPointer(0), ElementSize);
  }
}

void StructureObjectType::Delete(Word Index) {
  if (!CanModify()) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  NodeObjectType* Node = NodeAt(Index);
  if (Node == nullptr) {
    Error();
    return;
  }
  FreeNode(Node);
  NoteChainChange(-1);
}

void StructureObjectType::Exchange(Word I, Word J) {
  if (!CanModify()) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  NodeObjectType* A = NodeAt(I);
  NodeObjectType* B = NodeAt(J);
  if (A == nullptr || B == nullptr) {
    Error();
    return;
  }
  ExchangeNodes(A, B);
}

ShortInt StructureObjectType::Compare(Word I, Word J) const {
  return CompareNodes(NodeAt(I), NodeAt(J));
}

Word StructureObjectType::IndexOf(const void* Data) const {
  if (!IsReady()) {
    ErrorFromQuery();
    return 0;
  }
  if (Data == nullptr) return 0;
  Long I = 1;
  for (NodeObjectType* N = FirstNode(); InChain(N) && I <= MaxSteps; N = N->GetNext(), ++I)
    if (N->CompareData(Data, ElementSize, 0) == 0) return static_cast<Word>(I);
  return 0;
}

void StructureObjectType::ForEach(ItemAction Action) {
  if (RootWalkKeeps<slot::Count, slot::ForEachInRange, slot::IsValidIndex, slot::IsEmpty,
                    slot::IsReady, slot::NodeAt, slot::FindNode, slot::MoveNode,
                    slot::IsElementNode, slot::FirstNode>(*this) &&
      RootReady()) {
    NodeObjectType* Last = nullptr;
    const Long N = CountTo(Last);
    if (N == 0) {
      Error();
      return;
    }
    WalkRange(NextOf(Head), Last, true, Action);
    return;
  }
  CollectionObjectType::ForEach(Action);
}

IteratorObjectType* StructureObjectType::CreateIterator() {
  return CollectionObjectType::CreateIterator();
}

void* StructureObjectType::ForEachInRange(Word From, Word To, ItemAction Action) {
  if (!IsValidIndex(From) || !IsValidIndex(To)) {
    Error();
    return nullptr;
  }
  const bool Forwards = From < To;
  NodeObjectType* Start = NodeAt(From);
  NodeObjectType* End = NodeAt(To);
  // With the lazy index check either end may lie past the last element, where there is
  // nothing to visit: the walk covers the elements of the range that exist.
  if (Forwards) {
    if (Start == nullptr) return nullptr;
    if (End == nullptr) End = LastNode();
  } else {
    if (End == nullptr) return nullptr;
    if (Start == nullptr) Start = LastNode();
  }
  return WalkRange(Start, End, Forwards, Action);
}

void* StructureObjectType::WalkRange(NodeObjectType* Start, NodeObjectType* End, bool Forwards,
                                     ItemAction Action) {
  NodeObjectType* N = Start;
  const NodeWalk::MemoryRun Run(Head, Tail);
  // Over memory nodes the links are read as held; any other node takes the general step. One
  // loop for each direction, so that a step reads one link.
  const auto Walk = [&](auto Direction) -> void* {
    constexpr bool Ahead = decltype(Direction)::value;
    for (Long Steps = 0; Steps < MaxSteps; ++Steps) {
      NodeObjectType* Noted = nullptr;
      void* Data = nullptr;
      if (Run.Holds(N)) {
        const auto* M = static_cast<const MemoryNodeObjectType*>(N);
        Noted = Run.Valid(Ahead ? M->ForwardLink() : M->BackLink());
        Data = M->HeldData();
      } else {
        if (!InChain(N)) break;
        Noted = Ahead ? NextOf(N) : PrevOf(N);
        Data = DataOf(N);
      }
      bool Continue = true;
      if (Data != nullptr) Action(Data, Continue);
      if (!Continue) return InChain(Noted) ? Noted->GetPointer(0) : nullptr;
      if (N == End) break;
      N = Noted;
    }
    return nullptr;
  };
  if (Run.On()) return Forwards ? Walk(std::true_type{}) : Walk(std::false_type{});
  for (Long Steps = 0; InChain(N) && Steps < MaxSteps; ++Steps) {
    // The link on, then the bytes: for a memory node both read at once.
    NodeObjectType* Noted = nullptr;
    void* Data = nullptr;
    if (const MemoryNodeObjectType* M = NodeWalk::AsMemoryNode(N)) {
      Noted = Forwards ? M->NextLink() : M->PrevLink();
      Data = M->HeldData();
    } else {
      Noted = Forwards ? NextOf(N) : PrevOf(N);
      Data = DataOf(N);
    }
    bool Continue = true;
    // A node without data has no address to hand the action and is passed over.
    if (Data != nullptr) Action(Data, Continue);
    if (!Continue) return InChain(Noted) ? Noted->GetPointer(0) : nullptr;
    if (N == End) break;
    N = Noted;
  }
  return nullptr;
}

void StructureObjectType::AddAllFrom(CollectionObjectType* Other) {
  if (Other != this) {
    CollectionObjectType::AddAllFrom(Other);
    return;
  }
  if (!IsReady()) {
    Error();
    return;
  }
  const Word N = Count();
  StructureObjectType Copies;
  Copies.Init(ElementSize);
  if (Copies.IsReady()) AddAllTo(&Copies);
  if (!Copies.IsReady() || Copies.Count() != N) {
    Error();
    if (ObjectType::IsValid(&Copies)) Copies.Done();
    return;
  }
  Copies.AddAllTo(this);
  Copies.Done();
}

void StructureObjectType::AddAllTo(CollectionObjectType* Other) {
  if (!IsReady() || !IsValid(Other) || !IsSameType(Other) || !Other->CanModify()) {
    Error();
    return;
  }
  // The elements there are now, each successor noted before the Add: copies added to this
  // very structure are not walked into.
  // Other takes GetSize(0) bytes from each: a shorter element goes over padded with zeros
  // rather than read past its end.
  const Word Full = GetSize(0);
  ElementScratch Padded(Full);
  Long Left = Count();
  for (NodeObjectType* N = FirstNode(); InChain(N) && Left > 0; --Left) {
    NodeObjectType* Next = N->GetNext();
    if (N->HasData()) {
      const Word Own = N->GetSize();
      if (Own >= Full) {
        Other->Add(N->GetPointer(0));
      } else if (Padded.Get() != nullptr) {
        std::memset(Padded.Get(), 0, Full);
        std::memcpy(Padded.Get(), N->GetPointer(0), Own);
        Other->Add(Padded.Get());
      } else {
        Error();
      }
    }
    N = Next;
  }
}

void StructureObjectType::StoreItems(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  Long Steps = 0;
  for (NodeObjectType* N = FirstNode(); InChain(N) && Steps < MaxSteps; N = N->GetNext(), ++Steps)
    if (N->HasData()) S->Write(N->GetPointer(0), N->GetSize());
}

Word StructureObjectType::GetSize(Word Index) const {
  if (Index == 0) return ElementSize;
  NodeObjectType* Node = NodeAt(Index);
  return Node != nullptr && Node->HasData() ? Node->GetSize() : Word{0};
}

void* StructureObjectType::GetPointer(Word Index) const {
  if (!IsValidIndex(Index)) return nullptr;
  NodeObjectType* Node = NodeAt(Index);
  return Node != nullptr ? Node->GetPointer(0) : nullptr;
}

Word StructureObjectType::Count() const {
  if (!StillReady()) {
    ErrorFromQuery();
    return 0;
  }
  NodeObjectType* Last = nullptr;
  return static_cast<Word>(CountTo(Last));
}

Long StructureObjectType::CountTo(NodeObjectType*& Last) const {
  // An element counts when a link leads on from it, as it does to the tail from the last.
  Long N = 0;
  NodeObjectType* P = FirstNode();
  // Over memory nodes the links are read as held; the first node of another kind, or the
  // last element, whose link leads to Tail, is the general walk's from where the run stopped.
  const NodeWalk::MemoryRun Run(Head, Tail);
  if (Run.On() && Run.Holds(P)) {
    for (NodeObjectType* Next = P->ForwardLink(); N < MaxSteps && Run.Holds(Next);
         Next = P->ForwardLink()) {
      Last = P;
      P = Next;
      ++N;
    }
  }
  for (; InChain(P) && N < MaxSteps; ++N) {
    NodeObjectType* Next = NextOf(P);
    if (Next == nullptr) break;
    Last = P;
    P = Next;
  }
  return N;
}

Word StructureObjectType::Capacity() const {
  if (!StillReady()) {
    ErrorFromQuery();
    return 0;
  }
  if (IsEmpty()) return ElementSize;
  // 64 bits: 65535 elements of 65535 bytes each would pass 32.
  std::uint64_t Sum = 0;
  std::uint64_t N = 0;
  for (NodeObjectType* P = FirstNode(); InChain(P) && N < MaxSteps; P = P->GetNext(), ++N)
    Sum += (P->HasData() ? P->GetSize() : 0) + NodeCost;
  const std::uint64_t Average = N == 0 ? 0 : Sum / N;
  if (Average == 0) return 0;
  return static_cast<Word>(std::min<std::uint64_t>(platform::PcHeap().MemAvail() / Average, 0xFFFF));
}

bool StructureObjectType::IsEmpty() const {
  return !StillReady() || (Head->GetNext() == Tail && Tail->GetPrev() == Head);
}

bool StructureObjectType::CanAdd() const {
  return HeapHolds(std::size_t{ElementSize} + NodeCost + AddReserve);
}

bool StructureObjectType::IsReady() const { return RootReady(); }

bool StructureObjectType::CanModify() const { return StillReady() && Settings->Locked == 0; }

bool StructureObjectType::IsValidIndex(Word Index) const {
  if (Index < 1 || IsEmpty()) return false;
  return Settings->LazyIndexCheck != 0 || Index <= Count();
}

bool StructureObjectType::IsSorted(Byte Order) const {
  if (!IsReady()) {
    ErrorFromQuery();
    return false;
  }
  Long Steps = 0;
  for (NodeObjectType* P = FirstNode(); InChain(P) && Steps < MaxSteps; ++Steps) {
    NodeObjectType* Next = P->GetNext();
    if (!InChain(Next)) break;
    const ShortInt C = CompareNodes(P, Next);
    if (!((Order == OrderAscending && C <= 0) || (Order == OrderDescending && C >= 0)))
      return false;
    P = Next;
  }
  return true;
}

void StructureObjectType::Merge(Word From, Word Mid, Word To, Byte Order) {
  if (!IsReady() || To <= From || Mid >= To) {
    Error();
    return;
  }
  if (!CanModify()) {
    Error();
    return;
  }
  // A left run that starts after its end is empty: the range is merged already.
  if (Mid < From) return;
  const Long LeftCount = Long{Mid} - From + 1;
  const Long RightCount = Long{To} - Mid;
  NodeObjectType* Left = NodeAt(From);
  NodeObjectType* Right = Left;
  NodeObjectType* End = nullptr;
  if (Left == nullptr || !MoveNode(Right, LeftCount) || !NodeAtOffset(End, Right, RightCount - 1)) {
    Error();
    return;
  }
  if (Settings->OrderMode == Unordered) {
    MergeInPlace(Left->GetPrev(), Left, LeftCount, Right, RightCount, Order);
  } else {
    // Every node goes back where its key puts it, which a chain in key order always has.
    if (!IsSorted(Settings->OrderMode)) {
      Error();
      return;
    }
    MergeByKey(Left, LeftCount, RightCount, Order);
  }
  ChainChanged();
}

void StructureObjectType::Partition(Word From, Word To, Word& Pivot, Byte Order) {
  if (!CanModify()) {
    Error();
    return;
  }
  NodeObjectType* P = NodeAt(From);
  NodeObjectType* E = NodeAt(To);
  if (P == nullptr || E == nullptr || From > To) {
    Error();
    return;
  }
  // The pivot's data stays in P while the nodes after it are scanned; data moves, nodes do
  // not. Where the pivot ends up is counted on the way rather than looked up afterwards.
  NodeObjectType* AfterEnd = E->GetNext();
  NodeObjectType* Last = P;
  Long LastIndex = From;
  for (NodeObjectType* C = P->GetNext(); InChain(C) && C != AfterEnd; C = C->GetNext()) {
    if (Precedes(CompareNodes(C, P), Order)) {
      Last = Last->GetNext();
      ++LastIndex;
      if (Last != C) ExchangeNodes(C, Last);
    }
  }
  if (Last != P) ExchangeNodes(P, Last);
  Pivot = static_cast<Word>(LastIndex);
}

void StructureObjectType::SetDefaults() {
  if (Settings == nullptr) {
    Error();
    return;
  }
  Settings->Locked = 0;
  Settings->AddAtEnd = 1;
  Settings->LazyIndexCheck = 1;
  Settings->HalvingInsert = 1;
  Settings->OrderMode = Unordered;
  SetKeyRange(1, ElementSize);
}

void StructureObjectType::RemoveFirst() {
  if (!CanModify() || IsEmpty() || !IsElementNode(Head->GetNext())) {
    Error();
    return;
  }
  FreeNode(Head->GetNext());
  NoteChainChange(-1);
}

void StructureObjectType::RemoveLast() {
  if (!CanModify() || IsEmpty() || !IsElementNode(Tail->GetPrev())) {
    Error();
    return;
  }
  FreeNode(Tail->GetPrev());
  NoteChainChange(-1);
}

void StructureObjectType::Reverse() {
  if (!IsReady() || IsEmpty()) return;
  // Each element in turn, from the first on, becomes the first: one pass, and no depth that
  // grows with the count.
  NodeObjectType* N = FirstNode();
  for (Long Steps = 0; InChain(N) && Steps < MaxSteps; ++Steps) {
    NodeObjectType* Next = N->GetNext();
    Head->InsertAfter(N);
    N = Next;
  }
  ChainChanged();
}

void StructureObjectType::MoveLastToFront() {
  if (!StillReady() || IsEmpty()) {
    Error();
    return;
  }
  NodeObjectType* Last = LastNode();
  if (Last == nullptr) {
    Error();
    return;
  }
  if (Last != FirstNode()) Head->InsertAfter(Last);
  ChainChanged();
}

bool StructureObjectType::MoveNode(NodeObjectType*& Node, Long Steps) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return false;
  }
  if (!IsValid(Node)) return false;
  if (OwnTypeKeeps<slot::IsElementNode>()) return StepNode(Node, Steps);
  while (Steps != 0) {
    NodeObjectType* Next = Steps > 0 ? Node->GetNext() : Node->GetPrev();
    if (!InChain(Next)) break;
    Node = Next;
    Steps += Steps > 0 ? -1 : 1;
  }
  return Steps == 0 && IsElementNode(Node);
}

bool StructureObjectType::WalkToIndex(NodeObjectType*& Node, Word Index) const {
  // IsValidIndex, then FindNode's walk from Head, in one pass: the walk lands on element
  // Index exactly when Index is within Count, where the strict test also wants a link on
  // from it.
  if (Index < 1 || ChainEmpty()) return false;
  Long Steps = Index;
  for (; Steps > 0; --Steps) {
    NodeObjectType* Next = NextOf(Node);
    if (!InChain(Next)) break;
    Node = Next;
  }
  if (Steps != 0) return false;
  return Settings->LazyIndexCheck != 0 || NextOf(Node) != nullptr;
}

bool StructureObjectType::NodeAtOffset(NodeObjectType*& Node, NodeObjectType* Start,
                                       Long Steps) const {
  Node = Start;
  return MoveNode(Node, Steps);
}

bool StructureObjectType::FindNode(NodeObjectType*& Node, Long Index) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return false;
  }
  Node = Head;
  return MoveNode(Node, Index);
}

void StructureObjectType::AddNode(NodeObjectType* Node) {
  if (!CanModify() || !(LinkingNewNode || CanAdd()) || !IsValid(Node) || IsPlainNode(Node) ||
      !HasRoomFor(1)) {
    Error();
    return;
  }
  NodeObjectType* P = InsertPosition(Node);
  if (P == nullptr || P == Node || !(P == Head || IsElementNode(P))) {
    Error();
    return;
  }
  P->InsertAfter(Node);
  NoteChainChange(1);
}

void StructureObjectType::AddChain(NodeObjectType* Node) {
  if (!IsReady() || !IsValid(Node)) {
    Error();
    return;
  }
  // The chain may hold elements only (a marker would be another structure's, taken with its
  // elements) and must end both ways within the most a structure can hold.
  Long Length = 1;
  bool Sound = !IsPlainNode(Node);
  for (NodeObjectType* P = Node->GetNext(); Sound && P != nullptr; P = P->GetNext())
    Sound = !IsPlainNode(P) && ++Length <= MaxElements;
  for (NodeObjectType* P = Node->GetPrev(); Sound && P != nullptr; P = P->GetPrev())
    Sound = !IsPlainNode(P) && ++Length <= MaxElements;
  if (!Sound || !HasRoomFor(Length)) {
    Error();
    return;
  }
  Head->InsertChainAfter(Node);
  NoteChainChange(Length);
}

void StructureObjectType::InsertNode(NodeObjectType* Node, NodeObjectType* After) {
  if (!CanModify() || !(LinkingNewNode || CanAdd()) || !IsValid(Node) || IsPlainNode(Node) ||
      !IsValid(After) || Node == After || !(After == Head || IsElementNode(After)) ||
      !HasRoomFor(1)) {
    Error();
    return;
  }
  After->InsertAfter(Node);
  NoteChainChange(1);
}

void StructureObjectType::LinkNewNode(NodeObjectType* Node, NodeObjectType* After) {
  LinkingNewNode = true;
  if (After == nullptr)
    AddNode(Node);
  else
    InsertNode(Node, After);
  LinkingNewNode = false;
}

void StructureObjectType::ExchangeNodes(NodeObjectType* A, NodeObjectType* B) {
  if (!CanModify() || !IsValid(A) || !IsValid(B) || IsPlainNode(A) || IsPlainNode(B)) {
    Error();
    return;
  }
  if (A != B) A->Swap(B);
}

ShortInt StructureObjectType::CompareNodes(NodeObjectType* A, NodeObjectType* B) const {
  if (!IsValid(A) || !IsValid(B) || Settings == nullptr) {
    ErrorFromQuery();
    return 0;
  }
  // An order in force decides between two whole elements of its size, in a structure that
  // keeps no key order of its own.
  if (const ElementOrder* Order = ElementOrderFor(ElementSize);
      Order != nullptr && Settings->OrderMode == Unordered && A->GetSize() == ElementSize &&
      B->GetSize() == ElementSize && A->GetPointer(0) != nullptr && B->GetPointer(0) != nullptr)
    return Order->Between(A->GetPointer(0), B->GetPointer(0));
  // A KeyFirst of 0 counts as 1 and a KeyLast below KeyFirst as KeyFirst, so the key is never
  // empty; each node offers what it holds of it. A node holding none of the key (a short one,
  // one without data, a marker) is below one holding some, and equal to another such.
  const Word First = Settings->KeyFirst > 0 ? Word{Settings->KeyFirst} : Word{1};
  const Word Last = std::max<Word>(Settings->KeyLast, First);
  const auto Offset = static_cast<Word>(First - 1);
  const auto Length = static_cast<Word>(Last - First + 1);
  const Word HeldA = KeyBytesHeld(A, Offset, Length);
  const Word HeldB = KeyBytesHeld(B, Offset, Length);
  if (HeldA == 0 || HeldB == 0) return static_cast<ShortInt>((HeldA > 0) - (HeldB > 0));
  return A->CompareData(B->GetPointer(Offset), HeldB, Offset);
}

NodeObjectType* StructureObjectType::FirstNode() const {
  if (IsEmpty()) return nullptr;
  NodeObjectType* N = Head->GetNext();
  return InChain(N) ? N : nullptr;
}

NodeObjectType* StructureObjectType::LastNode() const {
  if (IsEmpty()) return nullptr;
  NodeObjectType* N = Tail->GetPrev();
  return InChain(N) ? N : nullptr;
}

NodeObjectType* StructureObjectType::NodeAt(Word Index) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  NodeObjectType* N = nullptr;
  return FindNode(N, Index) ? N : nullptr;
}

Word StructureObjectType::IndexOfNode(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return 0;
  }
  Long I = 1;
  for (NodeObjectType* P = FirstNode(); InChain(P) && I <= MaxSteps; P = P->GetNext(), ++I)
    if (P == Node) return static_cast<Word>(I);
  return 0;
}

bool StructureObjectType::IsConsistent() const {
  if (!IsReady() || Head->GetPrev() != nullptr || Tail->GetNext() != nullptr) return false;
  // Forwards from Head and backwards from Tail, each node's neighbour linking back to it.
  Long Forwards = 0;
  NodeObjectType* P = Head;
  for (; Forwards < MaxSteps; ++Forwards) {
    NodeObjectType* Next = P->GetNext();
    if (Next == nullptr || Next == Tail) break;
    if (!IsElementNode(Next) || Next->GetPrev() != P) return false;
    P = Next;
  }
  if (P->GetNext() != Tail || Tail->GetPrev() != P) return false;
  Long Backwards = 0;
  P = Tail;
  for (; Backwards < MaxSteps; ++Backwards) {
    NodeObjectType* Prev = P->GetPrev();
    if (Prev == nullptr || Prev == Head) break;
    if (!IsElementNode(Prev) || Prev->GetNext() != P) return false;
    P = Prev;
  }
  if (P->GetPrev() != Head || Head->GetNext() != P) return false;
  return Forwards == Backwards && Count() == Forwards;
}

bool StructureObjectType::SharesSettings() const { return SettingsShared; }

bool StructureObjectType::IsElementNode(NodeObjectType* Node) const {
  return IsValid(Node) && Node != Head && Node != Tail && !IsPlainNode(Node);
}

NodeObjectType* StructureObjectType::InsertPosition(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  if (Settings->OrderMode == Unordered) return Settings->AddAtEnd != 0 ? Tail->GetPrev() : Head;
  if (LoadingStored && !IsEmpty() && IsInsertPoint(LastNode(), Node)) return LastNode();
  return Settings->HalvingInsert == 1 ? HalvingInsertPosition(Node) : ScanInsertPosition(Node);
}

NodeObjectType* StructureObjectType::ScanInsertPosition(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  if (IsEmpty()) return Head;
  NodeObjectType* P = Head;
  for (Long Steps = 0; Steps <= MaxSteps; ++Steps) {
    if (IsInsertPoint(P, Node)) return P;
    NodeObjectType* Next = P->GetNext();
    if (!InChain(Next)) break;
    P = Next;
  }
  return nullptr;
}

NodeObjectType* StructureObjectType::HalvingInsertPosition(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  if (IsEmpty()) return Head;
  if (OwnTypeKeeps<slot::IsEmpty, slot::FirstNode, slot::Count, slot::NodeAtOffset, slot::MoveNode,
                   slot::IsElementNode>()) {
    NodeObjectType* Found = nullptr;
    if (HalvingAlongMarks(Node, Found)) return Found;
  }
  const bool Ascending = Settings->OrderMode == OrderAscending;
  NodeObjectType* Lo = FirstNode();
  NodeObjectType* M = Lo;
  Long Rem = Count();
  while (Rem > 0) {
    const Long H = (Rem + 1) / 2;
    // A walk that falls short leaves M where it stopped; a walk from no node has no M.
    if (!NodeAtOffset(M, Lo, H - 1)) ErrorFromQuery();
    if (!IsElementNode(M)) {
      ErrorFromQuery();
      return nullptr;
    }
    const ShortInt C = CompareNodes(M, Node);
    if (C == 0) {
      Rem = 0;
    } else if ((C > 0) == Ascending) {
      Rem = H - 1;
    } else {
      Lo = M->GetNext();
      Rem -= H;
    }
  }
  if (IsInsertPoint(M, Node)) return M;
  NodeObjectType* Before = M->GetPrev();
  if (Before != nullptr && IsInsertPoint(Before, Node)) return Before;
  ErrorFromQuery();
  return nullptr;
}

namespace {

// Every Stride-th node of one end's walk, in a small fixed table: when the table fills,
// every other mark goes and the stride doubles.
class WalkMarks {
 public:
  [[gnu::always_inline]] void Note(Long Position, NodeObjectType* N) {
    if ((Position & (Stride - 1)) != 0) return;
    if (Held == Size) {
      for (std::size_t J = 0; J < Size / 2; ++J) Mark[J] = Mark[2 * J];
      Held = Size / 2;
      Stride *= 2;
      if ((Position & (Stride - 1)) != 0) return;
    }
    Mark[Held++] = N;
  }
  // The node Position steps from the first one noted, the steps taken Forwards or back
  // from the mark before it.
  NodeObjectType* At(Long Position, bool Forwards) const {
    NodeObjectType* P = Mark[static_cast<std::size_t>(Position / Stride)];
    // Every node between the marks was found valid on the walk: its links are read as held.
    for (Long K = Position % Stride; K > 0; --K) P = Forwards ? P->ForwardLink() : P->BackLink();
    return P;
  }

 private:
  static constexpr std::size_t Size = 64;
  std::array<NodeObjectType*, Size> Mark;
  std::size_t Held = 0;
  Long Stride = 1;
};

}  // namespace

[[gnu::flatten]] bool StructureObjectType::HalvingAlongMarks(NodeObjectType* Node,
                                                             NodeObjectType*& Found) const {
  // Count's walk, once, from both ends at the same time until they meet, each end noting its
  // nodes in a table of marks; a probe then starts from the mark before it. The chain the
  // two ends cover is the one the walk from the front counts: every node is a memory node
  // of the toolbox's own (so its links are read directly), each one met from the back is
  // the one its predecessor links forward to, and the last links to Tail. Any other chain,
  // or one longer than a walk may go, takes the general halving, which has compared nothing
  // yet.
  // The links are read as held: a node the run holds is a valid element and a memory node.
  const NodeWalk::MemoryRun Run(Head, Tail);
  if (!Run.On()) return false;
  NodeObjectType* F = Head->ForwardLink();
  NodeObjectType* B = Tail->BackLink();
  if (!Run.Holds(F) || !Run.Holds(B) || !B->LinksTo(Tail)) return false;
  WalkMarks Front;
  WalkMarks Back;
  Long FrontLast = 0;  // F's position from the front
  Long BackLast = 0;   // B's position from the back, the last element being 0
  Front.Note(0, F);
  Back.Note(0, B);
  while (F != B && !F->LinksTo(B)) {
    NodeObjectType* Next = F->ForwardLink();
    if (!Run.Holds(Next)) return false;
    F = Next;
    Front.Note(++FrontLast, F);
    if (F == B || F->LinksTo(B)) break;
    NodeObjectType* Prev = B->BackLink();
    if (!Run.Holds(Prev) || !Prev->LinksTo(B)) return false;
    B = Prev;
    Back.Note(++BackLast, B);
    if (FrontLast + BackLast >= MaxSteps) return false;
  }
  const Long Counted = FrontLast + BackLast + (F == B ? 1 : 2);
  if (Counted > MaxSteps) return false;
  const auto At = [&](Long Position) {
    return Position <= FrontLast ? Front.At(Position, true)
                                 : Back.At(Counted - 1 - Position, false);
  };
  // The general halving's probes, by position among the counted elements.
  const bool Ascending = Settings->OrderMode == OrderAscending;
  Long Lo = 0;
  Long Rem = Counted;
  NodeObjectType* M = nullptr;
  while (Rem > 0) {
    const Long H = (Rem + 1) / 2;
    const Long Probe = Lo + H - 1;
    M = At(Probe);
    const ShortInt C = CompareNodes(M, Node);
    if (C == 0) {
      Rem = 0;
    } else if ((C > 0) == Ascending) {
      Rem = H - 1;
    } else {
      Lo = Probe + 1;
      Rem -= H;
    }
  }
  Found = M;
  if (IsInsertPoint(M, Node)) return true;
  NodeObjectType* Before = M->PrevLink();
  if (Before != nullptr && IsInsertPoint(Before, Node)) {
    Found = Before;
    return true;
  }
  ErrorFromQuery();
  Found = nullptr;
  return true;
}

bool StructureObjectType::IsInsertPoint(NodeObjectType* Pos, NodeObjectType* Node) const {
  // Never after Tail or a node of another chain's making: only Head and the elements.
  if (Settings == nullptr || !IsValid(Pos) || !(Pos == Head || IsElementNode(Pos))) return false;
  NodeObjectType* Next = Pos->GetNext();
  const bool AtEnd = !InChain(Next);
  switch (Settings->OrderMode) {
    case OrderAscending:
      return (Pos == Head || CompareNodes(Node, Pos) >= 0) &&
             (AtEnd || CompareNodes(Node, Next) <= 0);
    case OrderDescending:
      return (Pos == Head || CompareNodes(Node, Pos) <= 0) &&
             (AtEnd || CompareNodes(Node, Next) >= 0);
    case Unordered:
      return true;
    default:
      return false;
  }
}

void StructureObjectType::SetKeyRange(Word First, Word Last) {
  if (Settings == nullptr) {
    Error();
    return;
  }
  Settings->KeyFirst = First;
  Settings->KeyLast = Last > First ? Last : First;
}

void StructureObjectType::ResetKeyRange() { SetKeyRange(1, GetSize(0)); }

void StructureObjectType::Fields(FieldVisitor& V) {
  CollectionObjectType::Fields(V);
  V(Head)(Tail)(ElementSize)(Settings)(SettingsShared)(KnownCount);
}

void StructureObjectType::ChainChanged() {}

bool StructureObjectType::HasRoomFor(Long Elements) {
  if (KnownCount + Elements <= MaxElements) return true;
  KnownCount = Count();
  return KnownCount + Elements <= MaxElements;
}

void StructureObjectType::NoteChainChange(Long Elements) {
  KnownCount = std::max<Long>(0, KnownCount + Elements);
  ChainChanged();
}

void StructureObjectType::ErrorFromQuery() const {
  // Error records into the unit's flag only; the structure itself does not change.
  const_cast<StructureObjectType*>(this)->Error();
}

NodeObjectType* StructureObjectType::MakeNode(const void* Data) {
  // The node New and InitWith make; an element without its bytes would be reported as added
  // and hold nothing, so it is none.
  return MemoryNodeObjectType::MakeHolding(Data, ElementSize);
}

bool StructureObjectType::MakeMarkers() {
  Head = nullptr;
  Tail = nullptr;
  // Each marker is taken only when the heap can serve it, so that a full heap makes the
  // constructor give up instead of stopping the program.
  if (!HeapHolds(sizeof(NodeObjectType))) return false;
  Head = New<NodeObjectType>();
  if (!HeapHolds(sizeof(NodeObjectType))) {
    Head->Free();
    Head = nullptr;
    return false;
  }
  Tail = New<NodeObjectType>();
  Head->InsertAfter(Tail);
  KnownCount = 0;
  return true;
}

void StructureObjectType::ReleaseSettings() {
  if (Settings != nullptr && !SettingsShared)
    platform::PcHeap().Release(Settings, sizeof(StructureSettings));
  Settings = nullptr;
}

void StructureObjectType::ReleaseElements() {
  if (!IsValid(Head)) return;
  if (ReleaseFromLast()) {
    KnownCount = 0;
    return;
  }
  NodeObjectType* N = Head->GetNext();
  for (Long Steps = 0; InChain(N) && Steps < MaxSteps; ++Steps) {
    NodeObjectType* Next = N->GetNext();
    FreeNode(N);
    N = Next;
  }
  KnownCount = 0;
}

bool StructureObjectType::ReleaseFromLast() {
  // The elements the walk from the front frees, given back from the last one on when each
  // is a memory node of the toolbox's own and links back to the one before: the same blocks
  // go, but each release joins the free storage after it (on a heap filled in order, its free
  // top) instead of a free run before it that grows with every release.
  NodeObjectType* Last = Head;
  Long Steps = 0;
  for (NodeObjectType* N = NextOf(Head); InChain(N) && Steps < MaxSteps; ++Steps) {
    if (NodeWalk::AsMemoryNode(N) == nullptr || !N->LinksBackTo(Last)) return false;
    Last = N;
    N = N->NextLink();
  }
  while (Last != Head) {
    NodeObjectType* Prev = Last->PrevLink();
    static_cast<MemoryNodeObjectType*>(Last)->FreeExactly();
    Last = Prev;
  }
  return true;
}

void StructureObjectType::Reposition(NodeObjectType* Node, NodeObjectType* Before,
                                     const void* Data) {
  const SavedBytes Old(Node);
  if (Old.Held()) {
    Node->SetData(Data, Node->HasData() ? Node->GetSize() : ElementSize);
    NodeObjectType* P = Node->HasData() ? InsertPosition(Node) : nullptr;
    if (P != nullptr && (P == Head || IsElementNode(P))) {
      P->InsertAfter(Node);
      ChainChanged();
      return;
    }
    // No place for the new bytes: the element goes back as it was.
    Old.RestoreTo(Node);
  }
  Before->InsertAfter(Node);
  ChainChanged();
  Error();
}

void StructureObjectType::MergeInPlace(NodeObjectType* Before, NodeObjectType* Left, Long LeftCount,
                                       NodeObjectType* Right, Long RightCount, Byte Order) {
  // Before, the left run, the right run: a node of the right run that goes first is moved
  // right after the merged part; the left run's nodes are in place already. On equal keys
  // the right run's node goes first, as the merge by copies does.
  NodeObjectType* Merged = Before;
  while (LeftCount > 0 && RightCount > 0) {
    if (Precedes(CompareNodes(Left, Right), Order)) {
      Merged = Left;
      Left = Left->GetNext();
      --LeftCount;
    } else {
      NodeObjectType* Next = Right->GetNext();
      Merged->InsertAfter(Right);
      Merged = Right;
      Right = Next;
      --RightCount;
    }
  }
}

void StructureObjectType::MergeByKey(NodeObjectType* Left, Long LeftCount, Long RightCount,
                                     Byte Order) {
  // The range is set aside behind a marker of its own, in its order; then each node, in the
  // merged order, goes back to the position its key gives it in what is left.
  NodeObjectType Aside;
  Aside.Init();
  NodeObjectType* AsideLast = &Aside;
  NodeObjectType* N = Left;
  for (Long I = 0; I < LeftCount + RightCount; ++I) {
    NodeObjectType* Next = N->GetNext();
    AsideLast->InsertAfter(N);
    AsideLast = N;
    N = Next;
  }
  Left = Aside.GetNext();
  NodeObjectType* Right = Left;
  for (Long I = 0; I < LeftCount; ++I) Right = Right->GetNext();
  while (LeftCount > 0 || RightCount > 0) {
    const bool TakeLeft =
        RightCount == 0 || (LeftCount > 0 && Precedes(CompareNodes(Left, Right), Order));
    NodeObjectType* Taken = TakeLeft ? Left : Right;
    if (TakeLeft) {
      Left = Left->GetNext();
      --LeftCount;
    } else {
      Right = Right->GetNext();
      --RightCount;
    }
    NodeObjectType* P = InsertPosition(Taken);
    // A chain in key order always has the place; should it not, the node still goes back.
    if (P == nullptr || !(P == Head || IsElementNode(P))) {
      Error();
      P = Tail->GetPrev();
    }
    P->InsertAfter(Taken);
  }
  Aside.Done();
}

}  // namespace toolbox
