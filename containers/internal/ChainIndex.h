#pragma once
// ChainIndex: the element nodes of one structure's chain in order, as its last walk found
// them, kept beside the structure while no link has changed since (LinkStamp).
//
// What is kept: for one structure at a time, the nodes a walk from Head met, first to last,
// while each was a valid memory node of the toolbox's own linking back to the one before
// it; Whole when the last of them links to Tail and Tail back to it, so that the nodes are
// the whole chain exactly as Count, ForEach, the index walks and the halving see it. What
// drops it: any move of the stamp (a link written anywhere, a type link set, storage
// released), the walk of another structure, a chain of any other form. Host memory only,
// at most one entry an element, never the PC's heap, so no stored byte, MemAvail or MaxAvail
// can show it; a structure answers from it only what the walk it stands for would answer,
// and walks as before whenever it is not there.
//
//   if (ChainIndex* I = ChainIndex::Of(this); I != nullptr && I->Whole()) N = I->Size();

#include <cstdint>
#include <vector>

#include "containers/NodeObjectType.h"
#include "core/LinkStamp.h"

namespace toolbox {

class StructureObjectType;

class ChainIndex {
 public:
  // The index of S's chain when it was made for S and no link has changed since; else null.
  [[gnu::always_inline]] static ChainIndex* Of(const StructureObjectType* S) {
    return Kept.Owner == S && Kept.Stamp == LinkStamp::Now() ? &Kept : nullptr;
  }
  // An empty index for S's chain from Head, in place of whatever was kept; the walk then
  // notes each element it meets. The stamp moves, so that a walk that reads an index knows
  // by the stamp alone whether its nodes have changed.
  static ChainIndex& Start(const StructureObjectType* S, const NodeObjectType* Head) {
    LinkStamp::Move();
    Kept.Owner = S;
    Kept.Stamp = LinkStamp::Now();
    Kept.Noted.clear();
    Kept.Complete = false;
    Kept.Found = NotFound;
    Kept.Head = Head;
    Kept.Last = Head;
    return Kept;
  }
  static void Drop() { Kept.Owner = nullptr; }

  // The walk met N, a valid memory node of the toolbox's own, right after the last node
  // noted; false, and the index dropped, when N does not link back to that one.
  [[gnu::always_inline]] bool Note(NodeObjectType* N) {
    if (!N->LinksBackTo(Last)) {
      Drop();
      return false;
    }
    Noted.push_back(N);
    Last = N;
    return true;
  }
  // The walk reached Tail after the last node noted: the index holds the whole chain when
  // that node links to Tail and Tail back to it; otherwise it is dropped.
  bool End(const NodeObjectType* Tail) {
    Complete = Last->LinksTo(Tail) && Tail->LinksBackTo(Last);
    if (!Complete) Drop();
    return Complete;
  }

  // Every element of the chain is noted.
  bool Whole() const { return Complete; }
  Long Size() const { return static_cast<Long>(Noted.size()); }
  // Element Position + 1.
  NodeObjectType* At(Long Position) const { return Noted[static_cast<std::size_t>(Position)]; }
  // The nodes in order; they stay where they are until the stamp next moves.
  NodeObjectType* const* Nodes() const { return Noted.data(); }

  // The node found to link a new one after: element Position + 1, or Head for -1.
  void NoteFound(Long Position) { Found = Position; }
  // Node, in no chain before, was linked right after After, the node found last, while the
  // stamp stood at Before: the index takes it in at its place and the present stamp.
  // Anything else drops the index.
  void Linked(const NodeObjectType* After, NodeObjectType* Node, std::uint64_t Before) {
    const bool Known =
        Found == -1 ? After == Head : Found >= 0 && Found < Size() && At(Found) == After;
    if (!Complete || Stamp != Before || !Known) {
      Drop();
      return;
    }
    Noted.insert(Noted.begin() + (Found + 1), Node);
    Stamp = LinkStamp::Now();
    Found = NotFound;
  }
  // Only nodes in no chain were made since the stamp was taken: the index still holds.
  void Restamp() { Stamp = LinkStamp::Now(); }

 private:
  static constexpr Long NotFound = -2;

  const StructureObjectType* Owner = nullptr;
  std::uint64_t Stamp = 0;
  std::vector<NodeObjectType*> Noted;
  bool Complete = false;
  Long Found = NotFound;
  const NodeObjectType* Head = nullptr;
  const NodeObjectType* Last = nullptr;

  // One structure's at a time: the stamp is one for every chain, so two would never both
  // hold.
  static ChainIndex Kept;
};

inline ChainIndex ChainIndex::Kept;

}  // namespace toolbox
