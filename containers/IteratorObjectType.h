#pragma once
// IteratorObjectType: a position in one collection, moved forwards and backwards by index.
//
// It hands out the address of the current element's data and never changes the collection,
// which it does not own: an iterator must be given back before its collection. A forward
// walk:
//
//   IteratorObjectType* It = List.CreateIterator();
//   for (; It != nullptr && !It->AtEnd(); It->Next()) Use(It->Current());
//   if (It != nullptr) It->Free();

#include "core/ObjectType.h"

namespace toolbox {

class CollectionObjectType;

class IteratorObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Gives up unless NewCollection is a constructed, ready collection; starts at index 1.
  bool Init(CollectionObjectType* NewCollection);

  // Slots 5 to 12.
  ShortString TypeName() const override;
  virtual void First();
  // The collection's last index, or 1 when it is not ready.
  virtual void Last();
  // The element at the current index; null when there is none.
  virtual void* Current() const;
  // Moves on while the collection accepts the current index; stops at 65535.
  virtual void Next();
  virtual void Prior();
  virtual bool IsReady() const;
  // Past the last element (by the collection's count), before the first, or not ready.
  virtual bool AtEnd() const;

  Word GetPosition() const { return Position; }
  CollectionObjectType* GetCollection() const { return Collection; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  Word Position = 0;
  union alignas(AddressRoom) {
    CollectionObjectType* Collection = nullptr;
  };
};

}  // namespace toolbox
