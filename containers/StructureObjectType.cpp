#include "containers/StructureObjectType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "containers/ElementOrder.h"
#include "containers/LinkedListObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StringNodeObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/internal/ChainIndex.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/FastPath.h"
#include "containers/internal/NodeWalk.h"
#include "containers/internal/StreamWords.h"
#include "containers/internal/StructureSteps.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor StructureObjectType::Descriptor = MakeTypeDescriptor<StructureObjectType>();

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
  // The collection leaves Done to each family (pure there): the root's runs next.
  ObjectType::Done();  // NOLINT(bugprone-parent-virtual-call)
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
  // Making the node links nothing: the chain's index, where there is one, still holds after.
  ChainIndex* Indexed = ChainIndex::Of(this);
  NodeObjectType* Node = MakeNode(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  if (Indexed != nullptr) Indexed->Restamp();
  // InsertPosition's answer; unordered, the neighbour of a marker, which is a plain node.
  NodeObjectType* P = nullptr;
  bool Placed = false;
  if (Settings->OrderMode == Unordered) {
    P = Settings->AddAtEnd != 0 ? Tail->PrevLink() : Head;
    // A valid node or null: IsElementNode's validity test is answered.
    Placed = P == Head || (P != nullptr && P != Node && P != Tail && !IsPlainNode(P));
    // Added at the end, the node joins the index there.
    if (Indexed != nullptr && Indexed->Whole() && Settings->AddAtEnd != 0)
      Indexed->NoteFound(Indexed->Size() - 1);
  } else {
    const KnownReady Ready(*this);
    P = StructureObjectType::InsertPosition(Node);
    Placed = P != nullptr && P != Node && (P == Head || StructureObjectType::IsElementNode(P));
    // The halving may have made the index on its way.
    Indexed = ChainIndex::Of(this);
  }
  if (!Placed) {
    Error();
    FreeNode(Node);
    return;
  }
  if (NodeKeeps<slot::InsertAfter, slot::GetNext>(P)) {
    // The index made or kept on the way takes the node in where it was linked.
    const std::uint64_t Before = LinkStamp::Now();
    P->LinkUnlinkedAfter(Node);
    if (Indexed != nullptr) Indexed->Linked(P, Node, Before);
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
    if (!HoldsWhatWasSet(Node)) Error();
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
  Long Steps = 0;
  // The whole chain forwards, while its index holds: the nodes and the links between them are
  // the ones the walks below would read. An action that moves the stamp (a link changed, or
  // an index made anew) hands the rest of the walk to them, from the node noted before it ran;
  // till then the index's nodes stay where they are.
  if (const ChainIndex* I = ChainIndex::Of(this);
      I != nullptr && Forwards && Run.On() && I->Whole() && I->Size() > 0 && Start == I->At(0) &&
      End == I->At(I->Size() - 1)) {
    const std::uint64_t Seen = LinkStamp::Now();
    NodeObjectType* const* Nodes = I->Nodes();
    const Long Last = I->Size() - 1;
    bool Continue = true;
    for (; Steps < Last; ++Steps) {
      NodeObjectType* Noted = Nodes[Steps + 1];
      void* Data = static_cast<const MemoryNodeObjectType*>(N)->HeldData();
      if (Data != nullptr) Action(Data, Continue);
      if (!Continue) return InChain(Noted) ? Noted->GetPointer(0) : nullptr;
      N = Noted;
      if (LinkStamp::Now() != Seen) break;
    }
    // The last element, whose link leads to Tail: after it the walk ends either way.
    if (Steps == Last) {
      void* Data = static_cast<const MemoryNodeObjectType*>(N)->HeldData();
      if (Data != nullptr) Action(Data, Continue);
      return nullptr;
    }
    ++Steps;
  }
  // Over memory nodes the links are read as held; any other node takes the general step. One
  // loop for each direction, so that a step reads one link.
  const auto Walk = [&](auto Direction) -> void* {
    constexpr bool Ahead = decltype(Direction)::value;
    for (; Steps < MaxSteps; ++Steps) {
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
  for (; InChain(N) && Steps < MaxSteps; ++Steps) {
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
  // For the toolbox's own structures, whose first node is the one after Head, the last walk's
  // findings while no link has changed since.
  const bool Indexable = OwnTypeKeeps<slot::FirstNode>();
  if (Indexable) {
    if (const ChainIndex* I = ChainIndex::Of(this); I != nullptr && I->Whole()) {
      if (I->Size() > 0) Last = I->At(I->Size() - 1);
      return I->Size();
    }
  }
  // An element counts when a link leads on from it, as it does to the tail from the last.
  Long N = 0;
  NodeObjectType* P = FirstNode();
  // Over memory nodes the links are read as held; the first node of another kind, or the
  // last element, whose link leads to Tail, is the general walk's from where the run stopped.
  const NodeWalk::MemoryRun Run(Head, Tail);
  if (Run.On() && Run.Holds(P)) {
    // The nodes are noted as they are counted; a chain that is not whole drops the notes.
    ChainIndex* I = Indexable ? &ChainIndex::Start(this, Head) : nullptr;
    if (I != nullptr && !I->Note(P)) I = nullptr;
    NodeObjectType* Next = P->ForwardLink();
    for (; N < MaxSteps && Run.Holds(Next); Next = P->ForwardLink()) {
      Last = P;
      P = Next;
      ++N;
      if (I != nullptr && !I->Note(P)) I = nullptr;
    }
    if (I != nullptr && (N >= MaxSteps || Next != Tail || !I->End(Tail))) ChainIndex::Drop();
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
  return static_cast<Word>(
      std::min<std::uint64_t>(platform::PcHeap().MemAvail() / Average, 0xFFFF));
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

bool StructureObjectType::SharesSettings() const { return SettingsShared; }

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

}  // namespace toolbox
