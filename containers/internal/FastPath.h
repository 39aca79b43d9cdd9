#pragma once
// FastPath: whether an inherited algorithm may do the work of some slots itself.
//
// Every container operation calls its neighbours through the table, so that a descendant's
// override takes effect inside inherited algorithms too. An algorithm may skip those calls,
// and work on the bytes directly, only when the object cannot have replaced the slots it
// skips. That is decided here and nowhere else, in two standard steps:
//
// - the object's exact type, by typeid, is one of the candidate types the algorithm names
//   (the toolbox's own types of its family, never a user's descendant), as core/ExactType.h
//   tells: the type_info object's address first, the full comparison only where that finds
//   none;
// - for that candidate, the compiler itself shows that each skipped slot is still declared
//   where the algorithm's own class has it: &T::Slot names the class that declares the
//   member, so the list of what each type overrides is read off the headers and cannot go
//   stale. A candidate that overrides a skipped slot is a compile error.
//
// Any other object, a descendant written by a user above all, takes the general path.
//
//   using SortSlots = KeepsSlots<ArrayListObjectType, slot::GetPointer, slot::PutItem>;
//   if (SortSlots::Among<ArrayListObjectType, VirtualListObjectType>(*this)) { ...bytes... }
//   else { ...through the table... }

#include <type_traits>

#include "core/ExactType.h"

