#pragma once
// IteratorChecks: whether the typed views' iterators check their use, and the record of
// changes those checks read.
//
// The choice is made once, when the toolbox is configured (the CMake option
// TOOLBOX_CHECKED_ITERATORS), and the installed copy of this header carries it, so the
// library and every program built on it see one layout of each iterator. A checked iterator
// stops with run-time error 201 where it is used after its collection added, removed or
// moved elements. Each collection's changes are counted here, on the host, outside every
// object and outside the machine's heap: no field, no equality and no stream form depends on
// whether the checks are on.
//
//   NoteElementsChanged(this);             // in a container, after its elements moved
//   const auto Seen = ElementChanges(C);   // in an iterator, when it is made

#include <cstdint>

namespace toolbox {

#ifndef TOOLBOX_CHECKED_ITERATORS
#define TOOLBOX_CHECKED_ITERATORS 0
#endif

class CollectionObjectType;

#if TOOLBOX_CHECKED_ITERATORS
// How many times Collection's elements were added, removed or moved.
std::uint32_t ElementChanges(const CollectionObjectType* Collection);
void NoteElementsChanged(const CollectionObjectType* Collection);
#else
inline std::uint32_t ElementChanges(const CollectionObjectType*) { return 0; }
inline void NoteElementsChanged(const CollectionObjectType*) {}
#endif

}  // namespace toolbox
