#pragma once
// VirtualListObjectType: an array list whose block follows its contents in whole steps.
//
// When an Add finds the block full, and after every Delete and Clear, the capacity becomes
// the smallest multiple of GrowStep above the count, so the list keeps between 1 and
// GrowStep free positions. After a Delete or Clear the list keeps the block it has when the
// heap cannot give the step rule's one: the elements are gone all the same, and that is no
// error. With GrowStep 0 it is exactly an array list. The block is still one of at most
// 65,535 bytes.
//
//   VirtualListObjectType List;
//   List.Init(0, 64, sizeof(Long));   // capacity 64, growing by 64
//   List.Add(&Value);
//   List.Done();

#include "containers/ArrayListObjectType.h"

namespace toolbox {

class VirtualListObjectType : public ArrayListObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // An InitialCapacity of 0 takes GrowStep positions.
  bool Init(Word InitialCapacity, Word NewGrowStep, Word NewElementSize);
  // The array list's form: the loaded list keeps the stored capacity and does not grow until
  // SetGrowStep is called.
  using ArrayListObjectType::Load;

  ShortString TypeName() const override;
  // Slot 7: the array list's Add, the step rule taking its course when the block is full.
  void Add(const void* Data) override;
  // Slot 43: the step rule.
  void AdjustCapacity() override;
  // Slot 46.
  virtual void SetGrowStep(Word Step);

  Word GetGrowStep() const { return GrowStep; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;
  // The step rule's capacity for Items elements; the current capacity when GrowStep is 0.
  Long SteppedCapacity(Long Items) const;

  Word GrowStep = 0;
};

// A full block, or a list whose slots are not all its own, takes the array list's way
// through the table and the step rule.
inline void VirtualListObjectType::Add(const void* Data) {
  if (IsOneOf<VirtualListObjectType>(*this) && AddAtEnd(Data, &Descriptor)) return;
  AddThroughTable(Data);
}

}  // namespace toolbox
