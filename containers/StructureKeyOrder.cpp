// The structure's key order: how two nodes compare by the key bytes, and where a node goes
// among the others, by a scan or by halving.

#include "containers/StructureObjectType.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "containers/ElementOrder.h"
#include "containers/internal/ChainIndex.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/NodeWalk.h"
#include "containers/internal/StructureSteps.h"
#include "core/MemoryFunctions.h"

namespace toolbox {

ShortInt StructureObjectType::CompareNodes(NodeObjectType* A, NodeObjectType* B) const {
  if (!IsValid(A) || !IsValid(B) || Settings == nullptr) {
    ErrorFromQuery();
    return 0;
  }
  // An order in force decides between two whole elements of its size, in a structure that
  // keeps no key order of its own.
  if (const ElementOrder* Order = ElementOrderFor(ElementSize);
      Order != nullptr && Settings->OrderMode == Unordered && A->GetSize() == ElementSize &&
      B->GetSize() == ElementSize && A->GetPointer(0) != nullptr && B->GetPointer(0) != nullptr)
    return Order->Between(A->GetPointer(0), B->GetPointer(0));
  // A KeyFirst of 0 counts as 1 and a KeyLast below KeyFirst as KeyFirst, so the key is never
  // empty; each node offers what it holds of it. A node holding none of the key (a short one,
  // one without data, a marker) is below one holding some, and equal to another such.
  const Word First = Settings->KeyFirst > 0 ? Word{Settings->KeyFirst} : Word{1};
  const Word Last = std::max<Word>(Settings->KeyLast, First);
  const auto Offset = static_cast<Word>(First - 1);
  const auto Length = static_cast<Word>(Last - First + 1);
  const Word HeldA = KeyBytesHeld(A, Offset, Length);
  const Word HeldB = KeyBytesHeld(B, Offset, Length);
  if (HeldA == 0 || HeldB == 0) return static_cast<ShortInt>((HeldA > 0) - (HeldB > 0));
  return A->CompareData(B->GetPointer(Offset), HeldB, Offset);
}

NodeObjectType* StructureObjectType::InsertPosition(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  if (Settings->OrderMode == Unordered) return Settings->AddAtEnd != 0 ? Tail->GetPrev() : Head;
  if (LoadingStored && !IsEmpty() && IsInsertPoint(LastNode(), Node)) return LastNode();
  return Settings->HalvingInsert == 1 ? HalvingInsertPosition(Node) : ScanInsertPosition(Node);
}

NodeObjectType* StructureObjectType::ScanInsertPosition(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  if (IsEmpty()) return Head;
  NodeObjectType* P = Head;
  for (Long Steps = 0; Steps <= MaxSteps; ++Steps) {
    if (IsInsertPoint(P, Node)) return P;
    NodeObjectType* Next = P->GetNext();
    if (!InChain(Next)) break;
    P = Next;
  }
  return nullptr;
}

NodeObjectType* StructureObjectType::HalvingInsertPosition(NodeObjectType* Node) const {
  if (!StillReady()) {
    ErrorFromQuery();
    return nullptr;
  }
  if (IsEmpty()) return Head;
  if (OwnTypeKeeps<slot::IsEmpty, slot::FirstNode, slot::Count, slot::NodeAtOffset, slot::MoveNode,
                   slot::IsElementNode>()) {
    NodeObjectType* Found = nullptr;
    if (HalvingAlongMarks(Node, Found)) return Found;
  }
  const bool Ascending = Settings->OrderMode == OrderAscending;
  NodeObjectType* Lo = FirstNode();
  NodeObjectType* M = Lo;
  Long Rem = Count();
  while (Rem > 0) {
    const Long H = (Rem + 1) / 2;
    // A walk that falls short leaves M where it stopped; a walk from no node has no M.
    if (!NodeAtOffset(M, Lo, H - 1)) ErrorFromQuery();
    if (!IsElementNode(M)) {
      ErrorFromQuery();
      return nullptr;
    }
    const ShortInt C = CompareNodes(M, Node);
    if (C == 0) {
      Rem = 0;
    } else if ((C > 0) == Ascending) {
      Rem = H - 1;
    } else {
      Lo = M->GetNext();
      Rem -= H;
    }
  }
  if (IsInsertPoint(M, Node)) return M;
  NodeObjectType* Before = M->GetPrev();
  if (Before != nullptr && IsInsertPoint(Before, Node)) return Before;
  ErrorFromQuery();
  return nullptr;
}

namespace {

// The index of S's whole chain from Head to Tail: the one kept, or one made now by a walk
// that notes every node, or extended from the nodes already noted; null when the chain is
// not one an index stands for (a node that is not a memory node of the toolbox's own, a
// link that does not lead back, more nodes than a walk may meet).
ChainIndex* WholeIndexOf(const StructureObjectType* S, NodeObjectType* Head,
                         const NodeObjectType* Tail, const NodeWalk::MemoryRun& Run) {
  ChainIndex* I = ChainIndex::Of(S);
  if (I != nullptr && I->Whole()) return I;
  if (I == nullptr) I = &ChainIndex::Start(S, Head);
  NodeObjectType* P = I->Size() > 0 ? I->At(I->Size() - 1) : Head;
  for (;;) {
    NodeObjectType* Next = P->ForwardLink();
    if (Next == Tail) return I->End(Tail) ? I : nullptr;
    if (I->Size() >= MaxSteps || !Run.Holds(Next) || !I->Note(Next)) {
      ChainIndex::Drop();
      return nullptr;
    }
    P = Next;
  }
}

// CompareNodes of two valid memory nodes of the toolbox's own, in a structure that keeps it
// and keeps its elements in key order, with the key at Offset, Length bytes long: the same
// answer from the bytes they hold, without the calls through their tables. A's CompareData
// (the element's, which the memory node keeps) compares its bytes from Offset on, at most as
// many as B holds of the key, with those of B.
static_assert(KeepsSlots<ElementObjectType, slot::CompareData>::In<MemoryNodeObjectType>);
ShortInt CompareHeld(const MemoryNodeObjectType* A, const MemoryNodeObjectType* B, Word Offset,
                     Word Length) {
  const Word SizeA = A->HeldSize();
  const Word SizeB = B->HeldSize();
  const Word HeldA = Offset < SizeA ? std::min<Word>(Length, static_cast<Word>(SizeA - Offset)) : 0;
  const Word HeldB = Offset < SizeB ? std::min<Word>(Length, static_cast<Word>(SizeB - Offset)) : 0;
  if (HeldA == 0 || HeldB == 0) return static_cast<ShortInt>((HeldA > 0) - (HeldB > 0));
  const Word Mine = std::min<Word>(HeldB, static_cast<Word>(SizeA - Offset));
  return CompareBytes(A->HeldData() + Offset, Mine, B->HeldData() + Offset, HeldB);
}

// Every Stride-th node of one end's walk, in a small fixed table: when the table fills,
// every other mark goes and the stride doubles.
class WalkMarks {
 public:
  [[gnu::always_inline]] void Note(Long Position, NodeObjectType* N) {
    if ((Position & (Stride - 1)) != 0) return;
    if (Held == Size) {
      for (std::size_t J = 0; J < Size / 2; ++J) Mark[J] = Mark[2 * J];
      Held = Size / 2;
      Stride *= 2;
      if ((Position & (Stride - 1)) != 0) return;
    }
    Mark[Held++] = N;
  }
  // The node Position steps from the first one noted, the steps taken Forwards or back
  // from the mark before it.
  NodeObjectType* At(Long Position, bool Forwards) const {
    NodeObjectType* P = Mark[static_cast<std::size_t>(Position / Stride)];
    // Every node between the marks was found valid on the walk: its links are read as held.
    for (Long K = Position % Stride; K > 0; --K) P = Forwards ? P->ForwardLink() : P->BackLink();
    return P;
  }

