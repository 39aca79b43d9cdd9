#pragma once
// How the typed suite of the collection interface makes each container: one maker per type,
// saying how to construct it with room for a number of elements of a size, how to load it,
// and which of the shared rules its kind departs from.

#include <cstdint>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/VirtualListObjectType.h"

using namespace toolbox;

template <class T>
struct CollectionMaker;

template <>
struct CollectionMaker<ArrayListObjectType> {
  // Elements stay in the order they were added, at indexes 1..Count.
  static constexpr bool KeepsAddOrder = true;
  // An element equal to one already held is added all the same.
  static constexpr bool KeepsDuplicates = true;
  // The elements lie at indexes 1..Count, where an iterator meets them.
  static constexpr bool HoldsIndexes1ToCount = true;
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
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = false;
  static constexpr bool AnyIndexValid = false;
  static bool Make(VirtualListObjectType& C, Word Room, Word Size) { return C.Init(0, Room, Size); }
  static bool Load(VirtualListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

template <>
struct CollectionMaker<PointerListObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = false;
  static constexpr bool AnyIndexValid = false;
  static bool Make(PointerListObjectType& C, Word Room, Word Size) { return C.Init(Room, 0, Size); }
  static bool Load(PointerListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

// Add is the array list's: it appends, and only Push keeps the heap.
template <>
struct CollectionMaker<PriorityQueueListObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = false;
  static constexpr bool AnyIndexValid = false;
  static bool Make(PriorityQueueListObjectType& C, Word Room, Word Size) {
    return C.Init(Room, Size);
  }
  static bool Load(PriorityQueueListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

// Keys lie where their hash puts them, and a key already held is refused.
template <>
struct CollectionMaker<HashTableObjectType> {
  static constexpr bool KeepsAddOrder = false;
  static constexpr bool KeepsDuplicates = false;
  static constexpr bool HoldsIndexes1ToCount = false;
  static constexpr bool EmptyIsSorted = false;
  static constexpr bool AnyIndexValid = false;
  static bool Make(HashTableObjectType& C, Word Room, Word Size) { return C.Init(Room, 0, Size); }
  static bool Load(HashTableObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

// The structure with its default settings: added at the end, no order, the key the whole
// element, the lazy index check. It has no room to give; Room is not used. Its Compare
// compares keys, which by default are whole elements.
template <>
struct CollectionMaker<StructureObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = true;
  static constexpr bool AnyIndexValid = true;
  static bool Make(StructureObjectType& C, Word /*Room*/, Word Size) { return C.Init(Size); }
  static bool Load(StructureObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

// The structure's rules with the position cache.
template <>
struct CollectionMaker<LinkedListObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = true;
  static constexpr bool AnyIndexValid = true;
  static bool Make(LinkedListObjectType& C, Word /*Room*/, Word Size) { return C.Init(Size); }
  static bool Load(LinkedListObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

// A text's elements are short strings of up to 255 characters; its element size is 256
// whatever Size says. A value is held as a string of its eight bytes, most significant
// first, so strings of one length order as their values.
template <>
struct CollectionMaker<TextObjectType> {
  static constexpr bool KeepsAddOrder = true;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = true;
  static constexpr bool AnyIndexValid = true;
  static bool Make(TextObjectType& C, Word /*Room*/, Word /*Size*/) { return C.Init(); }
  static bool Load(TextObjectType& C, StreamObjectType* S) { return C.Load(S); }
  static std::vector<Byte> ElementOf(std::uint64_t V) {
    std::vector<Byte> E(TextObjectType::LineSize, 0);
    E[0] = 8;
    for (int I = 8; I >= 1; --I, V >>= 8) E[static_cast<std::size_t>(I)] = static_cast<Byte>(V);
    return E;
  }
  static std::uint64_t ValueIn(const void* P) {
    std::uint64_t V = 0;
    const auto* B = static_cast<const Byte*>(P);
    for (int I = 1; I <= B[0] && I <= 8; ++I) V = (V << 8) | B[I];
    return V;
  }
};

// Stack and queue add at the front and check indexes strictly.
template <>
struct CollectionMaker<StackObjectType> {
  static constexpr bool KeepsAddOrder = false;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = true;
  static constexpr bool AnyIndexValid = false;
  static bool Make(StackObjectType& C, Word /*Room*/, Word Size) { return C.Init(Size); }
  static bool Load(StackObjectType& C, StreamObjectType* S) { return C.Load(S); }
};

template <>
struct CollectionMaker<QueueObjectType> {
  static constexpr bool KeepsAddOrder = false;
  static constexpr bool KeepsDuplicates = true;
  static constexpr bool HoldsIndexes1ToCount = true;
  static constexpr bool EmptyIsSorted = true;
  static constexpr bool AnyIndexValid = false;
  static bool Make(QueueObjectType& C, Word /*Room*/, Word Size) { return C.Init(Size); }
  static bool Load(QueueObjectType& C, StreamObjectType* S) { return C.Load(S); }
};
