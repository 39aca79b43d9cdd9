#pragma once
// ElementIterators: the iterators of the typed views, one per way a family keeps its
// elements. They read elements in place and never change them: a change goes through the
// view, so that the collection's own rules (key order, hash positions) decide where it goes.
//
// - ArrayIterator, random access, for the array list, virtual list and priority queue: the
//   run of positions is one block, so an element is its position's address.
// - NodeIterator, bidirectional, for the linked family: it follows the links from node to
//   node, one step each, never an index walk from the front.
// - PositionIterator, forward, for the pointer list and hash table: the occupied positions in
//   position order, as the collection's own walks meet them.
// - WalkIterator, forward, for a view of the plain collection interface: the node walk or the
//   position walk, whichever the collection turns out to be.
//
// Invalidation follows the standard library's containers of the same shape. An ArrayIterator
// is invalidated, as a vector's is, by every operation that changes the count or the block
// (Add, Insert, Delete, Clear, loading); a NodeIterator, as a list's is, only when its own
// element goes (Delete, Clear, Done), and it stays on its element through sorting, exchange
// and a Put that moves the element to its key position; a PositionIterator, as a hash set's
// is, by every operation that adds, removes or moves items (Add, Delete, Remove, Rehash,
// Resize, Sort). Element values seen through any of them change with Put and Sort.
//
// A checked build (TOOLBOX_CHECKED_ITERATORS, IteratorChecks) stops with run-time error 201
// where it sees an invalidated iterator used: an array or position iterator remembers its
// collection's count, its first element's address and its count of changes when it was
// made, so a Delete followed by an Add is seen even where the count and the block are as
// they were; a node iterator checks that its node is still linked both ways. Nothing is kept
// in the collection for it, so the collection's fields, equality and stream form do not
// change, and changes made through the raw operations are seen too. The choice is fixed
// when the toolbox is configured, so an iterator has one layout in the library and in every
// program built on it.
//
// Every iterator is a standard one of its category (an ArrayIterator is contiguous), and
// reads exactly sizeof(T) bytes of its element as a T; a text's lines are read by the
// text's own line reading, TextLineRead, which TextLines names.
//
//   for (const Long& X : ViewOf<Long>(List)) Sum += X;   // an ArrayIterator walk

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

#include "containers/CollectionObjectType.h"
#include "containers/IteratorChecks.h"
#include "containers/NodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/face/IteratorFacade.h"

namespace toolbox {

// How an element's bytes read as the value an iterator hands out: the sizeof(T) bytes of a
// T in place, whatever T is.
template <class T>
struct ElementRead {
  using Value = T;
  using Reference = const T&;
  static Reference Of(const void* Bytes) noexcept { return *static_cast<const T*>(Bytes); }
};
// A text's line: the characters of its short string, as many as its length byte says.
struct TextLineRead {
  using Value = std::string_view;
  using Reference = std::string_view;
  // An element without data (the empty line) has no bytes.
  static Reference Of(const void* Bytes) noexcept {
    if (Bytes == nullptr) return {};
    const auto* B = static_cast<const char*>(Bytes);
    return {B + 1, static_cast<unsigned char>(B[0])};
  }
};

// In a checked build, run-time error 201 unless Holds: an iterator used after it was
// invalidated. Nothing otherwise.
inline void CheckIteratorUse([[maybe_unused]] bool Holds) noexcept {
#if TOOLBOX_CHECKED_ITERATORS
  if (!Holds) RangeCheckError();
#endif
}

template <class T>
class ArrayIterator : public IteratorFacade<ArrayIterator<T>, std::contiguous_iterator_tag, T> {
  friend IteratorFacade<ArrayIterator<T>, std::contiguous_iterator_tag, T>;

 public:
  ArrayIterator() = default;
  // The elements of C from Element on; Element is the address of C's first element.
  ArrayIterator(const CollectionObjectType* C, const T* First) : Element(First) {
#if TOOLBOX_CHECKED_ITERATORS
    Of = C;
    MadeCount = C != nullptr ? C->Count() : Word{0};
    MadeFirst = C != nullptr && MadeCount > 0 ? C->GetPointer(C->FirstWalkIndex()) : nullptr;
    MadeChanges = ElementChanges(C);
#else
    (void)C;
#endif
  }
  // The element's address, unchecked, as std::to_address takes it (an end too).
  const T* Address() const noexcept { return Element; }

 private:
  const T& Dereference() const {
    Check();
    return *Element;
  }
  void Increment() noexcept { ++Element; }
  void Decrement() noexcept { --Element; }
  void Advance(std::ptrdiff_t N) noexcept { Element += N; }
  std::ptrdiff_t Distance(const ArrayIterator& From) const noexcept {
    return Element - From.Element;
  }
  bool Equals(const ArrayIterator& Other) const noexcept { return Element == Other.Element; }

  void Check() const {
#if TOOLBOX_CHECKED_ITERATORS
    // The count, the block and the changes as they were: nothing added, removed or moved.
    CheckIteratorUse(Of != nullptr && Of->Count() == MadeCount && MadeCount > 0 &&
                     Of->GetPointer(Of->FirstWalkIndex()) == MadeFirst &&
                     ElementChanges(Of) == MadeChanges);
#endif
  }

  const T* Element = nullptr;
#if TOOLBOX_CHECKED_ITERATORS
  const CollectionObjectType* Of = nullptr;
  Word MadeCount = 0;
  const void* MadeFirst = nullptr;
  std::uint32_t MadeChanges = 0;
#endif
};

}  // namespace toolbox

