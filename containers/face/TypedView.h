#pragma once
// TypedView: a collection seen as a sequence of T, for a trivially copyable T of exactly the
// collection's element size.
//
// The view holds no elements and no logic of a container: each operation is one of the
// collection's own, with the element's address taken from a T, so the bytes, the error flag
// and the heap are exactly what the raw operation leaves. What it adds is the type (a T of
// another type does not compile, a size that differs at run time is refused when the view
// is made), answers that cannot be ignored (every change says whether it went through, and
// the flags say it too, as ContainerOutcome describes) and iteration (ElementIterators:
// random access for the array list family, the links for the linked family, the occupied
// positions for pointer lists and hash tables). A view of a const collection, or a const
// view, reads and cannot change anything. Like std::span it does not own the collection,
// which must outlive it, and it is a standard view that borrows. A text's elements are short
// strings of their own length: TextLines is its view. Whatever T is, an element is read as
// exactly its sizeof(T) bytes.
//
// Order. Sort and IsSorted follow T's own order (operator<, or the comparison SortBy and
// IsSortedBy are given), through the collection's own sort with the same method, heap use
// and flags; the merge keeps equal elements in their order. SortBytes and IsSortedBytes are
// the collection's byte order (unsigned bytes from the first, so a Long orders by its low
// byte first), the order its raw Sort, IndexOf and equality use. A structure that keeps its
// elements in key order (OrderMode ascending or descending) keeps that order, by its key's
// bytes, and a priority queue's heap is ordered by the elements' bytes: what is stored in
// those orders is loaded back in them. An array list or virtual list of the toolbox's own
// exact type also lends its elements as a writable std::span<T> (Span), for any standard
// algorithm; a descendant's Span is empty, since its PutItem must see every change.
//
// Each kind's own operations. A priority queue's view offers Push, Pop and Top; a stack's
// Push, Pop and Top; a queue's Enqueue, Dequeue and Front; on these Add, Insert, Put, Delete
// and Sort do not compile, since they would break the kind's order. A hash table's view
// offers Add, Find, Contains and Delete of a key, not the positional Get, IndexOf, Insert,
// Put or Sort. A view of an ancestor type (the plain collection interface, say) refuses at
// run time what its collection's kind would not take: Sort where CanSort is false, Add,
// Insert and Put on a priority queue, Insert and Put on a hash table.
//
//   ArrayListObjectType List;
//   List.Init(100, sizeof(Long));
//   auto Longs = ViewOf<Long>(List);                 // TypedView<Long, ArrayListObjectType>
//   if (!Longs.Add(30) || !Longs.Add(-10)) ...       // refused: the list is as it was
//   (void)Longs.Sort();                              // -10 30, by value
//   std::ranges::reverse(Longs.Span());              // 30 -10
//   for (const Long X : Longs) Sum += X;
//   std::optional<Long> First = Longs.Get(1);
//   TypedView<short>::Of(List);                      // refused: 2 bytes are not 4

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>

#include "containers/ArrayListObjectType.h"
#include "containers/ElementOrder.h"
#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/face/ContainerOutcome.h"
#include "containers/face/ElementIterators.h"
#include "containers/face/WholeStream.h"

