#pragma once
// StructureObjectType: the linked container, a doubly linked chain of element nodes between
// two marker nodes, placed by a small settings record.
//
// Unlike the array family, nothing is ever moved in a block: an element is a node of its
// own, linked in at the end, at the front or at its key position, so adding and removing
// cost no copying, but an index costs a walk from the front. The settings record decides
// where new elements go, how strictly indexes are tested, which bytes form the key and
// whether the structure may change at all; structures made by InitShared use another's.
//
//   StructureObjectType S;
//   S.Init(sizeof(Long));
//   S.GetSettings()->OrderMode = OrderAscending;
//   S.Add(&Value);          // linked at its key position
//   S.Done();               // every element, both markers and the settings given back
//
// The toolbox's own structures keep, beside the PC's heap, an index of the element nodes
// their last walk met (ChainIndex): Count, ForEach, GetItem and ordered adding by halving
// answer from it while no link, type link or released storage anywhere has moved the
// LinkStamp since, and adding keeps it up to date with the node it links. It is host memory
// only, one entry an element, for one structure at a time; it holds only chains of the
// toolbox's own memory nodes linked both ways, and any other chain, any change made behind
// the structure's back and any user's descendant of a structure take the walks as before.
// The answers, the comparisons made, the walk orders and every byte of the PC's heap are the
// same either way.

#include <type_traits>

#include "containers/CollectionObjectType.h"

namespace toolbox {

class NodeObjectType;

// A 16-bit word kept as two bytes, low byte first: a record holding it has no padding and
// its memory form is its stream form.
struct LittleEndianWord {
  Byte Low;
  Byte High;

  constexpr operator Word() const { return static_cast<Word>(Low | (High << 8)); }
  constexpr LittleEndianWord& operator=(Word W) {
    Low = static_cast<Byte>(W & 0xFF);
    High = static_cast<Byte>(W >> 8);
    return *this;
  }
};

// The settings record, on the heap, 9 bytes exactly as stored. Callers write its fields.
struct StructureSettings {
  Byte Locked;                // non-zero: every changing operation is refused
  Byte AddAtEnd;              // unordered: non-zero adds after the last element, 0 before the first
  Byte LazyIndexCheck;        // non-zero: an index above Count passes IsValidIndex
  LittleEndianWord KeyFirst;  // first byte of the key, counted from 1
  LittleEndianWord KeyLast;   // last byte of the key, inclusive
  Byte HalvingInsert;         // ordered: 1 finds the insertion point by halving, else by scanning
  Byte OrderMode;             // 0 ascending key order, 1 descending, 2 no order
};
static_assert(sizeof(StructureSettings) == 9 &&
              std::has_unique_object_representations_v<StructureSettings>);

class StructureObjectType : public CollectionObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // OrderMode: OrderAscending and OrderDescending keep the elements in key order; this one
  // places them by AddAtEnd.
  static constexpr Byte Unordered = 2;
  // The most elements a structure holds: indexes and Count are 16-bit words.
  static constexpr Long MaxElements = 0xFFFF;

  // Constructors. Each gives up, having released whatever it took, when the heap cannot hold
  // the settings record (Init, Load) or the two markers.
  bool Init(Word NewElementSize);
  // An empty structure using Other's settings record and element size; Other must be a
  // constructed structure other than this one, and outlive this one.
  bool InitShared(StructureObjectType* Other);
  // Type links of the structure and, when it is ready, of its markers; nothing cleared.
  bool Create();
  // Element size, settings record, then the element list, each element re-added with Add.
  bool Load(StreamObjectType* S);

