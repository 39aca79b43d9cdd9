#include "containers/HashTableObjectType.h"

#include <array>
#include <cstring>

#include "containers/internal/FastPath.h"
#include "containers/internal/PointerListLoad.h"
#include "containers/internal/StreamWords.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor HashTableObjectType::Descriptor = MakeTypeDescriptor<HashTableObjectType>();

namespace {

std::size_t Offset(Word Index) {
  return std::size_t{Index - 1u} * PointerListObjectType::ReferenceSize;
}

// The reference in position Index of the block whose position 1 is at Base.
std::uint32_t ReferenceAt(const Byte* Base, Word Index) {
  std::uint32_t R;
  std::memcpy(&R, Base + Offset(Index), PointerListObjectType::ReferenceSize);
  return R;
}

// Whether two keys of N bytes are equal, eight bytes at a step without a call: most of
// the comparisons of a search are of keys that differ in their first bytes.
bool SameBytes(const void* P, const void* Q, std::size_t N) {
  const auto* A = static_cast<const Byte*>(P);
  const auto* B = static_cast<const Byte*>(Q);
  for (; N >= 8; N -= 8, A += 8, B += 8) {
    std::uint64_t X;
    std::uint64_t Y;
    std::memcpy(&X, A, 8);
    std::memcpy(&Y, B, 8);
    if (X != Y) return false;
  }
  for (; N > 0; --N, ++A, ++B)
    if (*A != *B) return false;
  return true;
}

// The slots Add and Clear call, which a table that keeps them lets them do directly.
using AddSlots = KeepsSlots<HashTableObjectType, slot::IsReady, slot::CanModify, slot::PutItem,
                            slot::GetPointer>;
using ClearSlots = KeepsSlots<HashTableObjectType, slot::IsReady, slot::GetPointer>;

}  // namespace

bool HashTableObjectType::Init(Word InitialCapacity, Word NewGrowStep, Word NewItemDataSize) {
  const Word Positions = InitialCapacity == 0 ? NewGrowStep : InitialCapacity;
  if (Positions < MinimumCapacity) return GiveUp();
  return PointerListObjectType::Init(InitialCapacity, NewGrowStep, NewItemDataSize);
}

bool HashTableObjectType::Load(StreamObjectType* S, Word NewItemDataSize) {
  // Every key read is added by its hash, not put back where it was stored from.
  return LoadStored(*this, S, NewItemDataSize);
}

bool HashTableObjectType::Load(StreamObjectType* S) { return LoadSized(*this, S); }

ShortString HashTableObjectType::TypeName() const { return ShortString("HashTableObjectType"); }

void HashTableObjectType::Clear() {
  // The pointer list releases what its positions refer to: the markers go first.
  const Word N = ReadyPositions();
  Byte* Base = N == 0 ? nullptr : Position(1);
  for (Word I = 1; I <= N && I != 0; ++I)
    if (ReferenceAt(Base, I) == RemovedMarker) std::memset(Base + Offset(I), 0, ReferenceSize);
  // With no marker left, every reference that is not nil is a key: the pointer list's own
  // steps release them.
  if (ClearSlots::Among<HashTableObjectType>(*this)) {
    ClearOwn();
  } else {
    PointerListObjectType::Clear();
  }
}

void HashTableObjectType::Add(const void* Key) {
  if (AddSlots::Among<HashTableObjectType>(*this)) {
    AddOwn(Key);
    return;
  }
  if (!IsReady() || Key == nullptr) {
    Error();
    return;
  }
  const Probe P = Search(Key);
  if (P.Found != 0 || P.Room == 0) {
    Error();
    return;
  }
  PutItem(P.Room, Key);
}

void HashTableObjectType::Delete(Word Index) {
  if (!CanModify() || !IsValidIndex(Index)) {
    Error();
    return;
  }
  // A free position in the middle of probe sequences would hide the keys placed beyond it.
  if (IsOccupied(Index)) RemoveAt(Index);
}

Word HashTableObjectType::IndexOf(const void* Key) const {
  return Key == nullptr ? Word{0} : Search(Key).Found;
}

