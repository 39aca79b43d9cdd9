#pragma once
// CollectionObjectType: the interface every container shares, and the algorithms written
// once on top of it.
//
// A descendant supplies the primitives (element size and address, count, readiness, index
// check, replacement and addition); exchange, comparison, search, both sorts, the sortedness
// test, ranged traversal, bulk copy and the element list of the stream forms work for every
// container through them. Indexes run from 1 to Count; index 0 names no element, and
// GetSize(0) is the size each new element gets. Nothing here is instantiated.
//
//   if (List.CanAdd()) List.Add(&Value);
//   List.Sort(OrderAscending, SortByMerge);

#include "containers/ItemAction.h"
#include "core/ObjectType.h"

namespace toolbox {

class IteratorObjectType;
class StreamObjectType;

// Set by a container's Error; one flag for every container, for the application to read.
extern bool ContainerError;
// When true, a container's Error does nothing.
extern bool ContainerErrorsOff;

// Order codes of Sort and IsSorted; any other value puts no pair in order.
inline constexpr Byte OrderAscending = 0;
inline constexpr Byte OrderDescending = 1;
// Method codes of Sort; any other value sorts nothing.
inline constexpr Byte SortByMerge = 0;
inline constexpr Byte SortByQuick = 1;

class CollectionObjectType : public ObjectType {
 public:
  // Slots 0 to 11. Done, Store, TypeName and the editing operations are each family's own.
  void Done() override = 0;
  void Store(StreamObjectType* S) override = 0;
  // Same kind, same count, every element byte-equal.
  bool IsEqual(const ObjectType* Other) const override;
  // Other is a ready collection with the same element size; the kinds are not compared.
  bool IsSameType(const ObjectType* Other) const override;
  ShortString TypeName() const override = 0;
  virtual void Clear() = 0;
  // A copy of GetSize(0) bytes from Data as a new element.
  virtual void Add(const void* Data) = 0;
  // A copy of Data right after element Index.
  virtual void Insert(const void* Data, Word Index) = 0;
  virtual void PutItem(Word Index, const void* Data) = 0;
  virtual void GetItem(Word Index, void* Dest) const = 0;
  virtual void Delete(Word Index) = 0;

  // Slots 12 to 23.
  // Swaps the contents of two elements through PutItem; both are written or neither.
  virtual void Exchange(Word I, Word J);
  // CompareBytes of two elements; an index without an element counts as an empty one.
  virtual ShortInt Compare(Word I, Word J) const;
  // The element against Data taken as long as the element.
  virtual ShortInt CompareWith(Word Index, const void* Data) const;
  // The first index whose element equals Data, 0 when none does.
  virtual Word IndexOf(const void* Data) const;
  virtual void Sort(Byte Order, Byte Method);
  // A new iterator on the heap over this collection, null when it is not ready.
  virtual IteratorObjectType* CreateIterator();
  virtual void ForEach(ItemAction Action);
  // Visits From..To, ascending when From < To and descending otherwise, until Action clears
  // its flag. Null when the walk ran to its end, otherwise the element after the one that
  // stopped it in the direction of the walk (for From = To, the one before).
  virtual void* ForEachInRange(Word From, Word To, ItemAction Action);
  virtual void AddAllFrom(CollectionObjectType* Other);
  virtual void AddAllTo(CollectionObjectType* Other);
  // Up to N elements of GetSize(0) bytes from S, while there is room and the stream has
  // whole elements left. A stream that ends at an element's boundary ends the load; fewer
  // than N for want of room, or a stream that ends inside an element, is recorded with
  // Error. The elements read stay.
  virtual void LoadItems(StreamObjectType* S, Word N);
  virtual void StoreItems(StreamObjectType* S);

  // Slots 24 to 32: each family's own.
  virtual Word GetSize(Word Index) const = 0;
  virtual void* GetPointer(Word Index) const = 0;
  virtual Word Count() const = 0;
  virtual Word Capacity() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool CanAdd() const = 0;
  virtual bool IsReady() const = 0;
  virtual bool CanModify() const = 0;
  virtual bool IsValidIndex(Word Index) const = 0;

  // Slots 33 to 39.
  // Every neighbouring pair in Order; false for an empty collection.
  virtual bool IsSorted(Byte Order) const;
  virtual bool CanSort() const;
  virtual void MergeSort(Word From, Word To, Byte Order);
  virtual void QuickSort(Word From, Word To, Byte Order);
  // Merges the sorted runs From..Mid and Mid+1..To through copies in a scratch pointer list.
  virtual void Merge(Word From, Word Mid, Word To, Byte Order);
  // Partitions From..To around element From; Pivot is where it ends up.
  virtual void Partition(Word From, Word To, Word& Pivot, Byte Order);
  virtual void Error();

  // The element count (2 bytes) and the elements that follow it, for the Load constructors.
  // A stream that ends inside the count or before the elements it counts records Error.
  void LoadItemList(StreamObjectType* S);
  // Count (2 bytes), then StoreItems.
  void StoreItemList(StreamObjectType* S);

  // The order of the walks over all elements, for walkers outside the collection: the first
  // index, then the one after Index; 0 when there is none.
  Word FirstWalkIndex() const { return FirstElementIndex(); }
  Word NextWalkIndex(Word Index) const { return NextElementIndex(Index); }

 protected:
  // Exchange's steps once the two elements are found at A and B (null where an index holds
  // none, an error then): A's bytes kept in scratch room while B's are put at I, then put at
  // J, both through PutItem. An error, and nothing changed, when the room cannot be had.
  void ExchangeThroughScratch(Word I, Word J, const void* A, const void* B);

  // The order in which the walks over all elements (equality, search, bulk copy, storing)
  // meet them: indexes 1, 2, ... unless a family places its elements otherwise. A walk takes
  // Count elements, or fewer when these answer 0.
  virtual Word FirstElementIndex() const;
  virtual Word NextElementIndex(Word Index) const;
  // What LoadItems does with each whole element read: Add, unless a family places what it
  // reads otherwise.
  virtual void AddRead(const void* Data) { Add(Data); }
  // Error from a query: it records into the unit's flag only, the collection stays as it is.
  void ErrorFromQuery() const { const_cast<CollectionObjectType*>(this)->Error(); }

  // Whether an element that compares as Comparison against another goes strictly before it
  // in Order: less for ascending, greater for descending, never for any other order.
  static bool Precedes(ShortInt Comparison, Byte Order) {
    return (Order == OrderAscending && Comparison < 0) ||
           (Order == OrderDescending && Comparison > 0);
  }
};

}  // namespace toolbox
