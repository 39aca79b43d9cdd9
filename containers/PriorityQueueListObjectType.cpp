#include "containers/PriorityQueueListObjectType.h"

#include <array>
#include <bit>
#include <cstring>

#include "containers/internal/StreamWords.h"
#include "io/StreamObjectType.h"

namespace toolbox {

const TypeDescriptor PriorityQueueListObjectType::Descriptor =
    MakeTypeDescriptor<PriorityQueueListObjectType>();

namespace {

// Eight bytes as one number whose order is theirs taken first byte first.
std::uint64_t FirstByteFirst(const Byte* P) {
  std::uint64_t V;
  std::memcpy(&V, P, 8);
  if constexpr (std::endian::native == std::endian::little) V = __builtin_bswap64(V);
  return V;
}

// The order of memcmp (and so of CompareBytes over equal lengths), eight bytes at a step
// without a call: the sifts compare far more than they move.
inline int CompareRuns(const Byte* A, const Byte* B, std::size_t N) {
  for (; N >= 8; N -= 8, A += 8, B += 8) {
    const std::uint64_t X = FirstByteFirst(A);
    const std::uint64_t Y = FirstByteFirst(B);
    if (X != Y) return static_cast<int>(X > Y) - static_cast<int>(X < Y);
  }
  for (; N > 0; --N, ++A, ++B)
    if (*A != *B) return *A < *B ? -1 : 1;
  return 0;
}

}  // namespace

inline int PriorityQueueListObjectType::Compared(const Byte* Base, Word I, Word J) const {
  return CompareRuns(Base + Offset(I), Base + Offset(J), ElementSize);
}

inline void PriorityQueueListObjectType::Swap(Byte* Base, Word I, Word J) {
  if (I == J) return;
  Byte* A = Base + Offset(I);
  Byte* B = Base + Offset(J);
  std::size_t Left = ElementSize;
  // Eight bytes at a time through registers, the rest byte by byte.
  for (; Left >= 8; Left -= 8, A += 8, B += 8) {
    std::uint64_t X;
    std::uint64_t Y;
    std::memcpy(&X, A, 8);
    std::memcpy(&Y, B, 8);
    std::memcpy(A, &Y, 8);
    std::memcpy(B, &X, 8);
  }
  for (; Left > 0; --Left, ++A, ++B) {
    const Byte T = *A;
    *A = *B;
    *B = T;
  }
}

bool PriorityQueueListObjectType::Load(StreamObjectType* S) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return GiveUp();
  // Init clears every field, the user words with them: they are set once the list exists.
  const Word Word1 = ReadWord(S);
  const Word Word2 = ReadWord(S);
  if (!ArrayListObjectType::Load(S)) return false;
  SetUserWords(Word1, Word2);
  return true;
}

void PriorityQueueListObjectType::Store(StreamObjectType* S) {
  if (!IsReady() || !IsValid(S) || !S->CanWrite()) {
    Error();
    return;
  }
  WriteWord(S, UserWord1);
  WriteWord(S, UserWord2);
  ArrayListObjectType::Store(S);
}

ShortString PriorityQueueListObjectType::TypeName() const {
  return ShortString("PriorityQueueListObjectType");
}

void PriorityQueueListObjectType::Clear() { SetRange(1, 0); }

bool PriorityQueueListObjectType::IsEmpty() const { return Last == 0; }

bool PriorityQueueListObjectType::CanAdd() const { return Capacity() > Last; }

bool PriorityQueueListObjectType::CanSort() const { return false; }

void PriorityQueueListObjectType::SetUserWords(Word Word1, Word Word2) {
  UserWord1 = Word1;
  UserWord2 = Word2;
}

void PriorityQueueListObjectType::Push(const void* Data) {
  if (!CanModify() || !CanAdd() || Data == nullptr) {
    Error();
    return;
  }
  // The copy goes in first, so Data may even be one of the queue's own elements.
  ++Last;
  NoteElementsChanged(this);
  Byte* Base = Position(1);
  std::memmove(Base + Offset(Last), Data, ElementSize);
  // Up while greater than the parent; an equal element stays below it.
  Word Child = Last;
  for (Word Parent = Child / 2; Parent > 0 && Compared(Base, Child, Parent) > 0;
       Parent = Child / 2) {
    Swap(Base, Parent, Child);
    Child = Parent;
  }
}

void PriorityQueueListObjectType::Pop(void* Dest) {
  if (!CanModify() || Dest == nullptr) {
    Error();
    return;
  }
  if (IsEmpty()) {
    std::memset(Dest, 0, GetSize(0));
    return;
  }
  GetItem(1, Dest);
  RemoveTop();
}

void PriorityQueueListObjectType::RemoveTop() {
  if (!CanModify() || IsEmpty() || !IsValidIndex(Last)) {
    Error();
    return;
  }
  // The greatest element goes just past the heap, the last one to the top to sink.
  Swap(Position(1), 1, Last);
  --Last;
  NoteElementsChanged(this);
  SiftDown(1);
}

void PriorityQueueListObjectType::SiftDown(Word Index) {
  if (!IsReady()) return;
  const Long End = HeapEnd();
  Byte* Base = Position(1);
  Long Here = Index;
  while (Here >= 1 && 2 * Here <= End) {
    auto Child = static_cast<Word>(2 * Here);
    // On a tie the left child is taken.
    if (Child + 1 <= End && Compared(Base, static_cast<Word>(Child + 1), Child) > 0) ++Child;
    const auto Parent = static_cast<Word>(Here);
    if (Compared(Base, Parent, Child) >= 0) return;
    Swap(Base, Parent, Child);
    Here = Child;
  }
}

void PriorityQueueListObjectType::Fields(FieldVisitor& V) {
  ArrayListObjectType::Fields(V);
  V(UserWord1)(UserWord2);
}

Word PriorityQueueListObjectType::HeapEnd() const {
  const Word N = Capacity();
  return Last < N ? Last : N;
}

}  // namespace toolbox
