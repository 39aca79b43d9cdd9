#pragma once
// The structure's own steps, shared by the files it is written in: the interface
// (StructureObjectType.cpp), the chain (StructureChain.cpp), the key order
// (StructureKeyOrder.cpp) and the sort (StructureSort.cpp). Each file has its own copy.

#include <algorithm>
#include <array>
#include <cstring>

#include "containers/LinkedListObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StringNodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/internal/FastPath.h"
#include "containers/internal/NodeWalk.h"
#include "io/MemoryBlockObjectType.h"
#include "platform/Pc.h"

namespace toolbox {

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

inline bool HeapHolds(std::size_t Bytes) { return platform::PcHeap().MaxAvail() >= Bytes; }

using NodeWalk::DataOf;
using NodeWalk::IsPlainNode;
using NodeWalk::NextOf;
using NodeWalk::NodeKeeps;
using NodeWalk::PrevOf;

// How many bytes of the key Offset..Offset + Length - 1 a node holds: none for a marker or a
// node without data, and never any past the node's own bytes.
inline Word KeyBytesHeld(NodeObjectType* N, Word Offset, Word Length) {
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

// Whether Node holds what SetData was given. A string node cannot be refused its string and
// keeps the empty one as no data, as Add makes it; any other node left without data was
// refused its bytes.
inline bool HoldsWhatWasSet(const NodeObjectType* Node) {
  return Node->HasData() || dynamic_cast<const StringNodeObjectType*>(Node) != nullptr;
}

}  // namespace

// Whether this structure's exact type is one of the toolbox's own structures that keeps the
// root's Slots, so that an algorithm of the root may do their work itself.
template <class... Slots>
inline bool StructureObjectType::OwnTypeKeeps() const {
  using Keeps = KeepsSlots<StructureObjectType, Slots...>;
  return Keeps::template Among<StructureObjectType, LinkedListObjectType, QueueObjectType,
                               StackObjectType, TextObjectType>(*this);
}

namespace {

// Whether S is exactly one of the structures whose GetItem and ForEach are the root's, and
// keeps the root's Slots: the list and the text find their nodes their own way.
template <class... Slots>
inline bool RootWalkKeeps(const StructureObjectType& S) {
  using Keeps = KeepsSlots<StructureObjectType, Slots...>;
  return Keeps::template Among<StructureObjectType, QueueObjectType, StackObjectType>(S);
}

}  // namespace

}  // namespace toolbox
