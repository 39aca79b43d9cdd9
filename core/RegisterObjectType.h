#pragma once
// RegisterObjectType: the type registry, a list of the registration records of every type
// that can be stored in a stream, kept in the order the types were registered.
//
// The toolbox only fills it; it is a catalogue for the program's lifetime. A record whose
// identifier is already registered takes the earlier record's place in the list.

#include "core/ObjectCoreUnit.h"
#include "core/ObjectType.h"
#include "core/RegistrationRecordType.h"

namespace toolbox {

class RegisterObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // An empty registry.
  bool Init();

  ShortString TypeName() const override;

  // Appends Rec, or puts it in the place of the record with its identifier. A record that
  // is already in the list, or null, changes nothing.
  void Register(RegistrationRecordType* Rec);

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

 public:
  // The first record; null while the registry is empty.
  union alignas(AddressRoom) {
    RegistrationRecordType* FirstRecord = nullptr;
  };
};

// The registry, constructed by the object core's start-up before any unit registers.
extern RegisterObjectType TypeRegistry;

}  // namespace toolbox
