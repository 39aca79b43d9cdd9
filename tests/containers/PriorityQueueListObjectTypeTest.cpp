#include "containers/PriorityQueueListObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/RegistrationRecordType.h"
#include "tests/ByteOrder.h"
#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

using Bytes = std::vector<Byte>;

// The error flags are shared state outside the queue, so they are cleared on both sides of a test:
// an error left by an earlier test must not fail this one, nor may this one's expected errors leak
// into the next.
class PriorityQueueTest : public OnMachine {
 protected:
  PriorityQueueTest() {
    ContainerError = false;
    ContainerErrorsOff = false;
  }
  ~PriorityQueueTest() override {
    ContainerError = false;
    ContainerErrorsOff = false;
  }

  // The heap's largest free block becomes exactly Bytes.
  void LeaveFree(std::size_t Room) { PC.Heap().SetLimit(PC.Heap().Used() + Room); }
  // Undoes LeaveFree. Tests that go on to allocate again must call it first, since the limit
  // belongs to the heap and outlasts the queue being tested.
  void NoLimit() { PC.Heap().SetLimit(platform::Heap::DefaultLimit); }

  // Refusals are not reported here. A caller that pushes beyond the capacity learns of it from
  // ContainerError or Count.
  static void PushAll(PriorityQueueListObjectType& Q, const std::vector<Bytes>& Elements) {
    for (const auto& E : Elements) Q.Push(E.data());
  }

  // Empties the queue, so whatever needs its contents, such as IsEqual or Positions, has to run
  // first. The loop ends by IsEmpty alone and relies on Pop shrinking a queue that has elements.
  static std::vector<Bytes> PopAll(PriorityQueueListObjectType& Q) {
    std::vector<Bytes> Out;
    while (!Q.IsEmpty()) {
      Bytes E(Q.GetSize(0));
      Q.Pop(E.data());
      Out.push_back(E);
    }
    return Out;
  }

  // The elements at positions 1..Count as they lie.
  static std::vector<Bytes> Positions(PriorityQueueListObjectType& Q) {
    std::vector<Bytes> Out;
    for (Word I = 1; I <= Q.Count(); ++I) {
      Bytes E(Q.GetSize(0));
      Q.GetItem(I, E.data());
      Out.push_back(E);
    }
    return Out;
  }

  // Every parent compares at least equal to each of its children.
  static bool IsHeap(const PriorityQueueListObjectType& Q) {
    // Positions count from 1, so the parent of P is P / 2 and the check starts at 2, the first
    // position that has a parent. For P = 5 it compares position 2 with position 5. A queue of
    // none or one passes without a comparison.
    for (Word P = 2; P <= Q.Count(); ++P)
      if (Q.Compare(static_cast<Word>(P / 2), P) < 0) return false;
    return true;
  }

  // Makes one-byte elements from plain numbers: Singles({3, 1}) gives {{3}, {1}}. The cast lets
  // the tables use values up to 0xFF without a narrowing error.
  static std::vector<Bytes> Singles(std::initializer_list<int> Values) {
    std::vector<Bytes> Out;
    for (int V : Values) Out.push_back({static_cast<Byte>(V)});
    return Out;
  }

  // The seed is fixed by the caller, so a failing case can be run again with the same elements.
  static std::vector<Bytes> Random(std::size_t N, Word Size, unsigned Seed) {
    std::mt19937 Gen(Seed);
    std::vector<Bytes> Out(N, Bytes(Size));
    // A narrow byte range makes equal elements and long equal prefixes common.
    std::uniform_int_distribution<int> Pick(0, 3);
    // The factor 85 spreads 0..3 to 0, 85, 170 and 255, so values on both sides of 0x80 occur and
    // a comparison of signed bytes would give a different order.
    for (auto& E : Out)
      for (auto& B : E) B = static_cast<Byte>(Pick(Gen) * 85);
    return Out;
  }

  // Works on its own copy and leaves the caller's pushing order intact. Equal elements have
  // identical bytes, so it does not matter that std::sort may swap them.
  static std::vector<Bytes> Descending(std::vector<Bytes> Elements) {
    std::sort(Elements.begin(), Elements.end(), BytesGreater{});
    return Elements;
  }

  static std::string Hex(const std::vector<Byte>& B) {
    std::string S;
    static const char* Digits = "0123456789ABCDEF";
    for (Byte X : B) {
      if (!S.empty()) S += ' ';
      // High half first: 0xAB gives 10 and 11, written as "AB".
      S += Digits[X >> 4];
      S += Digits[X & 15];
    }
    return S;
  }

