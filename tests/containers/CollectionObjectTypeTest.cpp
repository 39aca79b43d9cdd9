// The algorithms the collection base writes once for every container, shown on array lists:
// traversal, the sortedness test, exchange, both sorts, merging and element-list loading.

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

#include "containers/ArrayListObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StructureObjectType.h"
#include "core/MemoryFunctions.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// An array list whose elements compare by their first byte only, so that equal elements can
// still be told apart by the second.
class KeyedList : public ArrayListObjectType {
 public:
  // Compare receives positions, not pointers, so it fetches both elements itself and passes a
  // length of 1 to keep the second byte out of the order: "b1" and "b2" come out equal.
  ShortInt Compare(Word I, Word J) const override {
    return CompareBytes(GetPointer(I), 1, GetPointer(J), 1);
  }
};

class CollectionTest : public ContainerTest {
 protected:
  // A list of one-byte elements holding Bytes, with room for Room.
  void Make(ArrayListObjectType& L, const std::vector<Byte>& Bytes, Word Room = 16) {
    // An ASSERT in a helper returns from the helper alone, so after a refused Init the calling
    // test still runs on, with a failure recorded.
    ASSERT_TRUE(L.Init(Room, 1));
    // Add gets the address of a loop variable that is gone after the pass, which works because the
    // list keeps a copy of the byte.
    for (const Byte B : Bytes) L.Add(&B);
  }
  // Reads the first byte of each element by its index, which starts at 1, so the result is the
  // whole content only for lists of one-byte elements.
  static std::vector<Byte> BytesOf(const ArrayListObjectType& L) {
    std::vector<Byte> V;
    for (Word I = 1; I <= L.Count(); ++I) V.push_back(*static_cast<const Byte*>(L.GetPointer(I)));
    return V;
  }
};

