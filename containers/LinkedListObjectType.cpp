#include "containers/LinkedListObjectType.h"

#include "containers/NodeObjectType.h"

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