  // Store and load tests go through this record as well as the class, so its function pointers are
  // covered too.
  const RegistrationRecordType Record = MakeRegistrationRecord<PriorityQueueListObjectType>(201);
};

}  // namespace

TEST_F(PriorityQueueTest, pops_come_out_greatest_first_by_the_whole_element_bytes) {
  struct Case {
    const char* Name;
    Word Size;
    std::vector<Bytes> Pushed;
    std::vector<Bytes> Popped;
  };
  // Elements compare from their first byte, not as little-endian numbers. 255 lies in memory as FF
  // 00 and 256 as 00 01; FF beats 00 at once, so 255 comes out first although it is the smaller
  // number.
  const Case Cases[] = {
      {"3 1 4 1 5", 1, Singles({3, 1, 4, 1, 5}), Singles({5, 4, 3, 1, 1})},
      {"255 (FF 00) above 256 (00 01)",
       2,
       {{0x00, 0x01}, {0xFF, 0x00}},
       {{0xFF, 0x00}, {0x00, 0x01}}},
      {"the first differing byte decides",
       3,
       {{1, 9, 9}, {2, 0, 0}, {1, 9, 8}, {1, 0, 9}},
       {{2, 0, 0}, {1, 9, 9}, {1, 9, 8}, {1, 0, 9}}},
      {"bytes are unsigned", 1, Singles({0x7F, 0x80, 0xFF, 0x00}), Singles({0xFF, 0x80, 0x7F, 0})},
      {"all equal", 2, {{7, 7}, {7, 7}, {7, 7}}, {{7, 7}, {7, 7}, {7, 7}}},
      {"one", 4, {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
  };
  for (const auto& C : Cases) {
    PriorityQueueListObjectType Q;
    ASSERT_TRUE(Q.Init(10, C.Size)) << C.Name;
    PushAll(Q, C.Pushed);
    EXPECT_TRUE(IsHeap(Q)) << C.Name;
    EXPECT_EQ(PopAll(Q), C.Popped) << C.Name;
    EXPECT_FALSE(ContainerError) << C.Name;
    Q.Done();
  }
  // Done has given back what each Init took, also after the queue was emptied by popping.
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(PriorityQueueTest, random_pushes_keep_the_heap_and_pop_in_descending_order) {
  struct Case {
    std::size_t N;
    Word Size;
    unsigned Seed;
  };
  // Sizes around the eight-byte steps of the in-place exchange, and one beyond the base's
  // 256-byte scratch buffer.
  const Case Cases[] = {{200, 1, 1},  {300, 7, 2},  {300, 8, 3}, {300, 9, 4},
                        {100, 17, 5}, {60, 300, 6}, {1000, 2, 7}};
  for (const auto& C : Cases) {
    const auto Elements = Random(C.N, C.Size, C.Seed);
    PriorityQueueListObjectType Q;
    // The capacity is exactly the number of elements, so the last push fills the queue and must
    // still be accepted.
    ASSERT_TRUE(Q.Init(static_cast<Word>(C.N), C.Size));
    for (const auto& E : Elements) {
      Q.Push(E.data());
      // Checked after each push rather than once at the end, so that a failure names the count at
      // which the order first broke.
      ASSERT_TRUE(IsHeap(Q)) << C.Size << " after " << Q.Count();
    }
    std::vector<Bytes> Popped;
    while (!Q.IsEmpty()) {
      Bytes E(C.Size);
      Q.Pop(E.data());
      Popped.push_back(E);
      ASSERT_TRUE(IsHeap(Q)) << C.Size << " with " << Q.Count() << " left";
    }
    // The heap check alone would accept a lost or doubled element; comparing with the sorted input
    // rules that out.
    EXPECT_EQ(Popped, Descending(Elements)) << C.Size;
    EXPECT_FALSE(ContainerError);
    Q.Done();
  }
}

TEST_F(PriorityQueueTest, sift_down_takes_the_greater_child_and_the_left_one_on_a_tie) {
  struct Case {
    const char* Name;
    std::vector<Bytes> Laid;  // positions 1.. as added
    Word Index;
    std::vector<Bytes> After;
  };
  // In "down to a leaf" the 0 at position 1 has children 9 and 8 and changes places with 9. At
  // position 2 its children are 7 and 6, so 7 rises. At position 4 its first child would be
  // position 8, beyond the seven elements, and it stops: 9 7 8 0 6 5 4.
  const Case Cases[] = {
      {"tie: the left child rises", Singles({1, 5, 5}), 1, Singles({5, 1, 5})},
      {"the right child is greater", Singles({1, 4, 5}), 1, Singles({5, 4, 1})},
      {"ties on two levels", Singles({1, 5, 5, 5, 5, 0, 0}), 1, Singles({5, 5, 5, 1, 5, 0, 0})},
      {"down to a leaf", Singles({0, 9, 8, 7, 6, 5, 4}), 1, Singles({9, 7, 8, 0, 6, 5, 4})},
      {"equal to its greater child: stays", Singles({5, 5, 4}), 1, Singles({5, 5, 4})},
      {"from an inner position", Singles({9, 1, 8, 7, 6}), 2, Singles({9, 7, 8, 1, 6})},
      {"a lone left child", Singles({9, 1, 8, 3}), 2, Singles({9, 3, 8, 1})},
      {"a leaf does not move", Singles({1, 2, 3}), 3, Singles({1, 2, 3})},
      {"index 0 does nothing", Singles({1, 2, 3}), 0, Singles({1, 2, 3})},
      {"beyond the heap does nothing", Singles({1, 2, 3}), 40000, Singles({1, 2, 3})},
  };
  for (const auto& C : Cases) {
    PriorityQueueListObjectType Q;
    ASSERT_TRUE(Q.Init(10, 1));
    // Add puts an element at the end without lifting it, which lets a table lay out an order that
    // Push would have repaired before SiftDown saw it.
    for (const auto& E : C.Laid) Q.Add(E.data());
    Q.SiftDown(C.Index);
    EXPECT_EQ(Positions(Q), C.After) << C.Name;
    // An index of 0 or one past the end is a quiet no-op, not a refusal.
    EXPECT_FALSE(ContainerError) << C.Name;
    Q.Done();
  }
}

TEST_F(PriorityQueueTest, push_lifts_only_past_smaller_parents) {
  struct Case {
    const char* Name;
    std::vector<Bytes> Pushed;
    std::vector<Bytes> Laid;
  };
  // In "to the top from a leaf" the 9 arrives at position 5. Its parent at position 2 holds 4 and
  // moves down, then the parent at position 1 holds 5 and moves down too, leaving 9 5 3 2 4. The
  // elements at positions 3 and 4 are off that path and stay.
  const Case Cases[] = {
      {"3 1 4", Singles({3, 1, 4}), Singles({4, 1, 3})},
      {"to the top from a leaf", Singles({5, 4, 3, 2, 9}), Singles({9, 5, 3, 2, 4})},
      {"an equal one stays below", Singles({5, 5}), Singles({5, 5})},
      {"stops under a greater parent", Singles({9, 5, 8, 1, 6}), Singles({9, 6, 8, 1, 5})},
  };
  for (const auto& C : Cases) {
    PriorityQueueListObjectType Q;
    ASSERT_TRUE(Q.Init(10, 1));
    PushAll(Q, C.Pushed);
    EXPECT_EQ(Positions(Q), C.Laid) << C.Name;
    Q.Done();
  }
}

TEST_F(PriorityQueueTest, refusals_record_an_error_and_change_nothing) {
  struct Case {
    const char* Name;
    // The actions capture nothing, so a plain function pointer can hold them; an action that needs
    // a local would require std::function.
    void (*Act)(PriorityQueueListObjectType& Q);
  };
  const Case Cases[] = {
      {"push into a full queue",
       [](PriorityQueueListObjectType& Q) {
         const Byte B = 9;
         Q.Push(&B);
       }},
      {"push from nil", [](PriorityQueueListObjectType& Q) { Q.Push(nullptr); }},
      {"pop into nil", [](PriorityQueueListObjectType& Q) { Q.Pop(nullptr); }},
  };
  for (const auto& C : Cases) {
    PriorityQueueListObjectType Q;
    // Three pushes into a capacity of three leave the queue full, which the first case depends on.
    ASSERT_TRUE(Q.Init(3, 1));
    PushAll(Q, Singles({2, 7, 4}));
    const auto Before = Positions(Q);
    // Cleared after the setup, so that the flag seen below can only come from the action.
    ContainerError = false;
    C.Act(Q);
    EXPECT_TRUE(ContainerError) << C.Name;
    EXPECT_EQ(Positions(Q), Before) << C.Name;
    EXPECT_EQ(Q.Count(), 3) << C.Name;
    Q.Done();
  }
}

TEST_F(PriorityQueueTest, an_empty_queue_pops_zeros_without_an_error_and_refuses_remove_top) {
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(4, 3));
  Bytes Dest{1, 2, 3};
  Q.Pop(Dest.data());
  // The three old bytes are overwritten with zeros over the whole element size. A caller cannot
  // tell this from a real element of zeros and has to ask IsEmpty first.
  EXPECT_EQ(Dest, Bytes(3, 0));
  EXPECT_FALSE(ContainerError);
  Q.RemoveTop();
  EXPECT_TRUE(ContainerError);
  EXPECT_TRUE(Q.IsEmpty());
  Q.Done();
}

TEST_F(PriorityQueueTest, a_queue_that_is_not_ready_refuses_every_change) {
  // With no room left Init cannot get its storage, yet it still returns true. The object is valid
  // but holds nothing, so IsReady is what tells a usable queue from this one.
  LeaveFree(0);
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(4, 2));
  EXPECT_FALSE(Q.IsReady());
  EXPECT_FALSE(Q.CanAdd());
  const Bytes E{1, 2};
  Bytes Dest{5, 5};
  struct Case {
    const char* Name;
    // These actions use the local queue and buffers by reference, hence std::function.
    std::function<void()> Act;
  };
  const Case Cases[] = {
      {"push", [&] { Q.Push(E.data()); }},
      {"pop", [&] { Q.Pop(Dest.data()); }},
      {"remove top", [&] { Q.RemoveTop(); }},
  };
  for (const auto& C : Cases) {
    // Cleared per action, or the first refusal would hide a later action that failed to report its
    // own.
    ContainerError = false;
    C.Act();
    EXPECT_TRUE(ContainerError) << C.Name;
    EXPECT_EQ(Q.Count(), 0) << C.Name;
  }
  // The destination keeps its bytes, unlike a pop from an empty but ready queue, which writes
  // zeros.
  EXPECT_EQ(Dest, (Bytes{5, 5}));
  ContainerError = false;
  Q.SiftDown(1);
  EXPECT_FALSE(ContainerError);
  Q.Done();
}

TEST_F(PriorityQueueTest, clear_empties_the_run_and_keeps_the_capacity) {
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(5, 1));
  PushAll(Q, Singles({1, 2, 3, 4, 5}));
  EXPECT_FALSE(Q.CanAdd());
  Q.Clear();
  EXPECT_TRUE(Q.IsEmpty());
  EXPECT_EQ(Q.Count(), 0);
  EXPECT_EQ(Q.Capacity(), 5);
  EXPECT_TRUE(Q.CanAdd());
  // Pushing again after Clear shows that the old elements do not take part in the new order: only
  // 9 7 6 come out.
  PushAll(Q, Singles({6, 9, 7}));
  EXPECT_EQ(PopAll(Q), Singles({9, 7, 6}));
  EXPECT_FALSE(ContainerError);
  Q.Done();
}

