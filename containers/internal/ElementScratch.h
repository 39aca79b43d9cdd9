#pragma once
// ElementScratch: room for one element's bytes while a container moves or pads it.
//
// The common small sizes use a buffer of its own, so exchanging, loading and padding cost no
// heap block and cannot fail for want of one; beyond that a memory block, which the heap may
// refuse (Get answers null then).

#include <array>

#include "io/MemoryBlockObjectType.h"

namespace toolbox {

class ElementScratch {
 public:
  explicit ElementScratch(Word Size) {
    if (Size <= Small.size()) {
      Data = Small.data();
    } else {
      Block.InitSized(Size);
      Data = Block.GetPointer(0);
    }
  }
  ~ElementScratch() {
    if (Data != Small.data()) Block.Done();
  }
  ElementScratch(const ElementScratch&) = delete;
  ElementScratch& operator=(const ElementScratch&) = delete;

  // Null when the heap could not supply the room.
  Byte* Get() const { return Data; }

 private:
  std::array<Byte, 256> Small;
  MemoryBlockObjectType Block;
  Byte* Data = nullptr;
};

}  // namespace toolbox
