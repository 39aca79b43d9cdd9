#pragma once
// Memory functions: byte-level work on raw memory and 32-bit comparisons.
//
// CompareBytes decides object equality and the order of sorted collections: it compares
// only the common length of its two ranges, so a prefix compares equal to the longer range,
// and an empty range orders below any non-empty one.

#include "core/Types.h"

namespace toolbox {

Long MinLong(Long A, Long B);
Long MaxLong(Long A, Long B);

// Exchanges the Count bytes at P with those at Q, first byte first.
void SwapBytes(void* P, void* Q, Word Count);

// -1, 0 or +1 over unsigned bytes; see above for ranges of different length.
ShortInt CompareBytes(const void* A, Word CountA, const void* B, Word CountB);

// Copies Count bytes; correct when the ranges overlap.
void MoveBytes(const void* Source, void* Dest, Word Count);

// Count copies of Value, low byte first.
void FillWords(void* Dest, Word Count, Word Value);

}  // namespace toolbox