TEST_F(PriorityQueueTest, a_push_of_one_of_its_own_elements_adds_a_copy_of_it) {
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(8, 2));
  // The queue now lies as 9 1 5: the 9 rose past the 1, and the 5 stayed under the 9.
  PushAll(Q, {{1, 0}, {9, 0}, {5, 0}});
  // The top itself: its copy rises from position 4 to position 2, moving what is there.
  Q.Push(Q.GetPointer(1));
  EXPECT_EQ(PopAll(Q), (std::vector<Bytes>{{9, 0}, {9, 0}, {5, 0}, {1, 0}}));
  Q.Done();
}

TEST_F(PriorityQueueTest, large_elements_sift_with_no_heap_room_left) {
  // Elements beyond the base's own scratch buffer: an exchange through it would need a heap
  // block for each step.
  const auto Elements = Random(40, 400, 11);
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(40, 400));
  // The limit is set after Init, so the storage exists and just the pushes and pops have to manage
  // without new blocks.
  LeaveFree(0);
  PushAll(Q, Elements);
  EXPECT_EQ(Q.Count(), 40);
  EXPECT_TRUE(IsHeap(Q));
  EXPECT_EQ(PopAll(Q), Descending(Elements));
  EXPECT_FALSE(ContainerError);
  NoLimit();
  Q.Done();
}

