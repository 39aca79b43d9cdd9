// The typed face of the collections: what it refuses when it is made, what its answers and
// the flags say after each change, and how its iterators walk each family.

#include <algorithm>
#include <iterator>
#include <numeric>
#include <ranges>
#include <utility>
#include <vector>

#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/face/TypedView.h"
#include "core/DoneGuard.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

static_assert(std::ranges::random_access_range<TypedView<Long, ArrayListObjectType>>);
static_assert(std::ranges::sized_range<TypedView<Long, VirtualListObjectType>>);
static_assert(std::ranges::bidirectional_range<TypedView<Long, LinkedListObjectType>>);
static_assert(!std::ranges::random_access_range<TypedView<Long, LinkedListObjectType>>);
static_assert(std::ranges::forward_range<TypedView<Long, HashTableObjectType>>);
static_assert(std::ranges::forward_range<TypedView<Long>>);
static_assert(std::ranges::random_access_range<TypedView<Long, const ArrayListObjectType>>);
// The elements are read in place and never written through an iterator.
static_assert(std::same_as<std::iter_reference_t<TypedView<Long, ArrayListObjectType>::iterator>,
                           const Long&>);

class TypedViewTest : public ContainerTest {};

TEST_F(TypedViewTest, a_view_of_another_element_size_is_refused_with_the_error) {
  ArrayListObjectType List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(8, 4));
  // The second overflow of the raw face: a 2-byte short added to a list of 4-byte elements.
  auto Shorts = TypedView<short>::Of(List);
  EXPECT_FALSE(Shorts);
  EXPECT_TRUE(ContainerError);
  EXPECT_FALSE(Shorts.Add(short{5}));
  EXPECT_EQ(Shorts.Count(), 0);
  EXPECT_EQ(Shorts.begin(), Shorts.end());
  EXPECT_EQ(List.Count(), 0);
  ContainerError = false;
  EXPECT_TRUE(TypedView<Long>::Of(List));
  EXPECT_FALSE(ContainerError);
}

TEST_F(TypedViewTest, a_text_and_a_collection_that_is_not_ready_get_no_typed_view) {
  TextObjectType Text;
  const DoneGuard EndText(Text);
  ASSERT_TRUE(Text.Init());
  // Elements of a text hold length + 1 bytes, not 256: only TextLines reads them.
  EXPECT_FALSE(TypedView<ShortString>::Of(Text));
  EXPECT_TRUE(ContainerError);
  ContainerError = false;
  ArrayListObjectType Bare;
  EXPECT_FALSE((TypedView<Long, ArrayListObjectType>::Of(Bare)));
  EXPECT_TRUE(ContainerError);
}

TEST_F(TypedViewTest, get_answers_nothing_where_no_element_is_and_never_reads_past_one) {
  ArrayListObjectType List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(8, 4));
  auto Longs = TypedView<Long, ArrayListObjectType>::Of(List);
  ASSERT_TRUE(Longs.Add(7));
  EXPECT_EQ(Longs.Get(1), 7);
  for (const Word Index : {Word{0}, Word{2}, Word{8}, Word{9}, Word{0xFFFF}})
    EXPECT_EQ(Longs.Get(Index), std::nullopt) << Index;
  LinkedListObjectType Linked;
  const DoneGuard EndLinked(Linked);
  ASSERT_TRUE(Linked.Init(4));
  auto Chain = TypedView<Long, LinkedListObjectType>::Of(Linked);
  ASSERT_TRUE(Chain.Add(9));
  // The lazy index check lets any index through; there is still no element past the last.
  EXPECT_EQ(Chain.Get(2), std::nullopt);
  EXPECT_EQ(Chain.Get(1), 9);
  EXPECT_FALSE(ContainerError);
}

// Each change answers as the flag says, whatever the flag and the switch were before.
TEST_F(TypedViewTest, answers_and_flags_agree_whatever_the_flags_were_before) {
  struct Case {
    bool FlagBefore, ErrorsOff;
  };
  for (const Case C :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    ArrayListObjectType List;
    const DoneGuard Ending(List);
    ASSERT_TRUE(List.Init(2, 4));
    auto Longs = TypedView<Long, ArrayListObjectType>::Of(List);
    ContainerError = C.FlagBefore;
    ContainerErrorsOff = C.ErrorsOff;
    EXPECT_TRUE(Longs.Add(1));
    EXPECT_TRUE(Longs.Add(2));
    EXPECT_EQ(ContainerError, C.FlagBefore);
    EXPECT_FALSE(Longs.Add(3)) << "the list is full";
    EXPECT_FALSE(Longs.Put(5, 3));
    EXPECT_FALSE(Longs.Delete(7));
    EXPECT_EQ(ContainerError, C.FlagBefore || !C.ErrorsOff);
    EXPECT_EQ(ContainerErrorsOff, C.ErrorsOff);
    EXPECT_EQ(List.Count(), 2);
    EXPECT_TRUE(Longs.Put(1, 5));
    EXPECT_TRUE(Longs.Sort(OrderDescending));
    EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())), (std::vector<Long>{5, 2}));
    ContainerErrorsOff = false;
    ContainerError = false;
  }
}

