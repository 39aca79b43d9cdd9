#include "containers/QueueObjectType.h"

#include <cstring>

#include "containers/MemoryNodeObjectType.h"
#include "io/StreamObjectType.h"

const TypeDescriptor QueueObjectType::Descriptor = MakeTypeDescriptor<QueueObjectType>();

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
  if (!CanModify() || !CanAdd() || Data == nullptr || !HasRoomFor(1)) {
    Error();
    return;
  }
  const KnownReady Ready(*this);
  auto* Node = New<MemoryNodeObjectType>(
      [this, Data](MemoryNodeObjectType& N) { return N.InitWith(Data, ElementSize); });
  // A node without its bytes would be an element that holds nothing: none is linked.
  if (Node == nullptr || !Node->HasData()) {
    if (Node != nullptr) Node->Free();
    Error();
    return;
  }
  LinkNewNode(Node, Head);
  if (!Node->IsLinked()) Node->Free();
}

void QueueObjectType::Dequeue(void* Dest) {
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
  Oldest->Free();
  NoteChainChange(-1);
}

void QueueObjectType::Fields(FieldVisitor& V) {
  StructureObjectType::Fields(V);
  V(Circular);
}