TEST_F(PriorityQueueTest, queries_answer_as_a_fixed_heap) {
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(2, 1));
  EXPECT_EQ(Q.TypeName(), ShortString("PriorityQueueListObjectType"));
  EXPECT_FALSE(Q.CanSort());
  EXPECT_TRUE(Q.IsEmpty());
  // The user words start at zero until SetUserWords gives them values.
  EXPECT_EQ(Q.GetUserWord1(), 0);
  EXPECT_EQ(Q.GetUserWord2(), 0);
  PushAll(Q, Singles({1, 2}));
  EXPECT_FALSE(Q.CanAdd());
  EXPECT_FALSE(Q.IsEmpty());
  Q.Done();
}

TEST_F(PriorityQueueTest, store_writes_the_user_words_then_the_array_list_form_in_heap_order) {
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(5, 1));
  PushAll(Q, Singles({3, 1, 4}));
  Q.SetUserWords(0x1234, 0xABCD);
  MemoryStream S;
  S.Init();
  Q.Store(&S);
  // Words are written low byte first: the two user words, then element size 1, capacity 5 and
  // count 3. The elements follow by position, 4 1 3, because the 4 rose over the 3 when it was
  // pushed.
  EXPECT_EQ(Hex(S.Bytes()), "34 12 CD AB 01 00 05 00 03 00 04 01 03");
  EXPECT_FALSE(ContainerError);

  // The registry's Store is the queue's own.
  MemoryStream R;
  R.Init();
  Record.Store(&Q, &R);
  EXPECT_EQ(R.Bytes(), S.Bytes());

  // Nothing is written to a stream that cannot take it.
  MemoryStream ReadOnly;
  ReadOnly.Init(StreamObjectType::ReadOnlyMode);
  Q.Store(&ReadOnly);
  EXPECT_TRUE(ContainerError);
  // No write is even attempted, so a refused store cannot leave a partial header behind.
  EXPECT_TRUE(ReadOnly.WriteCounts.empty());
  Q.Done();
}