TEST_F(TypedViewTest, a_hash_table_refuses_a_key_it_holds_and_sorting_through_the_view) {
  HashTableObjectType Set;
  const DoneGuard Ending(Set);
  ASSERT_TRUE(Set.Init(11, 0, 4));
  auto Keys = TypedView<Long, HashTableObjectType>::Of(Set);
  EXPECT_TRUE(Keys.Add(40));
  EXPECT_FALSE(Keys.Add(40));
  // The hash table's own view has no Sort; the plain interface's refuses one.
  EXPECT_FALSE(TypedView<Long>::Of(Set).Sort());
  EXPECT_TRUE(Keys.Contains(40));
  EXPECT_FALSE(Keys.Contains(41));
}

TEST_F(TypedViewTest, the_array_family_walks_at_random_with_the_standard_algorithms) {
  VirtualListObjectType List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(0, 4, 4));
  auto Longs = TypedView<Long, VirtualListObjectType>::Of(List);
  for (const Long V : {30, 10, 50, 20, 40}) ASSERT_TRUE(Longs.Add(V));
  EXPECT_EQ(std::ranges::distance(Longs), 5);
  EXPECT_EQ(Longs.size(), 5u);
  EXPECT_EQ(*std::ranges::max_element(Longs), 50);
  EXPECT_EQ(Longs.begin()[2], 50);
  EXPECT_EQ(*(Longs.end() - 1), 40);
  EXPECT_EQ(std::accumulate(Longs.begin(), Longs.end(), Long{0}), 150);
  EXPECT_EQ(std::ranges::find(Longs, 20) - Longs.begin(), 3);
  // A const view of the same list reads the same elements.
  const auto Reading = TypedView<Long, const VirtualListObjectType>::Of(std::as_const(List));
  EXPECT_TRUE(std::ranges::equal(Reading, Longs));
  EXPECT_EQ(Reading.IndexOf(50), 3);
}

TEST_F(TypedViewTest, the_linked_family_walks_its_links_both_ways) {
  for (const bool Stack : {false, true}) {
    StructureObjectType Plain;
    StackObjectType Top;
    StructureObjectType& S = Stack ? static_cast<StructureObjectType&>(Top) : Plain;
    ASSERT_TRUE(Stack ? Top.Init(4) : Plain.Init(4));
    const DoneGuard Ending(S);
    auto Longs = TypedView<Long, StructureObjectType>::Of(S);
    EXPECT_EQ(Longs.begin(), Longs.end());
    for (const Long V : {1, 2, 3}) ASSERT_TRUE(Longs.Add(V));
    const std::vector<Long> Forward(Longs.begin(), Longs.end());
    std::vector<Long> Backward;
    for (auto I = Longs.end(); I != Longs.begin();) Backward.push_back(*--I);
    std::reverse(Backward.begin(), Backward.end());
    EXPECT_EQ(Forward, Backward);
    // As the raw walks meet them: a stack's first element is its top.
    EXPECT_EQ(Forward, (Stack ? std::vector<Long>{3, 2, 1} : std::vector<Long>{1, 2, 3}));
  }
}

TEST_F(TypedViewTest, a_view_of_the_plain_interface_walks_each_family_its_own_way) {
  QueueObjectType Queue;
  const DoneGuard EndQueue(Queue);
  ASSERT_TRUE(Queue.Init(4));
  PointerListObjectType Pointers;
  const DoneGuard EndPointers(Pointers);
  ASSERT_TRUE(Pointers.Init(8, 0, 4));
  for (CollectionObjectType* C : std::initializer_list<CollectionObjectType*>{&Queue, &Pointers}) {
    auto Longs = TypedView<Long>::Of(*C);
    for (const Long V : {4, 5, 6}) ASSERT_TRUE(Longs.Add(V));
    std::vector<Long> Raw;
    C->ForEach([&](void* P, bool&) { Raw.push_back(*static_cast<Long*>(P)); });
    EXPECT_EQ(std::vector<Long>(Longs.begin(), Longs.end()), Raw);
  }
  // A pointer list with a free position in the middle walks its items only.
  Pointers.Delete(2);
  EXPECT_EQ((std::vector<Long>{4, 6}), (std::vector<Long>(TypedView<Long>::Of(Pointers).begin(),
                                                          TypedView<Long>::Of(Pointers).end())));
}

