// The pointer list: positions holding far references to items of their own, filled
// circularly, with the walks meeting the items wherever they sit.

#include "containers/PointerListObjectType.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// The tests use Init with the number of positions, the step by which the capacity changes, and the
// size of an item in bytes. A step of 0 keeps the capacity fixed until Resize is called.
class PointerListTest : public ContainerTest {
 protected:
  // One-character items.
  static void Put(PointerListObjectType& L, std::string_view Text) {
    // C is a loop variable that is gone after its round, so the list has to copy the character and
    // cannot keep the address.
    for (const char C : Text) L.Add(&C);
  }
  // Positions 1..Capacity, '.' for a free one.
  static std::string Slots(const PointerListObjectType& L) {
    std::string S;
    for (Word I = 1; I <= L.Capacity(); ++I) {
      const void* P = L.GetPointer(I);
      S += P == nullptr ? '.' : *static_cast<const char*>(P);
    }
    return S;
  }
  static std::uint32_t SlotReference(const PointerListObjectType& L, Word I) {
    // The list's storage block holds the references themselves, 4 bytes a position.
    std::uint32_t R = 0;
    const auto& Base = static_cast<const ArrayListObjectType&>(L);
    // The qualified call gives the address of the position itself, where the pointer list's own
    // GetPointer would follow the reference to the item.
    std::memcpy(&R, Base.ArrayListObjectType::GetPointer(I), 4);
    return R;
  }
};

TEST_F(PointerListTest, add_fills_free_positions_circularly_from_the_last_one_filled) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(4, 0, 1));
  Put(L, "ABC");
  EXPECT_EQ(Slots(L), "ABC.");
  L.Delete(2);
  EXPECT_EQ(Slots(L), "A.C.");
  // The search goes on from position 3, the last one filled, so D takes 4 and not the gap at 2.
  // The next item wraps round past the occupied 1 and lands in 2.
  Put(L, "D");
  EXPECT_EQ(Slots(L), "A.CD");
  Put(L, "E");
  EXPECT_EQ(Slots(L), "AECD");
  EXPECT_FALSE(ContainerError);
  // All four positions are taken: the search finds nothing, and the list must stay unchanged.
  Put(L, "F");
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Slots(L), "AECD");
  EXPECT_EQ(L.Count(), 4);
  L.Done();
}

TEST_F(PointerListTest, positions_hold_the_heaps_far_references_and_nil_when_free) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(3, 0, 8));
  const Element8 E = E8(42);
  L.PutItem(2, E.data());
  EXPECT_EQ(SlotReference(L, 1), 0u);
  EXPECT_EQ(SlotReference(L, 3), 0u);
  const std::uint32_t R = SlotReference(L, 2);
  EXPECT_NE(R, 0u);
  EXPECT_EQ(Heap().FromFarReference(R), L.GetPointer(2));
  EXPECT_EQ(ValueOf(L.GetPointer(2)), 42u);
  // The size reported is that of an item, not the 4 bytes of a reference, and it is the same for
  // position 0.
  EXPECT_EQ(L.GetSize(0), 8);
  EXPECT_EQ(L.GetSize(2), 8);
  L.Done();
}

TEST_F(PointerListTest, get_item_of_a_free_position_gives_zeros_without_an_error) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(3, 0, 8));
  // All bits set, so that the zeros below must have been written by GetItem.
  Element8 Dest = E8(~0ULL);
  L.GetItem(2, Dest.data());
  EXPECT_EQ(ValueOf(Dest.data()), 0u);
  EXPECT_FALSE(ContainerError);
  // Position 4 lies outside the capacity of 3, which is an error, while a free position inside it
  // is not.
  L.GetItem(4, Dest.data());
  EXPECT_TRUE(ContainerError);
  L.Done();
}

TEST_F(PointerListTest, exchange_swaps_references_and_free_positions_alike) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(4, 0, 1));
  Put(L, "ABCD");
  void* Fourth = L.GetPointer(4);
  L.Exchange(1, 4);
  EXPECT_EQ(Slots(L), "DBCA");
  EXPECT_EQ(L.GetPointer(1), Fourth);  // the item itself moved, not its data
  L.Delete(2);
  // Deleting position 2 turned "DBCA" into "D.CA", so this moves C forward and the gap back.
  L.Exchange(2, 3);
  EXPECT_EQ(Slots(L), "DC.A");
  L.Exchange(0, 1);
  EXPECT_TRUE(ContainerError);
  L.Done();
}

TEST_F(PointerListTest, clear_releases_every_item_and_keeps_the_capacity) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(4, 0, 1));
  // Taken after Init, so the block holding the references is not counted and the difference is one
  // block for each item.
  const std::size_t Blocks = Heap().Blocks();
  Put(L, "ABC");
  EXPECT_EQ(Heap().Blocks(), Blocks + 3);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 4);
  EXPECT_EQ(Heap().Blocks(), Blocks);
  Put(L, "D");
  // Clearing also restarts the circular search. Continuing from the last filled position, 3, would
  // have put D in 4.
  EXPECT_EQ(Slots(L), "D...");
  L.Done();
}