namespace toolbox {

// The class that declares a member function, from the type of a pointer to it.
template <class Member>
struct DeclaringClassOf;
template <class R, class C, class... A>
struct DeclaringClassOf<R (C::*)(A...)> {
  using Type = C;
};
template <class R, class C, class... A>
struct DeclaringClassOf<R (C::*)(A...) const> {
  using Type = C;
};
template <class R, class C, class... A>
struct DeclaringClassOf<R (C::*)(A...) noexcept> {
  using Type = C;
};
template <class R, class C, class... A>
struct DeclaringClassOf<R (C::*)(A...) const noexcept> {
  using Type = C;
};
template <class Member>
using DeclaringClass = typename DeclaringClassOf<Member>::Type;

// One tag per slot that a fast path may skip. Owner<T> is the class that declares the slot
// as T sees it; Of derives from T only to reach protected slots.
#define TOOLBOX_SLOT_TAG(Name)                           \
  struct Name {                                          \
    template <class T>                                   \
    struct Of : T {                                      \
      using Owner = DeclaringClass<decltype(&Of::Name)>; \
    };                                                   \
    template <class T>                                   \
    using Owner = typename Of<T>::Owner;                 \
  };

namespace slot {
// The collection interface.
TOOLBOX_SLOT_TAG(Done)
TOOLBOX_SLOT_TAG(Store)
TOOLBOX_SLOT_TAG(IsEqual)
TOOLBOX_SLOT_TAG(IsSameType)
TOOLBOX_SLOT_TAG(Clear)
TOOLBOX_SLOT_TAG(Add)
TOOLBOX_SLOT_TAG(Insert)
TOOLBOX_SLOT_TAG(PutItem)
TOOLBOX_SLOT_TAG(GetItem)
TOOLBOX_SLOT_TAG(Delete)
TOOLBOX_SLOT_TAG(Exchange)
TOOLBOX_SLOT_TAG(Compare)
TOOLBOX_SLOT_TAG(CompareWith)
TOOLBOX_SLOT_TAG(IndexOf)
TOOLBOX_SLOT_TAG(Sort)
TOOLBOX_SLOT_TAG(ForEach)
TOOLBOX_SLOT_TAG(ForEachInRange)
TOOLBOX_SLOT_TAG(AddAllFrom)
TOOLBOX_SLOT_TAG(AddAllTo)
TOOLBOX_SLOT_TAG(LoadItems)
TOOLBOX_SLOT_TAG(StoreItems)
TOOLBOX_SLOT_TAG(GetSize)
TOOLBOX_SLOT_TAG(GetPointer)
TOOLBOX_SLOT_TAG(Count)
TOOLBOX_SLOT_TAG(Capacity)
TOOLBOX_SLOT_TAG(IsEmpty)
TOOLBOX_SLOT_TAG(CanAdd)
TOOLBOX_SLOT_TAG(IsReady)
TOOLBOX_SLOT_TAG(CanModify)
TOOLBOX_SLOT_TAG(IsValidIndex)
TOOLBOX_SLOT_TAG(IsSorted)
TOOLBOX_SLOT_TAG(CanSort)
TOOLBOX_SLOT_TAG(MergeSort)
TOOLBOX_SLOT_TAG(QuickSort)
TOOLBOX_SLOT_TAG(Merge)
TOOLBOX_SLOT_TAG(Partition)
TOOLBOX_SLOT_TAG(Error)
TOOLBOX_SLOT_TAG(FirstElementIndex)
TOOLBOX_SLOT_TAG(NextElementIndex)
TOOLBOX_SLOT_TAG(AddRead)
// The array family.
TOOLBOX_SLOT_TAG(SetRange)
TOOLBOX_SLOT_TAG(Resize)
TOOLBOX_SLOT_TAG(IsOccupied)
TOOLBOX_SLOT_TAG(AdjustCapacity)
TOOLBOX_SLOT_TAG(ShiftItems)
TOOLBOX_SLOT_TAG(Pack)
// The linked family.
TOOLBOX_SLOT_TAG(SetDefaults)
TOOLBOX_SLOT_TAG(RemoveFirst)
TOOLBOX_SLOT_TAG(RemoveLast)
TOOLBOX_SLOT_TAG(MoveNode)
TOOLBOX_SLOT_TAG(NodeAtOffset)
TOOLBOX_SLOT_TAG(FindNode)
TOOLBOX_SLOT_TAG(AddNode)
TOOLBOX_SLOT_TAG(AddChain)
TOOLBOX_SLOT_TAG(InsertNode)
TOOLBOX_SLOT_TAG(ExchangeNodes)
TOOLBOX_SLOT_TAG(CompareNodes)
TOOLBOX_SLOT_TAG(FirstNode)
TOOLBOX_SLOT_TAG(LastNode)
TOOLBOX_SLOT_TAG(NodeAt)
TOOLBOX_SLOT_TAG(IndexOfNode)
TOOLBOX_SLOT_TAG(IsElementNode)
TOOLBOX_SLOT_TAG(InsertPosition)
TOOLBOX_SLOT_TAG(ScanInsertPosition)
TOOLBOX_SLOT_TAG(HalvingInsertPosition)
TOOLBOX_SLOT_TAG(IsInsertPoint)
TOOLBOX_SLOT_TAG(ChainChanged)
// Element nodes (GetSize, GetPointer and Compare are the tags above).
TOOLBOX_SLOT_TAG(SetData)
TOOLBOX_SLOT_TAG(GetData)
TOOLBOX_SLOT_TAG(FreeData)
TOOLBOX_SLOT_TAG(CompareData)
TOOLBOX_SLOT_TAG(Swap)
TOOLBOX_SLOT_TAG(HasData)
TOOLBOX_SLOT_TAG(InsertAfter)
TOOLBOX_SLOT_TAG(InsertBefore)
TOOLBOX_SLOT_TAG(Unlink)
TOOLBOX_SLOT_TAG(GetNext)
TOOLBOX_SLOT_TAG(GetPrev)
TOOLBOX_SLOT_TAG(IsLinked)
TOOLBOX_SLOT_TAG(LinksIntact)
TOOLBOX_SLOT_TAG(InsertChainAfter)
// The root's destructor, and the queue's.
TOOLBOX_SLOT_TAG(Free)
TOOLBOX_SLOT_TAG(DropLast)
}  // namespace slot

#undef TOOLBOX_SLOT_TAG

template <class Keeps, class List>
struct EveryTypeKeeps;
template <class Keeps, class... Types>
struct EveryTypeKeeps<Keeps, ExactTypes<Types...>> {
  static constexpr bool Value = (Keeps::template In<Types> && ...);
};

// The slots Slots... that an algorithm of Root skips, and the types it may skip them for.
template <class Root, class... Slots>
struct KeepsSlots {
  // T inherits Root's declaration of every one of the slots: T overrides none of them.
  template <class T>
  static constexpr bool In =
      std::is_base_of_v<Root, T> &&
      (std::is_same_v<typename Slots::template Owner<T>, typename Slots::template Owner<Root>> &&
       ...);

  // Every one of a list of types (ExactTypes) keeps the slots.
  template <class List>
  static constexpr bool AllIn = EveryTypeKeeps<KeepsSlots, List>::Value;

  // O is exactly one of Candidates. Every candidate named must keep the slots: one that
  // overrides any of them stops the build here, so a fast path cannot quietly turn slow
  // (or unsafe) when a type gains an override.
  // O is an object or a pointer to one.
  template <class... Candidates, class Object>
  static bool Among(const Object& O) {
    static_assert((In<Candidates> && ...),
                  "a candidate of this fast path overrides a slot the path skips: take it off "
                  "the list, or give it a path of its own");
    return IsOneOf<Candidates...>(O);
  }
};

}  // namespace toolbox
