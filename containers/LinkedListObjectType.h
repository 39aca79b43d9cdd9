#pragma once
// LinkedListObjectType: the linked structure with a one-entry position cache, so that
// indexes visited in turn cost one link each instead of a walk from the front.
//
// Every index operation of the structure finds its node through FindNode; the list starts
// that walk from the node it found last whenever that one is nearer the wanted index than
// the front is. Everything else, the stream form included, is the structure's. The cache
// is emptied by every operation of the structure that links, unlinks, moves or frees
// nodes, so it never names a node that has gone; nodes are therefore added, removed and
// moved through the list's operations, not by freeing a node the list handed out.
//
//   LinkedListObjectType L;
//   L.Init(sizeof(Long));
//   for (Word I = 1; I <= L.Count(); ++I) L.GetItem(I, &Value);   // one step each
//   L.Done();

#include "containers/StructureObjectType.h"

namespace toolbox {

class LinkedListObjectType : public StructureObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // The structure's constructors; the cache starts empty.
  bool Init(Word NewElementSize);
  bool Load(StreamObjectType* S);

  // Slots 5, 11 and 17: the structure's GetItem and ForEach, for the list and the text done
  // in one walk through the cache.
  ShortString TypeName() const override;
  void GetItem(Word Index, void* Dest) const override;
  void ForEach(ItemAction Action) override;

  // Slot 47. Walks from the remembered node when it is strictly nearer Index than the front
  // (a tie walks from the front); a walk that succeeds is remembered, one that fails leaves
  // the cache as it was.
  bool FindNode(NodeObjectType*& Node, Long Index) const override;

  // For a typed view's Get: what NodeAt(Index) finds, walking from the cached position as
  // FindNode does, and the element's bytes as GetItem hands them out (ElementSize of them at
  // Dest, zeros past what the node holds). Missing, nothing copied, when Index holds no
  // element; Ask, nothing done, for a list that is not ready or not of the toolbox's own
  // types keeping the slots NodeAt calls: the caller then asks through the table.
  enum class Live { Found, Missing, Ask };
  Live GetLive(Word Index, void* Dest) const;

  // The remembered position: 0 and null when nothing is remembered.
  Word GetCachedIndex() const { return CachedIndex; }
  NodeObjectType* GetCachedNode() const { return CachedNode; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  // Nodes came, went or moved: what the cache names may no longer be there.
  void ChainChanged() override;

  // FindNode's work for a ready list of the toolbox's own that keeps MoveNode and
  // IsElementNode.
  // HeadLinked: Head->IsLinked().
  bool FindNodeDirectly(NodeObjectType*& Node, Long Index, bool HeadLinked) const;

  // A query remembers where it went, so these change under const operations.
  mutable Word CachedIndex = 0;
  union alignas(AddressRoom) {
    mutable NodeObjectType* CachedNode = nullptr;
  };
};

}  // namespace toolbox