TEST_F(PointerListTest, resize_keeps_the_first_positions_and_releases_the_items_beyond) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(4, 0, 1));
  const std::size_t Blocks = Heap().Blocks();
  const char A = 'A', C = 'C';
  L.PutItem(1, &A);
  L.PutItem(3, &C);
  // The item at position 3 falls outside and its block must be released with it, which leaves the
  // single block of A.
  L.Resize(2);
  EXPECT_EQ(Slots(L), "A.");
  EXPECT_EQ(Heap().Blocks(), Blocks + 1);
  L.Resize(5);
  EXPECT_EQ(Slots(L), "A....");
  // The references alone would take 80000 bytes. The request is refused and the capacity of 5
  // stays.
  L.Resize(20000);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(L.Capacity(), 5);
  L.Done();
}

TEST_F(PointerListTest, the_step_rule_runs_at_every_add) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(100, 10, 1));
  EXPECT_EQ(L.Capacity(), 100);
  Put(L, "A");
  // The capacity follows the count in steps of 10, downwards as well: one item brings 100 down to
  // 10, ten items still fit, and the eleventh raises it to 20.
  EXPECT_EQ(L.Capacity(), 10);
  Put(L, "BCDEFGHIJ");
  EXPECT_EQ(L.Capacity(), 10);
  Put(L, "K");
  EXPECT_EQ(L.Capacity(), 20);
  EXPECT_EQ(L.Count(), 11);
  L.Done();
}

TEST_F(PointerListTest, shrinking_never_releases_an_item_beyond_the_new_capacity) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(0, 10, 1));
  for (int I = 0; I < 25; ++I) Put(L, "x");
  EXPECT_EQ(L.Capacity(), 30);
  const char Z = 'Z';
  L.PutItem(L.Capacity(), &Z);  // an item right at the end
  // The count alone would now allow 10 positions, but items remain at 25 and 30, and shrinking
  // below them would lose them.
  for (Word I = 1; I <= 24; ++I) L.Delete(I);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Capacity(), 30);
  EXPECT_EQ(*static_cast<const char*>(L.GetPointer(30)), 'Z');
  L.Delete(30);
  // The one item left is at position 25: the smallest step that still reaches it.
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.Capacity(), 30);
  L.Delete(25);
  // An empty list keeps one step of capacity and does not go down to zero.
  EXPECT_EQ(L.Capacity(), 10);
  L.Done();
}

TEST_F(PointerListTest, insert_finds_no_room_in_a_run_that_spans_every_position) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(4, 0, 1));
  Put(L, "AB");
  const char X = 'X';
  L.Insert(&X, 1);
  EXPECT_TRUE(ContainerError);
  // The free positions 3 and 4 are of no help to this Insert, and the refusal moves nothing.
  EXPECT_EQ(Slots(L), "AB..");
  L.Done();
}

TEST_F(PointerListTest, walks_meet_the_items_wherever_they_sit) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(6, 0, 1));
  const char B = 'b', D = 'd', F = 'f';
  L.PutItem(2, &B);
  L.PutItem(4, &D);
  L.PutItem(6, &F);
  EXPECT_EQ(L.Count(), 3);
  const char Key = 'f';
  // The result is the position, not the rank among the three items.
  EXPECT_EQ(L.IndexOf(&Key), 6);
  std::string Seen;
  // The callback reads P without a null check, so the walk must skip free positions.
  L.ForEach([&](void* P, bool&) { Seen += *static_cast<char*>(P); });
  EXPECT_EQ(Seen, "bdf");
  // Stored: element size, storage size, count, then the items in position order.
  EXPECT_EQ(Stored(L), (std::vector<Byte>{4, 0, 24, 0, 3, 0, 'b', 'd', 'f'}));
  L.Sort(OrderDescending, SortByQuick);
  // Sorting also packs the items to the front and leaves the free positions at the end.
  EXPECT_EQ(Slots(L), "fdb...");
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(PointerListTest, a_list_with_gaps_equals_itself_loaded_back) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(5, 0, 1));
  Put(L, "abcde");
  L.Delete(1);
  L.Delete(4);
  MemoryStream S;
  Fill(S, Stored(L));
  PointerListObjectType Loaded;
  ASSERT_TRUE(Loaded.Load(&S, 1));
  S.Done();
  EXPECT_EQ(Slots(Loaded), "bce..");
  // Here L is ".bc.e" and the copy "bce..", so equality goes by the items in order and not by
  // their positions.
  EXPECT_TRUE(Loaded.IsEqual(&L));
  EXPECT_TRUE(L.IsEqual(&Loaded));
  Loaded.Done();
  L.Done();
}

