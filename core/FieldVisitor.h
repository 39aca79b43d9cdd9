#pragma once
// FieldVisitor: walks the fields an object type lays out after its type link.
//
// Each type lists its own fields in declaration order, after its ancestor's:
//
//   void ScreenObjectType::Fields(FieldVisitor& V) {
//     ObjectType::Fields(V);
//     V(X)(Y)(Attr)(CursorShape)(Detached);
//   }
//
// That one list is what Init and Load clear and what IsEqual compares, field by field, so no
// padding byte between C++ members is ever read. A field is a scalar, a reference, a record
// without padding (such as ShortString), or an embedded object, which counts with its own
// type link and fields.

#include <cstddef>
#include <type_traits>

namespace toolbox {

class ObjectType;

template <class T>
concept PlainField = std::is_trivially_copyable_v<T> &&
    (std::is_scalar_v<T> || std::has_unique_object_representations_v<T>);

class FieldVisitor {
 public:
  template <PlainField T>
  FieldVisitor& operator()(T& Field) {
    Bytes(&Field, sizeof Field);
    return *this;
  }
  FieldVisitor& operator()(ObjectType& Embedded);

 protected:
  FieldVisitor() = default;
  ~FieldVisitor() = default;
  virtual void Bytes(void* Field, std::size_t Size) = 0;
};

}  // namespace toolbox