TEST_F(CollectionTest, for_each_in_range_visits_in_the_direction_of_its_bounds) {
  struct Case {
    Word From, To;
    std::vector<Byte> Visited;
  };
  // Both bounds are inclusive and their order sets the direction: 5 and 2 visit 5, 4, 3, 2, and
  // equal bounds visit one element.
  const Case Cases[] = {{1, 5, {1, 2, 3, 4, 5}}, {5, 2, {5, 4, 3, 2}}, {3, 3, {3}}};
  ArrayListObjectType L;
  Make(L, {1, 2, 3, 4, 5});
  for (const Case& C : Cases) {
    std::vector<Byte> Seen;
    // The action leaves its flag alone and the walk still goes on, so the flag has to arrive as
    // true. An unstopped walk answers null even for 5..2, where element 1 would be next.
    void* Result = L.ForEachInRange(
        C.From, C.To, [&](void* P, bool&) { Seen.push_back(*static_cast<Byte*>(P)); });
    EXPECT_EQ(Seen, C.Visited) << C.From << ".." << C.To;
    EXPECT_EQ(Result, nullptr);
  }
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(CollectionTest, a_stopped_walk_answers_the_element_after_the_one_that_stopped_it) {
  ArrayListObjectType L;
  // The room equals the count, so index 6 lies outside the list altogether and not merely in a
  // free position.
  Make(L, {1, 2, 3, 4, 5}, 5);
  // Value is captured by copy because the returned action outlives the call to StopAt that holds
  // the parameter.
  const auto StopAt = [](Byte Value) {
    return [Value](void* P, bool& Continue) { Continue = *static_cast<Byte*>(P) != Value; };
  };
  EXPECT_EQ(L.ForEachInRange(1, 5, StopAt(2)), L.GetPointer(3));
  // "After" follows the walk's direction: going down from 5 and stopping at 2, the next element is
  // number 1.
  EXPECT_EQ(L.ForEachInRange(5, 1, StopAt(2)), L.GetPointer(1));
  // The next index lies outside the range but still holds an element.
  EXPECT_EQ(L.ForEachInRange(1, 3, StopAt(3)), L.GetPointer(4));
  // Past either end of the list there is no element.
  EXPECT_EQ(L.ForEachInRange(1, 5, StopAt(5)), nullptr);
  // Here the next index would be 0, below the first element, so the answer is null without an
  // error being raised.
  EXPECT_EQ(L.ForEachInRange(5, 1, StopAt(1)), nullptr);
  EXPECT_FALSE(ContainerError);
  L.Done();
}

// Where the actions that cannot carry a reference of their own (a function, a lambda without
// captures) write what they meet; each stops the walk at the byte 3.
std::vector<Byte>* Heard = nullptr;
// The byte is recorded before the flag is set, so the 3 that stops the walk is itself heard. Heard
// must point to a live vector before the call.
void HearUntilThree(void* P, bool& Continue) {
  Heard->push_back(*static_cast<Byte*>(P));
  Continue = *static_cast<Byte*>(P) != 3;
}
struct Hearer {
  void operator()(void* P, bool& Continue) const { HearUntilThree(P, Continue); }
};
// A function object that counts its calls in itself: what it learns shows that the walk
// called the caller's object, not a copy of it.
struct CountingHearer {
  int Calls = 0;
  void operator()(void* P, bool& Continue) {
    ++Calls;
    HearUntilThree(P, Continue);
  }
};

constexpr auto WithoutCaptures = [](void*, bool&) {};
constexpr auto OfAnotherSignature = [](void*) {};
// These checks run at compile time, so a change to ItemAction that breaks them stops the build
// before any test runs.
static_assert(std::is_convertible_v<decltype(WithoutCaptures), ItemAction>,
              "a lambda without captures is an action");
// A constructor template that accepted every type and failed only inside its body would still
// count as convertible here. The assertion holds only if the conversion itself is ruled out for a
// wrong signature.
static_assert(!std::is_convertible_v<decltype(OfAnotherSignature), ItemAction>,
              "a callable of another signature is not");
static_assert(!std::is_convertible_v<void (*)(int), ItemAction>);

TEST_F(CollectionTest, every_callable_of_the_action_signature_is_an_action) {
  using Walk = std::function<void(ArrayListObjectType&)>;
  // The two counters live outside the table so that they can be read after the cases have run.
  CountingHearer Counter;
  int MutableCalls = 0;
  const std::pair<const char*, Walk> Cases[] = {
      {"a lambda without captures",
       [](ArrayListObjectType& L) { L.ForEach([](void* P, bool& Go) { HearUntilThree(P, Go); }); }},
      {"a generic lambda without captures",
       [](ArrayListObjectType& L) { L.ForEach([](auto* P, bool& Go) { HearUntilThree(P, Go); }); }},
      {"a lambda with captures",
       [](ArrayListObjectType& L) {
         // This lambda carries its own reference to the vector instead of going through
         // HearUntilThree, so that the action really has a capture to keep.
         std::vector<Byte>& Into = *Heard;
         L.ForEach([&Into](void* P, bool& Go) {
           Into.push_back(*static_cast<Byte*>(P));
           Go = Into.back() != 3;
         });
       }},
      {"a mutable lambda kept by the caller",
       [&MutableCalls](ArrayListObjectType& L) {
         // Calls lives inside the lambda and each call publishes it, so a final 3 shows that one
         // object took all three calls. A fresh copy for each call would leave 1.
         auto Action = [Calls = 0, &MutableCalls](void* P, bool& Go) mutable {
           MutableCalls = ++Calls;
           HearUntilThree(P, Go);
         };
         L.ForEach(Action);
       }},
      {"a function", [](ArrayListObjectType& L) { L.ForEach(HearUntilThree); }},
      {"a function pointer", [](ArrayListObjectType& L) { L.ForEach(&HearUntilThree); }},
      {"a function object", [](ArrayListObjectType& L) { L.ForEach(Hearer{}); }},
      {"a const function object",
       [](ArrayListObjectType& L) {
         // Being const, H can be called only through a const operator(), so the action must not
         // require a modifiable object.
         const Hearer H;
         L.ForEach(H);
       }},
      {"a function object with state", [&Counter](ArrayListObjectType& L) { L.ForEach(Counter); }},
      {"an action made first and passed on",
       [](ArrayListObjectType& L) {
         // The lambda is gone once the action is made: the action keeps its function.
         const ItemAction Action = [](void* P, bool& Go) { HearUntilThree(P, Go); };
         L.ForEach(Action);
       }},
  };
  ArrayListObjectType L;
  Make(L, {1, 2, 3, 4});
  for (const auto& [Name, Run] : Cases) {
    SCOPED_TRACE(Name);
    std::vector<Byte> Seen;
    // Seen is new for every case, so Heard has to be pointed at it before Run. The list holds 1 to
    // 4 and each case must stop at 3, leaving the 4 unheard.
    Heard = &Seen;
    Run(L);
    EXPECT_EQ(Seen, (std::vector<Byte>{1, 2, 3}));
  }
  // The last Seen is already destroyed, so the pointer is cleared rather than left dangling.
  Heard = nullptr;
  // The walk made three calls, for 1, 2 and 3. Had ForEach worked on a copy of Counter, the count
  // here would still be 0.
  EXPECT_EQ(Counter.Calls, 3);
  EXPECT_EQ(MutableCalls, 3);
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(CollectionTest, for_each_in_range_refuses_bounds_the_list_does_not_accept) {
  ArrayListObjectType L;
  Make(L, {1, 2}, 4);
  int Calls = 0;
  // The list holds two elements and has room for four, so 0 lies below the first index and 5
  // beyond the room. The bad bound is tried in both places.
  for (const auto& [From, To] : {std::pair<Word, Word>{0, 2}, {1, 5}, {5, 1}}) {
    // The flag stays up once raised, so without this reset the first refusal would satisfy the
    // check for the later pairs.
    ContainerError = false;
    EXPECT_EQ(L.ForEachInRange(From, To, [&](void*, bool&) { ++Calls; }), nullptr);
    EXPECT_TRUE(ContainerError) << From << ".." << To;
  }
  EXPECT_EQ(Calls, 0);
  L.Done();
}

TEST_F(CollectionTest, for_each_on_one_element_calls_the_action_once) {
  ArrayListObjectType L;
  Make(L, {9});
  std::vector<void*> Seen;
  L.ForEach([&](void* P, bool&) { Seen.push_back(P); });
  // Comparing addresses rather than bytes shows that the action is handed the element in place,
  // not a copy of it.
  EXPECT_EQ(Seen, std::vector<void*>{L.GetPointer(1)});
  L.Done();
}

TEST_F(CollectionTest, is_sorted_needs_every_pair_in_order_and_at_least_one_element) {
  struct Case {
    std::vector<Byte> Bytes;
    Byte Order;
    bool Sorted;
  };
  // An order of 2 is met by no pair, neither equal nor rising, yet it holds for a single element,
  // which has no pair to fail. The empty list answers false, so a caller cannot take false to mean
  // that some pair is out of order.
  const Case Cases[] = {
      {{1, 2, 2, 3}, OrderAscending, true},
      {{1, 3, 2}, OrderAscending, false},
      {{3, 2, 2, 1}, OrderDescending, true},
      {{1, 2}, OrderDescending, false},
      {{4}, OrderAscending, true},
      {{4}, 2, true},
      {{}, OrderAscending, false},
      {{1, 1}, 2, false},
      {{1, 2}, 2, false},
  };
  for (const Case& C : Cases) {
    ArrayListObjectType L;
    Make(L, C.Bytes);
    EXPECT_EQ(L.IsSorted(C.Order), C.Sorted)
        << testing::PrintToString(C.Bytes) << " order " << int(C.Order);
    L.Done();
  }
}

TEST_F(CollectionTest, an_element_compares_greater_than_a_position_without_one) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(3, 0, 2));
  // Two zero bytes are the lowest content an element can have, so ranking above an empty position
  // comes from being present and not from the bytes.
  const Byte A[2] = {0, 0};
  L.PutItem(1, A);
  EXPECT_EQ(L.Compare(1, 2), 1);
  EXPECT_EQ(L.Compare(2, 1), -1);
  // Two positions without an element are equal.
  EXPECT_EQ(L.Compare(2, 3), 0);
  L.Done();
}

