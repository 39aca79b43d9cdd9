#pragma once
// Byte strings in the order std::less gives std::vector<Byte>: unsigned bytes compared from
// the first, a prefix before what it starts. Walked to the first difference by hand: g++ 12
// at -O3 reports the library's own memcmp inside vector's comparison (-Wstringop-overread,
// a false report that stops a build with warnings as errors).

#include <algorithm>
#include <vector>

#include "core/Types.h"

using namespace toolbox;

struct BytesLess {
  bool operator()(const std::vector<Byte>& A, const std::vector<Byte>& B) const {
    const auto [InA, InB] = std::mismatch(A.begin(), A.end(), B.begin(), B.end());
    return InB != B.end() && (InA == A.end() || *InA < *InB);
  }
};

struct BytesGreater {
  bool operator()(const std::vector<Byte>& A, const std::vector<Byte>& B) const {
    return BytesLess{}(B, A);
  }
};
