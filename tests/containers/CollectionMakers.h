#pragma once
// How the typed suite of the collection interface makes each container: one maker per type,
// saying how to construct it with room for a number of elements of a size, how to load it,
// and which of the shared rules its kind departs from.

#include "containers/ArrayListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/VirtualListObjectType.h"

template <class T>
struct CollectionMaker;

template <>
struct CollectionMaker<ArrayListObjectType> {
  // Elements stay in the order they were added, at indexes 1..Count.
  static constexpr bool KeepsAddOrder = true;
  // IsSorted holds for a collection without elements.
  static constexpr bool EmptyIsSorted = false;
  // Every index from 1 up passes IsValidIndex, however few elements there are.
  static constexpr bool AnyIndexValid = false;
  static bool Make(ArrayListObjectType& C, Word Room, Word Size) { return C.Init(Room, Size); }
  static bool Load(ArrayListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

template <>
struct CollectionMaker<VirtualListObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool EmptyIsSorted = false;
  static constexpr bool AnyIndexValid = false;
  static bool Make(VirtualListObjectType& C, Word Room, Word Size) { return C.Init(0, Room, Size); }
  static bool Load(VirtualListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

template <>
struct CollectionMaker<PointerListObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool EmptyIsSorted = false;
  static constexpr bool AnyIndexValid = false;
  static bool Make(PointerListObjectType& C, Word Room, Word Size) { return C.Init(Room, 0, Size); }
  static bool Load(PointerListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

// The structure with its default settings: added at the end, no order, the key the whole
// element, the lazy index check. It has no room to give; Room is not used. Its Compare
// compares keys, which by default are whole elements.
template <>
struct CollectionMaker<StructureObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool EmptyIsSorted = true;
  static constexpr bool AnyIndexValid = true;
  static bool Make(StructureObjectType& C, Word /*Room*/, Word Size) { return C.Init(Size); }
  static bool Load(StructureObjectType& C, StreamObjectType* S) { return C.Load(S); }
};