TEST_F(CollectionTest, exchange_swaps_two_live_elements) {
  ArrayListObjectType L;
  Make(L, {1, 2, 3});
  L.Exchange(1, 3);
  EXPECT_EQ(BytesOf(L), (std::vector<Byte>{3, 2, 1}));
  // Exchanging an element with itself must leave its bytes as they are and raise no error.
  L.Exchange(2, 2);
  EXPECT_EQ(BytesOf(L), (std::vector<Byte>{3, 2, 1}));
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(CollectionTest, exchange_with_a_free_position_writes_neither_element) {
  ArrayListObjectType L;
  Make(L, {1, 2, 3}, 5);
  // Positions 4 and 5 are within the room of 5 but past the count of 3. The free position is given
  // once as the second argument and once as the first, since both have to be checked before
  // anything is written.
  L.Exchange(1, 4);
  EXPECT_TRUE(ContainerError);
  ContainerError = false;
  L.Exchange(5, 2);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(BytesOf(L), (std::vector<Byte>{1, 2, 3}));
  EXPECT_EQ(L.Count(), 3);
  L.Done();
}

TEST_F(CollectionTest, exchange_of_large_elements_without_heap_room_keeps_both) {
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(2, 300));
  std::vector<Byte> A(300, 0xAA), B(300, 0xBB);
  L.Add(A.data());
  L.Add(B.data());
  // Counted after both elements are in, so a later difference can only come from scratch memory
  // that Exchange did not give back.
  const std::size_t Blocks = Heap().Blocks();
  LeaveFree(0);
  L.Exchange(1, 2);
  // An exchange of 300-byte elements needs heap memory for its scratch copy. The refusal has to
  // come before the first write, or one element would already be lost.
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(std::memcmp(L.GetPointer(1), A.data(), 300), 0);
  EXPECT_EQ(std::memcmp(L.GetPointer(2), B.data(), 300), 0);
  // With the limit lifted the same call must succeed, which shows that the earlier refusal did not
  // damage the list.
  Heap().SetLimit(platform::Heap::DefaultLimit);
  ContainerError = false;
  L.Exchange(1, 2);
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(std::memcmp(L.GetPointer(1), B.data(), 300), 0);
  EXPECT_EQ(Heap().Blocks(), Blocks);
  L.Done();
}

