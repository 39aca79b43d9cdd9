#pragma once
// ElementSort: both sorts on a run of elements of one size lying side by side.
//
// Elements are ordered as the containers compare them: byte by byte, unsigned, the first
// difference deciding. Elements that compare equal are equal in every byte, so any correct
// sort leaves the same bytes: these give exactly what the sorts through the table give for
// such a run, without a call per comparison or per copy. The caller supplies the scratch
// room, taken from the machine's heap or a fixed buffer.
//
//   MergeSortElements(Base, Count, 8, false, Scratch);   // Scratch: Count × 8 bytes
//   QuickSortElements(Base, Count, 8, true, Pivot);      // Pivot: 8 bytes

#include <cstddef>

#include "core/Types.h"

namespace toolbox {

struct ElementOrder;

// Sorts N elements of Size bytes at Base, descending when Descending; Scratch holds N × Size
// bytes.
void MergeSortElements(Byte* Base, std::size_t N, std::size_t Size, bool Descending, Byte* Scratch);
// The same, in place; Pivot holds Size bytes.
void QuickSortElements(Byte* Base, std::size_t N, std::size_t Size, bool Descending, Byte* Pivot);

// Both sorts by Order instead of the bytes, for elements of Order's size; the merge is stable.
void MergeSortElements(Byte* Base, std::size_t N, const ElementOrder& Order, bool Descending,
                       Byte* Scratch);
void QuickSortElements(Byte* Base, std::size_t N, const ElementOrder& Order, bool Descending,
                       Byte* Pivot);

}  // namespace toolbox
