/*
 * Keeps a last-in, first-out chain by having additions go in right after Head, the same place from
 * which Drop frees.
 */
#include "containers/StackObjectType.h"

#include "containers/NodeObjectType.h"

namespace toolbox {

const TypeDescriptor StackObjectType::Descriptor = MakeTypeDescriptor<StackObjectType>();

bool StackObjectType::Init(Word NewElementSize) {
  return StructureObjectType::Init(NewElementSize);
}

bool StackObjectType::Load(StreamObjectType* S) { return StructureObjectType::Load(S); }

ShortString StackObjectType::TypeName() const { return ShortString("StackObjectType"); }

bool StackObjectType::CanSort() const { return false; }

void StackObjectType::SetDefaults() {
  StructureObjectType::SetDefaults();
  if (Settings == nullptr) return;
  Settings->AddAtEnd = 0;
  Settings->LazyIndexCheck = 0;
}

void StackObjectType::Drop() {
  // The node test also turns away null and the Tail marker, so a marker is never freed as an
  // element.
  if (!CanModify() || IsEmpty() || !IsElementNode(Head->GetNext())) {
    Error();
    return;
  }
  FreeNode(Head->GetNext());
  // FreeNode is handed only the node, so the structure is told of the loss here.
  NoteChainChange(-1);
}

}  // namespace toolbox