TEST_F(CollectionTest, merge_sort_takes_the_right_hand_run_first_on_equal_keys) {
  KeyedList L;
  ASSERT_TRUE(L.Init(3, 2));
  // Each literal has a closing zero, but the element size of 2 means only the letter and the digit
  // are stored.
  for (const char* E : {"b1", "a0", "b2"}) L.Add(E);
  L.Sort(OrderAscending, SortByMerge);
  std::string Got;
  for (Word I = 1; I <= 3; ++I) Got.append(static_cast<const char*>(L.GetPointer(I)), 2);
  // b1 stands left of b2 however the three are split into runs, and their keys tie. Taking the
  // right-hand one first puts b2 ahead, so this sort reverses equal elements instead of keeping
  // their order.
  EXPECT_EQ(Got, "a0b2b1");
  L.Done();
}

// Sorted output compared with the standard library's on the same element bytes.
template <std::size_t Size>
void CheckSorts(const std::vector<std::array<Byte, Size>>& Input) {
  for (const Byte Method : {SortByMerge, SortByQuick}) {
    ArrayListObjectType L;
    ASSERT_TRUE(L.Init(static_cast<Word>(Input.size()), Size));
    for (const auto& E : Input) L.Add(E.data());
    L.Sort(OrderAscending, Method);
    auto Want = Input;
    const auto Less = [](const auto& A, const auto& B) {
      return std::memcmp(A.data(), B.data(), Size) < 0;
    };
    // Size covers the whole element here, so elements that compare equal are identical and the
    // order among them cannot be seen. That is why the merge sort can match stable_sort although
    // it takes ties from the right.
    if (Method == SortByMerge) {
      std::stable_sort(Want.begin(), Want.end(), Less);
    } else {
      std::sort(Want.begin(), Want.end(), Less);
    }
    for (Word I = 1; I <= L.Count(); ++I)
      ASSERT_EQ(std::memcmp(L.GetPointer(I), Want[I - 1U].data(), Size), 0)
          << "method " << int(Method) << " index " << I;
    EXPECT_EQ(L.Count(), Input.size());
    // IsSorted answers false for a list without elements, so empty input is excused from the
    // check.
    EXPECT_TRUE(Input.empty() || L.IsSorted(OrderAscending));
    L.Done();
  }
}