namespace toolbox {

// The iterator of a view of collections of type C (const or not).
template <class T, class C>
using ElementIteratorOf = std::conditional_t<
    std::derived_from<C, StructureObjectType>, NodeIterator<T>,
    std::conditional_t<std::derived_from<C, PointerListObjectType>, PositionIterator<T>,
                       std::conditional_t<std::derived_from<C, ArrayListObjectType>,
                                          ArrayIterator<T>, WalkIterator<T>>>>;

// What a typed view sees: elements whose bytes are the whole value, in a collection that
// keeps them at their full size (a text does not).
template <class T>
concept ViewElement = std::is_trivially_copyable_v<T> && !std::is_const_v<T>;
template <class C>
concept TypedCollection = std::derived_from<std::remove_const_t<C>, CollectionObjectType> &&
    !std::derived_from<std::remove_const_t<C>, TextObjectType>;

// T's own order: operator<.
struct ByOperatorLess {
  template <class U>
  bool operator()(const U& A, const U& B) const {
    return A < B;
  }
};

template <ViewElement T, TypedCollection C = CollectionObjectType>
class TypedView {
  using Kind = std::remove_const_t<C>;
  // The view may change the collection: it is not a view of a const one.
  static constexpr bool Changing = !std::is_const_v<C>;
  static_assert(alignof(T) <= platform::Heap::Granule, "elements lie on 8-byte boundaries");
  static constexpr bool PriorityQueue = std::derived_from<Kind, PriorityQueueListObjectType>;
  static constexpr bool Stack = std::derived_from<Kind, StackObjectType>;
  static constexpr bool Queue = std::derived_from<Kind, QueueObjectType>;
  static constexpr bool HashTable = std::derived_from<Kind, HashTableObjectType>;
  // Kinds whose order is their own: nothing may put an element where the caller chooses.
  static constexpr bool OwnOrder = PriorityQueue || Stack || Queue;
  // Kinds whose elements are at indexes the caller names and may place.
  static constexpr bool Positional = !OwnOrder && !HashTable;
  // Kinds that may lend their block as a span: an array list or virtual list.
  static constexpr bool Lends = std::derived_from<Kind, ArrayListObjectType> &&
                                !std::derived_from<Kind, PointerListObjectType> && !PriorityQueue;
  using Lent = std::conditional_t<Changing, T, const T>;

 public:
  using value_type = T;
  using iterator = ElementIteratorOf<T, Kind>;
  using const_iterator = iterator;

  // An empty view, which refuses every change and holds no element.
  TypedView() = default;
  // The view of Collection; an empty one, with the collection's Error, when it is not ready,
  // its elements are not sizeof(T) bytes, or it is a text.
  static TypedView Of(C& Collection) {
    const bool Fits = Collection.IsReady() && Collection.GetSize(0) == sizeof(T) &&
                      dynamic_cast<const TextObjectType*>(&Collection) == nullptr;
    if (!Fits) {
      // Error records into the unit's flag only; the collection stays as it is.
      const_cast<Kind&>(Collection).Error();
      return {};
    }
    return TypedView(&Collection);
  }

  explicit operator bool() const noexcept { return Seen != nullptr; }
  // The collection seen, null for an empty view.
  C* Raw() const noexcept { return Seen; }

  // Queries.
  Word Count() const noexcept { return Seen != nullptr ? Seen->Count() : Word{0}; }
  bool empty() const noexcept { return Seen == nullptr || Seen->IsEmpty(); }
  // The element at Index; nothing when Index holds no element.
  std::optional<T> Get(Word Index) const requires(!HashTable) { return Read(Index); }
  // The first index holding Value, 0 when none does.
  Word IndexOf(const T& Value) const requires(!HashTable) { return Find(Value, 0); }
  bool Contains(const T& Value) const { return Find(Value, 0) != 0; }
  // Every neighbouring pair in Order by T's operator<, or by Less; false when empty.
  bool IsSorted(Byte Order = OrderAscending) const requires(!HashTable) {
    return IsSortedBy(ByOperatorLess{}, Order);
  }
  template <class Less>
  bool IsSortedBy(const Less& By, Byte Order = OrderAscending) const requires(!HashTable) {
    if (Seen == nullptr) return false;
    const ElementOrder ByValue = ElementOrder::Of<T>(By);
    const ElementOrderInForce Scope(&ByValue);
    return Seen->IsSorted(Order);
  }
  // The same by the elements' bytes, as the collection's raw IsSorted answers.
  bool IsSortedBytes(Byte Order = OrderAscending) const requires(!HashTable) {
    return Seen != nullptr && Seen->IsSorted(Order);
  }
  // The elements of an array list or virtual list of the toolbox's own exact type, in place;
  // empty for any other (a descendant's PutItem must see every change). Valid until the
  // count or the block changes, as an ArrayIterator is.
  std::span<Lent> Span() const requires Lends {
    if (Seen == nullptr || Seen->Count() == 0 ||
        !IsOneOf<ArrayListObjectType, VirtualListObjectType>(*Seen))
      return {};
    return {static_cast<Lent*>(Seen->GetPointer(Seen->FirstWalkIndex())), Seen->Count()};
  }

