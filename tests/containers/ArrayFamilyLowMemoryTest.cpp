// The array family's allocating operations stepped through every free room from nothing up
// to what they need: each run is either the whole result or the refusal that operation documents,
// contents compared, and every heap block is accounted for.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/IteratorObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "tests/LowMemory.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

using Outcome = LowMemoryOutcome;

// The elements at indexes 1..Count as numbers.
std::vector<std::uint64_t> Numbers(const CollectionObjectType& C) {
  std::vector<std::uint64_t> V;
  for (Word I = 1; I <= C.Count() && I != 0; ++I) {
    const void* P = C.GetPointer(I);
    V.push_back(P == nullptr ? ~std::uint64_t{0} : ValueOf(P));
  }
  return V;
}

// A list of the family with its elements as numbers, ended with Done.
template <class List>
struct Listed {
  List L;
  std::vector<std::uint64_t> Before;
  Word CapacityBefore = 0;
  MemoryStream S;
  ~Listed() {
    if (ObjectType::IsValid(&L)) L.Done();
    S.Done();
  }
  // Takes the state the operation starts from, and clears the error flag for it.
  void Mark() {
    Before = Numbers(L);
    CapacityBefore = L.Capacity();
    ContainerError = false;
  }
  bool Unchanged() const {
    return ContainerError && Numbers(L) == Before && L.Capacity() == CapacityBefore;
  }
};

template <class List>
void AddValues(List& L, std::initializer_list<std::uint64_t> Values) {
  for (const std::uint64_t V : Values) {
    const Element8 E = E8(V);
    L.Add(E.data());
  }
}

// The values at the positions of a pointer list that hold an item, in position order.
std::vector<std::uint64_t> ItemValues(const PointerListObjectType& L) {
  std::vector<std::uint64_t> V;
  for (Word I = 1; I <= L.Capacity() && I != 0; ++I)
    if (const void* P = L.GetPointer(I)) V.push_back(ValueOf(P));
  return V;
}

class ArrayFamilyLowMemoryTest : public ContainerTest {
 protected:
  template <class Setup, class Operation, class Judge>
  void Step(Setup S, Operation O, Judge J, LowMemoryOptions Options = {}) {
    ExpectEveryRoomSound(Heap(), S, O, J, Options);
  }
};

TEST_F(ArrayFamilyLowMemoryTest, array_list_init_without_room_is_a_list_that_is_not_ready) {
  Step([] { return std::make_unique<Listed<ArrayListObjectType>>(); },
       [](auto& O) { O.L.Init(10, 8); },
       [](auto& O) {
         if (O.L.IsReady() && O.L.Capacity() == 10 && O.L.IsEmpty()) return Outcome::Full;
         return ObjectType::IsValid(&O.L) && !O.L.IsReady() && O.L.Capacity() == 0
                    ? Outcome::Stopped
                    : Outcome::Wrong;
       });
}

TEST_F(ArrayFamilyLowMemoryTest, resize_keeps_the_old_block_when_the_new_one_cannot_be_had) {
  for (const Word To : {Word{20}, Word{2}}) {
    SCOPED_TRACE(To);
    Step(
        [] {
          auto O = std::make_unique<Listed<ArrayListObjectType>>();
          O->L.Init(10, 8);
          AddValues(O->L, {1, 2, 3});
          O->Mark();
          return O;
        },
        [To](auto& O) { O.L.Resize(To); },
        [To](auto& O) {
          const std::vector<std::uint64_t> Kept(O.Before.begin(),
                                                O.Before.begin() + std::min<Word>(3, To));
          if (!ContainerError && O.L.Capacity() == To && Numbers(O.L) == Kept) return Outcome::Full;
          return O.Unchanged() ? Outcome::Refused : Outcome::Wrong;
        });
  }
}

