#include "core/RegisterObjectType.h"

namespace toolbox {

RegisterObjectType TypeRegistry;

const TypeDescriptor RegisterObjectType::Descriptor = MakeTypeDescriptor<RegisterObjectType>();

bool RegisterObjectType::Init() {
  Create();
  FirstRecord = nullptr;
  return true;
}

ShortString RegisterObjectType::TypeName() const { return "RegisterObjectType"; }

void RegisterObjectType::Register(RegistrationRecordType* Rec) {
  if (Rec == nullptr) return;
  if (FirstRecord == nullptr) {
    // The first record ends the list, whatever it was linked to in a registry before.
    Rec->NextRecord = nullptr;
    FirstRecord = Rec;
    return;
  }
  // Stop at the record with Rec's identifier, or else at the last one.
  RegistrationRecordType* Prev = nullptr;
  RegistrationRecordType* Cur = FirstRecord;
  while (Cur->Id != Rec->Id && Cur->NextRecord != nullptr) {
    Prev = Cur;
    Cur = Cur->NextRecord;
  }
  // Linking a record that is already in the list to itself would make the list endless.
  if (Cur == Rec) return;
  Rec->NextRecord = Cur->NextRecord;
  if (Cur->Id != Rec->Id) {
    Cur->NextRecord = Rec;
    return;
  }
  // Rec takes Cur's place; Cur is out of the list and links to nothing.
  Cur->NextRecord = nullptr;
  if (Prev == nullptr)
    FirstRecord = Rec;
  else
    Prev->NextRecord = Rec;
}

void RegisterObjectType::Fields(FieldVisitor& V) {
  ObjectType::Fields(V);
  V(FirstRecord);
}

void StartObjectCoreUnit() { TypeRegistry.Init(); }

}  // namespace toolbox