  // Slots 0 to 11.
  // Every element node is released, a locked structure's too, then both markers and the
  // settings record unless it is shared.
  void Done() override;
  // Element size (2 bytes), the 9 bytes of the settings record, the element list.
  void Store(StreamObjectType* S) override;
  ShortString TypeName() const override;
  void Clear() override;
  // A new node holding GetSize(0) bytes from Data, linked where InsertPosition says.
  void Add(const void* Data) override;
  // A new node right after element Index, or first for Index 0; the order is not consulted.
  void Insert(const void* Data, Word Index) override;
  // Unordered: the node takes the bytes in place. Ordered: the element moves to the key
  // position of its new bytes, or stays as it was when there is none.
  void PutItem(Word Index, const void* Data) override;
  // Zeros for an index without an element.
  void GetItem(Word Index, void* Dest) const override;
  void Delete(Word Index) override;

  // Slots 12 to 23.
  // Exchanges the data of the nodes at I and J; the nodes stay where they are.
  void Exchange(Word I, Word J) override;
  // The keys of the elements at I and J.
  ShortInt Compare(Word I, Word J) const override;
  // The first element whose first GetSize(0) bytes equal Data, whatever the order.
  Word IndexOf(const void* Data) const override;
  IteratorObjectType* CreateIterator() override;
  // ForEachInRange(1, Count(), Action).
  void ForEach(ItemAction Action) override;
  // Indexes past the last element hold nothing: the walk covers the elements of the range
  // that exist and never steps onto a marker.
  void* ForEachInRange(Word From, Word To, ItemAction Action) override;
  // From this very structure: the elements it holds now, each once, copied out first into a
  // structure of its own on the heap, since a copy may go where the walk has yet to come.
  // Refused, nothing added, without the room for those copies.
  void AddAllFrom(CollectionObjectType* Other) override;
  void AddAllTo(CollectionObjectType* Other) override;
  // Each element with its own size.
  void StoreItems(StreamObjectType* S) override;

  // Slots 24 to 32.
  Word GetSize(Word Index) const override;
  void* GetPointer(Word Index) const override;
  // Walks the chain.
  Word Count() const override;
  // How many more elements of the present average size the free heap would hold.
  Word Capacity() const override;
  bool IsEmpty() const override;
  bool CanAdd() const override;
  bool IsReady() const override;
  bool CanModify() const override;
  // With LazyIndexCheck only the lower bound is tested.
  bool IsValidIndex(Word Index) const override;

  // Slots 33 to 38.
  // Every neighbouring pair of keys in Order; true for an empty structure.
  bool IsSorted(Byte Order) const override;
  // Merges by moving nodes, so it needs no heap and never fails for want of it. An ordered
  // structure puts every node of the range back at its key position, in the merged order.
  void Merge(Word From, Word Mid, Word To, Byte Order) override;
  // Partitions the data of From..To around element From's; the nodes stay where they are.
  void Partition(Word From, Word To, Word& Pivot, Byte Order) override;