TEST_F(ArrayFamilyLowMemoryTest, a_virtual_list_that_cannot_grow_refuses_the_add) {
  Step(
      [] {
        auto O = std::make_unique<Listed<VirtualListObjectType>>();
        O->L.Init(0, 4, 8);
        AddValues(O->L, {1, 2, 3, 4});
        while (O->L.CanAdd()) AddValues(O->L, {9});
        O->Mark();
        return O;
      },
      [](auto& O) { AddValues(O.L, {5}); },
      [](auto& O) {
        std::vector<std::uint64_t> After = O.Before;
        After.push_back(5);
        if (!ContainerError && Numbers(O.L) == After) return Outcome::Full;
        return O.Unchanged() ? Outcome::Refused : Outcome::Wrong;
      });
}

// After a Delete the block shrinks to the step rule's capacity through a new, smaller block:
// without room for it the element is still gone and the list keeps its larger block, which
// is no error, since the Delete was made.
TEST_F(ArrayFamilyLowMemoryTest, a_virtual_list_that_cannot_shrink_keeps_its_block) {
  Step(
      [] {
        // Made at its full size: growing step by step would leave the old blocks free below,
        // room enough for every smaller block whatever the limit.
        auto O = std::make_unique<Listed<VirtualListObjectType>>();
        O->L.Init(8, 2, 8);
        AddValues(O->L, {1, 2, 3, 4, 5, 6});
        O->Mark();
        return O;
      },
      [](auto& O) {
        for (int I = 0; I < 3; ++I) O.L.Delete(1);
      },
      [](auto& O) {
        if (Numbers(O.L) != std::vector<std::uint64_t>{4, 5, 6} || ContainerError)
          return Outcome::Wrong;
        if (O.L.Capacity() < O.CapacityBefore) return Outcome::Full;
        return O.L.Capacity() >= 4 ? Outcome::Stopped : Outcome::Wrong;
      });
}

TEST_F(ArrayFamilyLowMemoryTest, a_pointer_list_without_room_for_an_item_refuses_it) {
  for (const bool ByAdd : {false, true}) {
    SCOPED_TRACE(ByAdd ? "Add" : "PutItem");
    Step(
        [] {
          auto O = std::make_unique<Listed<PointerListObjectType>>();
          O->L.Init(8, 0, 8);
          AddValues(O->L, {1, 2});
          O->Mark();
          return O;
        },
        [ByAdd](auto& O) {
          Element8 Item{};
          Item[7] = 7;
          if (ByAdd)
            O.L.Add(Item.data());
          else
            O.L.PutItem(5, Item.data());
        },
        [ByAdd](auto& O) {
          const std::vector<std::uint64_t> Items = ItemValues(O.L);
          const std::vector<std::uint64_t> Want{1, 2, 7};
          const bool At5 = ByAdd || O.L.GetPointer(5) != nullptr;
          if (!ContainerError && Items == Want && At5) return Outcome::Full;
          return ContainerError && Items == O.Before && O.L.Count() == 2 ? Outcome::Refused
                                                                         : Outcome::Wrong;
        });
  }
}

TEST_F(ArrayFamilyLowMemoryTest, pointer_list_init_gives_up_without_room_for_its_positions) {
  Step([] { return std::make_unique<Listed<PointerListObjectType>>(); },
       [](auto& O) { O.L.Init(16, 0, 8); },
       [](auto& O) {
         if (O.L.IsReady() && O.L.Capacity() == 16) return Outcome::Full;
         return !ObjectType::IsValid(&O.L) || !O.L.IsReady() ? Outcome::Stopped : Outcome::Wrong;
       });
}

// One merge of two sorted runs goes through a scratch pointer list and a copy of every
// element of the range: refused, the range is as it was.
TEST_F(ArrayFamilyLowMemoryTest, a_merge_without_room_for_its_copies_leaves_the_range) {
  Step(
      [] {
        auto O = std::make_unique<Listed<ArrayListObjectType>>();
        O->L.Init(8, 8);
        AddValues(O->L, {1, 4, 6, 2, 3, 5});
        O->Mark();
        return O;
      },
      [](auto& O) { O.L.Merge(1, 3, 6, OrderAscending); },
      [](auto& O) {
        if (!ContainerError && Numbers(O.L) == std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6})
          return Outcome::Full;
        return O.Unchanged() ? Outcome::Refused : Outcome::Wrong;
      });
}

