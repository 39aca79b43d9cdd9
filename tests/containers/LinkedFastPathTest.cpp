// The linked containers' fast paths. A user's descendant of each container, and of the memory
// node, that overrides the slots a fast path would skip has every override called; and the
// toolbox's own types, which take the fast paths, end every operation with the same
// elements, error flags and heap figures as a descendant that changes nothing and so takes
// the general path, with the heap's room plenty and stepped down to nothing.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "containers/LinkedListObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

using Calls = std::map<std::string, int>;

// Every slot a fast path of the structure, the list or the queue skips, overridden to count
// its calls and then do the inherited work.
template <class Base>
class Spy : public Base {
 public:
  mutable Calls Seen;

  bool IsReady() const override { return Note("IsReady"), Base::IsReady(); }
  bool CanModify() const override { return Note("CanModify"), Base::CanModify(); }
  bool CanAdd() const override { return Note("CanAdd"), Base::CanAdd(); }
  bool IsEmpty() const override { return Note("IsEmpty"), Base::IsEmpty(); }
  bool IsValidIndex(Word I) const override { return Note("IsValidIndex"), Base::IsValidIndex(I); }
  Word Count() const override { return Note("Count"), Base::Count(); }
  void* ForEachInRange(Word From, Word To, ItemAction A) override {
    Note("ForEachInRange");
    return Base::ForEachInRange(From, To, A);
  }
  void AddNode(NodeObjectType* N) override {
    Note("AddNode");
    Base::AddNode(N);
  }
  void InsertNode(NodeObjectType* N, NodeObjectType* After) override {
    Note("InsertNode");
    Base::InsertNode(N, After);
  }
  NodeObjectType* InsertPosition(NodeObjectType* N) const override {
    return Note("InsertPosition"), Base::InsertPosition(N);
  }
  bool IsElementNode(NodeObjectType* N) const override {
    return Note("IsElementNode"), Base::IsElementNode(N);
  }
  NodeObjectType* NodeAt(Word I) const override { return Note("NodeAt"), Base::NodeAt(I); }
  bool FindNode(NodeObjectType*& N, Long I) const override {
    return Note("FindNode"), Base::FindNode(N, I);
  }
  bool MoveNode(NodeObjectType*& N, Long Steps) const override {
    return Note("MoveNode"), Base::MoveNode(N, Steps);
  }
  bool NodeAtOffset(NodeObjectType*& N, NodeObjectType* Start, Long Steps) const override {
    return Note("NodeAtOffset"), Base::NodeAtOffset(N, Start, Steps);
  }

 private:
  void Note(const char* Slot) const { ++Seen[Slot]; }
};

class SpyQueue : public Spy<QueueObjectType> {
 public:
  void DropLast() override {
    ++Seen["DropLast"];
    QueueObjectType::DropLast();
  }
};

// A memory node of the user's, linked in by hand: the walks and the releasing call it.
class OwnNode : public MemoryNodeObjectType {
 public:
  static inline int NextCalls = 0;
  static inline int DoneCalls = 0;
  NodeObjectType* GetNext() const override {
    ++NextCalls;
    return MemoryNodeObjectType::GetNext();
  }
  void Done() override {
    ++DoneCalls;
    MemoryNodeObjectType::Done();
  }
};

class LinkedFastPathTest : public ContainerTest {};

// A descendant that changes nothing: not one of the toolbox's own types, so every operation
// takes the general path.
template <class T>
class General : public T {};

// One element of each container: the text's are short strings of 256 bytes.
struct Item {
  std::array<Byte, 256> Bytes{};
};
Item ItemOf(bool Text, std::uint64_t V) {
  Item I;
  if (Text) {
    const std::string S = std::to_string(100000 + V);
    I.Bytes[0] = static_cast<Byte>(S.size());
    for (std::size_t K = 0; K < S.size(); ++K) I.Bytes[K + 1] = static_cast<Byte>(S[K]);
  } else {
    const Element8 E = E8(V);
    std::copy(E.begin(), E.end(), I.Bytes.begin());
  }
  return I;
}

template <class S>
void Construct(S& Structure) {
  if constexpr (std::is_base_of_v<TextObjectType, S>)
    Structure.Init();
  else
    Structure.Init(8);
}

