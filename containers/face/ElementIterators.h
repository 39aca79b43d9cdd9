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
// A debug build (NDEBUG not set) stops with run-time error 201 where it sees an invalidated
// iterator used: an array or position iterator remembers the count and the address of the
// first element when it was made, a node iterator checks that its node is still linked both
// ways. Nothing is kept in the collection for it, so the collection's fields, equality and
// stream form do not change, and changes made through the raw operations are seen too.
//
//   for (const Long& X : ViewOf<Long>(List)) Sum += X;   // an ArrayIterator walk

#include <cstddef>
#include <iterator>
#include <string_view>

#include "containers/CollectionObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/face/IteratorFacade.h"

namespace toolbox {

// How an element's bytes read as the value an iterator hands out: a T in place, or, for a
// text's lines, the characters of the short string as a string_view.
template <class T>
struct ElementRead {
  using Reference = const T&;
  static Reference Of(const void* Bytes) { return *static_cast<const T*>(Bytes); }
};
template <>
struct ElementRead<std::string_view> {
  using Reference = std::string_view;
  // An element without data (the empty line) has no bytes.
  static Reference Of(const void* Bytes) {
    if (Bytes == nullptr) return {};
    const auto* B = static_cast<const char*>(Bytes);
    return {B + 1, static_cast<unsigned char>(B[0])};
  }
};

// In a debug build, run-time error 201 unless Holds: an iterator used after it was
// invalidated. Nothing in a release build.
inline void CheckIteratorUse([[maybe_unused]] bool Holds) {
#ifndef NDEBUG
  if (!Holds) RangeCheckError();
#endif
}

template <class T>
class ArrayIterator
    : public IteratorFacade<ArrayIterator<T>, std::random_access_iterator_tag, T> {
  friend IteratorFacade<ArrayIterator<T>, std::random_access_iterator_tag, T>;

 public:
  ArrayIterator() = default;
  // The elements of C from Element on; Element is the address of C's first element.
  ArrayIterator(const CollectionObjectType* C, const T* First) : Element(First) {
#ifndef NDEBUG
    Of = C;
    MadeCount = C != nullptr ? C->Count() : Word{0};
    MadeFirst = C != nullptr && MadeCount > 0 ? C->GetPointer(C->FirstWalkIndex()) : nullptr;
#else
    (void)C;
#endif
  }

 private:
  const T& Dereference() const {
    Check();
    return *Element;
  }
  void Increment() { ++Element; }
  void Decrement() { --Element; }
  void Advance(std::ptrdiff_t N) { Element += N; }
  std::ptrdiff_t Distance(const ArrayIterator& From) const { return Element - From.Element; }
  bool Equals(const ArrayIterator& Other) const { return Element == Other.Element; }

  void Check() const {
#ifndef NDEBUG
    // The count and the block as they were: nothing added, removed or moved since.
    CheckIteratorUse(Of != nullptr && Of->Count() == MadeCount && MadeCount > 0 &&
                     Of->GetPointer(Of->FirstWalkIndex()) == MadeFirst);
#endif
  }

  const T* Element = nullptr;
#ifndef NDEBUG
  const CollectionObjectType* Of = nullptr;
  Word MadeCount = 0;
  const void* MadeFirst = nullptr;
#endif
};

template <class T>
class NodeIterator : public IteratorFacade<NodeIterator<T>, std::bidirectional_iterator_tag, T,
                                           typename ElementRead<T>::Reference> {
  friend IteratorFacade<NodeIterator<T>, std::bidirectional_iterator_tag, T,
                        typename ElementRead<T>::Reference>;

 public:
  NodeIterator() = default;
  // At Node, an element node of a structure, or at its tail marker, the end.
  explicit NodeIterator(NodeObjectType* At) : Node(At) {}

 private:
  typename ElementRead<T>::Reference Dereference() const {
    Check();
    return ElementRead<T>::Of(Node->GetPointer(0));
  }
  void Increment() {
    Check();
    Node = Node->GetNext();
  }
  void Decrement() {
    Node = Node->GetPrev();
    Check();
  }
  bool Equals(const NodeIterator& Other) const { return Node == Other.Node; }

  void Check() const {
#ifndef NDEBUG
    // A node that has gone was unlinked by its Done: both links are null then. A node in a
    // chain has a neighbour on either side (a marker at the ends), each linking back to it.
    const NodeObjectType* Next = Node != nullptr ? Node->GetNext() : nullptr;
    const NodeObjectType* Prev = Node != nullptr ? Node->GetPrev() : nullptr;
    CheckIteratorUse(Next != nullptr && Prev != nullptr && Next->GetPrev() == Node &&
                     Prev->GetNext() == Node);
#endif
  }

  NodeObjectType* Node = nullptr;
};

template <class T>
class PositionIterator
    : public IteratorFacade<PositionIterator<T>, std::forward_iterator_tag, T> {
  friend IteratorFacade<PositionIterator<T>, std::forward_iterator_tag, T>;

 public:
  PositionIterator() = default;
  // The first element of C as its walks meet them; the end when C is null or empty. A walk
  // takes Count elements, or fewer when the walk order runs out first.
  explicit PositionIterator(const CollectionObjectType* C)
      : Of(C), Left(C != nullptr ? C->Count() : Word{0}) {
    Index = Left > 0 ? C->FirstWalkIndex() : Word{0};
#ifndef NDEBUG
    MadeCount = Left;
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
  bool Equals(const PositionIterator& Other) const { return Index == Other.Index; }

  void Check() const {
#ifndef NDEBUG
    CheckIteratorUse(Of != nullptr && Index != 0 && Of->Count() == MadeCount &&
                     Of->GetPointer(Index) != nullptr);
#endif
  }

  const CollectionObjectType* Of = nullptr;
  Word Left = 0;
  Word Index = 0;
#ifndef NDEBUG
  Word MadeCount = 0;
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
