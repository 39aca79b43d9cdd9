#include "platform/Heap.h"

#include <new>

#include "platform/Machine.h"

namespace platform {

// Storage still in use when the heap goes away is deliberately not given back: whoever
// obtained it still refers to it, and a block nobody refers to is a leak that
// LeakSanitizer should see.
Heap::~Heap() = default;

void* Heap::Allocate(std::size_t Size) {
  if (Size == 0) return nullptr;
  if (Size > MaxAvail()) RunError(203);
  void* P = ::operator new(Size);
  Live.emplace(P, Size);
  UsedBytes += Size;
  return P;
}

void Heap::Release(void* P, std::size_t Size) {
  if (P == nullptr && Size == 0) return;
  auto It = Live.find(P);
  if (It == Live.end() || It->second != Size) RunError(204);
  Live.erase(It);
  UsedBytes -= Size;
  ::operator delete(P);
}

std::size_t Heap::MaxAvail() const { return UsedBytes >= LimitBytes ? 0 : LimitBytes - UsedBytes; }

std::size_t Heap::MemAvail() const { return MaxAvail(); }

}  // namespace platform
