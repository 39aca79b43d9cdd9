// The typed face's order and kinds: a view sorts by its type's own order on both families,
// lends an array list's block as a span, offers each kind its own operations, reads exactly
// sizeof(T) bytes of an element whatever T is, and is a standard view that borrows.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/face/TextLines.h"
#include "containers/face/TypedView.h"
#include "core/DoneGuard.h"
#include "tests/containers/CollectionMakers.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// The range concepts, as std::span has them.
static_assert(std::ranges::view<TypedView<Long, ArrayListObjectType>>);
static_assert(std::ranges::view<TypedView<Long, LinkedListObjectType>>);
static_assert(std::ranges::view<TypedView<Long>>);
static_assert(std::ranges::view<TextLines<>>);
// Iterators of a borrowed range stay usable when the view object is gone, so a standard algorithm
// given a temporary view returns a real iterator and not std::ranges::dangling.
static_assert(std::ranges::borrowed_range<TypedView<Long, VirtualListObjectType>>);
static_assert(std::ranges::borrowed_range<TypedView<Long, const StructureObjectType>>);
static_assert(std::ranges::borrowed_range<TextLines<const TextObjectType>>);
static_assert(std::ranges::contiguous_range<TypedView<Long, ArrayListObjectType>>);
static_assert(std::ranges::contiguous_range<TypedView<Long, PriorityQueueListObjectType>>);
// The iterators differ in strength: ArrayIterator allows pointer arithmetic over one block,
// NodeIterator steps both ways, and PositionIterator is required here to go forward and no more.
static_assert(std::contiguous_iterator<ArrayIterator<Long>>);
static_assert(std::bidirectional_iterator<NodeIterator<Long>>);
static_assert(std::forward_iterator<PositionIterator<Long>>);
// An iterator of a borrowed view outlives the view it came from.
static_assert(std::same_as<std::ranges::borrowed_iterator_t<TypedView<Long, ArrayListObjectType>>,
                           ArrayIterator<Long>>);
// declval makes no object and noexcept evaluates nothing, so these are checks of the declarations
// alone: dropping noexcept from one of them stops the build.
static_assert(noexcept(std::declval<TypedView<Long>&>().Count()));
static_assert(noexcept(std::declval<TypedView<Long, ArrayListObjectType>&>().begin()));
static_assert(noexcept(std::declval<TextLines<>&>().empty()));
// A text's lines are its own reading; a string_view element is sizeof(string_view) bytes.
static_assert(std::same_as<std::iter_reference_t<TextLines<>::iterator>, std::string_view>);
static_assert(std::same_as<std::iter_reference_t<TypedView<std::string_view>::iterator>,
                           const std::string_view&>);
static_assert(
    std::same_as<std::iter_reference_t<TypedView<std::string_view, StructureObjectType>::iterator>,
                 const std::string_view&>);

// Which operations each kind's view offers.
template <class V>
concept Adds = requires(V View, typename V::value_type E) {
  View.Add(E);
};
// Both calls must compile for the concept to hold, so !Places shows that at least one of them is
// missing, not that both are.
template <class V>
concept Places = requires(V View, typename V::value_type E) {
  View.Insert(E, Word{1});
  View.Put(Word{1}, E);
};
template <class V>
concept Sorts = requires(V View) {
  View.Sort();
};
template <class V>
concept Pushes = requires(V View, typename V::value_type E) {
  View.Push(E);
  View.Pop();
  View.Top();
};
template <class V>
concept Enqueues = requires(V View, typename V::value_type E) {
  View.Enqueue(E);
  View.Dequeue();
  View.Front();
};
// Delete takes a key here, while a list's Delete takes an index and could accept a Long too; it is
// Find that tells the two kinds apart.
template <class V>
concept Finds = requires(V View, typename V::value_type E) {
  View.Find(E);
  View.Delete(E);
};
template <class V>
concept ReadsAt = requires(V View) {
  View.Get(Word{1});
};
using PQView = TypedView<Long, PriorityQueueListObjectType>;
using StackView = TypedView<Long, StackObjectType>;
using QueueView = TypedView<Long, QueueObjectType>;
using HashView = TypedView<Long, HashTableObjectType>;
using ListView = TypedView<Long, LinkedListObjectType>;
// For kinds that keep an order of their own, a call that would break it fails to compile on the
// kind's own view. Through an ancestor's view the same mistake is caught at run time, as a later
// test shows.
static_assert(Pushes<PQView> && !Adds<PQView> && !Places<PQView> && !Sorts<PQView>);
static_assert(Pushes<StackView> && !Adds<StackView> && !Places<StackView> && !Sorts<StackView>);
static_assert(Enqueues<QueueView> && !Adds<QueueView> && !Places<QueueView> && !Sorts<QueueView>);
static_assert(Finds<HashView> && Adds<HashView> && !Places<HashView> && !Sorts<HashView> &&
              !ReadsAt<HashView>);
