#pragma once
// ObjectType: the root of every object type in the toolbox.
//
// An instance links to its type's TypeDescriptor; the link is installed by a constructor
// (Init, Create, Load) and is null before, so IsValid tells a constructed object from a bare
// one. The C++ form:
//
// - Virtual operations are C++ virtual functions, declared in slot order. The descriptor
//   sits beside them as a static member `Descriptor` of each type, handed out by the
//   virtual OwnDescriptor(), so an ancestor's constructor installs the most derived link.
// - Constructors are member functions answering false when they give up. On storage the
//   caller supplies, the object is then left unconstructed (null link). New<T> builds on the
//   heap: it takes InstanceSize bytes from the machine's heap, runs the constructor, and on
//   failure gives the storage back and answers null.
// - Done is the toolbox destructor: it releases what the object owns. Free runs Done through
//   the table, ends the C++ object and gives its InstanceSize bytes back to the heap. The
//   C++ destructor itself releases nothing, so an object in static storage, embedded in
//   another or on the stack is ended with Done exactly once, a heap object with Free.
// - Fields lists the instance data; Init clears it and IsEqual compares it (FieldVisitor).
// - An instance's size is the same on every host: the type link and every address field take
//   AddressRoom bytes (core/Types.h), so the table pointer before the link takes 8 bytes with
//   its padding too, and an object takes the same bytes of the PC's heap on a 32-bit host.
//   toolbox/InstanceSizes.h holds each toolbox type's size and checks it at compile time.

#include <concepts>
#include <new>

#include "core/FieldVisitor.h"
#include "core/LinkStamp.h"
#include "core/ShortString.h"
#include "core/TypeDescriptor.h"
#include "platform/Pc.h"

namespace toolbox {

class StreamObjectType;

class ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  ObjectType() = default;
  virtual ~ObjectType() = default;
  ObjectType(const ObjectType&) = delete;
  ObjectType& operator=(const ObjectType&) = delete;

  // Constructors.
  bool Init();                     // link, then every field cleared
  bool Create();                   // link only
  bool Load(StreamObjectType* S);  // as Init; S is not read

  // Slots 0 to 5.
  virtual void Done();
  virtual void Free();
  virtual void Store(StreamObjectType* S);
  virtual bool IsEqual(const ObjectType* Other) const;
  virtual bool IsSameType(const ObjectType* Other) const;
  virtual ShortString TypeName() const;

  // True for a constructed object: not null, InstanceSize > 0 and SizeCheck = -InstanceSize.
  static bool IsValid(const ObjectType* P) {
    if (P == nullptr || P->Link == nullptr) return false;
    return P->Link->InstanceSize > 0 && P->Link->SizeCheck == -P->Link->InstanceSize;
  }
  // The two instances link to the same descriptor. False for a null Other.
  bool HasSameType(const ObjectType* Other) const;

  const TypeDescriptor* TypeLink() const { return Link; }

  // Ends the C++ object and gives its InstanceSize bytes back to the heap. Only for a heap
  // object whose toolbox destructor has run; Free and Dispose do both.
  void ReleaseStorage();

 protected:
  virtual const TypeDescriptor& OwnDescriptor() const { return Descriptor; }
  // The fields after the type link, ancestor's first. ObjectType has none.
  virtual void Fields(FieldVisitor& V);

  // Links the instance to an explicit descriptor (for types that vet their descriptors).
  void SetTypeLink(const TypeDescriptor* D) {
    LinkStamp::Move();
    Link = D;
  }
  // What a constructor answers when it gives up: the storage is left unconstructed.
  bool GiveUp() {
    LinkStamp::Move();
    Link = nullptr;
    return false;
  }

 private:
  friend class FieldVisitor;
  union alignas(AddressRoom) {
    const TypeDescriptor* Link = nullptr;
  };
};

// Builds a T on the machine's heap with Construct(T&) -> bool; null when it gives up.
//
//   auto* W = New<WindowObjectType>([](auto& W) { return W.InitRect(1, 1, 10, 5); });
template <class T, class Constructor>
T* New(Constructor&& Construct) {
  static_assert(alignof(T) <= platform::Heap::Granule, "heap blocks are aligned to 8 bytes");
  void* Storage = platform::PcHeap().Allocate(sizeof(T));
  T* P = ::new (Storage) T;
  if (!Construct(*P)) {
    P->~T();
    platform::PcHeap().Release(Storage, sizeof(T));
    return nullptr;
  }
  return P;
}

// Builds a T on the heap with its Init.
template <class T>
T* New() {
  return New<T>([](T& P) { return P.Init(); });
}

// Ends a heap object with one of its destructors (Done, or one of the type's own such as a
// screen's Finish), then gives its storage back.
//
//   Dispose(Saved, &ScreenObjectType::Finish);
template <class T, class Base>
requires std::derived_from<T, Base>
void Dispose(T* P, void (Base::*Destructor)()) {
  (P->*Destructor)();
  P->ReleaseStorage();
}

// A call of an operation that a type declares but leaves to its descendants:
// run-time error 211.
[[noreturn]] void Abstract();
// A value out of its range, such as an iterator used after its collection changed:
// run-time error 201.
[[noreturn]] void RangeCheckError();

}  // namespace toolbox
