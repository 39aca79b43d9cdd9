#pragma once
// NodeObjectType: an element that is doubly linked to its neighbours in a chain.
//
// It adds to ElementObjectType the two links and the operations that move nodes between
// chains. A plain node holds no data (HasData answers true, but every data operation is
// run-time error 211): structures use it as the marker at either end of their chain. A
// neighbour counts only when it is a valid object; a node owns neither of its neighbours,
// and Done takes it out of its chain before releasing its data.
//
//   MemoryNodeObjectType A, B;
//   A.Init();
//   B.Init();
//   A.InsertAfter(&B);   // A, B
//   B.Done();            // A alone again
//   A.Done();

#include "containers/ElementObjectType.h"

namespace toolbox {

class NodeObjectType : public ElementObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Constructor: unlinked.
  bool Init();

  // Slot 0: Unlink, then the element's Done.
  void Done() override;
  // Slot 14: true; a plain node is never asked for data.
  bool HasData() const override;

  // Slots 16 to 23.
  // Node leaves its own chain, closing the gap there, and comes right after this node. Nothing
  // when Node is not valid or is this node.
  virtual void InsertAfter(NodeObjectType* Node);
  // The mirror image of InsertAfter: Node comes right before this node.
  virtual void InsertBefore(NodeObjectType* Node);
  // Leaves the chain: the neighbours are linked to each other, and both own links become null.
  virtual void Unlink();
  // The neighbour, or null when the link does not lead to a valid object.
  virtual NodeObjectType* GetNext() const;
  virtual NodeObjectType* GetPrev() const;
  // Either neighbour is valid.
  virtual bool IsLinked() const;
  // HasData, and each valid neighbour links back to this node.
  virtual bool LinksIntact() const;
  // Moves the whole chain that holds Node, first node to last, in its order, right after this
  // node. Nothing when Node is not valid or this node is in that chain.
  virtual void InsertChainAfter(NodeObjectType* Node);

  // For the containers' fast paths, on a node whose exact type is known to keep the slots
  // they stand for: GetNext and GetPrev, and InsertAfter of a Node that is in no chain (both
  // its links null), without the calls through the table.
  NodeObjectType* NextLink() const { return IsValid(NextNode) ? NextNode : nullptr; }
  NodeObjectType* PrevLink() const { return IsValid(PrevNode) ? PrevNode : nullptr; }
  // The links as held, valid or not: for a walk that knows a node valid by its type link.
  NodeObjectType* ForwardLink() const { return NextNode; }
  NodeObjectType* BackLink() const { return PrevNode; }
  // The forward link leads to Node, a valid node: GetNext() == Node.
  bool LinksTo(const NodeObjectType* Node) const { return NextNode == Node; }
  // The backward link leads to Node, a valid node: GetPrev() == Node.
  bool LinksBackTo(const NodeObjectType* Node) const { return PrevNode == Node; }
  void LinkUnlinkedAfter(NodeObjectType* Node) {
    LinkStamp::Move();
    Node->NextNode = NextLink();
    Node->PrevNode = this;
    NextNode = Node;
    if (Node->NextNode != nullptr) Node->NextNode->PrevNode = Node;
  }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  // Unlink's work, the neighbours read as NextLink and PrevLink read them.
  void UnlinkByLinks();

  union alignas(AddressRoom) {
    NodeObjectType* NextNode = nullptr;
  };
  union alignas(AddressRoom) {
    NodeObjectType* PrevNode = nullptr;
  };
};

}  // namespace toolbox
