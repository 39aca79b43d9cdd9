#include "containers/VirtualListObjectType.h"

namespace toolbox {

const TypeDescriptor VirtualListObjectType::Descriptor =
    MakeTypeDescriptor<VirtualListObjectType>();

bool VirtualListObjectType::Init(Word InitialCapacity, Word NewGrowStep, Word NewElementSize) {
  if (InitialCapacity == 0) InitialCapacity = NewGrowStep;
  // A refused Init returns before the new step is set.
  if (!ArrayListObjectType::Init(InitialCapacity, NewElementSize)) return false;
  SetGrowStep(NewGrowStep);
  return true;
}

ShortString VirtualListObjectType::TypeName() const { return ShortString("VirtualListObjectType"); }

void VirtualListObjectType::AdjustCapacity() {
  if (GrowStep == 0) return;
  const Long Wanted = SteppedCapacity(Count());
  // A step beyond 65,535 positions cannot be asked for; Resize refuses more than one
  // block's bytes itself.
  const Word Asked = Wanted > 0xFFFF ? Word{0xFFFF} : static_cast<Word>(Wanted);
  // A list with a free position, as a Delete or Clear leaves it, has the room it needs: a
  // block the heap cannot give is then not asked for, and the list keeps the one it has.
  const Long Bytes = Long{Asked} * ElementSize;
  if (Count() < WholePositions() &&
      (Bytes > 0xFFFF || !MemoryBlockObjectType::CanAllocate(static_cast<Word>(Bytes))))
    return;
  Resize(Asked);
}

void VirtualListObjectType::SetGrowStep(Word Step) { GrowStep = Step; }

void VirtualListObjectType::Fields(FieldVisitor& V) {
  ArrayListObjectType::Fields(V);
  V(GrowStep);
}

Long VirtualListObjectType::SteppedCapacity(Long Items) const {
  // This also keeps the division below from dividing by zero.
  if (GrowStep == 0) return Capacity();
  // The + 1 puts the result strictly above Items: with GrowStep 64, 63 items give 64 and 64 items
  // give 128.
  return (Items / GrowStep + 1) * Long{GrowStep};
}

}  // namespace toolbox
