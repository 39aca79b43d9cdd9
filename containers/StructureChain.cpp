// The structure's chain: its markers and nodes, linking them in and out, and the steps along it.

#include "containers/StructureObjectType.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "containers/ElementOrder.h"
#include "containers/internal/ChainIndex.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/NodeWalk.h"
#include "containers/internal/StructureSteps.h"

namespace toolbox {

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
  // The chain's index answers what it holds and the walk goes on from its last node, noting
  // the nodes it passes while they are memory nodes of the toolbox's own; a walk over
  // anything else drops the index and goes on as before.
  const NodeWalk::MemoryRun Run(Head, Tail);
  ChainIndex* I = ChainIndex::Of(this);
  if (I != nullptr) {
    if (Index <= I->Size()) {
      Node = I->At(Index - 1);
      return Settings->LazyIndexCheck != 0 || NextOf(Node) != nullptr;
    }
    if (I->Whole()) return false;
    if (I->Size() > 0) Node = I->At(I->Size() - 1);
    Steps = Index - I->Size();
  } else if (Run.On() && Node == Head) {
    I = &ChainIndex::Start(this, Head);
  }
  for (; Steps > 0; --Steps) {
    NodeObjectType* Next = NextOf(Node);
    if (I != nullptr) {
      if (Next == Tail) {
        I->End(Tail);
        I = nullptr;
      } else if (!Run.Holds(Next) || !I->Note(Next)) {
        ChainIndex::Drop();
        I = nullptr;
      }
    }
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

bool StructureObjectType::IsElementNode(NodeObjectType* Node) const {
  return IsValid(Node) && Node != Head && Node != Tail && !IsPlainNode(Node);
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
    NodeObjectType* P = HoldsWhatWasSet(Node) ? InsertPosition(Node) : nullptr;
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

}  // namespace toolbox
