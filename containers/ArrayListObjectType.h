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

#include <cstdint>
#include <cstring>

#include "containers/CollectionObjectType.h"
#include "containers/IteratorChecks.h"
#include "core/ExactType.h"
#include "io/MemoryBlockObjectType.h"

namespace toolbox {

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
  // Slot 16: a list whose slots are its own is sorted on the block's bytes.
  void Sort(Byte Order, Byte Method) override;

  // Slots 24 to 32.
  Word GetSize(Word Index) const override;
  // Any position has an address, live or not.
  void* GetPointer(Word Index) const override;
  Word Count() const override;
  Word Capacity() const override;
  bool IsEmpty() const override;
  bool CanAdd() const override;
  bool IsReady() const override {
    return IsValid(this) && Storage.HasData() && WholePositions() != 0;
  }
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

  // The bytes of GetItem for a list known to keep IsReady, IsOccupied and GetSize (see
  // ArrayListGetSlots): false, nothing done, unless the list is ready and Index is live. For
  // the fast paths of those who ask that first, such as a typed view.
  bool GetLive(Word Index, void* Dest) const {
    const Byte* const Base = Storage.HeldData();
    if (Dest == nullptr || Base == nullptr || Index < First || Index > Last || Index == 0 ||
        !(TypeLink() == &Descriptor || IsValid(this)) || WholePositions() == 0) {
      return false;
    }
    CopyElement(Dest, Base + std::size_t{Index - 1u} * ElementSize, ElementSize);
    return true;
  }
  // The bytes of Add for a list known to keep IsReady and CanModify (see ArrayListAddSlots):
  // false, nothing done, unless the list is ready and has a free position after its last
  // element. It records no error either way. For the fast paths of those who ask that first.
  bool AddLive(const void* Data) { return AddAtEnd(Data); }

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
  // Add and GetItem through the table, for any list; the inline forms above answer the
  // common case of a list whose slots are its own.
  void AddThroughTable(const void* Data);
  void GetItemThroughTable(Word Index, void* Dest) const;
  // The bytes of Add for a list known to keep IsReady and CanModify: false, nothing done,
  // unless the list is ready and has a free position after its last element. Own is the
  // descriptor of the caller's exact type, which answers the validity test at once.
  bool AddAtEnd(const void* Data, const TypeDescriptor* Own = &Descriptor) {
    // IsReady and the free position read off the fields once.
    Byte* const Base = Storage.HeldData();
    if (Data == nullptr || Base == nullptr || !(TypeLink() == Own || IsValid(this))) return false;
    const Word Positions = WholePositions();
    const Word At = Last;
    if (At >= Positions) return false;
    Last = static_cast<Word>(At + 1);
    NoteElementsChanged(this);
    CopyElement(Base + std::size_t{At} * ElementSize, Data, ElementSize);
    return true;
  }
  // Size bytes from From to To, which may overlap; the small sizes without a call. Inlined
  // where the caller's buffer is smaller than 8 bytes, the compiler sees the branch of a size
  // the list does not have and warns of a read or write it never makes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  static void CopyElement(void* To, const void* From, Word Size) {
    if (Size == 8) {
      std::uint64_t X;
      std::memcpy(&X, From, 8);
      std::memcpy(To, &X, 8);
    } else if (Size == 4) {
      std::uint32_t X;
      std::memcpy(&X, From, 4);
      std::memcpy(To, &X, 4);
    } else {
      std::memmove(To, From, Size);
    }
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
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

class PriorityQueueListObjectType;
class VirtualListObjectType;

// The toolbox's own lists whose elements a typed view reads itself (GetLive), as GetItem
// does; each keeps the slots that skips (checked in containers/internal/ArraySlots.h).
using ArrayListGetTypes =
    ExactTypes<ArrayListObjectType, VirtualListObjectType, PriorityQueueListObjectType>;

inline void ArrayListObjectType::Add(const void* Data) {
  if (IsOneOf<ArrayListObjectType>(*this) && AddAtEnd(Data)) return;
  AddThroughTable(Data);
}

inline void ArrayListObjectType::GetItem(Word Index, void* Dest) const {
  if (IsOneOf<ArrayListObjectType>(*this) && GetLive(Index, Dest)) return;
  GetItemThroughTable(Index, Dest);
}

}  // namespace toolbox
