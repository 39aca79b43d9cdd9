#pragma once
// Heap: the PC's heap, through which every toolbox allocation goes.
//
// It serves storage of a given size and answers the largest free block and the total free
// storage. A limit stands for the machine's memory; tests set small limits to reach the
// low-memory paths. An unchecked allocation it cannot serve stops the program with run-time
// error 203, as the runtime's heap does. Blocks come from the host's allocator, so the free
// storage never fragments here: the largest free block is all of it. Releasing storage that it did
// not hand out, or with another size than it was obtained with, stops the program with run-time
// error 204 (invalid pointer operation) instead of corrupting the heap.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class Heap {
 public:
  static constexpr std::size_t DefaultLimit = 640 * 1024;

  Heap() = default;
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();

  // Storage of Size bytes, or run-time error 203 when the heap cannot serve it.
  // Size 0 yields null and takes nothing.
  void* Allocate(std::size_t Size);
  // Gives back storage obtained with Allocate(Size). Null with Size 0 does nothing.
  void Release(void* P, std::size_t Size);

  // The largest block that Allocate can serve now.
  std::size_t MaxAvail() const;
  // All free storage.
  std::size_t MemAvail() const;

  std::size_t Limit() const { return LimitBytes; }
  // Sets the size of the heap. Storage already in use stays in use, even above the limit.
  void SetLimit(std::size_t Bytes) { LimitBytes = Bytes; }

  // The 32-bit heap address of a block it handed out, 0 for null; and back.
  std::uint32_t FarReference(const void* P) const;
  void* FromFarReference(std::uint32_t R) const;

  std::size_t Used() const { return UsedBytes; }
  std::size_t Blocks() const { return Live.size(); }

 private:
  std::size_t LimitBytes = DefaultLimit;
  std::size_t UsedBytes = 0;
  std::unordered_map<void*, std::size_t> Live;
  std::unordered_map<const void*, std::uint32_t> Ids;
  std::vector<void*> ById;
};

}  // namespace platform
