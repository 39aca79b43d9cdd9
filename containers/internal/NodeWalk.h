#pragma once
// NodeWalk: the steps of the linked containers' walks, inline, for the files of the family.
//
// A node's links and bytes are read directly when its exact type is one of the toolbox's own
// nodes that keeps the slot concerned, and through the node's table otherwise; the decision
// is FastPath's. The walks themselves are the structure's, defined here so that the list and
// the queue inline them too.

#include <algorithm>
#include <cstring>

#include "containers/MemoryNodeObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/StringNodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/internal/FastPath.h"

namespace toolbox {

namespace NodeWalk {

// A plain node is a marker, this structure's or another's, and is never asked for data.
inline bool IsPlainNode(const NodeObjectType* N) {
  return N->TypeLink() == &NodeObjectType::Descriptor;
}

// Whether N's exact type is one of the toolbox's own nodes, each of which keeps
// NodeObjectType's Slots (Among checks that of each). A walk over memory nodes or a text's
// string nodes, the commonest, is settled by that type_info object's address inline, and
// only another node pays for the rest of the decision.
template <class... Slots>
[[gnu::always_inline]] inline bool NodeKeeps(const NodeObjectType* N) {
  using Keeps = KeepsSlots<NodeObjectType, Slots...>;
  return HasTypeInfoOf<MemoryNodeObjectType>(N) || HasTypeInfoOf<StringNodeObjectType>(N) ||
         Keeps::template Among<MemoryNodeObjectType, NodeObjectType, StringNodeObjectType>(N);
}

// N is exactly a memory node, which keeps what it declares. The toolbox's other nodes are
// known by their own type_info objects too, so only a user's node compares type names.
[[gnu::always_inline]] inline const MemoryNodeObjectType* AsMemoryNode(const NodeObjectType* N) {
  return IsExactlyAmong<MemoryNodeObjectType, StringNodeObjectType, NodeObjectType>(N)
             ? static_cast<const MemoryNodeObjectType*>(N)
             : nullptr;
}

// A run of memory nodes along a chain, for walks that read links as they are held.
//
// A node is valid when its type link leads to a valid descriptor, so once the memory nodes'
// descriptor is found valid, a node linked to it is valid with no more reading; and when
// neither marker is linked to it, such a node is neither marker nor plain node either: an
// element. Its exact type, by the type_info object's address, then says whether it keeps
// GetNext and GetPrev. A node that passes Holds is one the general walk would take the same
// step from through NextLink and PrevLink; any other node goes to the general walk.
class MemoryRun {
 public:
  MemoryRun(const NodeObjectType* Head, const NodeObjectType* Tail) {
    const TypeDescriptor* D = &MemoryNodeObjectType::Descriptor;
    const bool Valid = D->InstanceSize > 0 && D->SizeCheck == -D->InstanceSize;
    // A marker that is not valid has no type link to read: such a chain is the general walk's.
    if (Valid && ObjectType::IsValid(Head) && ObjectType::IsValid(Tail) && Head->TypeLink() != D &&
        Tail->TypeLink() != D)
      Memory = D;
  }
  // The run may be used at all.
  bool On() const { return Memory != nullptr; }
  // N, valid or null, is an element and exactly a memory node. Only when On.
  [[gnu::always_inline]] bool Holds(const NodeObjectType* N) const {
    return N != nullptr && N->TypeLink() == Memory && HasTypeInfoOf<MemoryNodeObjectType>(*N);
  }
  // A link as NextLink and PrevLink give it: the node when it is valid, else null. Only when On.
  [[gnu::always_inline]] NodeObjectType* Valid(NodeObjectType* Link) const {
    return Link != nullptr && (Link->TypeLink() == Memory || ObjectType::IsValid(Link)) ? Link
                                                                                        : nullptr;
  }

 private:
  const TypeDescriptor* Memory = nullptr;
};

// GetNext and GetPrev of a valid node.
[[gnu::always_inline]] inline NodeObjectType* NextOf(const NodeObjectType* N) {
  return NodeKeeps<slot::GetNext>(N) ? N->NextLink() : N->GetNext();
}
[[gnu::always_inline]] inline NodeObjectType* PrevOf(const NodeObjectType* N) {
  return NodeKeeps<slot::GetPrev>(N) ? N->PrevLink() : N->GetPrev();
}

// The element's address as the walks hand it to an action: null without data.
[[gnu::always_inline]] inline void* DataOf(NodeObjectType* N) {
  if (const MemoryNodeObjectType* M = AsMemoryNode(N)) return M->HeldData();
  return N->HasData() ? N->GetPointer(0) : nullptr;
}

// Size bytes of zeros at Dest, the commonest element size inline.
[[gnu::always_inline]] inline void ClearBytes(void* Dest, Word Size) {
  if (Size == 8) {
    std::memset(Dest, 0, 8);
  } else {
    std::memset(Dest, 0, Size);
  }
}

}  // namespace NodeWalk

// Whether a node met on a walk along the chain, valid or null as GetNext and GetPrev give
// it, is an element: the walks test this at every step, so it is kept out of the table.
[[gnu::always_inline]] inline bool StructureObjectType::InChain(const NodeObjectType* N) const {
  return N != nullptr && N != Head && N != Tail && !NodeWalk::IsPlainNode(N);
}

inline bool StructureObjectType::ChainEmpty() const {
  const NodeObjectType* Next = Head->NextLink();
  return Next != nullptr && Next == Tail && Tail->PrevLink() == Head;
}

inline bool StructureObjectType::RootReady() const {
  return IsValid(this) && Settings != nullptr && IsValid(Head) && IsValid(Tail);
}

inline bool StructureObjectType::StepNode(NodeObjectType*& Node, Long Steps) const {
  // A node reached by a step is valid and in the chain: an element. Only a walk of no steps
  // asks whether the node it started on is one.
  const bool Moves = Steps != 0;
  for (; Steps > 0; --Steps) {
    NodeObjectType* Next = NodeWalk::NextOf(Node);
    if (!InChain(Next)) break;
    Node = Next;
  }
  for (; Steps < 0; ++Steps) {
    NodeObjectType* Prev = NodeWalk::PrevOf(Node);
    if (!InChain(Prev)) break;
    Node = Prev;
  }
  return Steps == 0 && (Moves || StructureObjectType::IsElementNode(Node));
}

inline void StructureObjectType::CopyOut(NodeObjectType* N, void* Dest, Word Size) {
  if (const MemoryNodeObjectType* M = NodeWalk::AsMemoryNode(N)) {
    const Word Held = M->HeldSize();
    if (Held == 8 && Size >= 8) {
      std::memcpy(Dest, M->HeldData(), 8);
    } else if (Held > 0) {
      std::memcpy(Dest, M->HeldData(), std::min(Held, Size));
    }
    return;
  }
  CopyOutThroughTable(N, Dest, Size);
}

}  // namespace toolbox