void HashTableObjectType::Sort(Byte /*Order*/, Byte Method) {
  // As for every collection, a method that is none sorts nothing and is no error.
  if (Method == SortByMerge || Method == SortByQuick) Error();
}

void* HashTableObjectType::GetPointer(Word Index) const {
  // Capacity is 0 for a table that is not ready, so this is IsValidIndex and IsReady at once.
  if (Index == 0 || Index > ReadyPositions()) return nullptr;
  const std::uint32_t R = ReferenceAt(Position(1), Index);
  return HoldsKey(R) ? platform::PcHeap().FromFarReference(R) : nullptr;
}

Word HashTableObjectType::Count() const {
  if (!IsReady()) return 0;
  const Word N = ReadyPositions();
  if (First == 1 && Last == N) return ItemCount;
  Word Keys = 0;
  for (Long I = First; I <= Last && I <= N; ++I)
    if (I >= 1 && HoldsKey(Reference(static_cast<Word>(I)))) ++Keys;
  return Keys;
}

bool HashTableObjectType::CanSort() const { return false; }

void HashTableObjectType::Resize(Word NewCapacity) {
  if (!CanModify()) {
    Error();
    return;
  }
  if (NewCapacity == ReadyPositions()) return;
  bool Refused = false;
  if (NewCapacity < MinimumCapacity || !Replace(NewCapacity, Refused)) Error();
}

bool HashTableObjectType::IsOccupied(Word Index) const {
  return Index != 0 && Index <= ReadyPositions() && HoldsKey(ReferenceAt(Position(1), Index));
}

void HashTableObjectType::AdjustCapacity() {
  if (GrowStep == 0 || !IsReady()) return;
  Long Wanted = SteppedCapacity(Count());
  if (Wanted < MinimumCapacity) Wanted = MinimumCapacity;
  if (Wanted == ReadyPositions()) return;
  // The step rule is the table's own choice, made after a key has gone: keys that would not
  // all fit a smaller (or differently cycling) table, or a block the heap cannot give, leave
  // the table the one it has, without an error, and the removal stands.
  bool Refused = false;
  (void)Replace(Wanted > 0xFFFF ? Word{0xFFFF} : static_cast<Word>(Wanted), Refused);
}

void HashTableObjectType::Remove(const void* Key) {
  if (Key == nullptr) {
    Error();
    return;
  }
  if (const Word P = IndexOf(Key); P != 0) RemoveAt(P);
}

void HashTableObjectType::Rehash() {
  if (!IsReady()) {
    Error();
    return;
  }
  if (Count() == 0) {
    // Nothing to place again: only the markers go.
    ResetSlots();
    return;
  }
  bool Refused = false;
  if (!Replace(ReadyPositions(), Refused)) Error();
}

Word HashTableObjectType::Hash(const void* Key) const {
  const Word N = ReadyPositions();
  if (N == 0 || Key == nullptr) return 0;
  return HomeIn(Key, N);
}

Word HashTableObjectType::NextProbe(Word Position, Word Attempt) const {
  const Word N = ReadyPositions();
  if (N < MinimumCapacity) return 0;
  return static_cast<Word>((Long{Position} + Attempt) % (N - 2) + 1);
}

bool HashTableObjectType::IsRemoved(Word Index) const {
  return Index != 0 && Index <= ReadyPositions() &&
         ReferenceAt(Position(1), Index) == RemovedMarker;
}

Word HashTableObjectType::FirstElementIndex() const { return NextElementIndex(0); }

Word HashTableObjectType::NextElementIndex(Word Index) const {
  const Word N = ReadyPositions();
  if (N == 0) return 0;
  const Byte* Base = Position(1);
  for (Long I = Long{Index} + 1; I <= N; ++I)
    if (HoldsKey(ReferenceAt(Base, static_cast<Word>(I)))) return static_cast<Word>(I);
  return 0;
}