  // Slots 40 to 63.
  virtual void SetDefaults();
  virtual void RemoveFirst();
  virtual void RemoveLast();
  // Reverses the chain in one pass; allowed on a locked structure.
  virtual void Reverse();
  // Allowed on a locked structure.
  virtual void MoveLastToFront();
  // Walks Node Steps links (backwards when negative), never onto a marker. True when the
  // whole distance was walked and Node is an element; Node stays where the walk stopped.
  virtual bool MoveNode(NodeObjectType*& Node, Long Steps) const;
  virtual bool NodeAtOffset(NodeObjectType*& Node, NodeObjectType* Start, Long Steps) const;
  // Node becomes the element node at Index, walking from Head. Every index-based operation
  // finds its node here, so a descendant can speed indexing up by overriding this alone.
  virtual bool FindNode(NodeObjectType*& Node, Long Index) const;
  // Links Node where InsertPosition says; the node becomes the structure's.
  virtual void AddNode(NodeObjectType* Node);
  // Moves the whole chain holding Node, in its order, to the front. No lock or memory test.
  virtual void AddChain(NodeObjectType* Node);
  // Links Node right after After (Head or an element); the node becomes the structure's.
  virtual void InsertNode(NodeObjectType* Node, NodeObjectType* After);
  // Exchanges the data of two nodes.
  virtual void ExchangeNodes(NodeObjectType* A, NodeObjectType* B);
  // The key of A against the key of B: -1, 0 or 1.
  virtual ShortInt CompareNodes(NodeObjectType* A, NodeObjectType* B) const;
  virtual NodeObjectType* FirstNode() const;
  virtual NodeObjectType* LastNode() const;
  virtual NodeObjectType* NodeAt(Word Index) const;
  // 0 when Node is not one of the elements.
  virtual Word IndexOfNode(NodeObjectType* Node) const;
  // The chain runs Head, elements, Tail, linked both ways, and as long forwards as backwards;
  // each walk stops after 65535 steps, so a chain that loops is found inconsistent.
  virtual bool IsConsistent() const;
  virtual bool SharesSettings() const;
  // A constructed node that is no marker: neither Head nor Tail nor any plain node.
  virtual bool IsElementNode(NodeObjectType* Node) const;
  // The node after which Node is to be linked, null when there is none.
  virtual NodeObjectType* InsertPosition(NodeObjectType* Node) const;
  // Ordered: from the front; among equal keys the new node goes before the first.
  virtual NodeObjectType* ScanInsertPosition(NodeObjectType* Node) const;
  // Ordered: by halving; among equal keys the new node goes right after the equal element
  // that the halving reached first.
  virtual NodeObjectType* HalvingInsertPosition(NodeObjectType* Node) const;
  // Node may be linked right after Pos without leaving the order of OrderMode.
  virtual bool IsInsertPoint(NodeObjectType* Pos, NodeObjectType* Node) const;

  // The key: bytes First to Last, counted from 1; a Last below First means First alone.
  void SetKeyRange(Word First, Word Last);
  // The whole element.
  void ResetKeyRange();

