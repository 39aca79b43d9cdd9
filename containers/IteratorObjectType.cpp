/*
 * Walks a collection by index, holding nothing of it but its address and Position. Readiness,
 * count and element are asked of the collection afresh, so elements added or removed midway change
 * what the same Position yields.
 */
#include "containers/IteratorObjectType.h"

#include "containers/CollectionObjectType.h"

namespace toolbox {

const TypeDescriptor IteratorObjectType::Descriptor = MakeTypeDescriptor<IteratorObjectType>();

bool IteratorObjectType::Init(CollectionObjectType* NewCollection) {
  if (!IsValid(NewCollection) || !NewCollection->IsReady()) return GiveUp();
  ObjectType::Init();
  Collection = NewCollection;
  First();
  return true;
}

ShortString IteratorObjectType::TypeName() const { return ShortString("IteratorObjectType"); }

void IteratorObjectType::First() { Position = 1; }

// A ready but empty collection gives 0, which AtEnd reports as the end.
void IteratorObjectType::Last() { Position = IsReady() ? Collection->Count() : Word{1}; }

void* IteratorObjectType::Current() const {
  return IsReady() ? Collection->GetPointer(Position) : nullptr;
}

// Tests the current index, not the next: where 1 to 3 are accepted, Position goes from 3 to 4 and
// stays, and a count of 3 makes AtEnd true.
void IteratorObjectType::Next() {
  // A collection that accepts every index would otherwise take Position round to 0.
  if (IsReady() && Collection->IsValidIndex(Position) && Position < 0xFFFF) ++Position;
}

void IteratorObjectType::Prior() {
  // Tests the index it would land on, so 4 can return to 3; Position > 0 keeps the subtraction
  // from wrapping to 65535.
  if (IsReady() && Position > 0 && Collection->IsValidIndex(static_cast<Word>(Position - 1)))
    --Position;
}

bool IteratorObjectType::IsReady() const { return IsValid(Collection) && Collection->IsReady(); }

bool IteratorObjectType::AtEnd() const {
  return !IsReady() || Position < 1 || Position > Collection->Count();
}

void IteratorObjectType::Fields(FieldVisitor& V) {
  ObjectType::Fields(V);
  V(Position)(Collection);
}

}  // namespace toolbox
