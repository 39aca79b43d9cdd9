// The virtual list: its capacity follows the count in whole steps.

#include "containers/VirtualListObjectType.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// The lists are set up as Init(capacity, grow step, element size). A grow step of 0 turns growth
// off.
class VirtualListTest : public ContainerTest {
 protected:
  // Values start at 0 in each call, so after one call on an empty list the element at index I,
  // counted from 1, holds I - 1.
  static void AddN(VirtualListObjectType& L, int N) {
    for (int I = 0; I < N; ++I) {
      const Long V = I;
      L.Add(&V);
    }
  }
};

TEST_F(VirtualListTest, an_initial_capacity_of_0_takes_one_step) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(0, 8, 4));
  EXPECT_EQ(L.Capacity(), 8);
  EXPECT_EQ(L.GetGrowStep(), 8);
  EXPECT_EQ(L.TypeName(), ShortString("VirtualListObjectType"));
  L.Done();
  // One step of 20000 elements of 4 bytes is 80,000 bytes, more than one block can hold, so Init
  // fails and no Done follows.
  EXPECT_FALSE(L.Init(0, 20000, 4));
}

TEST_F(VirtualListTest, the_capacity_steps_up_on_add_and_down_on_delete_and_clear) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(0, 4, 4));
  AddN(L, 5);
  EXPECT_EQ(L.Capacity(), 8);
  L.Delete(1);
  EXPECT_EQ(L.Capacity(), 8);  // 4 elements: the next step above is still 8
  L.Delete(1);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.Capacity(), 4);
  // 3 + 10 = 13 elements need four steps of 4, hence 16. Clear then goes back to one step, not to
  // 0.
  AddN(L, 10);
  EXPECT_EQ(L.Capacity(), 16);
  L.Clear();
  EXPECT_EQ(L.Capacity(), 4);
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(VirtualListTest, shrinking_keeps_every_element_in_order) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(0, 10, 8));
  for (std::uint64_t V = 1; V <= 20; ++V) {
    const Element8 E = E8(V);
    L.Add(E.data());
  }
  EXPECT_EQ(L.Capacity(), 20);  // full, but only the next Add grows it
  // Deleting at index 2 eleven times removes the values 2 to 12. The eleventh deletion matters:
  // with 10 elements the capacity is still 20, and only 9 bring it down to 10.
  for (int I = 0; I < 11; ++I) L.Delete(2);
  EXPECT_EQ(L.Capacity(), 10);
  EXPECT_EQ(Values(L), (std::vector<std::uint64_t>{1, 13, 14, 15, 16, 17, 18, 19, 20}));
  L.Done();
}

TEST_F(VirtualListTest, with_grow_step_0_it_is_an_array_list) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(3, 0, 4));
  AddN(L, 4);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.Capacity(), 3);
  L.Done();
}

TEST_F(VirtualListTest, a_loaded_list_keeps_its_capacity_until_it_is_given_a_step) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(0, 4, 4));
  AddN(L, 3);
  const std::vector<Byte> Bytes = Stored(L);
  L.Done();
  MemoryStream S;
  Fill(S, Bytes);
  VirtualListObjectType Loaded;
  ASSERT_TRUE(Loaded.Load(&S));
  S.Done();
  // The grow step does not come back from the stream, so the loaded list has a fixed capacity
  // until SetGrowStep is called.
  EXPECT_EQ(Loaded.GetGrowStep(), 0);
  EXPECT_EQ(Loaded.Capacity(), 4);
  // The first of the two takes the fourth and last place; the second finds the list full and is
  // refused.
  AddN(Loaded, 2);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Loaded.Count(), 4);
  ContainerError = false;
  Loaded.SetGrowStep(4);
  AddN(Loaded, 1);
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(Loaded.Count(), 5);
  EXPECT_EQ(Loaded.Capacity(), 8);
  Loaded.Done();
}

TEST_F(VirtualListTest, growth_past_one_block_is_refused_and_the_list_kept) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(0, 10000, 4));  // the next step would need 80,000 bytes
  AddN(L, 10000);
  EXPECT_FALSE(ContainerError);
  AddN(L, 1);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(L.Count(), 10000);
  EXPECT_EQ(L.Capacity(), 10000);
  L.Done();
}

TEST_F(VirtualListTest, growth_the_heap_refuses_keeps_every_element_at_every_room) {
  // Growing from 4 to 8 elements needs 32 bytes for the data, so the range covers both refusal and
  // success.
  for (std::size_t Free = 0; Free <= 80; ++Free) {
    VirtualListObjectType L;
    ASSERT_TRUE(L.Init(0, 4, 4));
    AddN(L, 4);
    const std::size_t Blocks = Heap().Blocks();
    LeaveFree(Free);
    ContainerError = false;
    AddN(L, 1);
    if (ContainerError) {
      EXPECT_EQ(L.Count(), 4) << Free;
      EXPECT_EQ(L.Capacity(), 4) << Free;
    } else {
      EXPECT_EQ(L.Count(), 5) << Free;
      EXPECT_EQ(L.Capacity(), 8) << Free;
    }
    // The first four values must survive both outcomes, whether the list grew or stayed as it was.
    for (Word I = 1; I <= 4; ++I) EXPECT_EQ(*static_cast<Long*>(L.GetPointer(I)), I - 1);
    // Equal in both cases: a list that grew holds its larger block in place of the old one, not
    // beside it.
    EXPECT_EQ(Heap().Blocks(), Blocks);
    // The limit is lifted before the next round, which needs room to set up its own list.
    Heap().SetLimit(platform::Heap::DefaultLimit);
    L.Done();
  }
}

}  // namespace