  // Changes: each answers whether the collection's operation went through. A refused one has
  // changed nothing and has set ContainerError (unless errors are switched off).
  [[nodiscard]] bool Add(const T& Value) requires(Changing && !OwnOrder) {
    // An array list of the toolbox's own exact type with room after its last element takes
    // the bytes there, as its Add would, and records no error: no flag to save and read.
    // Only a view of the array list's own type: for any other kind the type test would find
    // no list of that type and cost the full comparison of type names.
    if constexpr (std::is_same_v<Kind, ArrayListObjectType>) {
      if (Seen != nullptr && IsOneOf<ArrayListObjectType>(*Seen) &&
          static_cast<ArrayListObjectType*>(Seen)->AddLive(&Value))
        return true;
    }
    if (RefusedHere(!std::is_base_of_v<Kind, PriorityQueueListObjectType> ||
                    !Is<PriorityQueueListObjectType>()))
      return false;
    return Run([&] { Seen->Add(&Value); });
  }
  // Value right after element After; After 0 in front where the collection allows it.
  [[nodiscard]] bool Insert(const T& Value, Word After) requires(Changing&& Positional) {
    if (RefusedHere(Placeable())) return false;
    return Run([&] { Seen->Insert(&Value, After); });
  }
  [[nodiscard]] bool Put(Word Index, const T& Value) requires(Changing&& Positional) {
    if (RefusedHere(Placeable())) return false;
    return Run([&] { Seen->PutItem(Index, &Value); });
  }
  [[nodiscard]] bool Delete(Word Index) requires(Changing&& Positional) {
    return Run([&] { Seen->Delete(Index); });
  }
  [[nodiscard]] bool Clear() requires Changing {
    return Run([&] { Seen->Clear(); });
  }
  // By T's operator<, or by Less (a strict weak order on T); Order and Method as the
  // collection's Sort takes them. Refused where the collection cannot be sorted.
  [[nodiscard]] bool Sort(Byte Order = OrderAscending,
                          Byte Method = SortByMerge) requires(Changing&& Positional) {
    return SortBy(ByOperatorLess{}, Order, Method);
  }
  template <class Less>
  [[nodiscard]] bool SortBy(const Less& By, Byte Order = OrderAscending,
                            Byte Method = SortByMerge) requires(Changing&& Positional) {
    if (Seen == nullptr || RefusedHere(Seen->CanSort())) return false;
    ElementOrder ByValue = ElementOrder::Of<T>(By);
    // The collection's merge takes the right-hand run first on a tie; this takes the left.
    if (Method == SortByMerge) ByValue.Tie = Order == OrderDescending ? 1 : -1;
    return Succeeded([&] {
      const ElementOrderInForce Scope(&ByValue);
      Seen->Sort(Order, Method);
    });
  }
  // The collection's raw Sort: by the elements' bytes.
  [[nodiscard]] bool SortBytes(Byte Order = OrderAscending,
                               Byte Method = SortByMerge) requires(Changing&& Positional) {
    if (Seen == nullptr || RefusedHere(Seen->CanSort())) return false;
    return Run([&] { Seen->Sort(Order, Method); });
  }
  // The collection's stream form to S; true when all of it went (WholeStream).
  [[nodiscard]] bool Store(StreamObjectType& S) requires Changing {
    return Seen != nullptr && StoreWhole(*Seen, S);
  }