static_assert(Adds<ListView> && Places<ListView> && Sorts<ListView> && !Pushes<ListView> &&
              !Finds<ListView>);
static_assert(!Pushes<TypedView<Long, const PriorityQueueListObjectType>>);

// Ordered by X, then by Y, so (2, 5) comes before (2, 20). Two points are equivalent under this
// order exactly when they are equal, so a stable and an unstable sort by it give the same
// sequence.
struct Point {
  Long X;
  Long Y;
  bool operator<(const Point& O) const { return X < O.X || (X == O.X && Y < O.Y); }
  bool operator==(const Point&) const = default;
};

class TypedOrderTest : public ContainerTest {};

// Values in, sorted by the view, read back: the same for an array list, a virtual list and a
// linked list, by either method, in either order.
template <class T, class Kind, class Less>
std::vector<T> SortedThrough(const std::vector<T>& Values, Byte Order, Byte Method,
                             const Less& By) {
  // The guard is declared after C and is therefore destroyed before it, while the collection still
  // exists.
  Kind C;
  const DoneGuard Ending(C);
  // The element size must be sizeof(T), since that is how many bytes the view reads and writes for
  // an element.
  EXPECT_TRUE(CollectionMaker<Kind>::Make(C, 32, sizeof(T)));
  auto View = ViewOf<T>(C);
  for (const T& V : Values) EXPECT_TRUE(View.Add(V));
  // By states the ascending sense in both calls; Order alone turns it round, so callers never pass
  // a reversed comparison.
  EXPECT_TRUE(View.SortBy(By, Order, Method));
  EXPECT_TRUE(View.IsSortedBy(By, Order));
  EXPECT_FALSE(ContainerError);
  // The vector copies the elements before the guard and C are destroyed, so nothing returned
  // points into the collection.
  return {View.begin(), View.end()};
}

// One call makes twenty sorts: two methods, two orders and five kinds, each on a fresh collection.
// The expected order comes from the standard library and not from the code under test.
template <class T, class Less = ByOperatorLess>
void ExpectValueOrder(const std::vector<T>& Values, const Less& By = {}) {
  for (const Byte Method : {SortByMerge, SortByQuick}) {
    for (const Byte Order : {OrderAscending, OrderDescending}) {
      SCOPED_TRACE(testing::Message() << "method " << int{Method} << ", order " << int{Order});
      const auto InOrder = [&](const T& A, const T& B) {
        // Descending swaps the arguments instead of negating the result. A negated comparison
        // would be true for two equal elements, which is not the strict order the standard
        // algorithms require, and equal elements could lose their original order.
        return Order == OrderAscending ? By(A, B) : By(B, A);
      };
      std::vector<T> Want = Values;
      std::ranges::stable_sort(Want, InOrder);
      // The merge is stable: equal elements keep their order. The quick sort is not, and
      // gives some order of the same elements.
      const auto Expect = [&](const std::vector<T>& Got) {
        if (Method == SortByMerge) {
          EXPECT_EQ(Got, Want);
        } else {
          // Being sorted is not enough, since a list that lost or doubled an element could still
          // be in order; the permutation check rules that out.
          EXPECT_TRUE(std::ranges::is_sorted(Got, InOrder));
          EXPECT_TRUE(std::ranges::is_permutation(Got, Values));
        }
      };
      Expect(SortedThrough<T, ArrayListObjectType>(Values, Order, Method, By));
      Expect(SortedThrough<T, VirtualListObjectType>(Values, Order, Method, By));
      Expect(SortedThrough<T, PointerListObjectType>(Values, Order, Method, By));
      Expect(SortedThrough<T, LinkedListObjectType>(Values, Order, Method, By));
      Expect(SortedThrough<T, StructureObjectType>(Values, Order, Method, By));
    }
  }
}