TEST_F(TypedViewTest, a_hash_table_walks_its_occupied_positions_in_order) {
  HashTableObjectType Set;
  const DoneGuard Ending(Set);
  ASSERT_TRUE(Set.Init(13, 0, 4));
  auto Keys = TypedView<Long, HashTableObjectType>::Of(Set);
  for (Long V = 1; V <= 8; ++V) ASSERT_TRUE(Keys.Add(V * 7));
  const Long Gone = 21;
  Set.Remove(&Gone);
  std::vector<std::pair<Word, Long>> Positions;
  for (Word I = 1; I <= Set.Capacity(); ++I)
    if (Set.GetPointer(I) != nullptr)
      Positions.emplace_back(I, *static_cast<Long*>(Set.GetPointer(I)));
  std::vector<Long> Want;
  for (const auto& [I, V] : Positions) Want.push_back(V);
  EXPECT_EQ(std::vector<Long>(Keys.begin(), Keys.end()), Want);
  EXPECT_EQ(Want.size(), 7u);
}

TEST_F(TypedViewTest, a_node_iterator_stays_valid_while_other_elements_go) {
  LinkedListObjectType List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(4));
  auto Longs = TypedView<Long, LinkedListObjectType>::Of(List);
  for (const Long V : {1, 2, 3}) ASSERT_TRUE(Longs.Add(V));
  auto I = std::next(Longs.begin());
  ASSERT_TRUE(Longs.Delete(1));
  ASSERT_TRUE(Longs.Delete(2));
  EXPECT_EQ(*I, 2);
  EXPECT_EQ(++I, Longs.end());
}
#if TOOLBOX_CHECKED_ITERATORS
using TypedViewDeathTest = TypedViewTest;

// An array iterator read after an Add; a node iterator stepped on from an element deleted.
void ReadAfterAdd() {
  ArrayListObjectType List;
  List.Init(8, 4);
  auto Longs = ViewOf<Long>(List);
  (void)Longs.Add(1);
  auto I = Longs.begin();
  (void)Longs.Add(2);
  [[maybe_unused]] const Long Seen = *I;
}
// A change that leaves the count and the block as they were: one element out, one in.
void ReadAfterDeleteAndAdd() {
  ArrayListObjectType List;
  List.Init(8, 4);
  auto Longs = ViewOf<Long>(List);
  for (const Long V : {1, 2, 3}) (void)Longs.Add(V);
  auto I = std::next(Longs.begin());
  (void)Longs.Delete(2);
  (void)Longs.Add(77);
  [[maybe_unused]] const Long Seen = *I;
}
void ReadKeyAfterRemoveAndAdd() {
  HashTableObjectType Set;
  Set.Init(11, 0, 4);
  auto Keys = ViewOf<Long>(Set);
  for (const Long V : {1, 2, 3}) (void)Keys.Add(V);
  auto I = Keys.begin();
  (void)Keys.Delete(*I);
  (void)Keys.Add(77);
  [[maybe_unused]] const Long Seen = *I;
}
void StepFromDeleted() {
  LinkedListObjectType List;
  List.Init(4);
  auto Longs = ViewOf<Long>(List);
  (void)Longs.Add(1);
  (void)Longs.Add(2);
  auto I = Longs.begin();
  (void)Longs.Delete(1);
  ++I;
}

// A checked build stops where an iterator is used after the change that invalidated it.
TEST_F(TypedViewDeathTest, an_invalidated_iterator_is_caught_in_a_checked_build) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadAfterAdd(), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(ReadAfterDeleteAndAdd(), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(ReadKeyAfterRemoveAndAdd(), testing::ExitedWithCode(201), "Runtime error 201");
  // Under AddressSanitizer the freed node's bytes are poisoned, and it stops first.
  EXPECT_DEATH(StepFromDeleted(), "Runtime error 201|AddressSanitizer");
}
#endif

// The choice is one for the library and its users: the iterator's layout says which.
static_assert(TOOLBOX_CHECKED_ITERATORS || sizeof(ArrayIterator<Long>) == sizeof(const Long*));

}  // namespace
