// The owning handle of heap objects and the scope guard of objects in the caller's storage:
// made, moved, kept in a standard container and ended exactly once, the heap given back.

#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "core/DoneGuard.h"
#include "core/Owned.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

class OwnedTest : public OnMachine {
 protected:
  std::size_t Used() { return PC.Heap().Used(); }
};

// A list returned from a function, as a C++ user would write a factory.
Owned<ArrayListObjectType> MakeList(Word Capacity) {
  auto List = Owned<ArrayListObjectType>::Make(Capacity, Word{sizeof(Long)});
  // The handle is empty when Init gave up, so it must be tested before the arrow is used; the
  // caller then receives the empty handle.
  if (List) {
    const Long Value = 42;
    List->Add(&Value);
  }
  return List;
}

TEST_F(OwnedTest, a_handle_returned_from_a_function_owns_the_object_and_gives_it_back) {
  const std::size_t Before = Used();
  {
    // The inner scope matters: the handle has to end before the heap is read again below.
    Owned<ArrayListObjectType> List = MakeList(10);
    ASSERT_TRUE(List);
    EXPECT_TRUE(ObjectType::IsValid(List.Get()));
    EXPECT_EQ(List->Count(), 1);
    EXPECT_GT(Used(), Before);
  }
  EXPECT_EQ(Used(), Before);
}

TEST_F(OwnedTest, a_constructor_that_gives_up_leaves_the_handle_empty_and_the_heap_as_it_was) {
  const std::size_t Before = Used();
  // 20,000 positions of 4 bytes pass the 65,535-byte block: Init gives up.
  const Owned<ArrayListObjectType> TooBig = MakeList(20000);
  EXPECT_FALSE(TooBig);
  EXPECT_EQ(TooBig.Get(), nullptr);
  EXPECT_EQ(Used(), Before);
  // With takes the construction step as a callable; returning false counts as giving up, even
  // though nothing was tried on the object.
  const auto Refused =
      Owned<LinkedListObjectType>::With([](LinkedListObjectType&) { return false; });
  EXPECT_FALSE(Refused);
  EXPECT_EQ(Used(), Before);
}

TEST_F(OwnedTest, a_heap_without_room_for_the_object_gives_an_empty_handle_not_a_run_time_error) {
  // Leaves 8 bytes less than the object itself needs, so it is the allocation that fails and not
  // Init.
  PC.Heap().SetLimit(PC.Heap().Used() + sizeof(ArrayListObjectType) - 8);
  const auto List = Owned<ArrayListObjectType>::Make(Word{4}, Word{4});
  EXPECT_FALSE(List);
  PC.Heap().SetLimit(platform::Heap::DefaultLimit);
}

TEST_F(OwnedTest, handles_move_and_live_in_a_standard_container) {
  const std::size_t Before = Used();
  {
    std::vector<Owned<ArrayListObjectType>> Lists;
    // Capacities run from 1 to 20, so a list can be told by its capacity wherever its handle goes.
    // Growing the vector also moves the handles already in it.
    for (Word N = 1; N <= 20; ++N) Lists.push_back(MakeList(N));
    for (const auto& L : Lists) EXPECT_EQ(L->Count(), 1);
    Owned<ArrayListObjectType> Taken = std::move(Lists.front());
    EXPECT_FALSE(Lists.front());
    EXPECT_EQ(Taken->Capacity(), 1);
    Taken = std::move(Lists.back());  // the first list ends here
    EXPECT_EQ(Taken->Capacity(), 20);
    // Removes the list of capacity 4 and shifts the later handles down, the emptied last one
    // included. Of 20 lists, 17 are now left in the vector and one in Taken; the scope's end must
    // return them.
    Lists.erase(Lists.begin() + 3);
  }
  EXPECT_EQ(Used(), Before);
}

TEST_F(OwnedTest, a_handle_of_a_descendant_becomes_one_of_its_ancestor) {
  const std::size_t Before = Used();
  {
    // The handle's type changes but the object's does not: it still names itself as an array list,
    // and ending it through the ancestor must free everything it took.
    Owned<CollectionObjectType> Any = MakeList(4);
    ASSERT_TRUE(Any);
    EXPECT_EQ(Any->TypeName(), ShortString("ArrayListObjectType"));
  }
  EXPECT_EQ(Used(), Before);
}

TEST_F(OwnedTest, release_hands_the_object_over_and_reset_ends_it) {
  const std::size_t Before = Used();
  auto List = MakeList(4);
  // Release empties the handle without ending the object, so Raw is the sole way to reach it until
  // Reset takes it back.
  ArrayListObjectType* Raw = List.Release();
  EXPECT_FALSE(List);
  ASSERT_NE(Raw, nullptr);
  List.Reset(Raw);
  EXPECT_TRUE(List);
  List.Reset();
  EXPECT_FALSE(List);
  EXPECT_EQ(Used(), Before);
}

class DoneGuardTest : public OnMachine {};

TEST_F(DoneGuardTest, runs_done_once_for_a_constructed_object_and_never_for_one_that_gave_up) {
  const std::size_t Before = PC.Heap().Used();
  ArrayListObjectType Gave;
  {
    // The guard is made before Init, so whether there is something to end can be known only when
    // the scope closes.
    const DoneGuard Ending(Gave);
    EXPECT_FALSE(Gave.Init(20000, 4));
  }
  {
    ArrayListObjectType List;
    // Declared after List so that it is destroyed first, while List still exists for Done to run
    // on.
    const DoneGuard Ending(List);
    ASSERT_TRUE(List.Init(8, 4));
    EXPECT_GT(PC.Heap().Used(), Before);
  }
  EXPECT_EQ(PC.Heap().Used(), Before);
}

TEST_F(DoneGuardTest, a_dismissed_guard_leaves_the_object_to_its_caller) {
  ArrayListObjectType List;
  ASSERT_TRUE(List.Init(8, 4));
  const std::size_t Held = PC.Heap().Used();
  {
    DoneGuard Ending(List);
    Ending.Dismiss();
  }
  EXPECT_EQ(PC.Heap().Used(), Held);
  // With the guard dismissed, this call is what returns the list's storage.
  List.Done();
}

}  // namespace
