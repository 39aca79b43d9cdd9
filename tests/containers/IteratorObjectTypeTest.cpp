// The iterator: a position in a collection that moves by the collection's index check and
// ends by its count.

#include "containers/ArrayListObjectType.h"
#include "containers/IteratorObjectType.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// Runs iterators over a list of three one-byte elements in room for five, so that count and
// capacity give different answers. SetUp fills the list before each test and TearDown releases it,
// so a test that ends the list itself has to initialise it again. Iterators made by CreateIterator
// are given back with Free, while local ones are paired as Init and Done.
class IteratorTest : public ContainerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(List.Init(5, 1));
    // Add gets the address of a loop variable that is gone after each pass, so the tests rely on
    // the list holding its own copy of the byte.
    for (const char C : std::string_view("abc")) List.Add(&C);
  }
  void TearDown() override { List.Done(); }

  ArrayListObjectType List;
};

TEST_F(IteratorTest, a_forward_walk_visits_1_to_count_and_then_is_at_its_end) {
  IteratorObjectType* It = List.CreateIterator();
  ASSERT_NE(It, nullptr);
  std::string Seen;
  std::vector<Word> Positions;
  for (; !It->AtEnd(); It->Next()) {
    Positions.push_back(It->GetPosition());
    Seen += *static_cast<const char*>(It->Current());
  }
  EXPECT_EQ(Seen, "abc");
  EXPECT_EQ(Positions, (std::vector<Word>{1, 2, 3}));
  EXPECT_EQ(It->GetPosition(), 4);
  EXPECT_EQ(It->TypeName(), ShortString("IteratorObjectType"));
  It->Free();
}

TEST_F(IteratorTest, next_goes_as_far_as_the_index_check_allows_and_at_end_follows_count) {
  IteratorObjectType It;
  ASSERT_TRUE(It.Init(&List));
  // Starting at 1, five calls reach 6; the index check refuses 6, so the other five calls change
  // nothing.
  for (int I = 0; I < 10; ++I) It.Next();
  // The array list accepts indexes up to its capacity, 5; one more step is allowed from there.
  EXPECT_EQ(It.GetPosition(), 6);
  EXPECT_TRUE(It.AtEnd());
  EXPECT_EQ(It.Current(), nullptr);
  It.Done();
}

TEST_F(IteratorTest, prior_stops_at_1_so_a_backward_walk_ends_by_its_own_test) {
  IteratorObjectType It;
  ASSERT_TRUE(It.Init(&List));
  It.Last();
  EXPECT_EQ(It.GetPosition(), 3);
  std::string Seen;
  // AtEnd can't end this loop: Prior leaves the position at 1, which is still a valid element. The
  // test for 1 therefore comes after the element is read and before the step back.
  while (true) {
    Seen += *static_cast<const char*>(It.Current());
    if (It.GetPosition() == 1) break;
    It.Prior();
  }
  EXPECT_EQ(Seen, "cba");
  It.Prior();
  EXPECT_EQ(It.GetPosition(), 1);
  EXPECT_FALSE(It.AtEnd());
  It.First();
  EXPECT_EQ(It.GetPosition(), 1);
  It.Done();
}

TEST_F(IteratorTest, deleting_the_current_element_skips_the_one_that_moves_into_its_place) {
  IteratorObjectType It;
  ASSERT_TRUE(It.Init(&List));
  std::string Seen;
  for (; !It.AtEnd(); It.Next()) {
    const char C = *static_cast<const char*>(It.Current());
    Seen += C;
    // Deleting 'a' at 1 moves 'b' to 1 and 'c' to 2; Next then goes to 2, so 'b' is never seen.
    if (C == 'a') List.Delete(It.GetPosition());
  }
  EXPECT_EQ(Seen, "ac");
  It.Done();
}

TEST_F(IteratorTest, on_an_empty_collection_it_starts_at_its_end) {
  List.Clear();
  IteratorObjectType* It = List.CreateIterator();
  ASSERT_NE(It, nullptr);
  EXPECT_TRUE(It->AtEnd());
  It->Free();
}

TEST_F(IteratorTest, without_a_ready_collection_there_is_no_iterator) {
  ArrayListObjectType Unready;
  IteratorObjectType It;
  EXPECT_FALSE(It.Init(&Unready));
  EXPECT_FALSE(It.Init(nullptr));
  LeaveFree(0);
  ASSERT_TRUE(Unready.Init(4, 4));
  // The room is restored first, so that the null iterator comes from the unready list and not from
  // a full heap.
  Heap().SetLimit(platform::Heap::DefaultLimit);
  ContainerError = false;
  EXPECT_EQ(Unready.CreateIterator(), nullptr);
  EXPECT_FALSE(ContainerError);
  Unready.Done();
}

TEST_F(IteratorTest, once_its_collection_is_not_ready_it_answers_nothing) {
  IteratorObjectType It;
  ASSERT_TRUE(It.Init(&List));
  It.Next();
  ArrayListObjectType Other;
  ASSERT_TRUE(Other.Init(2, 1));
  Other.Done();  // the memory is given back: no longer ready
  IteratorObjectType Stale;
  ASSERT_TRUE(Stale.Init(&List));
  List.Done();
  EXPECT_EQ(Stale.Current(), nullptr);
  EXPECT_TRUE(Stale.AtEnd());
  Stale.Last();
  EXPECT_EQ(Stale.GetPosition(), 1);
  // TearDown calls Done on this list again, so it is made ready once more.
  ASSERT_TRUE(List.Init(5, 1));
  It.Done();
  Stale.Done();
}

TEST_F(IteratorTest, two_iterators_are_equal_at_the_same_place_in_the_same_collection) {
  IteratorObjectType* A = List.CreateIterator();
  IteratorObjectType* B = List.CreateIterator();
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  EXPECT_NE(A, B);
  EXPECT_TRUE(A->IsEqual(B));
  B->Next();
  EXPECT_FALSE(A->IsEqual(B));
  A->Free();
  B->Free();
  EXPECT_EQ(List.Count(), 3);
}

TEST_F(IteratorTest, next_stops_at_65535_instead_of_starting_again) {
  ArrayListObjectType Big;
  ASSERT_TRUE(Big.Init(65535, 1));
  IteratorObjectType It;
  ASSERT_TRUE(It.Init(&Big));
  // 65534 calls reach the highest 16-bit position and the remaining 4466 must leave it there. The
  // counter is 32 bits wide because a 16-bit one would never reach 70000.
  for (std::uint32_t I = 0; I < 70000; ++I) It.Next();
  EXPECT_EQ(It.GetPosition(), 65535);
  EXPECT_TRUE(It.AtEnd());
  It.Done();
  Big.Done();
}

}  // namespace