TEST_F(TypedOrderTest, signed_and_unsigned_integers_sort_by_value_not_by_bytes) {
  // Compared byte by byte on a little-endian machine, 256 (00 01 00 00) would come before 1 (01 00
  // 00 00), and -5 (FB FF FF FF) after all the positive values here.
  ExpectValueOrder<Long>({256, 1, 2, 70000, -5, 0, -70000, 255});
  ExpectValueOrder<std::int16_t>({256, 1, -1, 2, -300, 255});
  // Read as signed, the two values with the top bit set would be negative and come first in
  // ascending order.
  ExpectValueOrder<std::uint32_t>({256, 1, 0xFFFFFFFFu, 70000, 0x80000000u});
  // The low 32 bits of 1 << 40 are all zero, so a comparison that dropped the upper half would
  // take it for equal to 0.
  ExpectValueOrder<std::uint64_t>({1ull << 40, 3, 1ull << 8, 0});
}

TEST_F(TypedOrderTest, floating_point_sorts_by_value) {
  // The negatives test more than the sign: -1.0 comes before -0.001 although its magnitude is
  // greater, so comparing bit patterns as integers would put them the wrong way round.
  ExpectValueOrder<double>({2.5, -1.0, 0.0, 1e10, -1e-3, 3.0});
  ExpectValueOrder<float>({2.5f, -1.0f, 0.0f, 1e10f, -1e-3f});
}

TEST_F(TypedOrderTest, a_struct_sorts_by_its_operator_or_by_a_comparison_given) {
  const std::vector<Point> Points = {{300, 1}, {2, 20}, {-1, 0}, {1, 10}, {3, 30}, {2, 5}};
  ExpectValueOrder<Point>(Points);
  // By Y alone: equal Xs are not equal Ys, and the merge keeps equal keys in their order.
  ExpectValueOrder<Point>(Points, [](const Point& A, const Point& B) { return A.Y < B.Y; });
  // X records the original place among equal Ys. Ascending, the merge must give (0,1) (3,1) (5,2)
  // (1,3) (2,3) (4,3); descending, (1,3) (2,3) (4,3) (5,2) (0,1) (3,1).
  ExpectValueOrder<Point>({{1, 3}, {0, 1}, {2, 3}, {3, 1}, {4, 3}, {5, 2}},
                          [](const Point& A, const Point& B) { return A.Y < B.Y; });
}

TEST_F(TypedOrderTest, the_byte_order_is_still_there_under_its_own_name) {
  ArrayListObjectType List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(8, 4));
  auto Longs = ViewOf<Long>(List);
  for (const Long V : {256, 1, 2, 70000, -5}) ASSERT_TRUE(Longs.Add(V));
  // The values are added in byte order already, with first bytes 00, 01, 02, 70 and FB, so this
  // sort must leave them where they are.
  ASSERT_TRUE(Longs.SortBytes());
  // Little-endian bytes: 256 is 00 01 .., 70000 is 70 11 01 .., -5 is FB FF FF FF.
  EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())),
            (std::vector<Long>{256, 1, 2, 70000, -5}));
  EXPECT_TRUE(Longs.IsSortedBytes());
  EXPECT_FALSE(Longs.IsSorted());
  ASSERT_TRUE(Longs.Sort());
  EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())),
            (std::vector<Long>{-5, 1, 2, 256, 70000}));
  EXPECT_TRUE(Longs.IsSorted());
  // By value -5 comes first, and its first byte FB is greater than the 01 that follows, so the
  // list can't be in both orders at once.
  EXPECT_FALSE(Longs.IsSortedBytes());
}

