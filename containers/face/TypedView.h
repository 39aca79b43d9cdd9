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
// which must outlive it. A text's elements are short strings of their own length: TextLines
// is its view.
//
//   ArrayListObjectType List;
//   List.Init(100, sizeof(Long));
//   auto Longs = ViewOf<Long>(List);                 // TypedView<Long, ArrayListObjectType>
//   if (!Longs.Add(30) || !Longs.Add(10)) ...        // refused: the list is as it was
//   (void)Longs.Sort();
//   for (const Long X : Longs) Sum += X;
//   std::optional<Long> First = Longs.Get(1);
//   TypedView<short>::Of(List);                      // refused: 2 bytes are not 4

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>

#include "containers/ArrayListObjectType.h"
#include "containers/face/ContainerOutcome.h"
#include "containers/face/ElementIterators.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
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

template <ViewElement T, TypedCollection C = CollectionObjectType>
class TypedView {
  using Kind = std::remove_const_t<C>;
  // The view may change the collection: it is not a view of a const one.
  static constexpr bool Changing = !std::is_const_v<C>;
  static_assert(alignof(T) <= platform::Heap::Granule, "elements lie on 8-byte boundaries");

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

  explicit operator bool() const { return Seen != nullptr; }
  // The collection seen, null for an empty view.
  C* Raw() const { return Seen; }

  // Queries.
  Word Count() const { return Seen != nullptr ? Seen->Count() : Word{0}; }
  bool empty() const { return Seen == nullptr || Seen->IsEmpty(); }
  // The element at Index; nothing when Index holds no element.
  std::optional<T> Get(Word Index) const {
    if (Seen == nullptr) return std::nullopt;
    std::array<std::byte, sizeof(T)> Bytes;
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
  // The first index holding Value, 0 when none does.
  Word IndexOf(const T& Value) const { return Seen != nullptr ? Seen->IndexOf(&Value) : Word{0}; }
  bool Contains(const T& Value) const { return IndexOf(Value) != 0; }
  bool IsSorted(Byte Order = OrderAscending) const {
    return Seen != nullptr && Seen->IsSorted(Order);
  }

  // Changes: each answers whether the collection's operation went through. A refused one has
  // changed nothing and has set ContainerError (unless errors are switched off).
  [[nodiscard]] bool Add(const T& Value) requires Changing {
    return Run([&] { Seen->Add(&Value); });
  }
  // Value right after element After; After 0 in front where the collection allows it.
  [[nodiscard]] bool Insert(const T& Value, Word After) requires Changing {
    return Run([&] { Seen->Insert(&Value, After); });
  }
  [[nodiscard]] bool Put(Word Index, const T& Value) requires Changing {
    return Run([&] { Seen->PutItem(Index, &Value); });
  }
  [[nodiscard]] bool Delete(Word Index) requires Changing {
    return Run([&] { Seen->Delete(Index); });
  }
  [[nodiscard]] bool Clear() requires Changing {
    return Run([&] { Seen->Clear(); });
  }
  [[nodiscard]] bool Sort(Byte Order = OrderAscending,
                          Byte Method = SortByMerge) requires Changing {
    return Run([&] { Seen->Sort(Order, Method); });
  }
  // The collection's stream form to S; true when all of it went (WholeStream).
  [[nodiscard]] bool Store(StreamObjectType& S) requires Changing {
    return Seen != nullptr && StoreWhole(*Seen, S);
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

  iterator begin() const {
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
  iterator end() const {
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
  std::size_t size() const requires std::same_as<iterator, ArrayIterator<T>> { return Count(); }

 private:
  explicit TypedView(C* Collection) : Seen(Collection) {}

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
  template <class Operation>
  bool Run(Operation&& Change) {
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