 private:
  static constexpr std::size_t Size = 64;
  std::array<NodeObjectType*, Size> Mark;
  std::size_t Held = 0;
  Long Stride = 1;
};

// The halving's probes over Count positions in key order: At(P) is the node at position P
// (from 0), Compare(M) the key's node compared with M. Answers the last node probed and its
// position; equal keys stop the halving at once.
template <class AtPosition, class CompareWith>
std::pair<NodeObjectType*, Long> HalveOver(Long Count, bool Ascending, AtPosition At,
                                           CompareWith Compare) {
  Long Lo = 0;
  Long Rem = Count;
  Long Probe = 0;
  NodeObjectType* M = nullptr;
  while (Rem > 0) {
    const Long H = (Rem + 1) / 2;
    Probe = Lo + H - 1;
    M = At(Probe);
    const ShortInt C = Compare(M);
    if (C == 0) {
      Rem = 0;
    } else if ((C > 0) == Ascending) {
      Rem = H - 1;
    } else {
      Lo = Probe + 1;
      Rem -= H;
    }
  }
  return {M, Probe};
}

}  // namespace

[[gnu::flatten]] bool StructureObjectType::HalvingAlongMarks(NodeObjectType* Node,
                                                             NodeObjectType*& Found) const {
  // Count's walk, once, from both ends at the same time until they meet, each end noting its
  // nodes in a table of marks; a probe then starts from the mark before it. The chain the
  // two ends cover is the one the walk from the front counts: every node is a memory node
  // of the toolbox's own (so its links are read directly), each one met from the back is
  // the one its predecessor links forward to, and the last links to Tail. Any other chain,
  // or one longer than a walk may go, takes the general halving, which has compared nothing
  // yet.
  // The links are read as held: a node the run holds is a valid element and a memory node.
  const NodeWalk::MemoryRun Run(Head, Tail);
  if (!Run.On()) return false;
  // With the chain's index the probes read their nodes from it and nothing is walked. Only
  // for a memory node of the toolbox's own, whose comparisons run no code of the user's that
  // could reach the index meanwhile.
  if (NodeWalk::AsMemoryNode(Node) != nullptr) {
    if (ChainIndex* I = WholeIndexOf(this, Head, Tail, Run);
        I != nullptr && I->Size() > 0 && I->Size() < MaxSteps - 1) {
      const bool Ascending = Settings->OrderMode == OrderAscending;
      // The structure's own comparison of two memory nodes, from their bytes; a text, whose
      // comparison is its own, holds string nodes and has no index.
      const bool Direct =
          Settings->OrderMode != Unordered && IsValid(Node) &&
          KeepsSlots<StructureObjectType, slot::CompareNodes>::Among<
              StructureObjectType, LinkedListObjectType, QueueObjectType, StackObjectType>(*this);
      const Word First = Settings->KeyFirst > 0 ? Word{Settings->KeyFirst} : Word{1};
      const Word Last = std::max<Word>(Settings->KeyLast, First);
      const auto Offset = static_cast<Word>(First - 1);
      const auto Length = static_cast<Word>(Last - First + 1);
      const auto* Key = static_cast<const MemoryNodeObjectType*>(Node);
      const auto [M, Probe] = HalveOver(
          I->Size(), Ascending, [I](Long P) { return I->At(P); },
          [&](NodeObjectType* At) {
            return Direct ? CompareHeld(static_cast<const MemoryNodeObjectType*>(At), Key, Offset,
                                        Length)
                          : CompareNodes(At, Node);
          });
      Found = M;
      if (IsInsertPoint(M, Node)) {
        I->NoteFound(Probe);
        return true;
      }
      NodeObjectType* Before = M->PrevLink();
      if (Before != nullptr && IsInsertPoint(Before, Node)) {
        Found = Before;
        I->NoteFound(Probe - 1);
        return true;
      }
      ErrorFromQuery();
      Found = nullptr;
      return true;
    }
  }
  NodeObjectType* F = Head->ForwardLink();
  NodeObjectType* B = Tail->BackLink();
  if (!Run.Holds(F) || !Run.Holds(B) || !B->LinksTo(Tail)) return false;
  WalkMarks Front;
  WalkMarks Back;
  Long FrontLast = 0;  // F's position from the front
  Long BackLast = 0;   // B's position from the back, the last element being 0
  Front.Note(0, F);
  Back.Note(0, B);
  while (F != B && !F->LinksTo(B)) {
    NodeObjectType* Next = F->ForwardLink();
    if (!Run.Holds(Next)) return false;
    F = Next;
    Front.Note(++FrontLast, F);
    if (F == B || F->LinksTo(B)) break;
    NodeObjectType* Prev = B->BackLink();
    if (!Run.Holds(Prev) || !Prev->LinksTo(B)) return false;
    B = Prev;
    Back.Note(++BackLast, B);
    if (FrontLast + BackLast >= MaxSteps) return false;
  }
  const Long Counted = FrontLast + BackLast + (F == B ? 1 : 2);
  if (Counted > MaxSteps) return false;
  const auto At = [&](Long Position) {
    return Position <= FrontLast ? Front.At(Position, true)
                                 : Back.At(Counted - 1 - Position, false);
  };
  // The general halving's probes, by position among the counted elements.
  const bool Ascending = Settings->OrderMode == OrderAscending;
  NodeObjectType* const M = HalveOver(Counted, Ascending, At, [&](NodeObjectType* With) {
                              return CompareNodes(With, Node);
                            }).first;
  Found = M;
  if (IsInsertPoint(M, Node)) return true;
  NodeObjectType* Before = M->PrevLink();
  if (Before != nullptr && IsInsertPoint(Before, Node)) {
    Found = Before;
    return true;
  }
  ErrorFromQuery();
  Found = nullptr;
  return true;
}

bool StructureObjectType::IsInsertPoint(NodeObjectType* Pos, NodeObjectType* Node) const {
  // Never after Tail or a node of another chain's making: only Head and the elements.
  if (Settings == nullptr || !IsValid(Pos) || !(Pos == Head || IsElementNode(Pos))) return false;
  NodeObjectType* Next = Pos->GetNext();
  const bool AtEnd = !InChain(Next);
  switch (Settings->OrderMode) {
    case OrderAscending:
      return (Pos == Head || CompareNodes(Node, Pos) >= 0) &&
             (AtEnd || CompareNodes(Node, Next) <= 0);
    case OrderDescending:
      return (Pos == Head || CompareNodes(Node, Pos) <= 0) &&
             (AtEnd || CompareNodes(Node, Next) >= 0);
    case Unordered:
      return true;
    default:
      return false;
  }
}

void StructureObjectType::SetKeyRange(Word First, Word Last) {
  if (Settings == nullptr) {
    Error();
    return;
  }
  Settings->KeyFirst = First;
  Settings->KeyLast = Last > First ? Last : First;
}

void StructureObjectType::ResetKeyRange() { SetKeyRange(1, GetSize(0)); }

}  // namespace toolbox