TEST_F(TypedOrderTest, a_sort_by_value_takes_the_heap_the_raw_sort_takes) {
  // The same list sorted through the view and raw leaves the same heap; with no room for the
  // merge's copies the refusal changes nothing.
  for (const std::size_t Free : {std::size_t{0}, std::size_t{8}}) {
    ArrayListObjectType List;
    const DoneGuard Ending(List);
    ASSERT_TRUE(List.Init(16, 4));
    auto Longs = ViewOf<Long>(List);
    for (const Long V : {5, -3, 9, 1}) ASSERT_TRUE(Longs.Add(V));
    const std::size_t Before = Heap().Used();
    // A Free of 0 means that no limit is set, not that no room is left. With 8 bytes either answer
    // is accepted, as long as the list matches it: sorted on true, untouched on false.
    if (Free != 0) LeaveFree(Free);
    const bool Sorted = Longs.Sort();
    // Holds for both answers: whatever the sort borrows is given back, whether it succeeds or is
    // refused.
    EXPECT_EQ(Heap().Used(), Before);
    if (Sorted) {
      EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())), (std::vector<Long>{-3, 1, 5, 9}));
    } else {
      EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())), (std::vector<Long>{5, -3, 9, 1}));
    }
    Heap().SetLimit(platform::Heap::DefaultLimit);
    ContainerError = false;
  }
}

TEST_F(TypedOrderTest, an_exact_array_list_lends_its_block_to_the_standard_algorithms) {
  VirtualListObjectType List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(0, 4, 4));
  auto Longs = ViewOf<Long>(List);
  for (const Long V : {30, -10, 50, 20}) ASSERT_TRUE(Longs.Add(V));
  // Taken after the last Add, because an Add that grows the list can move its block and leave an
  // earlier span pointing at the old one.
  std::span<Long> Block = Longs.Span();
  ASSERT_EQ(Block.size(), 4u);
  std::ranges::sort(Block, std::ranges::greater{});
  EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())), (std::vector<Long>{50, 30, 20, -10}));
  std::ranges::reverse(Block);
  // Reversing 50, 30, 20, -10 puts -10 first, and Get sees it at once since the span is the list's
  // own memory. The sum of 90 below shows that the values are still the same.
  EXPECT_EQ(Longs.Get(1), -10);
  EXPECT_EQ(std::accumulate(Block.begin(), Block.end(), Long{0}), 90);
  // A const view lends it to read only.
  const VirtualListObjectType& Seen = List;
  static_assert(std::same_as<decltype(ViewOf<Long>(Seen).Span()), std::span<const Long>>);
  EXPECT_EQ(ViewOf<Long>(Seen).Span().data(), Block.data());
}

// A descendant whose PutItem must see every change lends nothing.
class CountingList : public ArrayListObjectType {
 public:
  // Counts the call and then lets the parent store the element, so the list behaves as usual and
  // Puts tells whether a change came this way.
  void PutItem(Word Index, const void* Data) override {
    ++Puts;
    ArrayListObjectType::PutItem(Index, Data);
  }
  int Puts = 0;
};

TEST_F(TypedOrderTest, a_descendant_lends_no_span_and_sorts_through_its_own_put_item) {
  CountingList List;
  const DoneGuard Ending(List);
  ASSERT_TRUE(List.Init(8, 4));
  // The cast gives the view the parent's static type, so that this is really a CountingList can be
  // found out only at run time.
  auto Longs = ViewOf<Long>(static_cast<ArrayListObjectType&>(List));
  for (const Long V : {256, 1, -5}) ASSERT_TRUE(Longs.Add(V));
  // Empty although the list holds three elements: writes through a span would go round PutItem.
  // The sort below must therefore store through it, and since 256, 1, -5 is out of order,
  // something has to be written.
  EXPECT_TRUE(Longs.Span().empty());
  ASSERT_TRUE(Longs.Sort());
  EXPECT_GT(List.Puts, 0);
  EXPECT_EQ((std::vector<Long>(Longs.begin(), Longs.end())), (std::vector<Long>{-5, 1, 256}));
}

TEST_F(TypedOrderTest, a_priority_queue_view_pushes_into_its_heap_and_pops_the_greatest) {
  PriorityQueueListObjectType Queue;
  const DoneGuard Ending(Queue);
  ASSERT_TRUE(Queue.Init(8, 4));
  auto Jobs = ViewOf<Long>(Queue);
  // These values are positive and fit in one byte, so byte order and value order agree on which is
  // the greatest.
  for (const Long V : {5, 3, 9, 1}) ASSERT_TRUE(Jobs.Push(V));
  EXPECT_EQ(Jobs.Top(), 9);
  std::vector<Long> Out;
  while (const auto V = Jobs.Pop()) Out.push_back(*V);
  EXPECT_EQ(Out, (std::vector<Long>{9, 5, 3, 1}));
  // The loop above ended on this same nullopt. It tests the optional and not the number, so a
  // stored 0 would not have stopped it, and popping an empty queue raises no error flag.
  EXPECT_EQ(Jobs.Pop(), std::nullopt);
  EXPECT_FALSE(ContainerError);
}

