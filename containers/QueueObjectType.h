#pragma once
// QueueObjectType: the linked structure used first in, first out, or in turn.
//
// Enqueue links a new element at the front (element 1 is the newest) and Dequeue hands out
// the one at the back (element Count, the oldest) and removes it; with Circular set,
// Dequeue moves it to the front instead, so the queue hands its elements out in turn and
// keeps them. A locked queue refuses Enqueue but still hands out. Its stream form is the
// Circular byte, then the structure's; loading gives the queue as it was stored.
//
//   QueueObjectType Q;
//   Q.Init(sizeof(Long));
//   Q.Enqueue(&A);
//   Q.Enqueue(&B);
//   Q.Dequeue(&Oldest);   // A
//   Q.Done();

#include "containers/StructureObjectType.h"

namespace toolbox {

class QueueObjectType : public StructureObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // The structure's constructors, with the queue's defaults; Circular starts false.
  bool Init(Word NewElementSize);
  // The Circular byte, then the structure's stream form. Gives up on a stream that cannot
  // be read.
  bool Load(StreamObjectType* S);

  // Slots 2, 5 and 34.
  void Store(StreamObjectType* S) override;
  ShortString TypeName() const override;
  bool CanSort() const override;

  // Slot 40: the structure's defaults, then AddAtEnd 0, LazyIndexCheck 0, Circular false.
  void SetDefaults() override;

  // Slots 64 to 66.
  // A copy of GetSize(0) bytes from Data becomes the newest element.
  virtual void Enqueue(const void* Data);
  // The oldest element to Dest (GetSize(0) bytes), then removed, or made the newest when
  // Circular. Refused, Dest untouched, when the queue is empty.
  virtual void Dequeue(void* Dest);
  // Frees the oldest element; nothing, and no error, when there is none.
  virtual void DropLast();

  // When true, Dequeue rotates instead of removing. Set by the caller.
  bool Circular = false;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;
};

}  // namespace toolbox