  // A priority queue: Value into the heap; the greatest element, out of it or left in it.
  // A stack: Value on top; the top element, taken off or left. Nothing when empty.
  [[nodiscard]] bool Push(const T& Value) requires(Changing && (PriorityQueue || Stack)) {
    if constexpr (PriorityQueue) {
      return Run([&] { Seen->Push(&Value); });
    } else {
      return Run([&] { Seen->Add(&Value); });
    }
  }
  [[nodiscard]] std::optional<T> Pop() requires(Changing && (PriorityQueue || Stack)) {
    std::optional<T> Top = Read(1);
    if (!Top) return std::nullopt;
    bool Went = false;
    if constexpr (PriorityQueue) {
      Went = Run([&] { Seen->RemoveTop(); });
    } else {
      Went = Run([&] { Seen->Drop(); });
    }
    return Went ? Top : std::nullopt;
  }
  std::optional<T> Top() const requires(PriorityQueue || Stack) { return Read(1); }
  // A queue: Value as the newest; the oldest, handed out (or moved to the front when the
  // queue is circular) or left. Nothing when empty.
  [[nodiscard]] bool Enqueue(const T& Value) requires(Changing&& Queue) {
    return Run([&] { Seen->Enqueue(&Value); });
  }
  [[nodiscard]] std::optional<T> Dequeue() requires(Changing&& Queue) {
    if (empty()) return std::nullopt;
    std::array<std::byte, sizeof(T)> Bytes;
    if (!Run([&] { Seen->Dequeue(Bytes.data()); })) return std::nullopt;
    return std::bit_cast<T>(Bytes);
  }
  std::optional<T> Front() const requires Queue { return empty() ? std::nullopt : Read(Count()); }
  // A hash table: the stored key equal to Key; Key taken out, false and nothing changed when
  // it is not there.
  std::optional<T> Find(const T& Key) const requires HashTable {
    const Word At = Find(Key, 0);
    return At != 0 ? Read(At) : std::nullopt;
  }
  [[nodiscard]] bool Delete(const T& Key) requires(Changing&& HashTable) {
    if (!Contains(Key)) return false;
    return Run([&] { Seen->Remove(&Key); });
  }

  // Only a T itself: a value of another type, or its address, does not compile.
  template <class U>
  bool Add(const U&) = delete;
  template <class U>
  bool Insert(const U&, Word) = delete;
  template <class U>
  bool Put(Word, const U&) = delete;
  template <class U>
  Word IndexOf(const U&) const = delete;
  template <class U>
  bool Contains(const U&) const = delete;
  template <class U>
  bool Push(const U&) = delete;
  template <class U>
  bool Enqueue(const U&) = delete;

  iterator begin() const noexcept {
    if constexpr (std::same_as<iterator, NodeIterator<T>>) {
      if (Seen == nullptr) return {};
      NodeObjectType* First = Seen->FirstNode();
      return iterator(First != nullptr ? First : Seen->GetTail());
    } else if constexpr (std::same_as<iterator, PositionIterator<T>>) {
      return iterator(Seen);
    } else if constexpr (std::same_as<iterator, ArrayIterator<T>>) {
      if (Seen == nullptr || Seen->Count() == 0) return {};
      return iterator(Seen, static_cast<const T*>(Seen->GetPointer(Seen->FirstWalkIndex())));
    } else {
      return iterator::Begin(Seen);
    }
  }
  iterator end() const noexcept {
    if constexpr (std::same_as<iterator, NodeIterator<T>>) {
      return Seen != nullptr ? iterator(Seen->GetTail()) : iterator();
    } else if constexpr (std::same_as<iterator, ArrayIterator<T>>) {
      if (Seen == nullptr || Seen->Count() == 0) return {};
      return begin() + Seen->Count();
    } else {
      return {};
    }
  }
  // For the random-access views: the count, as the standard ranges take it.
  std::size_t size() const noexcept requires std::same_as<iterator, ArrayIterator<T>> {
    return Count();
  }

 private:
  explicit TypedView(C* Collection) : Seen(Collection) {}

