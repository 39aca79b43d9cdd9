#include "containers/NodeObjectType.h"

namespace toolbox {

const TypeDescriptor NodeObjectType::Descriptor = MakeTypeDescriptor<NodeObjectType>();

bool NodeObjectType::Init() {
  ElementObjectType::Init();
  LinkStamp::Move();
  NextNode = nullptr;
  PrevNode = nullptr;
  return true;
}

void NodeObjectType::Done() {
  Unlink();
  ElementObjectType::Done();
}

bool NodeObjectType::HasData() const { return true; }

void NodeObjectType::InsertAfter(NodeObjectType* Node) {
  // A node next to itself would make a chain that never ends.
  if (!IsValid(Node) || Node == this) return;
  LinkStamp::Move();
  Node->Unlink();
  Node->NextNode = GetNext();
  Node->PrevNode = this;
  NextNode = Node;
  if (Node->NextNode != nullptr) Node->NextNode->PrevNode = Node;
}

void NodeObjectType::InsertBefore(NodeObjectType* Node) {
  if (!IsValid(Node) || Node == this) return;
  LinkStamp::Move();
  Node->Unlink();
  Node->PrevNode = GetPrev();
  Node->NextNode = this;
  PrevNode = Node;
  if (Node->PrevNode != nullptr) Node->PrevNode->NextNode = Node;
}

void NodeObjectType::Unlink() {
  LinkStamp::Move();
  NodeObjectType* Next = GetNext();
  NodeObjectType* Prev = GetPrev();
  if (Next != nullptr && Prev != nullptr) {
    Prev->NextNode = Next;
    Next->PrevNode = Prev;
  } else if (Next != nullptr) {
    Next->PrevNode = nullptr;
  } else if (Prev != nullptr) {
    Prev->NextNode = nullptr;
  }
  NextNode = nullptr;
  PrevNode = nullptr;
}

void NodeObjectType::UnlinkByLinks() {
  LinkStamp::Move();
  NodeObjectType* Next = NextLink();
  NodeObjectType* Prev = PrevLink();
  if (Next != nullptr) Next->PrevNode = Prev;
  if (Prev != nullptr) Prev->NextNode = Next;
  NextNode = nullptr;
  PrevNode = nullptr;
}

NodeObjectType* NodeObjectType::GetNext() const { return IsValid(NextNode) ? NextNode : nullptr; }

NodeObjectType* NodeObjectType::GetPrev() const { return IsValid(PrevNode) ? PrevNode : nullptr; }

bool NodeObjectType::IsLinked() const { return GetNext() != nullptr || GetPrev() != nullptr; }

bool NodeObjectType::LinksIntact() const {
  const NodeObjectType* Next = GetNext();
  const NodeObjectType* Prev = GetPrev();
  return HasData() && (Prev == nullptr || Prev->NextNode == this) &&
         (Next == nullptr || Next->PrevNode == this);
}

void NodeObjectType::InsertChainAfter(NodeObjectType* Node) {
  if (!IsValid(Node)) return;
  // Moving a chain next to one of its own nodes would tear it apart: this node must not be
  // in it. The walk forward finds the last node on the way.
  NodeObjectType* Last = Node;
  for (NodeObjectType* P = Node; P != nullptr; P = P->GetNext()) {
    if (P == this) return;
    Last = P;
  }
  for (NodeObjectType* P = Node->GetPrev(); P != nullptr; P = P->GetPrev())
    if (P == this) return;
  // From the last node back to the first, each comes right after this node, so the chain
  // keeps its order.
  for (NodeObjectType* P = Last; P != nullptr;) {
    NodeObjectType* Before = P->GetPrev();
    InsertAfter(P);
    P = Before;
  }
}

void NodeObjectType::Fields(FieldVisitor& V) {
  ElementObjectType::Fields(V);
  V(NextNode)(PrevNode);
}

}  // namespace toolbox
