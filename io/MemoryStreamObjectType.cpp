/*
 * Holds a stream's bytes in one heap block that Reserve enlarges when a Write would pass its end.
 * Size counts the bytes written and Room the bytes allocated, with Size never above Room. Read and
 * Write both work at Position and advance it. Fail latches an error code that makes CanRead and
 * CanWrite false, which stops further transfers until it is cleared.
 */
#include "io/MemoryStreamObjectType.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace toolbox {

const TypeDescriptor MemoryStreamObjectType::Descriptor =
    MakeTypeDescriptor<MemoryStreamObjectType>();

namespace {

// The smallest block the stream takes, so that the first small writes do not each grow it.
constexpr Long FirstRoom = 64;

// Up to a multiple of 8, leaving exact multiples alone: 65 gives 72, 64 stays 64.
Long Rounded(Long N) { return (N + 7) / 8 * 8; }

bool HeapTakes(Long N) {
  return N > 0 && static_cast<std::size_t>(N) <= platform::PcHeap().MaxAvail();
}

}  // namespace

bool MemoryStreamObjectType::Init(Byte NewMode) {
  StreamObjectType::Init();
  // Dropped without a release, so a stream that holds a block needs Done before another Init.
  Data = nullptr;
  Size = 0;
  Room = 0;
  Moved = 0;
  Failure = 0;
  Position = 0;
  Mode = NewMode;
  return true;
}

bool MemoryStreamObjectType::InitHolding(const void* Buf, Long Count, Byte NewMode) {
  Init(NewMode);
  if (Count < 0 || (Buf == nullptr && Count > 0)) return GiveUp();
  if (Count == 0) return true;
  if (!Reserve(Count)) return GiveUp();
  std::memcpy(Data, Buf, static_cast<std::size_t>(Count));
  Size = Count;
  return true;
}

void MemoryStreamObjectType::Done() {
  // Released by Room, the allocated size, not by Size, which may be smaller.
  if (Data != nullptr) platform::PcHeap().Release(Data, static_cast<std::size_t>(Room));
  Data = nullptr;
  Size = 0;
  Room = 0;
  StreamObjectType::Done();
}

void MemoryStreamObjectType::Read(void* Buf, Word Count) {
  // Cleared before any test, so LastCount answers 0 after a refused Read and CopyFrom passes
  // nothing on.
  Moved = 0;
  if (!CanRead() || Count == 0) return;
  if (Buf == nullptr) {
    Fail(EINVAL);
    return;
  }
  // With Size 10 and Position 8, a Count of 5 moves 2 bytes and leaves Position at 10.
  if (Position >= 0 && Position < Size)
    Moved = static_cast<Word>(std::min<Long>(Count, Size - Position));
  if (Moved > 0) std::memcpy(Buf, Data + Position, Moved);
  Position += Moved;
}

void MemoryStreamObjectType::Write(const void* Buf, Word Count) {
  if (!CanWrite() || Count == 0 || Position < 0) return;
  if (Buf == nullptr) {
    Fail(EINVAL);
    return;
  }
  // Tested by subtraction, since Position + Count could itself overflow.
  if (Position > std::numeric_limits<Long>::max() - Count) {
    Fail(EFBIG);
    return;
  }
  const Long End = Position + Count;
  if (End > Room && !Reserve(End)) {
    Fail(ENOMEM);
    return;
  }
  std::memmove(Data + Position, Buf, Count);
  Position = End;
  // Overwriting inside the stream keeps its length: 3 bytes at Position 2 of 10 end at 5, and Size
  // stays 10.
  Size = std::max(Size, End);
}

void MemoryStreamObjectType::Seek(Long Pos) { Position = std::clamp<Long>(Pos, 0, Size); }

Long MemoryStreamObjectType::GetSize() const { return Size; }

Word MemoryStreamObjectType::LastCount() const { return Moved; }

bool MemoryStreamObjectType::CanRead() const { return Failure == 0 && Mode != WriteOnlyMode; }

bool MemoryStreamObjectType::CanWrite() const { return Failure == 0 && Mode != ReadOnlyMode; }

void MemoryStreamObjectType::Error() { Fail(EINVAL); }

bool MemoryStreamObjectType::Reserve(Long Needed) {
  if (Needed <= Room) return true;
  // Doubling where the heap has room for it, else exactly what is needed.
  Long NewRoom = Rounded(std::max(
      {Needed, FirstRoom, Room > std::numeric_limits<Long>::max() / 2 ? Needed : Room * 2}));
  // Needing 65 bytes with Room 64 first tries 128, then 72.
  if (!HeapTakes(NewRoom)) NewRoom = Rounded(Needed);
  if (!HeapTakes(NewRoom)) return false;
  auto* Bigger = static_cast<Byte*>(platform::PcHeap().Allocate(static_cast<std::size_t>(NewRoom)));
  if (Size > 0) std::memcpy(Bigger, Data, static_cast<std::size_t>(Size));
  // The old block goes only after its bytes are copied; a refusal has returned earlier, with every
  // field untouched.
  if (Data != nullptr) platform::PcHeap().Release(Data, static_cast<std::size_t>(Room));
  Data = Bigger;
  Room = NewRoom;
  return true;
}

void MemoryStreamObjectType::Fail(int Code) {
  // Later failures do not replace the first code, which names the original cause.
  if (Failure == 0) Failure = Code;
}

void MemoryStreamObjectType::Fields(FieldVisitor& V) {
  StreamObjectType::Fields(V);
  V(Data)(Size)(Room)(Moved)(Failure);
}

}  // namespace toolbox
