#pragma once
// ElementOrder: an order of elements other than their bytes, which the toolbox's own
// comparisons follow for as long as a caller has one in force.
//
// The collections compare elements byte by byte. A typed view that sorts by its type's own
// order puts an ElementOrder in force around the collection's Sort or IsSorted, so the sort
// is the collection's own (its method, its heap use, its flags): the base Compare, the
// structure's node comparison and the array list's sorts on the bytes all ask it while it
// is in force, for elements of its Size. Nothing is kept in any collection. A descendant
// that replaces those comparisons compares as it chooses.
//
//   const std::ranges::less Less;
//   const ElementOrder ByValue = ElementOrder::Of<Long>(Less);
//   ElementOrderInForce Scope(&ByValue);
//   List.Sort(OrderAscending, SortByMerge);   // by value while Scope lives

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/Types.h"

namespace toolbox {

struct ElementOrder {
  // The elements this order applies to: exactly Size bytes each.
  Word Size = 0;
  // -1, 0 or 1: the element at A against the one at B.
  ShortInt (*Compare)(const void* Context, const void* A, const void* B) = nullptr;
  const void* Context = nullptr;
  // What the collections' comparisons answer for two elements this order finds equal: 0, or
  // for a merge that takes the right-hand run first on a tie, the answer that takes the left
  // one first (-1 ascending, 1 descending), which makes that merge stable.
  ShortInt Tie = 0;

  // What the collections' comparisons answer for the elements at A and B.
  ShortInt Between(const void* A, const void* B) const {
    const ShortInt C = Compare(Context, A, B);
    return C != 0 ? C : Tie;
  }

  // The order of T by Less, a strict weak order on T that must outlive the result.
  template <class T, class Less>
  static ElementOrder Of(const Less& L) {
    static_assert(std::is_trivially_copyable_v<T>);
    return {static_cast<Word>(sizeof(T)), &CompareAs<T, Less>, std::addressof(L), 0};
  }

 private:
  template <class T, class Less>
  static ShortInt CompareAs(const void* Context, const void* A, const void* B) {
    // Copies: an element's bytes need not lie on T's alignment.
    T X;
    T Y;
    std::memcpy(static_cast<void*>(std::addressof(X)), A, sizeof(T));
    std::memcpy(static_cast<void*>(std::addressof(Y)), B, sizeof(T));
    const Less& L = *static_cast<const Less*>(Context);
    // Both ways, so that even a comparison that is not a strict order (<= for <) answers
    // as one: never less both ways, never less than itself.
    const bool Before = std::invoke(L, X, Y);
    const bool After = std::invoke(L, Y, X);
    return Before == After ? ShortInt{0} : Before ? ShortInt{-1} : ShortInt{1};
  }
};

// The order in force, null for the bytes. One thread: the toolbox has no other.
inline const ElementOrder* ElementOrderInEffect = nullptr;

// The order of Size-byte elements in force, null when their bytes decide.
inline const ElementOrder* ElementOrderFor(Word Size) {
  const ElementOrder* O = ElementOrderInEffect;
  return O != nullptr && O->Size == Size ? O : nullptr;
}

// Puts an order in force for its lifetime, and the one before back afterwards.
class ElementOrderInForce {
 public:
  explicit ElementOrderInForce(const ElementOrder* Order) : Was(ElementOrderInEffect) {
    ElementOrderInEffect = Order;
  }
  ~ElementOrderInForce() { ElementOrderInEffect = Was; }
  ElementOrderInForce(const ElementOrderInForce&) = delete;
  ElementOrderInForce& operator=(const ElementOrderInForce&) = delete;

 private:
  const ElementOrder* Was;
};

}  // namespace toolbox
