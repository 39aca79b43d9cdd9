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
  ById.push_back(P);
  Ids.emplace(P, static_cast<std::uint32_t>(ById.size()));
  UsedBytes += Size;
  return P;
}

void Heap::Release(void* P, std::size_t Size) {
  if (P == nullptr && Size == 0) return;
  auto It = Live.find(P);
  if (It == Live.end() || It->second != Size) RunError(204);
  Live.erase(It);
  ById[Ids[P] - 1] = nullptr;
  Ids.erase(P);
  UsedBytes -= Size;
  ::operator delete(P);
}

std::size_t Heap::MaxAvail() const { return UsedBytes >= LimitBytes ? 0 : LimitBytes - UsedBytes; }

std::size_t Heap::MemAvail() const { return MaxAvail(); }

std::uint32_t Heap::FarReference(const void* P) const {
  if (P == nullptr) return 0;
  auto It = Ids.find(P);
  return It == Ids.end() ? 0 : It->second;
}

void* Heap::FromFarReference(std::uint32_t R) const {
  return R == 0 || R > ById.size() ? nullptr : ById[R - 1];
}

}  // namespace platform
