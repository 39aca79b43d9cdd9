#include "containers/LinkedListObjectType.h"

#include <cstring>

#include "containers/NodeObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/internal/FastPath.h"
#include "containers/internal/NodeWalk.h"

namespace toolbox {

namespace {

// Whether L is exactly the list or the text, both of which keep the Slots a fast path skips.
template <class... Slots>
bool OwnListKeeps(const LinkedListObjectType& L) {
  return KeepsSlots<LinkedListObjectType, Slots...>::template Among<LinkedListObjectType,
                                                                    TextObjectType>(L);
}

}  // namespace

const TypeDescriptor LinkedListObjectType::Descriptor = MakeTypeDescriptor<LinkedListObjectType>();

bool LinkedListObjectType::Init(Word NewElementSize) {
  if (!StructureObjectType::Init(NewElementSize)) return false;
  ChainChanged();
  return true;
}

bool LinkedListObjectType::Load(StreamObjectType* S) {
  if (!StructureObjectType::Load(S)) return false;
  ChainChanged();
  return true;
}

ShortString LinkedListObjectType::TypeName() const { return ShortString("LinkedListObjectType"); }

void LinkedListObjectType::GetItem(Word Index, void* Dest) const {
  // The structure's GetItem with its tests and FindNode's walk from the cache done here,
  // for the lazy index test, which asks only that the list is not empty.
  if (!OwnListKeeps<slot::IsReady, slot::IsValidIndex, slot::IsEmpty, slot::NodeAt, slot::FindNode,
                    slot::MoveNode, slot::IsElementNode>(*this) ||
      !RootReady() || Settings->LazyIndexCheck == 0) {
    StructureObjectType::GetItem(Index, Dest);
    return;
  }
  if (Dest == nullptr) {
    ErrorFromQuery();
    return;
  }
  NodeWalk::ClearBytes(Dest, ElementSize);
  if (Index < 1) return;
  // IsEmpty, the link from Head kept for FindNode's test that Head is linked.
  NodeObjectType* const First = Head->NextLink();
  if (First != nullptr && First == Tail && Tail->PrevLink() == Head) return;
  NodeObjectType* Node = nullptr;
  if (FindNodeDirectly(Node, Index, First != nullptr || Head->PrevLink() != nullptr))
    CopyOut(Node, Dest, ElementSize);
}

LinkedListObjectType::Live LinkedListObjectType::GetLive(Word Index, void* Dest) const {
  if (!OwnListKeeps<slot::IsReady, slot::NodeAt, slot::FindNode, slot::MoveNode,
                    slot::IsElementNode>(*this) ||
      !RootReady() || Dest == nullptr)
    return Live::Ask;
  // NodeAt's walk, FindNode's test that Head is linked read off its links.
  NodeObjectType* Node = nullptr;
  if (Index < 1 ||
      !FindNodeDirectly(Node, Index, Head->NextLink() != nullptr || Head->PrevLink() != nullptr))
    return Live::Missing;
  NodeWalk::ClearBytes(Dest, ElementSize);
  CopyOut(Node, Dest, ElementSize);
  return Live::Found;
}

void LinkedListObjectType::ForEach(ItemAction Action) {
  if (!OwnListKeeps<slot::Count, slot::ForEachInRange, slot::IsValidIndex, slot::IsEmpty,
                    slot::IsReady, slot::NodeAt, slot::FindNode, slot::MoveNode,
                    slot::IsElementNode, slot::FirstNode>(*this) ||
      !RootReady()) {
    StructureObjectType::ForEach(Action);
    return;
  }
  NodeObjectType* Last = nullptr;
  const Long N = CountTo(Last);
  if (N == 0) {
    Error();
    return;
  }
  // ForEachInRange(1, N) finds both ends through FindNode, which remembers the second; the
  // walk then runs from the first element to it.
  CachedNode = Last;
  CachedIndex = static_cast<Word>(N);
  WalkRange(Head->NextLink(), Last, true, Action);
}

inline bool LinkedListObjectType::FindNodeDirectly(NodeObjectType*& Node, Long Index,
                                                   bool HeadLinked) const {
  NodeObjectType* Start = Head;
  Long Steps = Index;
  const Long FromCache = Index - Long{CachedIndex};
  const Long Distance = FromCache < 0 ? -FromCache : FromCache;
  if (CachedIndex != 0 && CachedNode != nullptr && Distance < Index && HeadLinked) {
    Start = CachedNode;
    Steps = FromCache;
  }
  Node = Start;
  if (!IsValid(Node)) return false;
  if (Steps == 1) {
    // Indexes in turn: one link on from the remembered node.
    NodeObjectType* Next = NodeWalk::NextOf(Node);
    if (!InChain(Next)) return false;
    Node = Next;
  } else if (!StepNode(Node, Steps)) {
    return false;
  }
  if (Index <= MaxElements) {
    CachedNode = Node;
    CachedIndex = static_cast<Word>(Index);
  }
  return true;
}

bool LinkedListObjectType::FindNode(NodeObjectType*& Node, Long Index) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return false;
  }
  NodeObjectType* Start = Head;
  Long Steps = Index;
  // Distances in 32 bits, so no index pair wraps. An empty cache (index 0) never wins: its
  // distance equals the index.
  const Long FromCache = Index - Long{CachedIndex};
  const Long Distance = FromCache < 0 ? -FromCache : FromCache;
  if (CachedIndex != 0 && CachedNode != nullptr && Distance < Index && Head->IsLinked()) {
    Start = CachedNode;
    Steps = FromCache;
  }
  Node = Start;
  if (!MoveNode(Node, Steps)) return false;
  if (Index <= MaxElements) {
    CachedNode = Node;
    CachedIndex = static_cast<Word>(Index);
  }
  return true;
}

void LinkedListObjectType::Fields(FieldVisitor& V) {
  StructureObjectType::Fields(V);
  V(CachedIndex)(CachedNode);
}

void LinkedListObjectType::ChainChanged() {
  CachedIndex = 0;
  CachedNode = nullptr;
}

}  // namespace toolbox
