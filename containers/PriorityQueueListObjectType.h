#pragma once
// PriorityQueueListObjectType: an array list that keeps its elements as a max-heap.
//
// Positions 1..Last hold the heap (the children of p are 2p and 2p + 1), so position 1 is
// always the greatest element by the collection's whole-element byte comparison and Pop
// hands them out from the greatest down. Unlike its ancestor it never moves the run from
// position 1 and never grows; two caller-defined words travel with it through streams.
//
//   PriorityQueueListObjectType Q;
//   Q.Init(100, sizeof(Job));
//   Q.Push(&Urgent);
//   Q.Pop(&Next);   // the greatest job
//   Q.Done();

#include "containers/ArrayListObjectType.h"

namespace toolbox {

class PriorityQueueListObjectType : public ArrayListObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // The array list's Init(Capacity, ElementSize); the user words start at 0.
  using ArrayListObjectType::Init;
  // The two user words, then the array list's form; the elements come back in heap order.
  bool Load(StreamObjectType* S);

  // Slots 2 to 6.
  // The two user words (2 bytes each), then the array list's form.
  void Store(StreamObjectType* S) override;
  ShortString TypeName() const override;
  // Empties the run only: no test, no zero-filling, the capacity unchanged.
  void Clear() override;

  // Slots 28, 29 and 34.
  bool IsEmpty() const override;
  // Room in the block: the queue never packs or grows.
  bool CanAdd() const override;
  bool CanSort() const override;

  // Slots 46 to 50. The array list's editing operations stay available but do not keep the
  // heap; these rely on it.
  virtual void SetUserWords(Word Word1, Word Word2);
  // A copy of Data into the heap; a full queue refuses it.
  virtual void Push(const void* Data);
  // The greatest element into Dest and out of the queue; zeros, and no error, when empty.
  virtual void Pop(void* Dest);
  virtual void RemoveTop();
  // Restores the heap below position Index, taking the left child on a tie.
  virtual void SiftDown(Word Index);

  Word GetUserWord1() const { return UserWord1; }
  Word GetUserWord2() const { return UserWord2; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

 private:
  // The heap is compared and exchanged position by position in place, with what Compare
  // and Exchange would do to array-list elements, but through no scratch block: sifting
  // cannot be refused part-way for want of heap room. Base is position 1's address.
  std::size_t Offset(Word I) const { return std::size_t{I - 1u} * ElementSize; }
  int Compared(const Byte* Base, Word I, Word J) const;
  void Swap(Byte* Base, Word I, Word J);
  // The live end of the heap, never beyond the block.
  Word HeapEnd() const;

  Word UserWord1 = 0;
  Word UserWord2 = 0;
};

}  // namespace toolbox
