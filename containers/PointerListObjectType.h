#pragma once
// PointerListObjectType: a virtual list whose positions hold far references to items the
// list allocates on the heap, each ItemDataSize bytes long.
//
// A free position holds the nil reference. Unlike the array list, positions are addressed
// directly (1..Capacity), items sit at any of them and never move when others come and go:
// only the 4-byte references are copied. Add takes the next free position after the one it
// filled last, wrapping round. The list owns its items.
//
//   PointerListObjectType List;
//   List.Init(16, 16, sizeof(Record));
//   List.Add(&R);          // a copy of R in an item of its own
//   List.Done();           // every item released

#include <cstring>

#include "containers/VirtualListObjectType.h"

namespace toolbox {

class PointerListObjectType : public VirtualListObjectType {
 public:
  static const TypeDescriptor Descriptor;
  // Bytes of one position: a far reference.
  static constexpr Word ReferenceSize = 4;

  // Gives up when the heap's largest free block cannot hold InitialCapacity references.
  bool Init(Word InitialCapacity, Word NewGrowStep, Word NewItemDataSize);
  // The stored form does not hold the item size: this loader is told it.
  bool Load(StreamObjectType* S, Word NewItemDataSize);
  // For a stream that ends with the list, as the registry loads it: the item size is what
  // is left of the stream divided by the stored count (0 for an empty list). A rest that
  // does not divide into the count is a stream cut short and records Error.
  bool Load(StreamObjectType* S);

  // Slots 0 to 12: every item released by Done and Clear; Exchange swaps references.
  void Done() override;
  ShortString TypeName() const override;
  void Clear() override;
  void Add(const void* Data) override;
  // A free position gets an item of its own first.
  void PutItem(Word Index, const void* Data) override;
  void GetItem(Word Index, void* Dest) const override;
  void Delete(Word Index) override;
  void Exchange(Word I, Word J) override;
  // Gathers the items at positions 1..Count (references only) and sorts them there.
  void Sort(Byte Order, Byte Method) override;
  // Every item, whichever positions hold them.
  void ForEach(ItemAction Action) override;
  // From this very list: the items it holds now, each once, copied out first into a list of
  // their own on the heap, since a new item may take a free position the walk has yet to
  // reach. Refused, nothing added, without the room for those copies.
  void AddAllFrom(CollectionObjectType* Other) override;

  // Slots 24 to 29.
  Word GetSize(Word Index) const override;
  // The item at position Index; null for a free position.
  void* GetPointer(Word Index) const override;
  // The number of items.
  Word Count() const override;
  bool CanAdd() const override;

  // Slots 41 to 43; items beyond a smaller capacity are released by Resize.
  void Resize(Word NewCapacity) override;
  bool IsOccupied(Word Index) const override;
  // The step rule, never taking the capacity below the highest position holding an item.
  void AdjustCapacity() override;
  // Slot 47: every position nil, nothing released; for fresh storage.
  virtual void ResetSlots();

  Word GetItemDataSize() const { return ItemDataSize; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;
  // Walks meet the items in position order, passing over free positions.
  Word FirstElementIndex() const override;
  Word NextElementIndex(Word Index) const override;

  std::uint32_t Reference(Word Index) const;
  void SetReference(Word Index, std::uint32_t R);
  // A block of ItemDataSize bytes for a new item; null, nothing taken, when items have no
  // size or the heap's largest free block cannot hold one.
  void* NewItem();
  // A new item at the free position At holding a copy of Data: the item, its reference, the
  // count, then the bytes. False, nothing changed, when NewItem has no block for it.
  bool PlaceNewItem(Word At, const void* Data, platform::Heap& Heap) {
    void* const Item = NewItem();
    if (Item == nullptr) return false;
    SetReference(At, Heap.FarReference(Item));
    ++ItemCount;
    NoteElementsChanged(this);
    std::memmove(Item, Data, ItemDataSize);
    return true;
  }
  // Gives the item at Index back to the heap and makes the position free.
  void ReleaseItem(Word Index);
  // Add, GetItem and Clear for a list known to keep the slots they call: the same steps on
  // the positions' references, without a call through the table.
  void AddOwn(const void* Data);
  void GetItemOwn(Word Index, void* Dest) const;
  void ClearOwn();
  Word HighestOccupied() const;
  // The stored form read into List, a pointer list or a hash table, made by its own type's
  // Init with the stored capacity (containers/internal/PointerListLoad.h).
  template <class Self>
  static bool LoadStored(Self& List, StreamObjectType* S, Word NewItemDataSize);
  // Load(S) of the list and of the table: the item size found from the form itself, then
  // List's own Load(S, Size).
  template <class Self>
  static bool LoadSized(Self& List, StreamObjectType* S);
  // The item size Load(S) takes: what is left of S after the header and count, divided by
  // the count (0 for none). False when S cannot be read or is too short for a header and
  // count. Whole becomes false where the stream cannot hold the whole form: too short for
  // the header and count, or leaving part of an item (or no byte of one) after the count.
  static bool StoredItemSize(StreamObjectType* S, Word& Size, bool& Whole);

  Word ItemDataSize = 0;
  Word LastAdded = 0;
  // How many positions hold an item, kept as items come and go so that Count and the step
  // rule behind every Add cost no walk over the positions.
  Word ItemCount = 0;
};

}  // namespace toolbox