// A sort is many merges: those that are refused leave their ranges unmerged, so a short heap
// gives a permutation of the elements, never one lost or doubled.
TEST_F(ArrayFamilyLowMemoryTest, a_merge_sort_short_of_heap_loses_no_element) {
  for (const bool Pointers : {false, true}) {
    SCOPED_TRACE(Pointers ? "pointer list" : "array list");
    const auto Judge = [](auto& O, std::vector<std::uint64_t> Now) {
      std::vector<std::uint64_t> Sorted = O.Before;
      std::sort(Sorted.begin(), Sorted.end());
      if (!ContainerError && Now == Sorted) return Outcome::Full;
      std::sort(Now.begin(), Now.end());
      return ContainerError && Now == Sorted ? Outcome::Stopped : Outcome::Wrong;
    };
    const auto Sort = [](auto& O) { O.L.Sort(OrderAscending, SortByMerge); };
    if (Pointers) {
      Step(
          [] {
            auto O = std::make_unique<Listed<PointerListObjectType>>();
            O->L.Init(8, 0, 8);
            AddValues(O->L, {8, 3, 7, 1, 6, 2, 5, 4});
            O->Mark();
            return O;
          },
          Sort, [Judge](auto& O) { return Judge(O, ItemValues(O.L)); });
    } else {
      Step(
          [] {
            auto O = std::make_unique<Listed<ArrayListObjectType>>();
            O->L.Init(8, 8);
            AddValues(O->L, {8, 3, 7, 1, 6, 2, 5, 4});
            O->Mark();
            return O;
          },
          Sort, [Judge](auto& O) { return Judge(O, Numbers(O.L)); });
    }
  }
}

// Elements of more than 256 bytes are swapped through a heap block.
TEST_F(ArrayFamilyLowMemoryTest, exchange_of_large_elements_without_a_scratch_block_is_refused) {
  struct Big {
    ArrayListObjectType L;
    ~Big() { L.Done(); }
  };
  Step(
      [] {
        auto O = std::make_unique<Big>();
        O->L.Init(3, 300);
        std::vector<Byte> E(300);
        for (Byte V : {Byte{1}, Byte{2}, Byte{3}}) {
          std::fill(E.begin(), E.end(), V);
          O->L.Add(E.data());
        }
        ContainerError = false;
        return O;
      },
      [](Big& O) { O.L.Exchange(1, 3); },
      [](Big& O) {
        const auto All = [&O](Word I, Byte V) {
          const auto* P = static_cast<const Byte*>(O.L.GetPointer(I));
          return std::all_of(P, P + 300, [V](Byte B) { return B == V; });
        };
        if (!ContainerError && All(1, 3) && All(2, 2) && All(3, 1)) return Outcome::Full;
        return ContainerError && All(1, 1) && All(2, 2) && All(3, 3) ? Outcome::Refused
                                                                     : Outcome::Wrong;
      });
}

// Loading keeps the elements read so far: a pointer list that runs out of room for items
// stops, with the stream right after the last element it took, and reports the elements
// it left.
TEST_F(ArrayFamilyLowMemoryTest, load_items_into_a_pointer_list_keeps_what_it_could_take) {
  Step(
      [] {
        auto O = std::make_unique<Listed<PointerListObjectType>>();
        O->L.Init(8, 0, 8);
        std::string Bytes;
        for (std::uint64_t V = 1; V <= 5; ++V) {
          const Element8 E = E8(V);
          Bytes.append(E.begin(), E.end());
        }
        O->S.InitWith(Bytes);
        O->Mark();
        return O;
      },
      [](auto& O) { O.L.LoadItems(&O.S, 5); },
      [](auto& O) {
        const std::vector<std::uint64_t> Items = ItemValues(O.L);
        if (Items == std::vector<std::uint64_t>{1, 2, 3, 4, 5}) return Outcome::Full;
        for (std::size_t K = 0; K < Items.size(); ++K)
          if (Items[K] != K + 1) return Outcome::Wrong;
        return O.S.GetPos() == static_cast<Long>(8 * Items.size()) && !O.L.CanAdd() &&
                       ContainerError
                   ? Outcome::Stopped
                   : Outcome::Wrong;
      });
}