template <class S>
void ExpectOverridesCalled() {
  constexpr bool Text = std::is_base_of_v<TextObjectType, S>;
  S Structure;
  Construct(Structure);
  for (const std::uint64_t V : {3u, 1u, 2u}) Structure.Add(ItemOf(Text, V).Bytes.data());
  EXPECT_GT(Structure.Seen["CanModify"], 0);
  EXPECT_GT(Structure.Seen["AddNode"], 0);
  EXPECT_GT(Structure.Seen["InsertPosition"], 0);
  EXPECT_EQ(Structure.Seen["IsElementNode"] > 0, Structure.GetSettings()->AddAtEnd != 0)
      << "an element is asked for when adding after the last one";

  Structure.Seen.clear();
  Item Out;
  Structure.GetItem(2, Out.Bytes.data());
  EXPECT_GT(Structure.Seen["IsReady"], 0);
  EXPECT_GT(Structure.Seen["IsValidIndex"], 0);
  EXPECT_GT(Structure.Seen["NodeAt"], 0);
  EXPECT_GT(Structure.Seen["FindNode"], 0);
  EXPECT_GT(Structure.Seen["MoveNode"], 0);

  Structure.Seen.clear();
  int Visited = 0;
  Structure.ForEach([&Visited](void*, bool&) { ++Visited; });
  EXPECT_EQ(Visited, 3);
  EXPECT_GT(Structure.Seen["Count"], 0);
  EXPECT_GT(Structure.Seen["ForEachInRange"], 0);

  // Ordered adding by halving.
  Structure.Clear();
  Structure.GetSettings()->OrderMode = OrderAscending;
  for (const std::uint64_t V : {5u, 1u, 4u, 2u, 3u}) Structure.Add(ItemOf(Text, V).Bytes.data());
  EXPECT_EQ(Structure.Count(), 5);
  EXPECT_TRUE(Structure.IsSorted(OrderAscending));
  EXPECT_GT(Structure.Seen["NodeAtOffset"], 0);
  Structure.Done();
}

TEST_F(LinkedFastPathTest, a_descendant_of_each_container_has_every_skipped_slot_called) {
  ExpectOverridesCalled<Spy<StructureObjectType>>();
  ExpectOverridesCalled<Spy<LinkedListObjectType>>();
  ExpectOverridesCalled<Spy<StackObjectType>>();
  ExpectOverridesCalled<SpyQueue>();
  ExpectOverridesCalled<Spy<TextObjectType>>();
}

TEST_F(LinkedFastPathTest, a_descendant_queue_has_its_linking_and_dropping_called) {
  SpyQueue Q;
  Q.Init(8);
  const Element8 A = E8(1);
  Q.Enqueue(A.data());
  EXPECT_GT(Q.Seen["CanModify"], 0);
  EXPECT_GT(Q.Seen["InsertNode"], 0);
  Element8 Out{};
  Q.Dequeue(Out.data());
  EXPECT_EQ(ValueOf(Out.data()), 1u);
  EXPECT_GT(Q.Seen["DropLast"], 0);
  EXPECT_GT(Q.Seen["IsEmpty"], 0);
  Q.Done();
}

