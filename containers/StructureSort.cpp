// The structure's sort: the merges and partitions of its nodes, by key or by the
// elements' order in force.

#include "containers/StructureObjectType.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "containers/ElementOrder.h"
#include "containers/internal/ElementScratch.h"
#include "containers/internal/NodeWalk.h"
#include "containers/internal/StructureSteps.h"

namespace toolbox {

bool StructureObjectType::IsSorted(Byte Order) const {
  if (!IsReady()) {
    ErrorFromQuery();
    return false;
  }
  Long Steps = 0;
  for (NodeObjectType* P = FirstNode(); InChain(P) && Steps < MaxSteps; ++Steps) {
    NodeObjectType* Next = P->GetNext();
    if (!InChain(Next)) break;
    const ShortInt C = CompareNodes(P, Next);
    if (!((Order == OrderAscending && C <= 0) || (Order == OrderDescending && C >= 0)))
      return false;
    P = Next;
  }
  return true;
}

void StructureObjectType::Merge(Word From, Word Mid, Word To, Byte Order) {
  if (!IsReady() || To <= From || Mid >= To) {
    Error();
    return;
  }
  if (!CanModify()) {
    Error();
    return;
  }
  // A left run that starts after its end is empty: the range is merged already.
  if (Mid < From) return;
  const Long LeftCount = Long{Mid} - From + 1;
  const Long RightCount = Long{To} - Mid;
  NodeObjectType* Left = NodeAt(From);
  NodeObjectType* Right = Left;
  NodeObjectType* End = nullptr;
  if (Left == nullptr || !MoveNode(Right, LeftCount) || !NodeAtOffset(End, Right, RightCount - 1)) {
    Error();
    return;
  }
  if (Settings->OrderMode == Unordered) {
    MergeInPlace(Left->GetPrev(), Left, LeftCount, Right, RightCount, Order);
  } else {
    // Every node goes back where its key puts it, which a chain in key order always has.
    if (!IsSorted(Settings->OrderMode)) {
      Error();
      return;
    }
    MergeByKey(Left, LeftCount, RightCount, Order);
  }
  ChainChanged();
}

void StructureObjectType::Partition(Word From, Word To, Word& Pivot, Byte Order) {
  if (!CanModify()) {
    Error();
    return;
  }
  NodeObjectType* P = NodeAt(From);
  NodeObjectType* E = NodeAt(To);
  if (P == nullptr || E == nullptr || From > To) {
    Error();
    return;
  }
  // The pivot's data stays in P while the nodes after it are scanned; data moves, nodes do
  // not. Where the pivot ends up is counted on the way rather than looked up afterwards.
  NodeObjectType* AfterEnd = E->GetNext();
  NodeObjectType* Last = P;
  Long LastIndex = From;
  for (NodeObjectType* C = P->GetNext(); InChain(C) && C != AfterEnd; C = C->GetNext()) {
    if (Precedes(CompareNodes(C, P), Order)) {
      Last = Last->GetNext();
      ++LastIndex;
      if (Last != C) ExchangeNodes(C, Last);
    }
  }
  if (Last != P) ExchangeNodes(P, Last);
  Pivot = static_cast<Word>(LastIndex);
}

void StructureObjectType::MergeInPlace(NodeObjectType* Before, NodeObjectType* Left, Long LeftCount,
                                       NodeObjectType* Right, Long RightCount, Byte Order) {
  // Before, the left run, the right run: a node of the right run that goes first is moved
  // right after the merged part; the left run's nodes are in place already. On equal keys
  // the right run's node goes first, as the merge by copies does.
  NodeObjectType* Merged = Before;
  while (LeftCount > 0 && RightCount > 0) {
    if (Precedes(CompareNodes(Left, Right), Order)) {
      Merged = Left;
      Left = Left->GetNext();
      --LeftCount;
    } else {
      NodeObjectType* Next = Right->GetNext();
      Merged->InsertAfter(Right);
      Merged = Right;
      Right = Next;
      --RightCount;
    }
  }
}

void StructureObjectType::MergeByKey(NodeObjectType* Left, Long LeftCount, Long RightCount,
                                     Byte Order) {
  // The range is set aside behind a marker of its own, in its order; then each node, in the
  // merged order, goes back to the position its key gives it in what is left.
  NodeObjectType Aside;
  Aside.Init();
  NodeObjectType* AsideLast = &Aside;
  NodeObjectType* N = Left;
  for (Long I = 0; I < LeftCount + RightCount; ++I) {
    NodeObjectType* Next = N->GetNext();
    AsideLast->InsertAfter(N);
    AsideLast = N;
    N = Next;
  }
  Left = Aside.GetNext();
  NodeObjectType* Right = Left;
  for (Long I = 0; I < LeftCount; ++I) Right = Right->GetNext();
  while (LeftCount > 0 || RightCount > 0) {
    const bool TakeLeft =
        RightCount == 0 || (LeftCount > 0 && Precedes(CompareNodes(Left, Right), Order));
    NodeObjectType* Taken = TakeLeft ? Left : Right;
    if (TakeLeft) {
      Left = Left->GetNext();
      --LeftCount;
    } else {
      Right = Right->GetNext();
      --RightCount;
    }
    NodeObjectType* P = InsertPosition(Taken);
    // A chain in key order always has the place; should it not, the node still goes back.
    if (P == nullptr || !(P == Head || IsElementNode(P))) {
      Error();
      P = Tail->GetPrev();
    }
    P->InsertAfter(Taken);
  }
  Aside.Done();
}

}  // namespace toolbox