TEST_F(PriorityQueueTest, a_stored_queue_reloads_through_its_record_and_pops_the_same_sequence) {
  struct Case {
    const char* Name;
    Word Capacity, Size;
    std::vector<Bytes> Pushed;
    Word Word1, Word2;
  };
  // The cases include an empty queue, a full one, user words at the ends of their range and
  // elements larger than 256 bytes.
  const Case Cases[] = {
      {"3 1 4 1 5", 8, 1, Singles({3, 1, 4, 1, 5}), 1, 2},
      {"random 8-byte", 500, 8, Random(500, 8, 21), 0xFFFF, 0},
      {"full", 3, 2, {{1, 1}, {2, 2}, {0, 3}}, 0, 0x8000},
      {"empty", 4, 4, {}, 7, 7},
      {"large elements", 10, 300, Random(10, 300, 22), 3, 4},
  };
  for (const auto& C : Cases) {
    PriorityQueueListObjectType Q;
    ASSERT_TRUE(Q.Init(C.Capacity, C.Size));
    PushAll(Q, C.Pushed);
    Q.SetUserWords(C.Word1, C.Word2);
    MemoryStream S;
    S.Init();
    Record.Store(&Q, &S);
    // Store leaves the position at the end, so the stream is rewound before loading.
    S.Seek(0);
    ObjectType* Loaded = Record.Load(&S);
    ASSERT_NE(Loaded, nullptr) << C.Name;
    auto* L = dynamic_cast<PriorityQueueListObjectType*>(Loaded);
    ASSERT_NE(L, nullptr) << C.Name;
    EXPECT_EQ(L->TypeName(), ShortString("PriorityQueueListObjectType"));
    EXPECT_EQ(L->GetUserWord1(), C.Word1) << C.Name;
    EXPECT_EQ(L->GetUserWord2(), C.Word2) << C.Name;
    // The capacity is restored apart from the count: five elements stored with a capacity of 8
    // come back with room for three more.
    EXPECT_EQ(L->Capacity(), C.Capacity) << C.Name;
    EXPECT_TRUE(IsHeap(*L)) << C.Name;
    EXPECT_TRUE(L->IsEqual(&Q)) << C.Name;
    // Comes last among the comparisons because it empties both queues.
    EXPECT_EQ(PopAll(*L), PopAll(Q)) << C.Name;
    // The load reads exactly what the store wrote, so another object could follow in the same
    // stream.
    EXPECT_EQ(S.GetPos(), S.GetSize()) << C.Name;
    EXPECT_FALSE(ContainerError) << C.Name;
    // The record's Load created this object on the heap, so Free ends it; the local Q gets Done.
    L->Free();
    Q.Done();
  }
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(PriorityQueueTest, streams_that_cannot_give_a_queue_load_none) {
  struct Case {
    const char* Name;
    std::string Content;
    Byte Mode;
  };
  // The explicit lengths keep the zero bytes; built from the bare literal, the string would stop
  // at the first one.
  const Case Cases[] = {
      {"element size 0", std::string("\x01\x00\x02\x00\x00\x00\x05\x00\x00\x00", 10),
       MemoryStream::ReadWriteMode},
      {"write-only", std::string("\x00\x00\x00\x00\x01\x00\x01\x00\x00\x00", 10),
       StreamObjectType::WriteOnlyMode},
      {"ends after the user words", std::string("\x01\x00\x02\x00", 4),
       MemoryStream::ReadWriteMode},
  };
  for (const auto& C : Cases) {
    MemoryStream S;
    S.InitWith(C.Content, C.Mode);
    EXPECT_EQ(Record.Load(&S), nullptr) << C.Name;
    PriorityQueueListObjectType Q;
    // The attempt through the record may have moved the position, so the direct one starts again
    // from 0.
    S.Seek(0);
    EXPECT_FALSE(Q.Load(&S)) << C.Name;
    // After a failed Load the object is not valid and is not given to Done; the block count below
    // confirms that it holds nothing.
    EXPECT_FALSE(ObjectType::IsValid(&Q)) << C.Name;
  }
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(PriorityQueueTest,
       init_with_the_heap_stepped_through_its_block_gives_a_queue_or_none_ready) {
  // 40 positions of 8 bytes: the block takes 320 bytes and the memory block's rounding.
  for (std::size_t Room = 0; Room <= 340; ++Room) {
    LeaveFree(Room);
    ContainerError = false;
    PriorityQueueListObjectType Q;
    ASSERT_TRUE(Q.Init(40, 8));
    const Bytes E(8, 0x42);
    // At every room Init reports true, so a push is what shows the difference: it is stored if the
    // block was granted and refused with an error if not.
    Q.Push(E.data());
    if (Q.IsReady()) {
      EXPECT_EQ(Q.Capacity(), 40) << Room;
      EXPECT_EQ(Q.Count(), 1) << Room;
      EXPECT_FALSE(ContainerError) << Room;
    } else {
      EXPECT_EQ(Q.Capacity(), 0) << Room;
      EXPECT_EQ(Q.Count(), 0) << Room;
      EXPECT_TRUE(ContainerError) << Room;
    }
    Q.Done();
    NoLimit();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << Room;
  }
}

TEST_F(PriorityQueueTest, load_with_the_heap_stepped_through_its_blocks_loses_nothing_it_reports) {
  // Elements of 300 bytes are read through a scratch block of their size.
  const auto Elements = Random(6, 300, 31);
  PriorityQueueListObjectType Q;
  ASSERT_TRUE(Q.Init(6, 300));
  PushAll(Q, Elements);
  MemoryStream S;
  S.Init();
  Q.Store(&S);
  // The expected order is taken from the original itself, which is emptied by it and no longer
  // needed once stored.
  const std::vector<Bytes> Expected = PopAll(Q);
  Q.Done();
  const std::size_t Object = sizeof(PriorityQueueListObjectType);
  // Without this flag the loop could pass while seeing refused loads alone.
  bool SawWhole = false;
  // Up to well past the object, the 1800-byte block and the 300-byte scratch block with
  // their rounding.
  for (std::size_t Room = 0; Room <= Object + 1800 + 300 + 128; Room += 4) {
    S.Seek(0);
    ContainerError = false;
    LeaveFree(Room);
    if (Room < Object) {
      // New itself needs the object's bytes: that is the runtime's stop, not a refusal.
      continue;
    }
    ObjectType* Loaded = Record.Load(&S);
    // Lifted right after the load, so the limit affects nothing but the load itself.
    NoLimit();
    ASSERT_NE(Loaded, nullptr) << Room;
    auto* L = dynamic_cast<PriorityQueueListObjectType*>(Loaded);
    ASSERT_NE(L, nullptr);
    if (L->Count() == static_cast<Word>(Expected.size())) {
      SawWhole = true;
      EXPECT_FALSE(ContainerError) << Room;
      EXPECT_EQ(PopAll(*L), Expected) << Room;
    } else {
      // Either the storage or the scratch block was refused, before any element was read.
      EXPECT_TRUE(ContainerError) << Room;
      EXPECT_EQ(L->Count(), 0) << Room;
    }
    L->Free();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << Room;
  }
  EXPECT_TRUE(SawWhole);
}