HashTableObjectType::Probe HashTableObjectType::Search(const void* Key) const {
  Probe Result{0, 0};
  const Word N = ReadyPositions();
  if (Key == nullptr || N < MinimumCapacity) return Result;
  const Byte* Base = Position(1);
  const platform::Heap& Heap = platform::PcHeap();
  Word P = HomeIn(Key, N);
  // P(0) to P(N) at most; a free position ends the sequence, a marked one is passed over
  // (keys placed beyond it are still to be found), and the first of either is where the
  // key would go.
  for (Word K = 0;; ++K) {
    const std::uint32_t R = ReferenceAt(Base, P);
    if (!HoldsKey(R)) {
      if (Result.Room == 0) Result.Room = P;
      if (R == 0) return Result;
    } else if (SameBytes(Heap.FromFarReference(R), Key, ItemDataSize)) {
      Result.Found = P;
      return Result;
    }
    if (K == N) return Result;
    P = NextIn(P, K, N);
  }
}

Word HashTableObjectType::HomeIn(const void* Key, Word N) const {
  const auto* B = static_cast<const Byte*>(Key);
  // H × 4 + B taken to 16 bits, then its two top bits (14 and 15) folded into bits 2 and
  // 3 and cleared, so H stays below $4000. Bit 16 of the sum would land on bit 4 and is
  // masked off; below $4000 the fold changes nothing, so it needs no branch. The clearing is
  // left to the end: bits above 13 of the running value reach only bits above 15 of the next
  // sum, which no step reads, so the low 14 bits come out the same.
  unsigned G = 0;
  const auto Step = [&G](Byte Next) {
    const unsigned X = G * 4 + Next;
    G = X ^ ((X >> 12) & 0xC);
  };
  const Byte* const End = B + ItemDataSize;
  for (; End - B >= 4; B += 4) {
    Step(B[0]);
    Step(B[1]);
    Step(B[2]);
    Step(B[3]);
  }
  for (; B != End; ++B) Step(*B);
  const unsigned H = G & 0x3FFF;
  return static_cast<Word>(H % N + 1);
}

Word HashTableObjectType::NextIn(Word Position, Word Attempt, Word N) {
  // NextProbe without its division: along a sequence Position is at most N and Attempt
  // below N, so the sum is under 2N and mostly needs one subtraction of N - 2 at most.
  const Long Step = N - 2;
  Long R = Long{Position} + Attempt;
  if (R >= Step) {
    R -= Step;
    if (R >= Step) R %= Step;
  }
  return static_cast<Word>(R + 1);
}

bool HashTableObjectType::Replace(Word NewCapacity, bool& Refused) {
  const Long Bytes = Long{NewCapacity} * ReferenceSize;
  MemoryBlockObjectType NewStorage;
  Refused = Bytes > 0xFFFF || NewCapacity < MinimumCapacity;
  if (Refused) return false;
  NewStorage.InitSized(static_cast<Word>(Bytes));
  Refused = !NewStorage.HasData();
  if (Refused) return false;
  // The table works on the new block while the old one is read; the keys' references move,
  // their items stay where they are. Should a key find no position, the old block comes
  // back as it was.
  MemoryBlockObjectType Old;
  Old.InitAlias(&Storage);
  const Word OldCapacity = ReadyPositions();
  const Byte* From = Old.GetPointer(0);
  Storage.InitAlias(&NewStorage);
  const platform::Heap& Heap = platform::PcHeap();
  for (Word I = 1; I <= OldCapacity && I != 0; ++I) {
    const std::uint32_t R = ReferenceAt(From, I);
    if (!HoldsKey(R)) continue;
    // The first free position of the key's sequence: the new block has no marker, and the
    // keys are not compared, so even equal items put in by PutItem find their places.
    Word P = HomeIn(Heap.FromFarReference(R), NewCapacity);
    for (Word K = 0; Reference(P) != 0; ++K) {
      if (K == NewCapacity) {
        P = 0;
        break;
      }
      P = NextIn(P, K, NewCapacity);
    }
    if (P != 0) {
      SetReference(P, R);
    } else if (!PlaceMoving(R, Refused)) {
      Storage.InitAlias(&Old);
      NewStorage.Done();
      return false;
    }
  }
  Old.Done();
  SetRange(1, NewCapacity);
  return true;
}

