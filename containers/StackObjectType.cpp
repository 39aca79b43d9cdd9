#include "containers/StackObjectType.h"

#include "containers/NodeObjectType.h"

const TypeDescriptor StackObjectType::Descriptor = MakeTypeDescriptor<StackObjectType>();

void RestoreStoredOrder(StructureObjectType& S) {
  const StructureSettings* Settings = S.GetSettings();
  if (Settings != nullptr && Settings->OrderMode == StructureObjectType::Unordered &&
      Settings->AddAtEnd == 0)
    S.Reverse();
}

bool StackObjectType::Init(Word NewElementSize) {
  return StructureObjectType::Init(NewElementSize);
}

bool StackObjectType::Load(StreamObjectType* S) {
  if (!StructureObjectType::Load(S)) return false;
  RestoreStoredOrder(*this);
  return true;
}

ShortString StackObjectType::TypeName() const { return ShortString("StackObjectType"); }

bool StackObjectType::CanSort() const { return false; }

void StackObjectType::SetDefaults() {
  StructureObjectType::SetDefaults();
  if (Settings == nullptr) return;
  Settings->AddAtEnd = 0;
  Settings->LazyIndexCheck = 0;
}

void StackObjectType::Drop() {
  if (!CanModify() || IsEmpty() || !IsElementNode(Head->GetNext())) {
    Error();
    return;
  }
  Head->GetNext()->Free();
  NoteChainChange(-1);
}
