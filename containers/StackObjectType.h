#pragma once
// StackObjectType: the linked structure used last in, first out.
//
// Its settings add every element at the front and test indexes strictly, so element 1 is
// the top: push with Add, read the top with GetItem(1, ...), pop with GetItem then Drop.
// It is never sorted (CanSort is false). The stream form is the structure's; loading gives
// the stack as it was stored, top first, which re-adding each element at the front alone
// would reverse.
//
//   StackObjectType S;
//   S.Init(sizeof(Long));
//   S.Add(&A);
//   S.Add(&B);
//   S.GetItem(1, &Top);   // B
//   S.Drop();             // A on top again
//   S.Done();

#include "containers/StructureObjectType.h"

namespace toolbox {

class StackObjectType : public StructureObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // The structure's constructors, with the stack's defaults (Init) or the stored settings
  // (Load).
  bool Init(Word NewElementSize);
  bool Load(StreamObjectType* S);

  // Slots 5 and 34.
  ShortString TypeName() const override;
  bool CanSort() const override;

  // Slot 40: the structure's defaults, then AddAtEnd 0 and LazyIndexCheck 0.
  void SetDefaults() override;

  // Slot 64: frees the top element. Refused on an empty or locked stack.
  virtual void Drop();

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};

}  // namespace toolbox
