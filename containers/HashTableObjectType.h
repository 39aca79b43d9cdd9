#pragma once
// HashTableObjectType: a pointer list used as an open-addressing set of keys.
//
// Each item is a key of ItemDataSize bytes, hashed and compared whole. A key sits on its own
// probe sequence of positions, which starts at its home position; Remove leaves the removal
// marker in the key's position, so searches pass on along the sequence, and Add may reuse
// such a position. Unlike the pointer list, positions are chosen by the key, never by the
// order of adding; the table does not grow when it fills up, and it needs 3 positions.
//
//   HashTableObjectType Set;
//   Set.Init(1021, 0, sizeof(Key));
//   Set.Add(&K);
//   if (Set.IndexOf(&K) != 0) ...
//   Set.Done();

#include <cstdint>

#include "containers/PointerListObjectType.h"

namespace toolbox {

class HashTableObjectType : public PointerListObjectType {
 public:
  static const TypeDescriptor Descriptor;
  // The fewest positions a table works with: the probe step divides by Capacity - 2.
  static constexpr Word MinimumCapacity = 3;
  // What a position holds after Remove: a far reference that names no block.
  static constexpr std::uint32_t RemovedMarker = 0xFFFFFFFFu;

  // The pointer list's Init; gives up when the capacity would be below 3.
  bool Init(Word InitialCapacity, Word NewGrowStep, Word NewItemDataSize);
  // The pointer list's stored form, the keys placed again by their hash. A key whose probe
  // sequence is full when it is read takes a position by moving keys already placed along
  // their own sequences, so every key of a table made by Add comes back (heap permitting),
  // in whatever order the stream lists them. This loader is told the key size.
  bool Load(StreamObjectType* S, Word NewItemDataSize);
  // For a stream that ends with the table, as the registry loads it: the key size is what is
  // left of the stream divided by the stored count (0 for an empty table). A rest that does
  // not divide into the count is a stream cut short and records Error.
  bool Load(StreamObjectType* S);

  // Slots 5 to 16. Clear frees marked positions too; Delete leaves the marker, as Remove does.
  ShortString TypeName() const override;
  void Clear() override;
  // A copy of Key on its probe sequence; a key already there, or no room along the
  // sequence, is refused. The capacity never changes.
  void Add(const void* Key) override;
  void Delete(Word Index) override;
  // The position of the key equal to Key, 0 when there is none.
  Word IndexOf(const void* Key) const override;
  // Refused for either method: sorted keys would leave their probe sequences.
  void Sort(Byte Order, Byte Method) override;

  // Slots 25 and 26: a marked position holds no element.
  void* GetPointer(Word Index) const override;
  Word Count() const override;

  // Slots 34, 41 to 43.
  bool CanSort() const override;
  // Every key placed again by its hash in NewCapacity positions (moving keys along their
  // sequences where one finds its own full), or, when that leaves a key without a position
  // or the heap refuses, nothing changed.
  void Resize(Word NewCapacity) override;
  bool IsOccupied(Word Index) const override;
  // The step rule, never below 3 positions; a smaller table that could not take every key
  // is not made.
  void AdjustCapacity() override;

  // Slots 48 to 52.
  // Takes the key equal to Key out and leaves the marker in its position; nothing happens
  // for an absent key.
  virtual void Remove(const void* Key);
  // Every key placed again by its hash, in position order, no marker left; a key whose
  // sequence is full takes a position by moving others along theirs, so the keys of a
  // table made by Add always fit again. Nothing changed when the heap refuses, or when keys
  // put by position leave one without a position.
  virtual void Rehash();
  // The home position of Key, 1..Capacity; 0 for a table that is not ready.
  virtual Word Hash(const void* Key) const;
  // The position after Position on a probe sequence, at its Attempt'th step; 0 for a table
  // of fewer than 3 positions.
  virtual Word NextProbe(Word Position, Word Attempt) const;
  virtual bool IsRemoved(Word Index) const;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  // Walks meet the keys in position order, passing over free and marked positions.
  Word FirstElementIndex() const override;
  Word NextElementIndex(Word Index) const override;
  // A key read from a stream: placed as Add places it, or, when its whole sequence holds
  // keys, by moving keys along their sequences.
  void AddRead(const void* Key) override;

 private:
  // Outcome of searching a key's probe sequence.
  struct Probe {
    Word Found;  // position of the equal key, 0 when absent
    Word Room;   // first position along the sequence without a key (free or marked), or 0
  };
  Probe Search(const void* Key) const;
  // Hash and NextProbe for a table of N positions, N at least 3 for NextIn. The searches
  // and the placing use these directly, once the capacity is known, rather than through
  // the table of operations at every step.
  Word HomeIn(const void* Key, Word N) const;
  static Word NextIn(Word Position, Word Attempt, Word N);
  bool HoldsKey(std::uint32_t R) const { return R != 0 && R != RemovedMarker; }
  // The current keys' references placed by their hash into NewCapacity positions of a new
  // block, which then becomes the storage. Answers false, with the table unchanged, when the
  // heap refuses the block (Refused set) or a key finds no position (Refused clear).
  bool Replace(Word NewCapacity, bool& Refused);
  // Puts the key reference R, whose probe sequence holds only keys, into the table by
  // moving keys: a breadth-first search over the keys of occupied positions, each of which
  // may move to any position of its own sequence, for a chain of moves that ends on a free
  // or marked position. Each key moved lands on its own sequence with keys in every
  // position before it there, and no position that held a key is left without one, so
  // every key stays found. False, with nothing moved, when there is no such chain or the heap
  // cannot hold the search's bookkeeping (Refused set).
  bool PlaceMoving(std::uint32_t R, bool& Refused);
  // Releases the key at Index and leaves the marker there, then follows the step rule.
  void RemoveAt(Word Index);
  // Add for a table known to keep the slots it calls: the search, then the new item put in
  // the position found, without a call through the table.
  void AddOwn(const void* Key);
};

}  // namespace toolbox
