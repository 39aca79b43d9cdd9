#include "containers/QueueObjectType.h"

#include <cstring>
#include <typeinfo>

#include "containers/MemoryNodeObjectType.h"
#include "containers/internal/FastPath.h"
#include "containers/internal/NodeWalk.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor QueueObjectType::Descriptor = MakeTypeDescriptor<QueueObjectType>();

namespace {

// The slots the queue's fast paths do the work of, which the queue keeps as declared.
static_assert(
    KeepsSlots<StructureObjectType, slot::CanModify, slot::CanAdd, slot::IsReady, slot::InsertNode,
               slot::IsEmpty, slot::IsElementNode>::In<QueueObjectType>);
static_assert(KeepsSlots<QueueObjectType, slot::DropLast>::In<QueueObjectType>);

// The queue's own type exactly, no descendant, which keeps the slots above.
bool IsOwnQueue(const QueueObjectType& Q) { return IsExactly<QueueObjectType>(Q); }

}  // namespace

bool QueueObjectType::Init(Word NewElementSize) {
  return StructureObjectType::Init(NewElementSize);
}

bool QueueObjectType::Load(StreamObjectType* S) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return GiveUp();
  Byte Flag = 0;
  S->Read(&Flag, 1);
  if (!StructureObjectType::Load(S)) return false;
  // Set after the structure's construction, which puts the defaults in place.
  Circular = Flag != 0;
  return true;
}

void QueueObjectType::Store(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  const Byte Flag = Circular ? 1 : 0;
  S->Write(&Flag, 1);
  StructureObjectType::Store(S);
}

ShortString QueueObjectType::TypeName() const { return ShortString("QueueObjectType"); }

bool QueueObjectType::CanSort() const { return false; }

void QueueObjectType::SetDefaults() {
  StructureObjectType::SetDefaults();
  Circular = false;
  if (Settings == nullptr) return;
  Settings->AddAtEnd = 0;
  Settings->LazyIndexCheck = 0;
}

void QueueObjectType::Enqueue(const void* Data) {
  // The queue's own type: the tests made once and InsertNode's linking after Head done here.
  const bool Direct = IsOwnQueue(*this);
  if (Direct ? !RootReady() || Settings->Locked != 0 || !StructureObjectType::CanAdd()
             : !CanModify() || !CanAdd()) {
    Error();
    return;
  }
  if (Data == nullptr || !HasRoomFor(1)) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  // A node without its bytes would be an element that holds nothing: none is linked.
  NodeObjectType* Node = MakeNode(Data);
  if (Node == nullptr) {
    Error();
    return;
  }
  if (Direct) {
    Head->LinkUnlinkedAfter(Node);
    NoteChainChange(1);
    return;
  }
  LinkNewNode(Node, Head);
  if (!Node->IsLinked()) FreeNode(Node);
}

void QueueObjectType::Dequeue(void* Dest) {
  // The queue's own type, not circular: the tests, the copy and DropLast done here.
  if (!Circular && IsOwnQueue(*this)) {
    if (!RootReady() || ChainEmpty() || Dest == nullptr) {
      Error();
      return;
    }
    // Valid or null: IsElementNode's validity test is answered.
    NodeObjectType* Oldest = Tail->PrevLink();
    if (Oldest == nullptr || Oldest == Head || Oldest == Tail || NodeWalk::IsPlainNode(Oldest)) {
      Error();
      return;
    }
    NodeWalk::ClearBytes(Dest, ElementSize);
    CopyOut(Oldest, Dest, ElementSize);
    FreeNode(Oldest);
    NoteChainChange(-1);
    return;
  }
  if (!IsReady()) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  if (IsEmpty() || Dest == nullptr) {
    Error();
    return;
  }
  NodeObjectType* Oldest = Tail->GetPrev();
  if (!IsElementNode(Oldest)) {
    Error();
    return;
  }
  // Dest holds GetSize(0) bytes; a node linked in with other sizes gives only those.
  std::memset(Dest, 0, ElementSize);
  if (Oldest->HasData()) {
    if (Oldest->GetSize() <= ElementSize)
      Oldest->GetData(Dest);
    else
      std::memcpy(Dest, Oldest->GetPointer(0), ElementSize);
  }
  if (Circular)
    MoveLastToFront();
  else
    DropLast();
}

void QueueObjectType::DropLast() {
  if (!StillReady() || IsEmpty()) return;
  NodeObjectType* Oldest = Tail->GetPrev();
  if (!IsElementNode(Oldest)) return;
  FreeNode(Oldest);
  NoteChainChange(-1);
}

void QueueObjectType::Fields(FieldVisitor& V) {
  StructureObjectType::Fields(V);
  V(Circular);
}

}  // namespace toolbox