TEST_F(LinkedFastPathTest, a_users_node_in_a_toolbox_structure_has_its_slots_called) {
  StructureObjectType S;
  S.Init(8);
  const Element8 A = E8(1);
  const Element8 C = E8(3);
  S.Add(A.data());
  auto* Own = New<OwnNode>([](OwnNode& N) {
    const Element8 B = E8(2);
    return N.InitWith(B.data(), 8);
  });
  S.AddNode(Own);
  S.Add(C.data());
  OwnNode::NextCalls = 0;
  OwnNode::DoneCalls = 0;
  Element8 Out{};
  S.GetItem(3, Out.data());
  EXPECT_EQ(ValueOf(Out.data()), 3u);
  EXPECT_GT(OwnNode::NextCalls, 0) << "the walk steps past the user's node through its GetNext";
  OwnNode::NextCalls = 0;
  std::vector<std::uint64_t> Seen;
  S.ForEach([&Seen](void* P, bool&) { Seen.push_back(ValueOf(P)); });
  EXPECT_EQ(Seen, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_GT(OwnNode::NextCalls, 0);
  S.Clear();
  EXPECT_EQ(OwnNode::DoneCalls, 1) << "the user's node is freed through its own Done";
  EXPECT_TRUE(S.IsEmpty());
  S.Done();
}

// What an operation leaves: the elements, both error flags and the heap's figures.
struct Snapshot {
  std::vector<std::uint64_t> Values;
  bool Error;
  bool BlockError;
  std::size_t MaxAvail;
  std::size_t MemAvail;
  std::size_t Blocks;
  bool operator==(const Snapshot&) const = default;
};

std::string Describe(const Snapshot& S) {
  std::string T = "{";
  for (auto V : S.Values) T += std::to_string(V) + " ";
  return T + "} error " + std::to_string(S.Error) + " block error " + std::to_string(S.BlockError) +
         " max " + std::to_string(S.MaxAvail) + " avail " + std::to_string(S.MemAvail) +
         " blocks " + std::to_string(S.Blocks);
}

// The operations of the fast paths in turn on structure S, a snapshot after each.
template <class S>
std::vector<Snapshot> Script(platform::Heap& H, Byte Order, Byte AddAtEnd) {
  std::vector<Snapshot> Trace;
  S Structure;
  ContainerError = false;
  MemoryBlockError = false;
  Structure.Init(8);
  const auto Snap = [&] {
    std::vector<std::uint64_t> Values;
    if (ObjectType::IsValid(&Structure)) {
      // Read through GetItem, a fast path itself, and through ForEach.
      for (Word I = 1; I <= Structure.Count() && I != 0; ++I) {
        Element8 Out{};
        Structure.GetItem(I, Out.data());
        Values.push_back(ValueOf(Out.data()));
      }
      // On an empty structure too, which ForEach reports as an error.
      Structure.ForEach([&Values](void* P, bool&) { Values.push_back(ValueOf(P)); });
    }
    Trace.push_back(
        {Values, ContainerError, MemoryBlockError, H.MaxAvail(), H.MemAvail(), H.Blocks()});
    ContainerError = false;
    MemoryBlockError = false;
  };
  Snap();
  if (!ObjectType::IsValid(&Structure)) return Trace;
  Structure.GetSettings()->OrderMode = Order;
  Structure.GetSettings()->AddAtEnd = AddAtEnd;
  // Keys with repeats, so that ordered adding places equal keys by the probes it makes.
  std::mt19937 R(7);
  for (int I = 0; I < 40; ++I) {
    const Element8 E = E8(R() % 16);
    if constexpr (std::is_base_of_v<QueueObjectType, S>)
      Structure.Enqueue(E.data());
    else
      Structure.Add(E.data());
    Snap();
  }
  Structure.Delete(3);
  Snap();
  if constexpr (std::is_base_of_v<QueueObjectType, S>) {
    for (int I = 0; I < 5; ++I) {
      Element8 Out{};
      Structure.Dequeue(Out.data());
      Snap();
    }
  }
  Element8 Missing{};
  Structure.GetItem(0, Missing.data());
  Structure.GetItem(60000, Missing.data());
  Snap();
  Structure.Clear();
  Snap();
  Structure.Done();
  Trace.push_back({{}, ContainerError, MemoryBlockError, H.MaxAvail(), H.MemAvail(), H.Blocks()});
  return Trace;
}

template <class T, class Leave>
void ExpectSameAsGeneral(platform::Heap& H, Leave LeaveFree) {
  const std::size_t Limit = H.Limit();
  for (const Byte Order : {OrderAscending, OrderDescending, StructureObjectType::Unordered}) {
    for (const Byte AtEnd : {Byte{0}, Byte{1}}) {
      // Plenty of room, then every room in steps of a granule from nothing up to what the
      // whole script needs.
      for (std::size_t Room = 0; Room <= 4800; Room += Room < 4000 ? 8 : 800) {
        const bool Plenty = Room == 4800;
        if (!Plenty) LeaveFree(Room);
        const auto Fast = Script<T>(H, Order, AtEnd);
        H.SetLimit(Limit);
        if (!Plenty) LeaveFree(Room);
        const auto Slow = Script<General<T>>(H, Order, AtEnd);
        H.SetLimit(Limit);
        ASSERT_EQ(Fast.size(), Slow.size());
        for (std::size_t I = 0; I < Fast.size(); ++I)
          ASSERT_EQ(Fast[I], Slow[I]) << typeid(T).name() << " order " << int{Order} << " at end "
                                      << int{AtEnd} << " room " << Room << " step " << I << ":\n"
                                      << Describe(Fast[I]) << "\n"
                                      << Describe(Slow[I]);
      }
    }
  }
}

// An ordered structure of kind S holding a user's node among its elements, then adding
// by halving: the values in order and the number of elements.
template <class S>
std::vector<std::uint64_t> OrderedAroundAUsersNode() {
  S Structure;
  Structure.Init(8);
  Structure.GetSettings()->OrderMode = OrderAscending;
  for (const std::uint64_t V : {10u, 30u}) {
    const Element8 E = E8(V);
    Structure.Add(E.data());
  }
  auto* Own = New<OwnNode>([](OwnNode& N) {
    const Element8 B = E8(20);
    return N.InitWith(B.data(), 8);
  });
  Structure.AddNode(Own);
  for (const std::uint64_t V : {25u, 5u, 20u, 35u, 15u, 20u}) {
    const Element8 E = E8(V);
    Structure.Add(E.data());
  }
  std::vector<std::uint64_t> Values;
  Structure.ForEach([&Values](void* P, bool&) { Values.push_back(ValueOf(P)); });
  Structure.Done();
  return Values;
}

TEST_F(LinkedFastPathTest, a_users_node_in_an_ordered_chain_takes_the_general_halving) {
  OwnNode::NextCalls = 0;
  const auto Fast = OrderedAroundAUsersNode<StructureObjectType>();
  EXPECT_GT(OwnNode::NextCalls, 0) << "the walk past the user's node asks it for its link";
  EXPECT_EQ(Fast, OrderedAroundAUsersNode<General<StructureObjectType>>());
  EXPECT_EQ(Fast, (std::vector<std::uint64_t>{5, 10, 15, 20, 20, 20, 25, 30, 35}));
}

// A memory node of the user's that changes nothing: the walks take the general step at it.
class UsersNode : public MemoryNodeObjectType {};

// Sets any node's links, as a fault elsewhere in a program would leave them.
struct LinkSurgeon : NodeObjectType {
  static NodeObjectType*& Next(NodeObjectType* N) { return N->*(&LinkSurgeon::NextNode); }
  static NodeObjectType*& Prev(NodeObjectType* N) { return N->*(&LinkSurgeon::PrevNode); }
};

// What a walk can meet along a chain of six elements, 1 to 6.
enum class Damage {
  None,
  UsersNodeThird,   // element 3 is a node of the user's, the rest the toolbox's own
  PlainNodeAfter3,  // a plain node, in no structure, linked in after element 3
  ForwardSkip,      // element 2 links forward to element 4; 4 still links back to 3
  IntoOtherChain,   // element 3 links forward into another structure's chain, at its 2nd
  LoopTo1,          // element 5 links forward to element 1
  NullAfter4,       // element 4 links forward to nothing
  FreedAfter4,      // element 4 links forward to a node that was given back by Done
};

// What Count, ForEach and the ordered halving make of the chain, and the heap afterwards.
struct WalkResult {
  Word Count;
  std::vector<std::uint64_t> Visited;  // the first 20 visited, then how many in all
  bool Error;
  std::size_t MaxAvail, MemAvail, Blocks;
  bool operator==(const WalkResult&) const = default;
};

template <class Node>
NodeObjectType* NodeHolding(std::uint64_t V) {
  return New<Node>([V](Node& N) {
    const Element8 E = E8(V);
    return N.InitWith(E.data(), 8);
  });
}

// Structure kind S with elements 1 to 6, each a toolbox memory node when Own, else a node
// of the user's; damaged, walked, repaired and released.
template <class S>
WalkResult WalkDamaged(platform::Heap& H, Damage D, bool Own) {
  S Structure;
  Structure.Init(8);
  Structure.GetSettings()->AddAtEnd = 1;
  S Other;
  Other.Init(8);
  Other.GetSettings()->AddAtEnd = 1;
  for (std::uint64_t V = 1; V <= 6; ++V) {
    const Element8 E = E8(V);
    const bool Users = !Own || (D == Damage::UsersNodeThird && V == 3);
    if (Users)
      Structure.AddNode(NodeHolding<UsersNode>(V));
    else
      Structure.Add(E.data());
    const Element8 F = E8(100 + V);
    if (Own)
      Other.Add(F.data());
    else
      Other.AddNode(NodeHolding<UsersNode>(100 + V));
  }
  std::vector<NodeObjectType*> N{Structure.GetHead()};
  for (NodeObjectType* P = Structure.GetHead()->GetNext(); P != Structure.GetTail();
       P = P->GetNext())
    N.push_back(P);
  NodeObjectType* Plain = nullptr;
  NodeObjectType* Freed = nullptr;
  NodeObjectType** Changed = nullptr;
  NodeObjectType* Was = nullptr;
  const auto Relink = [&](NodeObjectType* From, NodeObjectType* To) {
    Changed = &LinkSurgeon::Next(From);
    Was = *Changed;
    *Changed = To;
  };
  switch (D) {
    case Damage::None:
    case Damage::UsersNodeThird:
      break;
    case Damage::PlainNodeAfter3:
      Plain = New<NodeObjectType>();
      N[3]->InsertAfter(Plain);
      break;
    case Damage::ForwardSkip:
      Relink(N[2], N[4]);
      break;
    case Damage::IntoOtherChain:
      Relink(N[3], Other.GetHead()->GetNext()->GetNext());
      break;
    case Damage::LoopTo1:
      Relink(N[5], N[1]);
      break;
    case Damage::NullAfter4:
      Relink(N[4], nullptr);
      break;
    case Damage::FreedAfter4:
      // Done leaves the storage in place and the type link cleared: the link leads to no
      // valid object. The storage is given back after the walks.
      Freed = NodeHolding<MemoryNodeObjectType>(99);
      Freed->Done();
      Relink(N[4], Freed);
      break;
  }
  ContainerError = false;
  WalkResult R{};
  R.Count = Structure.Count();
  std::size_t Visits = 0;
  Structure.ForEach([&](void* P, bool&) {
    if (++Visits <= 20) R.Visited.push_back(ValueOf(P));
  });
  R.Visited.push_back(Visits);
  // Ordered adding by halving walks the chain from both ends; on a chain whose links were
  // set by hand the new node could take the place of the link to be repaired, so only where
  // the links are the structure's own.
  if (Changed == nullptr) {
    Structure.GetSettings()->OrderMode = OrderAscending;
    const Element8 Key = E8(4);
    const Word Before = Structure.Count();
    Structure.Add(Key.data());
    R.Visited.push_back(Structure.Count() - Before);
    Structure.ForEach([&](void* P, bool&) {
      if (++Visits <= 60) R.Visited.push_back(ValueOf(P));
    });
  }
  R.Error = ContainerError;
  R.MaxAvail = H.MaxAvail();
  R.MemAvail = H.MemAvail();
  R.Blocks = H.Blocks();
  // Repaired, so that the structures release what they hold.
  if (Changed != nullptr) *Changed = Was;
  if (Freed != nullptr) Freed->ReleaseStorage();
  if (Plain != nullptr) Plain->Free();
  Other.Done();
  Structure.Done();
  return R;
}

std::string Describe(const WalkResult& R) {
  std::string T = "count " + std::to_string(R.Count) + " visited {";
  for (auto V : R.Visited) T += std::to_string(V) + " ";
  return T + "} error " + std::to_string(R.Error) + " max " + std::to_string(R.MaxAvail) +
         " avail " + std::to_string(R.MemAvail) + " blocks " + std::to_string(R.Blocks);
}

template <class S>
void ExpectFastWalksMatchGeneral(platform::Heap& H) {
  for (const Damage D :
       {Damage::None, Damage::UsersNodeThird, Damage::PlainNodeAfter3, Damage::ForwardSkip,
        Damage::IntoOtherChain, Damage::LoopTo1, Damage::NullAfter4, Damage::FreedAfter4}) {
    const WalkResult Fast = WalkDamaged<S>(H, D, true);
    const WalkResult Slow = WalkDamaged<S>(H, D, false);
    EXPECT_EQ(Fast, Slow) << typeid(S).name() << " damage " << static_cast<int>(D) << ":\n"
                          << Describe(Fast) << "\n"
                          << Describe(Slow);
    if (D == Damage::None) {
      EXPECT_EQ(Fast.Count, 6);
      EXPECT_EQ(Fast.Visited,
                (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 6, 1, 1, 2, 3, 4, 4, 5, 6}));
    }
  }
}