// Builds N elements from a number X chosen by the shape. "equal" matches none of the tests below
// and leaves X at 0, and the fixed seed gives the same random elements on every run.
template <std::size_t Size>
std::vector<std::array<Byte, Size>> Shaped(const char* Shape, std::size_t N) {
  std::mt19937 Random(11);
  std::vector<std::array<Byte, Size>> V(N);
  for (std::size_t I = 0; I < N; ++I) {
    std::uint64_t X = 0;
    if (std::strcmp(Shape, "random") == 0) X = Random();
    if (std::strcmp(Shape, "ordered") == 0) X = I;
    if (std::strcmp(Shape, "reversed") == 0) X = N - I;
    // The lowest byte of X goes last, so byte order equals numeric order: 258 ends in the bytes 1,
    // 2. With Size 1 only the low byte remains, so 600 "ordered" elements run 0 to 255 twice and
    // then 0 to 87, which adds many duplicates.
    for (std::size_t B = 0; B < Size; ++B) V[I][Size - 1 - B] = static_cast<Byte>(X >> (8 * B));
  }
  return V;
}

TEST_F(CollectionTest, both_sorts_agree_with_the_standard_library_on_every_shape) {
  for (const char* Shape : {"random", "ordered", "reversed", "equal"}) {
    SCOPED_TRACE(Shape);
    CheckSorts(Shaped<1>(Shape, 600));
    CheckSorts(Shaped<8>(Shape, 600));
    CheckSorts(Shaped<8>(Shape, 1));
  }
  EXPECT_FALSE(ContainerError);
}

// Runs Body on a thread of its own with a stack of StackBytes.
void OnSmallStack(std::size_t StackBytes, void (*Body)(void*), void* Context) {
  // A thread's start routine takes a single pointer, so the function and its argument travel
  // together in C.
  struct Call {
    void (*Body)(void*);
    void* Context;
  } C{Body, Context};
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstacksize(&Attr, StackBytes);
  pthread_t Thread;
  ASSERT_EQ(pthread_create(
                &Thread, &Attr,
                [](void* P) -> void* {
                  // The lambda must have no captures to become a plain function pointer. It only
                  // names the type of C and gets the object through P.
                  auto* Call = static_cast<decltype(C)*>(P);
                  Call->Body(Call->Context);
                  return nullptr;
                },
                &C),
            0);
  // C lies on this function's stack and the new thread reads it, so the function must not return
  // before the thread has ended.
  pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attr);
}