TEST_F(TypedOrderTest, a_stack_view_pushes_and_pops_last_in_first_out) {
  StackObjectType Stack;
  const DoneGuard Ending(Stack);
  ASSERT_TRUE(Stack.Init(4));
  auto Top = ViewOf<Long>(Stack);
  for (const Long V : {5, 3, 9}) ASSERT_TRUE(Top.Push(V));
  // Top reads without removing, so the Pop that follows answers the same 9.
  EXPECT_EQ(Top.Top(), 9);
  EXPECT_EQ(Top.Pop(), 9);
  EXPECT_EQ(Top.Pop(), 3);
  EXPECT_EQ(Top.Pop(), 5);
  EXPECT_EQ(Top.Pop(), std::nullopt);
  EXPECT_EQ(Top.Top(), std::nullopt);
}

TEST_F(TypedOrderTest, a_queue_view_enqueues_and_dequeues_first_in_first_out) {
  QueueObjectType Queue;
  const DoneGuard Ending(Queue);
  ASSERT_TRUE(Queue.Init(4));
  auto Line = ViewOf<Long>(Queue);
  for (const Long V : {5, 3, 9}) ASSERT_TRUE(Line.Enqueue(V));
  // Front leaves the element in place, and the first Dequeue answers the same 5.
  EXPECT_EQ(Line.Front(), 5);
  EXPECT_EQ(Line.Dequeue(), 5);
  EXPECT_EQ(Line.Dequeue(), 3);
  EXPECT_EQ(Line.Dequeue(), 9);
  EXPECT_EQ(Line.Dequeue(), std::nullopt);
  EXPECT_EQ(Line.Front(), std::nullopt);
}

TEST_F(TypedOrderTest, a_hash_table_view_adds_finds_and_deletes_keys) {
  HashTableObjectType Set;
  const DoneGuard Ending(Set);
  ASSERT_TRUE(Set.Init(11, 0, 4));
  auto Keys = ViewOf<Long>(Set);
  for (const Long V : {40, 7, -2}) ASSERT_TRUE(Keys.Add(V));
  EXPECT_EQ(Keys.Find(7), 7);
  EXPECT_EQ(Keys.Find(8), std::nullopt);
  EXPECT_TRUE(Keys.Delete(7));
  // This false comes without the error flag, as the last check of the test shows; for a key that
  // is absent, a caller has to look at the answer and not at ContainerError.
  EXPECT_FALSE(Keys.Delete(7)) << "no such key: nothing changed";
  EXPECT_EQ(Keys.Find(7), std::nullopt);
  EXPECT_EQ(Keys.Count(), 2);
  EXPECT_FALSE(ContainerError);
}