void HashTableObjectType::AddRead(const void* Key) {
  if (!IsReady() || Key == nullptr) {
    Error();
    return;
  }
  const Probe P = Search(Key);
  if (P.Found != 0 || P.Room != 0) {
    // A duplicate, or a key with room along its sequence: as Add answers it.
    Add(Key);
    return;
  }
  void* Item = CanModify() ? NewItem() : nullptr;
  if (Item == nullptr) {
    Error();
    return;
  }
  std::memcpy(Item, Key, ItemDataSize);
  platform::Heap& Heap = platform::PcHeap();
  bool Refused = false;
  if (!PlaceMoving(Heap.FarReference(Item), Refused)) {
    Heap.Release(Item, ItemDataSize);
    Error();
    return;
  }
  ++ItemCount;
  NoteElementsChanged(this);
}

bool HashTableObjectType::PlaceMoving(std::uint32_t R, bool& Refused) {
  const Word N = ReadyPositions();
  Refused = false;
  if (N < MinimumCapacity) return false;
  // Came[P]: the position whose key would move into P's (Start for the positions of R's own
  // sequence), 0 while P is unseen; Queue: the positions seen, in the order they were.
  platform::Heap& Heap = platform::PcHeap();
  const std::size_t BookSize = (2 * std::size_t{N} + 1) * sizeof(Word);
  if (Heap.MaxAvail() < BookSize) {
    Refused = true;
    return false;
  }
  void* Book = Heap.Allocate(BookSize);
  Word* Came = static_cast<Word*>(Book);
  Word* Queue = Came + N + 1;
  std::memset(Came, 0, (std::size_t{N} + 1) * sizeof(Word));
  constexpr Word Start = 0xFFFF;
  std::size_t Head = 0;
  std::size_t Tail = 0;
  // Walks the sequence of the key R at From (0 for R itself): a position without a key ends
  // the search there, a position with one not yet seen joins the queue.
  auto Walk = [&](std::uint32_t Key, Word From) -> Word {
    Word P = HomeIn(Heap.FromFarReference(Key), N);
    for (Word K = 0;; ++K) {
      if (!HoldsKey(Reference(P))) return P;
      if (Came[P] == 0) {
        Came[P] = From == 0 ? Start : From;
        Queue[Tail++] = P;
      }
      if (K == N) return 0;
      P = NextIn(P, K, N);
    }
  };
  Word End = Walk(R, 0);
  Word Mover = 0;  // the position whose key moves into End
  while (End == 0 && Head < Tail) {
    Mover = Queue[Head++];
    End = Walk(Reference(Mover), Mover);
  }
  if (End == 0) {
    Heap.Release(Book, BookSize);
    return false;
  }
  // Each key along the chain moves one step on, from the free end back to R's own position.
  for (Word To = End, From = Mover; From != 0;
       To = From, From = Came[From] == Start ? 0 : Came[From])
    SetReference(To, Reference(From));
  // The first position of the chain (or End itself, when R's own sequence had room) takes R.
  Word Front = End;
  for (Word P = Mover; P != 0; P = Came[P] == Start ? 0 : Came[P]) Front = P;
  SetReference(Front, R);
  Heap.Release(Book, BookSize);
  return true;
}

void HashTableObjectType::RemoveAt(Word Index) {
  ReleaseItem(Index);
  SetReference(Index, RemovedMarker);
  AdjustCapacity();
}

void HashTableObjectType::AddOwn(const void* Key) {
  if (!ArrayListObjectType::IsReady() || Key == nullptr) {
    Error();
    return;
  }
  const Probe P = Search(Key);
  if (P.Found != 0 || P.Room == 0 || ItemDataSize == 0) {
    Error();
    return;
  }
  // The pointer list's PutItem on a position that holds no key.
  if (!PlaceNewItem(P.Room, Key, platform::PcHeap())) Error();
}

}  // namespace toolbox
