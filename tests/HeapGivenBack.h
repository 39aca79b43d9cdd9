#pragma once
// Checks that a machine's heap is given back: when it goes, the heap holds as many blocks as
// when it came, and any block made meanwhile and left over is named with its size. Blocks in
// the emulated heap are out of LeakSanitizer's sight, so the fixtures that make a machine keep
// one of these.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Heap.h"

using namespace toolbox;

class HeapGivenBack {
 public:
  explicit HeapGivenBack(const platform::Heap& H) : Watched(H) {
    if (H.Blocks() != 0)
      for (const auto& B : H.LiveBlocks()) Before.push_back(B.Reference);
  }
  HeapGivenBack(const HeapGivenBack&) = delete;
  HeapGivenBack& operator=(const HeapGivenBack&) = delete;

  ~HeapGivenBack() {
    if (Watched.Blocks() == Before.size()) return;
    std::string Sizes;
    std::size_t Count = 0;
    for (const auto& B : Watched.LiveBlocks()) {
      if (std::find(Before.begin(), Before.end(), B.Reference) != Before.end()) continue;
      Sizes += (Count++ == 0 ? "" : ", ") + std::to_string(B.Size) + " bytes";
    }
    ADD_FAILURE() << Count << " heap block" << (Count == 1 ? "" : "s") << " left over: " << Sizes;
  }

 private:
  const platform::Heap& Watched;
  std::vector<std::uint32_t> Before;
};