// Through an ancestor's view the kind is found at run time: what would break its order is
// refused, with the error, and changes nothing.
TEST_F(TypedOrderTest, a_plain_view_refuses_what_the_kind_would_not_take) {
  // This local hides the fixture's Heap() function for the rest of the test, so heap limits can't
  // be set here without qualifying the name.
  PriorityQueueListObjectType Heap;
  const DoneGuard EndHeap(Heap);
  ASSERT_TRUE(Heap.Init(8, 4));
  for (const Long V : {5, 3, 9, 1}) Heap.Push(&V);
  StackObjectType Stack;
  const DoneGuard EndStack(Stack);
  ASSERT_TRUE(Stack.Init(4));
  QueueObjectType Queue;
  const DoneGuard EndQueue(Queue);
  ASSERT_TRUE(Queue.Init(4));
  for (const Long V : {5, 3, 9, 1}) {
    Stack.Add(&V);
    Queue.Enqueue(&V);
  }
  // Reached through the common base, so the view's type says nothing of the kind and Sort compiles
  // for all three.
  for (CollectionObjectType* C :
       std::initializer_list<CollectionObjectType*>{&Heap, &Stack, &Queue}) {
    const std::vector<Byte> Before = Stored(*C);
    auto Plain = ViewOf<Long>(*C);
    EXPECT_FALSE(Plain.Sort()) << C->TypeName().Str();
    EXPECT_TRUE(ContainerError);
    // Cleared between the calls so that the second refusal has to raise the flag by itself.
    ContainerError = false;
    EXPECT_FALSE(Plain.SortBytes());
    EXPECT_TRUE(ContainerError);
    ContainerError = false;
    EXPECT_EQ(Stored(*C), Before);
  }
  // Seen as an array list, the priority queue gets Add, Insert and Put, which its own view does
  // not offer. The flag is read once after the three calls, so it shows that at least one raised
  // it; the three answers are checked separately.
  auto AsList = ViewOf<Long>(static_cast<ArrayListObjectType&>(Heap));
  const std::vector<Byte> Before = Stored(Heap);
  EXPECT_FALSE(AsList.Add(4));
  EXPECT_FALSE(AsList.Insert(4, 1));
  EXPECT_FALSE(AsList.Put(1, 4));
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Stored(Heap), Before);
  ContainerError = false;
  // The queue still dequeues in the order it was given.
  std::vector<Long> Out;
  // V is only the buffer Dequeue writes into; the loop ends when the queue is empty. Getting 5, 3,
  // 9, 1 back shows that the refused sorts moved nothing.
  for (Long V = 0; !Queue.IsEmpty();) {
    Queue.Dequeue(&V);
    Out.push_back(V);
  }
  EXPECT_EQ(Out, (std::vector<Long>{5, 3, 9, 1}));
}

// A string_view element is its own 16 bytes: the pointer and the length, never a text line.
template <class Kind>
void ExpectStringViewsWhole() {
  // The elements store a pointer to these characters and not the characters, so the string is
  // static and outlives the collections.
  static const std::string Long200(200, 'x');
  const std::vector<std::string_view> Views = {Long200, "short", std::string_view()};
  Kind C;
  const DoneGuard Ending(C);
  ASSERT_TRUE(CollectionMaker<Kind>::Make(C, 8, sizeof(std::string_view)));
  auto Plain = ViewOf<std::string_view>(static_cast<CollectionObjectType&>(C));
  ASSERT_TRUE(Plain);
  for (const std::string_view V : Views) C.Add(&V);
  ASSERT_FALSE(ContainerError);
  std::vector<std::string_view> Walked;
  for (const std::string_view& V : Plain) Walked.push_back(V);
  ASSERT_EQ(Walked.size(), Views.size());
  for (const std::string_view V : Views) {
    // Compared by address and length, because == on string views would accept equal text held
    // elsewhere. Positions are not compared, since a hash table or priority queue need not walk in
    // the order of adding.
    EXPECT_NE(std::ranges::find_if(
                  Walked,
                  [&](std::string_view W) { return W.data() == V.data() && W.size() == V.size(); }),
              Walked.end());
  }
  auto Own = ViewOf<std::string_view>(C);
  for (const std::string_view& V : Own) {
    // These are the lengths of the three views put in; an element read at the wrong size or offset
    // would be likely to show another.
    EXPECT_TRUE(V.size() == 200 || V.size() == 5 || V.size() == 0);
  }
}

template <class Kind>
class StringViewElements : public ContainerTest {};
using Kinds = testing::Types<ArrayListObjectType, VirtualListObjectType, PointerListObjectType,
                             PriorityQueueListObjectType, HashTableObjectType, StructureObjectType,
                             LinkedListObjectType, StackObjectType, QueueObjectType>;
TYPED_TEST_SUITE(StringViewElements, Kinds);

TYPED_TEST(StringViewElements, a_view_of_string_view_reads_each_element_whole) {
  ExpectStringViewsWhole<TypeParam>();
}

TEST_F(TypedOrderTest, a_structure_of_string_views_hands_out_the_view_it_was_given) {
  static const std::string Long200(200, 'y');
  StructureObjectType S;
  const DoneGuard Ending(S);
  ASSERT_TRUE(S.Init(sizeof(std::string_view)));
  const std::string_view V = Long200;
  S.Add(&V);
  const auto Got = ViewOf<std::string_view>(S).Get(1);
  ASSERT_TRUE(Got);
  // The same address shows that the pointer itself was stored and handed back, not a copy of the
  // text.
  EXPECT_EQ(Got->data(), Long200.data());
  EXPECT_EQ(Got->size(), 200u);
}

}  // namespace
