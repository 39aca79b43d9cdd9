#pragma once
// RegistrationRecordType: what the type registry knows of one type that can be stored in a
// stream and loaded back: its identifier, its descriptor, its loader and its Store.
//
// A record is static and belongs to the unit that declares the type; the registry only links
// records. MakeRegistrationRecord builds one from the type itself:
//
//   RegistrationRecordType StructureRecord = MakeRegistrationRecord<StructureObjectType>(100);
//   TypeRegistry.Register(&StructureRecord);
//
// Its Load builds an object of the type on the heap with the type's Load (a type without a
// loader of its own inherits ObjectType's, which gives a zeroed object of the type); its
// Store is the type's own Store, inherited where the type has none, whatever the object's
// own type overrides.

#include "core/ObjectType.h"

namespace toolbox {

class StreamObjectType;

struct RegistrationRecordType {
  // A heap object of the type read from S, or null when its loader gives up.
  using LoadFunction = ObjectType* (*)(StreamObjectType* S);
  // Writes P to S with the type's Store; nothing when P is not a constructed object of
  // the type or of a descendant.
  using StoreFunction = void (*)(ObjectType* P, StreamObjectType* S);

  Word Id = 0;
  const TypeDescriptor* TypeLink = nullptr;
  LoadFunction Load = nullptr;
  StoreFunction Store = nullptr;
  RegistrationRecordType* NextRecord = nullptr;
};

template <class T>
constexpr RegistrationRecordType MakeRegistrationRecord(Word Id) {
  return {
      Id,
      &T::Descriptor,
      [](StreamObjectType* S) -> ObjectType* { return New<T>([S](T& P) { return P.Load(S); }); },
      [](ObjectType* P, StreamObjectType* S) {
        if (!ObjectType::IsValid(P)) return;
        if (T* Object = dynamic_cast<T*>(P)) Object->T::Store(S);
      },
      nullptr,
  };
}

}  // namespace toolbox