TEST_F(PointerListTest, load_learns_the_item_size_from_the_rest_of_the_stream_or_is_told) {
  struct Case {
    std::vector<Byte> Bytes;
    bool Loads;
    Word ItemSize, Capacity;
    std::string Items;
  };
  // Capacity is the storage size divided by 4, and the item size is the remaining bytes divided by
  // the count. In the first case 16 bytes give 4 positions, and 4 bytes for 2 items give size 2.
  // With no items there is nothing to divide, and the size is 0.
  const Case Cases[] = {
      {{4, 0, 16, 0, 2, 0, 'a', 'b', 'c', 'd'}, true, 2, 4, "abcd"},
      {{4, 0, 16, 0, 0, 0}, true, 0, 4, ""},
      {{4, 0, 4, 0, 3, 0, 'a', 'b', 'c'}, true, 1, 1, "a"},  // more items than positions
      {{2, 0, 16, 0, 0, 0}, false, 0, 0, ""},                // positions are 4 bytes
      {{4, 0, 16, 0}, false, 0, 0, ""},
  };
  for (const Case& C : Cases) {
    MemoryStream S;
    Fill(S, C.Bytes);
    PointerListObjectType L;
    ASSERT_EQ(L.Load(&S), C.Loads) << testing::PrintToString(C.Bytes);
    S.Done();
    // A list that failed to load was not set up and gets no Done.
    if (!C.Loads) continue;
    EXPECT_EQ(L.GetItemDataSize(), C.ItemSize);
    EXPECT_EQ(L.Capacity(), C.Capacity);
    std::string Got;
    L.ForEachInRange(1, L.Capacity(), [&](void* P, bool&) {
      Got.append(static_cast<const char*>(P), L.GetItemDataSize());
    });
    EXPECT_EQ(Got, C.Items);
    L.Done();
  }
  MemoryStream S;
  Fill(S, {4, 0, 8, 0, 1, 0, 'a', 'b', 'c', 'd', 'x'});
  PointerListObjectType Told;
  // Being told the size matters when more data follows: sharing out the rest of the stream would
  // make the one item 5 bytes long. The 6 bytes of header and 4 of the item end at 10.
  ASSERT_TRUE(Told.Load(&S, 4));
  EXPECT_EQ(Told.Count(), 1);
  EXPECT_EQ(std::memcmp(Told.GetPointer(1), "abcd", 4), 0);
  EXPECT_EQ(S.GetPos(), 10);  // what follows the list stays in the stream
  S.Done();
  Told.Done();
}

TEST_F(PointerListTest, init_needs_heap_room_for_every_reference) {
  LeaveFree(32);
  PointerListObjectType L;
  // Nine references need 36 bytes and 32 are free. The failed Init leaves an object that is not
  // valid but can be initialised again, and two references fit in 8 bytes.
  EXPECT_FALSE(L.Init(9, 0, 1));
  EXPECT_FALSE(ObjectType::IsValid(&L));
  ASSERT_TRUE(L.Init(2, 0, 1));
  L.Done();
}

TEST_F(PointerListTest, an_item_the_heap_cannot_hold_is_refused_at_every_room) {
  for (std::size_t Free = 0; Free <= 40; ++Free) {
    PointerListObjectType L;
    ASSERT_TRUE(L.Init(4, 0, 20));
    const std::size_t Blocks = Heap().Blocks();
    // Set after Init, so the references are in place and just the 20-byte item can run short.
    LeaveFree(Free);
    ContainerError = false;
    const std::vector<Byte> Data(20, 7);
    L.Add(Data.data());
    if (ContainerError) {
      EXPECT_EQ(L.Count(), 0) << Free;
      // A refused item must leave no block behind, since nothing would refer to it.
      EXPECT_EQ(Heap().Blocks(), Blocks) << Free;
    } else {
      EXPECT_EQ(L.Count(), 1) << Free;
      EXPECT_EQ(std::memcmp(L.GetPointer(1), Data.data(), 20), 0);
    }
    // Asked after the attempt, so a stored item has already used up some of the room.
    EXPECT_EQ(L.CanAdd(), Heap().MaxAvail() >= 20) << Free;
    // The next round needs room for its references before it sets its own limit.
    Heap().SetLimit(platform::Heap::DefaultLimit);
    L.Done();
  }
}

TEST_F(PointerListTest, type_name_and_delete_of_a_free_position) {
  PointerListObjectType L;
  ASSERT_TRUE(L.Init(2, 0, 1));
  EXPECT_EQ(L.TypeName(), ShortString("PointerListObjectType"));
  // Deleting from a free position is accepted silently, while position 3 is beyond the capacity of
  // 2 and sets the error.
  L.Delete(1);
  EXPECT_FALSE(ContainerError);
  L.Delete(3);
  EXPECT_TRUE(ContainerError);
  L.Done();
}

}  // namespace
