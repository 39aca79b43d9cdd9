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

TEST_F(LinkedFastPathTest, same_elements_flags_and_heap_figures_as_the_general_path_at_every_room) {
  const auto Leave = [this](std::size_t Bytes) { LeaveFree(Bytes); };
  ExpectSameAsGeneral<StructureObjectType>(Heap(), Leave);
  ExpectSameAsGeneral<LinkedListObjectType>(Heap(), Leave);
  ExpectSameAsGeneral<StackObjectType>(Heap(), Leave);
  ExpectSameAsGeneral<QueueObjectType>(Heap(), Leave);
}

}  // namespace