  StructureSettings* GetSettings() const { return Settings; }
  NodeObjectType* GetHead() const { return Head; }
  NodeObjectType* GetTail() const { return Tail; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  // Called after every operation of the structure that links, unlinks, moves or frees
  // element nodes, for descendants that remember nodes. Nothing here.
  virtual void ChainChanged();

  // Nodes that come and go through the structure's own operations are counted as they do,
  // so that adding can refuse the element past MaxElements without walking the chain.
  // Descendants link and free element nodes through those operations too.
  bool HasRoomFor(Long Elements);
  void NoteChainChange(Long Elements);

  // Links Node, which an adding operation has just made once CanAdd held: with After null
  // through AddNode, else through InsertNode after After. The room CanAdd found is what the
  // node now takes, so the linking does not ask for it a second time.
  void LinkNewNode(NodeObjectType* Node, NodeObjectType* After);

  // Records Error from a query.
  void ErrorFromQuery() const;

  // The structure's exact type is one of the toolbox's own structures and keeps the root's
  // declaration of each of Slots: an inherited algorithm may then do their work itself.
  template <class... Slots>
  bool OwnTypeKeeps() const;
  // A memory node holding GetSize(0) bytes from Data; null when its bytes could not be had.
  NodeObjectType* MakeNode(const void* Data);
  // Free of an element node, done directly for a memory node of the toolbox's own.
  static void FreeNode(NodeObjectType* N);
  // The node's bytes, at most Size of them, to Dest, which the caller has cleared; nothing
  // without data. A memory node of the toolbox's own is read directly.
  static void CopyOut(NodeObjectType* N, void* Dest, Word Size);
  static void CopyOutThroughTable(NodeObjectType* N, void* Dest, Word Size);
  // IsReady's test, without the table.
  bool RootReady() const;
  // Head and Tail link to each other; for a ready structure of the toolbox's own, whose
  // markers are plain nodes.
  bool ChainEmpty() const;
  // The elements a walk from the front counts, as Count answers it, and the last of them.
  Long CountTo(NodeObjectType*& Last) const;
  // The walk of ForEachInRange from Start to End.
  void* WalkRange(NodeObjectType* Start, NodeObjectType* End, bool Forwards, ItemAction Action);
  // For a ready structure that keeps the root's index test and node search: Node, starting
  // at Head, becomes element Index when IsValidIndex(Index) holds and FindNode finds it.
  bool WalkToIndex(NodeObjectType*& Node, Word Index) const;
  // A node met on a walk along the chain, valid or null as GetNext gives it, is an element.
  bool InChain(const NodeObjectType* N) const;
  // MoveNode's walk, for a ready structure that keeps the root's IsElementNode.
  bool StepNode(NodeObjectType*& Node, Long Steps) const;

  // Marks, for as long as it lives, that the operation under way has found the structure
  // ready: the queries it makes on the way (the index test, the node search and its walk,
  // the emptiness and lock tests) take that answer instead of testing again. Only for
  // operations that run no caller code while it lives.
  class KnownReady {
   public:
    explicit KnownReady(const StructureObjectType& S) : Of(S) { ++Of.ReadyScopes; }
    ~KnownReady() { --Of.ReadyScopes; }
    KnownReady(const KnownReady&) = delete;
    KnownReady& operator=(const KnownReady&) = delete;

   private:
    const StructureObjectType& Of;
  };
  // IsReady, unless an operation under way has already found it so.
  bool StillReady() const { return ReadyScopes != 0 || IsReady(); }
  // After loading: the elements in the order they were stored, where adding put each one at
  // the front.
  void RestoreStoredOrder();
  // The stored element list read with LoadItemList, then put in the order it was stored in:
  // unordered, by RestoreStoredOrder; ordered, each element whose key does not come before
  // the last one's is linked after it, so a list stored in key order, equal keys included,
  // comes back as it was.
  void LoadStoredElements(StreamObjectType* S);

  union alignas(AddressRoom) {
    NodeObjectType* Head = nullptr;
  };
  union alignas(AddressRoom) {
    NodeObjectType* Tail = nullptr;
  };
  Word ElementSize = 0;
  union alignas(AddressRoom) {
    StructureSettings* Settings = nullptr;
  };
  bool SettingsShared = false;
  // Open KnownReady marks; kept out of the fields, it is no part of the structure's state.
  mutable Word ReadyScopes = 0;
  // Elements linked and released by the structure's operations; at least Count unless nodes
  // were linked behind its back, and recounted before it refuses anything for it.
  Long KnownCount = 0;

 private:
  // Set while LinkNewNode links: AddNode and InsertNode pass over their CanAdd test.
  bool LinkingNewNode = false;
  // Set while LoadStoredElements reads: InsertPosition tries after the last element first.
  bool LoadingStored = false;
  // Add for the toolbox's own structures that keep the slots it calls.
  void AddDirectly(const void* Data);
  // ReleaseElements from the last element, when that gives back the same nodes.
  bool ReleaseFromLast();
  // HalvingInsertPosition for the toolbox's own structures in one walk, the probes and
  // comparisons the same; false, with nothing compared, when it cannot serve the chain.
  bool HalvingAlongMarks(NodeObjectType* Node, NodeObjectType*& Found) const;
  bool MakeMarkers();
  void ReleaseSettings();
  // Frees every element node, lock or no lock.
  void ReleaseElements();
  // Puts Node, already unlinked, back at its key position with Data's bytes, or where it was
  // (after Before) with its old bytes.
  void Reposition(NodeObjectType* Node, NodeObjectType* Before, const void* Data);
  // The two merges: nodes moved into place, or put back by key.
  void MergeInPlace(NodeObjectType* Before, NodeObjectType* Left, Long LeftCount,
                    NodeObjectType* Right, Long RightCount, Byte Order);
  void MergeByKey(NodeObjectType* Left, Long LeftCount, Long RightCount, Byte Order);
};

}  // namespace toolbox