  std::optional<T> Read(Word Index) const {
    if (Seen == nullptr) return std::nullopt;
    std::array<std::byte, sizeof(T)> Bytes;
    if constexpr (std::derived_from<Kind, LinkedListObjectType>) {
      // A list of the toolbox's own walks from its cached position, as its GetItem does.
      const auto Got = Seen->GetLive(Index, Bytes.data());
      if (Got == LinkedListObjectType::Live::Found) return std::bit_cast<T>(Bytes);
      if (Got == LinkedListObjectType::Live::Missing) return std::nullopt;
    }
    if constexpr (std::derived_from<Kind, StructureObjectType>) {
      // The node's own copy, as the structure's GetItem hands it out, without the second walk
      // that asking for the index first would cost.
      NodeObjectType* Node = Index >= 1 ? Seen->NodeAt(Index) : nullptr;
      if (Node == nullptr) return std::nullopt;
      if (Node->GetSize() == sizeof(T)) {
        Node->GetData(Bytes.data());
      } else {
        Seen->GetItem(Index, Bytes.data());
      }
    } else if constexpr (std::derived_from<Kind, ArrayListObjectType>) {
      // A list that keeps the slots GetItem skips hands a live element's bytes out itself.
      if (ArrayListGetTypes::Holds(*Seen) && Seen->GetLive(Index, Bytes.data())) {
        return std::bit_cast<T>(Bytes);
      }
      const void* Element = Seen->IsOccupied(Index) ? Seen->GetPointer(Index) : nullptr;
      if (Element == nullptr) return std::nullopt;
      std::memcpy(Bytes.data(), Element, sizeof(T));
    } else {
      if (!Holds(Index)) return std::nullopt;
      Seen->GetItem(Index, Bytes.data());
    }
    return std::bit_cast<T>(Bytes);
  }
  Word Find(const T& Value, int) const { return Seen != nullptr ? Seen->IndexOf(&Value) : Word{0}; }
  // For a view of the plain interface: whether Index holds an element, as its family tells.
  bool Holds(Word Index) const {
    if (const auto* Array = dynamic_cast<const ArrayListObjectType*>(Seen)) {
      return Array->IsOccupied(Index);
    } else if (const auto* Linked = dynamic_cast<const StructureObjectType*>(Seen)) {
      return Index >= 1 && Linked->NodeAt(Index) != nullptr;
    } else {
      return Seen->IsValidIndex(Index) && Seen->GetPointer(Index) != nullptr;
    }
  }
  // Whether the collection seen is, at run time, of kind K.
  template <class K>
  bool Is() const {
    return Seen != nullptr && dynamic_cast<const K*>(Seen) != nullptr;
  }
  // Whether an element may go where the caller names: not on a priority queue's heap, not
  // into a hash table's positions.
  bool Placeable() const {
    return (!std::is_base_of_v<Kind, PriorityQueueListObjectType> ||
            !Is<PriorityQueueListObjectType>()) &&
           (!std::is_base_of_v<Kind, HashTableObjectType> || !Is<HashTableObjectType>());
  }
  // A change this kind does not take, unless Allowed: the collection's Error, true.
  bool RefusedHere(bool Allowed) const {
    if (Allowed || Seen == nullptr) return !Allowed;
    const_cast<Kind*>(Seen)->Error();
    return true;
  }
  template <class Operation>
  bool Run(Operation&& Change) const {
    if (Seen == nullptr) return false;
    return Succeeded(std::forward<Operation>(Change));
  }

  C* Seen = nullptr;
};

// The view of Collection as its own type, const or not: ViewOf<Long>(List) is
// TypedView<Long, ArrayListObjectType>::Of(List) for an array list.
template <ViewElement T, TypedCollection C>
TypedView<T, C> ViewOf(C& Collection) {
  return TypedView<T, C>::Of(Collection);
}

}  // namespace toolbox

// A view borrows its collection, as std::span borrows its elements: its iterators outlive it.
template <toolbox::ViewElement T, toolbox::TypedCollection C>
inline constexpr bool std::ranges::enable_view<toolbox::TypedView<T, C>> = true;
template <toolbox::ViewElement T, toolbox::TypedCollection C>
inline constexpr bool std::ranges::enable_borrowed_range<toolbox::TypedView<T, C>> = true;
