#include "core/ObjectType.h"

#include <cstring>
#include <vector>

#include "core/MemoryFunctions.h"

namespace toolbox {

const TypeDescriptor ObjectType::Descriptor = MakeTypeDescriptor<ObjectType>();

namespace {

// Clears every field, as Init does; an embedded object loses its link too.
class ClearFields final : public FieldVisitor {
 protected:
  void Bytes(void* Field, std::size_t Size) override { std::memset(Field, 0, Size); }
};

// Lays the fields end to end, the instance data as IsEqual compares it.
class FieldImage final : public FieldVisitor {
 public:
  std::vector<Byte> Data;

 protected:
  void Bytes(void* Field, std::size_t Size) override {
    const Byte* P = static_cast<const Byte*>(Field);
    Data.insert(Data.end(), P, P + Size);
  }
};

}  // namespace

FieldVisitor& FieldVisitor::operator()(ObjectType& Embedded) {
  (*this)(Embedded.Link);
  Embedded.Fields(*this);
  return *this;
}

bool ObjectType::Init() {
  LinkStamp::Move();
  Link = &OwnDescriptor();
  ClearFields Clear;
  Fields(Clear);
  return true;
}

bool ObjectType::Create() {
  LinkStamp::Move();
  Link = &OwnDescriptor();
  return true;
}

bool ObjectType::Load(StreamObjectType* /*S*/) { return Init(); }

void ObjectType::Done() {}

void ObjectType::Free() {
  Done();
  ReleaseStorage();
}

void ObjectType::ReleaseStorage() {
  const auto Size = static_cast<std::size_t>(OwnDescriptor().InstanceSize);
  void* Storage = dynamic_cast<void*>(this);
  this->~ObjectType();
  LinkStamp::Move();
  platform::PcHeap().Release(Storage, Size);
}

void ObjectType::Store(StreamObjectType* /*S*/) {}

bool ObjectType::IsEqual(const ObjectType* Other) const {
  if (!HasSameType(Other)) return false;
  // Fields only reads through the image visitor; it is non-const because Init clears
  // through the same list.
  FieldImage Mine;
  FieldImage Theirs;
  const_cast<ObjectType*>(this)->Fields(Mine);
  const_cast<ObjectType*>(Other)->Fields(Theirs);
  return CompareBytes(Mine.Data.data(), static_cast<Word>(Mine.Data.size()), Theirs.Data.data(),
                      static_cast<Word>(Theirs.Data.size())) == 0;
}

bool ObjectType::IsSameType(const ObjectType* Other) const { return HasSameType(Other); }

ShortString ObjectType::TypeName() const { return "ObjectType"; }

bool ObjectType::HasSameType(const ObjectType* Other) const {
  return Other != nullptr && Link == Other->Link;
}

void ObjectType::Fields(FieldVisitor& /*V*/) {}

void Abstract() { platform::RunError(211); }

void RangeCheckError() { platform::RunError(201); }

}  // namespace toolbox