TEST_F(LinkedFastPathTest, walks_over_memory_nodes_match_the_general_walk_on_any_chain) {
  // The toolbox's own memory nodes are walked by their links as held; a user's nodes that
  // change nothing take the general step at every node. Whole, mixed or damaged, the two
  // chains give the same count, the same visits and the same heap figures.
  ExpectFastWalksMatchGeneral<StructureObjectType>(Heap());
  ExpectFastWalksMatchGeneral<LinkedListObjectType>(Heap());
  ExpectFastWalksMatchGeneral<General<StructureObjectType>>(Heap());
}

// A user's node that overrides both links: counted on the walk in either direction.
class LinkCountingNode : public MemoryNodeObjectType {
 public:
  static inline int NextCalls = 0;
  static inline int PrevCalls = 0;
  NodeObjectType* GetNext() const override {
    ++NextCalls;
    return MemoryNodeObjectType::GetNext();
  }
  NodeObjectType* GetPrev() const override {
    ++PrevCalls;
    return MemoryNodeObjectType::GetPrev();
  }
};

TEST_F(LinkedFastPathTest, a_users_nodes_have_their_links_asked_on_every_walk) {
  LinkedListObjectType L;
  L.Init(8);
  L.GetSettings()->AddAtEnd = 1;
  for (std::uint64_t V = 1; V <= 5; ++V) L.AddNode(NodeHolding<LinkCountingNode>(V));
  LinkCountingNode::NextCalls = 0;
  EXPECT_EQ(L.Count(), 5);
  EXPECT_EQ(LinkCountingNode::NextCalls, 5) << "Count's walk asks each node for its link on";
  LinkCountingNode::NextCalls = 0;
  std::vector<std::uint64_t> Seen;
  L.ForEach([&Seen](void* P, bool&) { Seen.push_back(ValueOf(P)); });
  EXPECT_EQ(Seen, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_GE(LinkCountingNode::NextCalls, 10) << "both walks of ForEach ask each node";
  L.GetSettings()->OrderMode = OrderAscending;
  const Element8 Key = E8(3);
  LinkCountingNode::NextCalls = 0;
  L.Add(Key.data());
  EXPECT_GT(LinkCountingNode::NextCalls, 0) << "the halving walks the user's nodes by GetNext";
  Seen.clear();
  L.ForEach([&Seen](void* P, bool&) { Seen.push_back(ValueOf(P)); });
  EXPECT_EQ(Seen, (std::vector<std::uint64_t>{1, 2, 3, 3, 4, 5}));
  L.Done();
}

// What the walks answer of a structure after each change of its chain, for the index of
// its chain that the toolbox's own structures keep between changes: Count, every element
// ForEach visits, GetItem of every index up to one past the end, the error flag and the heap.
class WalkTrace {
 public:
  explicit WalkTrace(platform::Heap& H) : Of(H) {}
  template <class S>
  void Note(S& Structure) {
    const Word N = Structure.Count();
    Seen.push_back(N);
    Structure.ForEach([this](void* P, bool&) { Seen.push_back(ValueOf(P)); });
    for (Word I = 1; I <= N + 1; ++I) {
      Element8 Out{};
      Structure.GetItem(I, Out.data());
      Seen.push_back(ValueOf(Out.data()));
    }
    Seen.push_back(ContainerError ? 1 : 0);
    Seen.push_back(Of.MemAvail());
    Seen.push_back(Of.MaxAvail());
    ContainerError = false;
  }
  std::vector<std::uint64_t> Seen;

 private:
  platform::Heap& Of;
};

template <class S>
void AddOrdered(S& Structure, std::uint64_t V) {
  const Element8 E = E8(V);
  Structure.Add(E.data());
}

// Each change that can reach a chain behind its structure's back, between walks that make
// and use the index: a node linked in by hand, a node freed by hand, a user's node linked in,
// an action that changes the chain while ForEach walks it, and two structures added to in
// turn, each walked between the other's additions.
template <class S>
std::vector<std::uint64_t> WalksAcrossChanges(platform::Heap& H) {
  WalkTrace T(H);
  S A;
  A.Init(8);
  A.GetSettings()->OrderMode = OrderAscending;
  for (const std::uint64_t V : {50u, 10u, 40u, 20u, 30u}) AddOrdered(A, V);
  T.Note(A);
  T.Note(A);

  // Linked in by hand, after the first element, out of key order.
  NodeObjectType* ByHand = NodeHolding<MemoryNodeObjectType>(5);
  A.GetHead()->GetNext()->InsertAfter(ByHand);
  T.Note(A);
  AddOrdered(A, 25);
  T.Note(A);

  // Freed by hand: the third element.
  A.GetHead()->GetNext()->GetNext()->GetNext()->Free();
  T.Note(A);
  AddOrdered(A, 35);
  T.Note(A);

  // A node of the user's, linked in by the structure and by hand.
  A.AddNode(NodeHolding<UsersNode>(45));
  T.Note(A);
  A.GetHead()->GetNext()->InsertAfter(NodeHolding<UsersNode>(15));
  T.Note(A);
  AddOrdered(A, 12);
  T.Note(A);
  A.Delete(2);
  A.Delete(2);
  T.Note(A);

  // An action that deletes, adds, and frees a node by hand as the walk goes.
  int Visits = 0;
  A.ForEach([&](void* P, bool&) {
    T.Seen.push_back(ValueOf(P));
    ++Visits;
    if (Visits == 2) A.Delete(1);
    if (Visits == 3) AddOrdered(A, 99);
    if (Visits == 4) A.GetTail()->GetPrev()->Free();
  });
  T.Note(A);
  // An action that walks the structure again, and one that stops the walk.
  A.ForEach([&](void* P, bool&) {
    T.Seen.push_back(ValueOf(P));
    T.Seen.push_back(A.Count());
  });
  A.ForEach([&](void* P, bool& Continue) {
    T.Seen.push_back(ValueOf(P));
    Continue = ValueOf(P) < 30;
  });
  T.Note(A);

  // Two structures added to in turn, each walked between the other's additions.
  S B;
  B.Init(8);
  B.GetSettings()->OrderMode = OrderAscending;
  for (std::uint64_t V = 1; V <= 12; ++V) {
    AddOrdered(A, (V * 37) % 101);
    T.Note(B);
    AddOrdered(B, (V * 53) % 97);
    T.Note(A);
  }
  T.Note(B);
  // An action on one structure that adds to the other.
  A.ForEach([&](void* P, bool&) {
    T.Seen.push_back(ValueOf(P));
    AddOrdered(B, ValueOf(P) + 1);
  });
  T.Note(A);
  T.Note(B);
  B.Done();
  A.Done();
  return T.Seen;
}

TEST_F(LinkedFastPathTest, the_index_of_a_chain_follows_every_change_made_behind_its_back) {
  const auto Own = WalksAcrossChanges<StructureObjectType>(Heap());
  EXPECT_EQ(Own, WalksAcrossChanges<General<StructureObjectType>>(Heap()));
  EXPECT_EQ(WalksAcrossChanges<LinkedListObjectType>(Heap()), Own);
  EXPECT_EQ(WalksAcrossChanges<General<LinkedListObjectType>>(Heap()), Own);
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(LinkedFastPathTest, same_elements_flags_and_heap_figures_as_the_general_path_at_every_room) {
  const auto Leave = [this](std::size_t Bytes) { LeaveFree(Bytes); };
  ExpectSameAsGeneral<StructureObjectType>(Heap(), Leave);
  ExpectSameAsGeneral<LinkedListObjectType>(Heap(), Leave);
  ExpectSameAsGeneral<StackObjectType>(Heap(), Leave);
  ExpectSameAsGeneral<QueueObjectType>(Heap(), Leave);
}

}  // namespace