TEST_F(CollectionTest, quick_sort_of_ordered_input_needs_no_stack_for_each_element) {
  // Recursing on both sides would go one level deeper for every one of these elements.
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(3000, 2));
  for (Word I = 0; I < 3000; ++I) {
    // The high byte comes first, so the elements rise with I: 2999 is stored as 0x0B, 0xB7. All
    // 3000 are distinct.
    const Byte E[2] = {static_cast<Byte>(I >> 8), static_cast<Byte>(I & 0xFF)};
    L.Add(E);
  }
  // The input rises and the sort is asked for falling order. One level of recursion per element
  // would leave under 22 bytes of the 64 KiB for each level, too few for a call with its locals.
  OnSmallStack(
      64 * 1024,
      [](void* P) { static_cast<ArrayListObjectType*>(P)->Sort(OrderDescending, SortByQuick); },
      &L);
  EXPECT_TRUE(L.IsSorted(OrderDescending));
  EXPECT_EQ(L.Count(), 3000);
  L.Done();
}

TEST_F(CollectionTest, a_merge_the_heap_cannot_hold_leaves_every_element) {
  // At every amount of free room, each merge either completes or leaves its range as it
  // was: the elements stay the same multiset, and no scratch block is left behind.
  const std::vector<Byte> Input{9, 3, 7, 1, 8, 2, 6, 4, 5, 0};
  for (std::size_t Free = 0; Free <= 256; Free += 8) {
    ArrayListObjectType L;
    Make(L, Input);
    const std::size_t Blocks = Heap().Blocks();
    // The limit is set after the list is built, so only the sort's own requests can be refused.
    LeaveFree(Free);
    ContainerError = false;
    L.Sort(OrderAscending, SortByMerge);
    // The copy is sorted before the comparison because a refused merge may leave the elements in
    // any order. What has to hold is that none is lost or doubled.
    auto Got = BytesOf(L);
    std::sort(Got.begin(), Got.end());
    EXPECT_EQ(Got, (std::vector<Byte>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << Free;
    // The flag has to tell the whole truth: sorted exactly when no merge was refused.
    EXPECT_EQ(L.IsSorted(OrderAscending), !ContainerError) << Free;
    EXPECT_EQ(Heap().Blocks(), Blocks);
    // The limit is lifted before the next pass, whose Init needs heap memory again.
    Heap().SetLimit(platform::Heap::DefaultLimit);
    L.Done();
  }
}

TEST_F(CollectionTest, load_items_adds_only_elements_the_stream_delivers_whole) {
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(8, 2));
  MemoryStream S;
  S.InitWith("aabbc");
  // Five elements of two bytes are asked for and five bytes are there: "aa" and "bb" are added,
  // and the lone "c" is not.
  L.LoadItems(&S, 5);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(std::memcmp(L.GetPointer(2), "bb", 2), 0);
  S.Done();
  L.Done();
}

// A load of up to the caller's count ends without error where the stream ends between
// elements, on every kind; ending inside one is an error. The stored form's own count is
// owed in full: a stream that ends before it is cut short.
TEST_F(CollectionTest, load_items_with_the_callers_count_ends_cleanly_at_the_streams_end) {
  struct Case {
    const char* Name;
    std::size_t Bytes;  // of the stream, 8 to an element
    Word Asked;
    Word Loaded;
    bool Error;
  };
  const Case Cases[] = {
      {"ends at a boundary before the count", 32, 10, 4, false},
      {"ends at a boundary with the count", 32, 4, 4, false},
      {"the count first", 32, 2, 2, false},
      {"an empty stream", 0, 3, 0, false},
      {"ends inside an element", 36, 10, 4, true},
      {"ends inside the first element", 5, 10, 0, true},
  };
  const auto Run = [&](auto& C, const Case& K, bool Stored) {
    std::string Bytes;
    // The stored count takes two bytes, the low one first, so 10 becomes 0x0A, 0x00.
    if (Stored) Bytes += std::string{static_cast<char>(K.Asked), '\0'};
    // Every eighth byte holds its own position and the rest are zero, so the four elements of 32
    // bytes end in 7, 15, 23 and 31 and are all distinct, even to a container that looks elements
    // up by their bytes.
    for (std::size_t I = 0; I < K.Bytes; ++I) Bytes += static_cast<char>(I % 8 == 7 ? I : 0);
    MemoryStream S;
    S.InitWith(Bytes);
    ContainerError = false;
    if (Stored) {
      C.LoadItemList(&S);
    } else {
      C.LoadItems(&S, K.Asked);
    }
    EXPECT_EQ(C.Count(), K.Loaded);
    // The stored count is owed whole, the caller's only up to the stream's end.
    EXPECT_EQ(ContainerError, K.Error || (Stored && K.Loaded < K.Asked));
    // A load must not read past what it was asked for: 32 bytes with 2 elements asked leave the
    // position at 16. An element cut short is still consumed, so 36 bytes with 10 asked end at 36.
    // A stored count adds its two bytes.
    EXPECT_EQ(S.GetPos(),
              static_cast<Long>(std::min<std::size_t>(K.Bytes, K.Asked * 8u) + (Stored ? 2 : 0)));
    S.Done();
    C.Done();
  };
  // Run ends with Done, so Made supplies a new container for every case. Each case is run once
  // with the caller's count and once with a stored one.
  const auto Each = [&](auto Made) {
    for (const bool Stored : {false, true}) {
      for (const Case& K : Cases) {
        SCOPED_TRACE(testing::Message() << K.Name << (Stored ? ", stored count" : ""));
        auto C = Made();
        Run(*C, K, Stored);
      }
    }
  };
  Each([] {
    // The room of 16 exceeds the largest count asked, 10, so the load ends because of the count or
    // the stream and not for lack of room.
    auto C = std::make_unique<ArrayListObjectType>();
    EXPECT_TRUE(C->Init(16, 8));
    return C;
  });
  Each([] {
    auto C = std::make_unique<PointerListObjectType>();
    EXPECT_TRUE(C->Init(16, 0, 8));
    return C;
  });
  Each([] {
    auto C = std::make_unique<HashTableObjectType>();
    EXPECT_TRUE(C->Init(17, 0, 8));
    return C;
  });
  Each([] {
    auto C = std::make_unique<StructureObjectType>();
    EXPECT_TRUE(C->Init(8));
    return C;
  });
  Each([] {
    auto C = std::make_unique<QueueObjectType>();
    EXPECT_TRUE(C->Init(8));
    return C;
  });
  // Checked once after all five kinds, so a block left behind by any of them shows here.
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(CollectionTest, load_item_list_reads_the_count_then_stops_where_room_or_stream_ends) {
  struct Case {
    std::string Bytes;
    Word Room;
    Word Loaded;
  };
  // The length 2 is given explicitly because a literal with a zero byte would otherwise end there,
  // and the count would lose its high byte. The smallest of count, room and stream decides how
  // many are loaded.
  const Case Cases[] = {
      {std::string("\x03\x00", 2) + "abc", 8, 3},
      {std::string("\x05\x00", 2) + "abc", 8, 3},  // the stream ends first
      {std::string("\x03\x00", 2) + "abc", 2, 2},  // the room ends first
      {std::string("\x01\x00", 2) + "abc", 8, 1},  // the count ends first
      {std::string("\x00\x00", 2) + "abc", 8, 0},
      {"", 8, 0},
  };
  for (const Case& C : Cases) {
    ArrayListObjectType L;
    ASSERT_TRUE(L.Init(C.Room, 1));
    MemoryStream S;
    S.InitWith(C.Bytes);
    L.LoadItemList(&S);
    EXPECT_EQ(L.Count(), C.Loaded) << testing::PrintToString(C.Bytes);
    S.Done();
    L.Done();
  }
}

TEST_F(CollectionTest, loading_and_storing_refuse_streams_that_cannot_serve_them) {
  ArrayListObjectType L;
  Make(L, {1, 2});
  MemoryStream WriteOnly, ReadOnly, Failing;
  WriteOnly.InitWith("\x01\x00x", StreamObjectType::WriteOnlyMode);
  ReadOnly.InitWith("", StreamObjectType::ReadOnlyMode);
  Failing.Init();
  Failing.SetFailing(true);
  for (MemoryStream* S : {&WriteOnly, &Failing}) {
    ContainerError = false;
    L.LoadItemList(S);
    EXPECT_TRUE(ContainerError);
  }
  for (MemoryStream* S : {&ReadOnly, &Failing}) {
    ContainerError = false;
    L.StoreItemList(S);
    EXPECT_TRUE(ContainerError);
    // The refusal must come before the element count is written, or the stream would be left with
    // the start of a list.
    EXPECT_TRUE(S->Bytes().empty());
  }
  ContainerError = false;
  L.StoreItemList(nullptr);
  EXPECT_TRUE(ContainerError);
  // The failed loads above must not have added to or removed from the two elements.
  EXPECT_EQ(L.Count(), 2);
  WriteOnly.Done();
  ReadOnly.Done();
  Failing.Done();
  L.Done();
}

TEST_F(CollectionTest, an_empty_element_list_is_two_zero_bytes) {
  ArrayListObjectType L;
  Make(L, {});
  MemoryStream S;
  S.Init();
  L.StoreItemList(&S);
  EXPECT_EQ(S.Bytes(), (std::vector<Byte>{0, 0}));
  S.Done();
  L.Done();
}

TEST_F(CollectionTest, container_errors_off_keeps_the_flag_down) {
  ArrayListObjectType L;
  Make(L, {1}, 1);
  ContainerErrorsOff = true;
  const Byte B = 2;
  // The list has room for one element and is full, so this Add is refused. The count shows the
  // refusal even though the flag stays down.
  L.Add(&B);
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(L.Count(), 1);
  L.Done();
}

}  // namespace

TEST_F(CollectionTest, a_merge_refused_after_some_copies_leaves_every_element) {
  // Four items of 20,000 bytes are too many for one scratch block, so the merge takes its
  // copies one by one; at some amounts of free room the heap refuses one after others were
  // had. Each merge completes or leaves the range as it was, with every copy given back.
  constexpr Word Size = 20000;
  // Two runs already in order, 2, 4 and 1, 3, as Merge needs them. The call below names the first
  // index, the last of the left run and the last of the right run.
  const std::vector<Byte> Input{2, 4, 1, 3};
  bool RefusedPartWay = false;
  for (std::size_t Free = 0; Free <= 5 * Size; Free += Size / 4) {
    PointerListObjectType L;
    ASSERT_TRUE(L.Init(4, 0, Size));
    std::vector<Byte> Item(Size);
    for (const Byte B : Input) {
      // Every byte of an item has the same value, so an item copied only in part fails the full
      // comparison below.
      std::fill(Item.begin(), Item.end(), B);
      L.Add(Item.data());
    }
    const std::size_t Blocks = Heap().Blocks();
    LeaveFree(Free);
    ContainerError = false;
    L.Merge(1, 2, 4, OrderAscending);
    Heap().SetLimit(platform::Heap::DefaultLimit);
    // The exact order is checked, not just the set of elements: a refused merge must leave 2, 4,
    // 1, 3 and a completed one gives 1, 2, 3, 4.
    const std::vector<Byte> Expected = ContainerError ? Input : std::vector<Byte>{1, 2, 3, 4};
    for (Word I = 1; I <= 4; ++I) {
      std::fill(Item.begin(), Item.end(), Expected[I - 1]);
      EXPECT_EQ(std::memcmp(L.GetPointer(I), Item.data(), Size), 0) << Free << " " << I;
    }
    EXPECT_EQ(Heap().Blocks(), Blocks) << Free;
    // With room for two items free, a refusal cannot have come at the first copy, so some copies
    // were already held and had to be given back.
    if (ContainerError && Free >= 2 * Size) RefusedPartWay = true;
    L.Done();
  }
  // Without this check the test could pass on outright refusals and full merges alone, never
  // having met the case it is meant for.
  EXPECT_TRUE(RefusedPartWay);
}