// Elements of more than 256 bytes are read through a heap block: without it nothing is read.
TEST_F(ArrayFamilyLowMemoryTest, load_items_of_large_elements_without_a_scratch_block_is_refused) {
  Step(
      [] {
        auto O = std::make_unique<Listed<ArrayListObjectType>>();
        O->L.Init(4, 300);
        O->S.InitWith(std::string(900, 'x'));
        O->Mark();
        return O;
      },
      [](auto& O) { O.L.LoadItems(&O.S, 3); },
      [](auto& O) {
        if (!ContainerError && O.L.Count() == 3 && O.S.GetPos() == 900) return Outcome::Full;
        return ContainerError && O.L.Count() == 0 && O.S.GetPos() == 0 ? Outcome::Refused
                                                                       : Outcome::Wrong;
      });
}

// The loaders the registry calls: without room for the block an array list loads as a list
// that is not ready; a pointer list gives up without room for its positions' references, is
// not ready without room for the block they are kept in (which takes the next multiple of 8
// above their size), and keeps the items it could read.
TEST_F(ArrayFamilyLowMemoryTest, loading_without_room_for_the_block_gives_no_usable_list) {
  const std::string Stored{
      "\x04\x00\x14\x00\x02\x00"
      "AAAABBBB",
      14};
  Step(
      [&Stored] {
        auto O = std::make_unique<Listed<ArrayListObjectType>>();
        O->S.InitWith(Stored);
        return O;
      },
      [](auto& O) { O.L.Load(&O.S); },
      [](auto& O) {
        if (O.L.IsReady() && O.L.Count() == 2 && O.L.Capacity() == 5) return Outcome::Full;
        return ObjectType::IsValid(&O.L) && !O.L.IsReady() ? Outcome::Stopped : Outcome::Wrong;
      });
  const std::string Pointers{
      "\x04\x00\x0c\x00\x02\x00"
      "item1item2",
      16};
  Step(
      [&Pointers] {
        auto O = std::make_unique<Listed<PointerListObjectType>>();
        O->S.InitWith(Pointers);
        return O;
      },
      [](auto& O) { O.L.Load(&O.S); },
      [](auto& O) {
        if (O.L.IsReady() && O.L.Count() == 2 && O.L.GetItemDataSize() == 5) return Outcome::Full;
        if (!ObjectType::IsValid(&O.L) || !O.L.IsReady()) return Outcome::Stopped;
        // Positions without room for every item: the items read so far stay.
        return O.L.IsReady() && O.L.Count() < 2 ? Outcome::Stopped : Outcome::Wrong;
      });
}

// A heap too short for the iterator is a refusal: no iterator, the error recorded.
TEST_F(ArrayFamilyLowMemoryTest, create_iterator_without_room_answers_null) {
  struct WithIterator {
    ArrayListObjectType L;
    IteratorObjectType* I = nullptr;
    ~WithIterator() {
      if (I != nullptr) I->Free();
      L.Done();
    }
  };
  Step(
      [] {
        auto O = std::make_unique<WithIterator>();
        O->L.Init(4, 8);
        AddValues(O->L, {1, 2});
        return O;
      },
      [](WithIterator& O) { O.I = O.L.CreateIterator(); },
      [](WithIterator& O) {
        if (O.I != nullptr) return Outcome::Full;
        return ContainerError ? Outcome::Refused : Outcome::Wrong;
      });
}

}  // namespace
