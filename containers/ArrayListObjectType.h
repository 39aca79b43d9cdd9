#pragma once
// ArrayListObjectType: elements of one fixed size side by side in a single memory block.
//
// The block is divided into positions 1..Capacity of ElementSize bytes each; the live
// elements are the run of positions First..Last. Unlike the linked structure, an index
// costs nothing and every insertion or deletion is one block move, but the list never holds
// more than one 65,535-byte block and does not grow by itself (the virtual list does).
//
//   ArrayListObjectType List;
//   List.Init(100, sizeof(Long));
//   List.Add(&Value);
//   List.Done();

#include "containers/CollectionObjectType.h"
#include "io/MemoryBlockObjectType.h"

class ArrayListObjectType : public CollectionObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Constructors. Init gives up when Capacity × ElementSize exceeds 65,535 bytes; without
  // heap room for the block it makes a list that is not ready.
  bool Init(Word NewCapacity, Word NewElementSize);
  // Type links only, of the list and its storage: nothing cleared, nothing allocated.
  bool Create();
  // Element size, storage size, then the element list.
  bool Load(StreamObjectType* S);

  // Slots 0 to 11.
  void Done() override;
  // Element size and storage size (2 bytes each), then the element list.
  void Store(StreamObjectType* S) override;
  ShortString TypeName() const override;
  void Clear() override;
  void Add(const void* Data) override;
  // Index = First - 1 puts the new element in front of all others.
  void Insert(const void* Data, Word Index) override;
  void PutItem(Word Index, const void* Data) override;
  // Zeros for a position outside the live run.
  void GetItem(Word Index, void* Dest) const override;
  void Delete(Word Index) override;
  // Both positions must be live: a position outside the run cannot be written.
  void Exchange(Word I, Word J) override;

  // Slots 24 to 32.
  Word GetSize(Word Index) const override;
  // Any position has an address, live or not.
  void* GetPointer(Word Index) const override;
  Word Count() const override;
  Word Capacity() const override;
  bool IsEmpty() const override;
  bool CanAdd() const override;
  bool IsReady() const override;
  bool CanModify() const override;
  bool IsValidIndex(Word Index) const override;

  // Slots 40 to 45.
  // Sets the live run as given, unchecked.
  virtual void SetRange(Word NewFirst, Word NewLast);
  // A new block of NewCapacity positions holding the first live elements that fit.
  virtual void Resize(Word NewCapacity);
  virtual bool IsOccupied(Word Index) const;
  // The hook through which the block follows the count; nothing here.
  virtual void AdjustCapacity();
  // Opens a gap of N zeroed positions: at Index upwards for N > 0, ending at Index and
  // taking the elements First..Index down for N < 0.
  virtual void ShiftItems(Word Index, Long N);
  // Moves the live run to start at position 1 and zeroes the positions after it.
  virtual void Pack();

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  // The block's size div ElementSize when it divides into whole positions, otherwise 0.
  // Every operation asks, so the answer is kept for the sizes it was worked out from.
  Word WholePositions() const {
    const Word Bytes = Storage.HeldSize();
    if (Bytes != MemoBytes || ElementSize != MemoElementSize) WorkOutPositions(Bytes);
    return MemoPositions;
  }
  // Capacity without the call through the table, for the family's own operations.
  Word ReadyPositions() const { return IsReady() ? WholePositions() : Word{0}; }
  // Whether Index names a position of a list already found ready: IsValidIndex without
  // asking for the readiness again.
  bool HasPosition(Word Index) const { return Index >= 1 && Index <= WholePositions(); }
  // Position Index's bytes, for positions 1..Capacity + 1 of a ready list.
  Byte* Position(Word Index) const {
    return Storage.HeldData() + static_cast<std::size_t>(Index - 1) * ElementSize;
  }
  // Moves Count positions from position From to position To, overlap-safe.
  void MovePositions(Long From, Long To, Long Count);
  void ZeroPositions(Long From, Long Count);

  Word ElementSize = 0;
  Word First = 0;
  Word Last = 0;
  MemoryBlockObjectType Storage;

 private:
  void WorkOutPositions(Word Bytes) const;

  mutable Word MemoBytes = 0;
  mutable Word MemoElementSize = 0;
  mutable Word MemoPositions = 0;
};