// std::to_address of an ArrayIterator: its element's address, for an end as well.
template <class T>
struct std::pointer_traits<toolbox::ArrayIterator<T>> {
  using pointer = toolbox::ArrayIterator<T>;
  using element_type = const T;
  using difference_type = std::ptrdiff_t;
  static const T* to_address(const pointer& I) noexcept { return I.Address(); }
};

namespace toolbox {

template <class T, class Read = ElementRead<T>>
class NodeIterator : public IteratorFacade<NodeIterator<T, Read>, std::bidirectional_iterator_tag,
                                           T, typename Read::Reference> {
  friend IteratorFacade<NodeIterator<T, Read>, std::bidirectional_iterator_tag, T,
                        typename Read::Reference>;

 public:
  NodeIterator() = default;
  // At Node, an element node of a structure, or at its tail marker, the end.
  explicit NodeIterator(NodeObjectType* At) noexcept : Node(At) {}

 private:
  typename Read::Reference Dereference() const {
    Check();
    return Read::Of(Node->GetPointer(0));
  }
  void Increment() {
    Check();
    Node = Node->GetNext();
  }
  void Decrement() {
    Node = Node->GetPrev();
    Check();
  }
  bool Equals(const NodeIterator& Other) const noexcept { return Node == Other.Node; }

  void Check() const {
#if TOOLBOX_CHECKED_ITERATORS
    // A node that has gone was unlinked by its Done: both links are null then. A node in a
    // chain has a neighbour on either side (a marker at the ends), each linking back to it.
    // The links are read as held, not through the table: a node that has gone is no longer
    // a C++ object of its type, and its table pointer is not to be followed.
    const NodeObjectType* Next = Node != nullptr ? Node->NextLink() : nullptr;
    const NodeObjectType* Prev = Node != nullptr ? Node->PrevLink() : nullptr;
    CheckIteratorUse(Next != nullptr && Prev != nullptr && Next->PrevLink() == Node &&
                     Prev->NextLink() == Node);
#endif
  }

  NodeObjectType* Node = nullptr;
};

template <class T>
class PositionIterator : public IteratorFacade<PositionIterator<T>, std::forward_iterator_tag, T> {
  friend IteratorFacade<PositionIterator<T>, std::forward_iterator_tag, T>;

 public:
  PositionIterator() = default;
  // The first element of C as its walks meet them; the end when C is null or empty. A walk
  // takes Count elements, or fewer when the walk order runs out first.
  explicit PositionIterator(const CollectionObjectType* C)
      : Of(C), Left(C != nullptr ? C->Count() : Word{0}) {
    Index = Left > 0 ? C->FirstWalkIndex() : Word{0};
#if TOOLBOX_CHECKED_ITERATORS
    MadeCount = Left;
    MadeChanges = ElementChanges(C);
#endif
  }

 private:
  const T& Dereference() const {
    Check();
    return *static_cast<const T*>(Of->GetPointer(Index));
  }
  void Increment() {
    Check();
    Index = --Left > 0 ? Of->NextWalkIndex(Index) : Word{0};
  }
  bool Equals(const PositionIterator& Other) const noexcept { return Index == Other.Index; }

  void Check() const {
#if TOOLBOX_CHECKED_ITERATORS
    CheckIteratorUse(Of != nullptr && Index != 0 && Of->Count() == MadeCount &&
                     Of->GetPointer(Index) != nullptr && ElementChanges(Of) == MadeChanges);
#endif
  }

  const CollectionObjectType* Of = nullptr;
  Word Left = 0;
  Word Index = 0;
#if TOOLBOX_CHECKED_ITERATORS
  Word MadeCount = 0;
  std::uint32_t MadeChanges = 0;
#endif
};

// A view of the plain interface finds out once, at begin, which walk its collection takes.
template <class T>
class WalkIterator : public IteratorFacade<WalkIterator<T>, std::forward_iterator_tag, T> {
  friend IteratorFacade<WalkIterator<T>, std::forward_iterator_tag, T>;

 public:
  WalkIterator() = default;
  // The first element of C, or the end when C is null.
  static WalkIterator Begin(const CollectionObjectType* C) {
    WalkIterator I;
    if (const auto* S = dynamic_cast<const StructureObjectType*>(C)) {
      NodeObjectType* First = S->FirstNode();
      I.ByNode = NodeIterator<T>(First != nullptr ? First : S->GetTail());
      I.End = NodeIterator<T>(S->GetTail());
      I.Linked = true;
    } else {
      I.ByPosition = PositionIterator<T>(C);
    }
    return I;
  }

 private:
  const T& Dereference() const { return Linked ? *ByNode : *ByPosition; }
  void Increment() {
    if (Linked) {
      ++ByNode;
    } else {
      ++ByPosition;
    }
  }
  // Every walk's end is the default iterator.
  bool Equals(const WalkIterator& Other) const {
    return AtEnd() == Other.AtEnd() &&
           (AtEnd() || (ByNode == Other.ByNode && ByPosition == Other.ByPosition));
  }
  bool AtEnd() const { return Linked ? ByNode == End : ByPosition == PositionIterator<T>(); }

  NodeIterator<T> ByNode;
  NodeIterator<T> End;
  PositionIterator<T> ByPosition;
  bool Linked = false;
};

}  // namespace toolbox
