// The array list: the live run of positions, its block moves, resizing and its stream form.

#include "containers/ArrayListObjectType.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// One-byte elements let a whole list read as a short string, so a block move shows as letters in a
// new order. Each test owns its list as a local and must end it with Done itself.
class ArrayListTest : public ContainerTest {
 protected:
  // A list of one-character elements holding Text, with room for Room.
  void Make(ArrayListObjectType& L, std::string_view Text, Word Room = 8) {
    // A failed ASSERT returns from Make only, so the calling test would still go on with its own
    // steps.
    ASSERT_TRUE(L.Init(Room, 1));
    for (const char C : Text) L.Add(&C);
  }
  // The live run as text, with '.' for each free position before it.
  static std::string Run(const ArrayListObjectType& L) {
    std::string S;
    for (Word I = 1; I <= L.Capacity(); ++I) {
      if (L.IsOccupied(I)) {
        S += *static_cast<const char*>(L.GetPointer(I));
      } else if (S.empty()) {
        S += '.';
      }
    }
    return S;
  }
};

TEST_F(ArrayListTest, init_refuses_more_than_one_block_of_bytes) {
  ArrayListObjectType L;
  // 100 elements of 700 bytes are 70000 bytes, too many for one block, while 65535 elements of 1
  // byte below are accepted. The refused object is not valid, so it gets no Done before the next
  // Init.
  EXPECT_FALSE(L.Init(100, 700));
  EXPECT_FALSE(ObjectType::IsValid(&L));
  ASSERT_TRUE(L.Init(65535, 1));
  EXPECT_EQ(L.Capacity(), 65535);
  EXPECT_TRUE(L.IsEmpty());
  L.Done();
}

TEST_F(ArrayListTest, without_heap_room_init_gives_a_list_that_refuses_everything) {
  // The list needs 100 * 4 = 400 bytes and finds 64. Init still answers true, so callers must ask
  // IsReady to learn that there is no storage, and Done is still due.
  LeaveFree(64);
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(100, 4));
  EXPECT_FALSE(L.IsReady());
  EXPECT_EQ(L.Capacity(), 0);
  // Cleared here so that the flag checked next can only come from Add.
  ContainerError = false;
  const Long V = 1;
  L.Add(&V);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.GetPointer(1), nullptr);
  EXPECT_EQ(L.CreateIterator(), nullptr);
  L.Done();
}

TEST_F(ArrayListTest, delete_closes_the_gap_and_the_run_starts_at_1_again) {
  struct Case {
    Word Index;
    const char* After;
  };
  // A middle position, the first, the last and the one before the last: each leaves three elements
  // starting at position 1.
  for (const Case C : {Case{2, "ACD"}, Case{1, "BCD"}, Case{4, "ABC"}, Case{3, "ABD"}}) {
    ArrayListObjectType L;
    Make(L, "ABCD");
    L.Delete(C.Index);
    EXPECT_EQ(Run(L), C.After) << C.Index;
    EXPECT_TRUE(L.IsOccupied(1));
    L.Done();
  }
}

TEST_F(ArrayListTest, delete_refuses_a_position_outside_the_run) {
  ArrayListObjectType L;
  Make(L, "AB");
  // With two elements in room for 8, these are the position below the first, the first free one,
  // the last of the block and the one beyond it.
  for (const Word I : std::initializer_list<Word>{0, 3, 8, 9}) {
    ContainerError = false;
    L.Delete(I);
    EXPECT_TRUE(ContainerError) << I;
  }
  EXPECT_EQ(Run(L), "AB");
  L.Done();
}

TEST_F(ArrayListTest, insert_goes_right_after_its_index_and_in_front_for_first_minus_1) {
  struct Case {
    Word Index;
    const char* After;
    bool Refused;
  };
  for (const Case C :
       {Case{0, "XAB", false}, Case{1, "AXB", false}, Case{2, "ABX", false}, Case{5, "AB", true}}) {
    ArrayListObjectType L;
    Make(L, "AB");
    const char X = 'X';
    L.Insert(&X, C.Index);
    EXPECT_EQ(Run(L), C.After) << C.Index;
    EXPECT_EQ(ContainerError, C.Refused) << C.Index;
    ContainerError = false;
    L.Done();
  }
}

TEST_F(ArrayListTest, insert_uses_the_room_before_the_run_when_there_is_some) {
  ArrayListObjectType L;
  Make(L, "ABCD", 4);
  // The block ends right behind D, so the only free room is position 1. Inserting after index 3
  // moves B and C down to 1 and 2, puts X at 3 and leaves D at 4.
  L.SetRange(2, 4);  // B C D, with a free position in front
  const char X = 'X';
  L.Insert(&X, 3);
  EXPECT_EQ(Run(L), "BCXD");
  L.Done();
}

TEST_F(ArrayListTest, insert_into_an_empty_list_adds_and_into_a_full_one_is_refused) {
  ArrayListObjectType L;
  Make(L, "", 2);
  const char X = 'X';
  // The index does not matter while the list is empty: 7 is even beyond the capacity of 2, yet X
  // becomes the first element.
  L.Insert(&X, 7);
  EXPECT_EQ(Run(L), "X");
  L.Insert(&X, 1);
  EXPECT_FALSE(ContainerError);
  L.Insert(&X, 1);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Run(L), "XX");
  L.Done();
}

TEST_F(ArrayListTest, a_full_list_refuses_add_and_overwrites_nothing) {
  ArrayListObjectType L;
  Make(L, "ABC", 3);
  const char X = 'X';
  L.Add(&X);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Run(L), "ABC");
  EXPECT_FALSE(L.CanAdd());
  L.Done();
}

TEST_F(ArrayListTest, add_packs_the_run_when_it_reaches_the_end_of_the_block) {
  ArrayListObjectType L;
  Make(L, "ABC", 3);
  // The run now ends at the last position with position 1 free. CanAdd counts that room, and Add
  // moves B and C to 1 and 2 before it places X at 3.
  L.SetRange(2, 3);
  EXPECT_TRUE(L.CanAdd());
  const char X = 'X';
  L.Add(&X);
  EXPECT_EQ(Run(L), "BCX");
  L.Done();
}

TEST_F(ArrayListTest, get_item_outside_the_run_gives_zeros_without_an_error) {
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(8, 4));
  const Byte A[4] = {1, 2, 3, 4};
  for (int I = 0; I < 3; ++I) L.Add(A);
  // Filled with nines so that the zeros expected below must have been written by GetItem.
  Byte Dest[4] = {9, 9, 9, 9};
  L.GetItem(5, Dest);
  EXPECT_EQ(std::vector<Byte>(Dest, Dest + 4), std::vector<Byte>(4, 0));
  L.GetItem(2, Dest);
  EXPECT_EQ(std::vector<Byte>(Dest, Dest + 4), std::vector<Byte>(A, A + 4));
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(ArrayListTest, put_item_replaces_a_live_element_only) {
  ArrayListObjectType L;
  Make(L, "AB");
  const char X = 'X';
  L.PutItem(2, &X);
  // Position 3 is within the capacity of 8 but holds no element, so PutItem does not extend the
  // run.
  L.PutItem(3, &X);
  EXPECT_TRUE(ContainerError);
  ContainerError = false;
  L.PutItem(1, nullptr);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Run(L), "AX");
  L.Done();
}

TEST_F(ArrayListTest, shift_items_opens_zeroed_gaps_where_there_is_room) {
  struct Case {
    Word Index;
    Long N;
    const char* After;  // positions 1..6, '0' for a zero byte, '-' beyond the run
    bool Refused;
  };
  // The elements from Index on move up by N, and the gap joins the run as zeroed elements. With
  // room for 6, shifting by 2 ends at 3 + 2 = 5 and fits, but by 4 would end at 7. Index 4, right
  // behind the run, only appends a zero; index 5 is too far. A shift by 0 is no error, and -1
  // finds no room in front.
  const Case Cases[] = {
      {2, 2, "A00BC-", false}, {4, 1, "ABC0--", false}, {1, 4, "ABC---", true},
      {5, 1, "ABC---", true},  {3, 0, "ABC---", false}, {2, -1, "ABC---", true},
  };
  for (const Case& C : Cases) {
    ArrayListObjectType L;
    Make(L, "ABC", 6);
    L.ShiftItems(C.Index, C.N);
    std::string Got;
    for (Word I = 1; I <= 6; ++I) {
      // Read before the occupancy check: GetPointer answers for free positions inside the capacity
      // too.
      const char Ch = *static_cast<const char*>(L.GetPointer(I));
      Got += !L.IsOccupied(I) ? '-' : Ch == 0 ? '0' : Ch;
    }
    EXPECT_EQ(Got, C.After) << C.Index << " by " << C.N;
    EXPECT_EQ(ContainerError, C.Refused) << C.Index << " by " << C.N;
    ContainerError = false;
    L.Done();
  }
}

TEST_F(ArrayListTest, shift_items_down_takes_the_elements_up_to_index_towards_the_start) {
  ArrayListObjectType L;
  Make(L, "..ABC", 5);
  L.SetRange(3, 5);
  // A and B, at 3 and 4, move down to 1 and 2. Their old places are zeroed and C stays at 5, so
  // the run now covers 1 to 5 and a further shift down has no room.
  L.ShiftItems(4, -2);
  std::string Got;
  for (Word I = 1; I <= 5; ++I) {
    const char Ch = *static_cast<const char*>(L.GetPointer(I));
    Got += Ch == 0 ? '0' : Ch;
  }
  EXPECT_EQ(Got, "AB00C");
  EXPECT_TRUE(L.IsOccupied(1));
  L.ShiftItems(1, -1);
  EXPECT_TRUE(ContainerError);
  L.Done();
}

TEST_F(ArrayListTest, pack_moves_the_run_to_position_1_and_zeroes_the_rest) {
  ArrayListObjectType L;
  Make(L, "ABCD", 4);
  L.SetRange(3, 4);
  L.Pack();
  EXPECT_EQ(Run(L), "CD");
  // C and D stood at 3 and 4 before the move, so zeros here show that the old copies were wiped.
  EXPECT_EQ(*static_cast<const char*>(L.GetPointer(3)), 0);
  EXPECT_EQ(*static_cast<const char*>(L.GetPointer(4)), 0);
  L.Done();
}

TEST_F(ArrayListTest, resize_keeps_the_first_elements_that_fit) {
  ArrayListObjectType L;
  Make(L, "ABC", 4);
  L.Resize(2);
  EXPECT_EQ(L.Capacity(), 2);
  EXPECT_EQ(Run(L), "AB");
  // Growing again does not bring C back: the smaller block held only two elements.
  L.Resize(10);
  EXPECT_EQ(L.Capacity(), 10);
  EXPECT_EQ(Run(L), "AB");
  L.Resize(65535);
  EXPECT_FALSE(ContainerError);
  ArrayListObjectType Wide;
  ASSERT_TRUE(Wide.Init(2, 2));
  // 40000 elements of 2 bytes are 80000 bytes, more than a block holds, whereas the 65535 one-byte
  // elements above fit.
  Wide.Resize(40000);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Wide.Capacity(), 2);
  Wide.Done();
  L.Done();
}

TEST_F(ArrayListTest, a_resize_the_heap_refuses_keeps_the_old_storage_at_every_room) {
  ArrayListObjectType L;
  Make(L, "ABC", 4);
  const std::size_t Blocks = Heap().Blocks();
  for (std::size_t Free = 0; Free <= 48; ++Free) {
    LeaveFree(Free);
    ContainerError = false;
    // The target switches between 20 and 4 after each success, so every round asks for a real
    // change of capacity.
    L.Resize(L.Capacity() == 4 ? 20 : 4);
    EXPECT_EQ(Run(L), "ABC") << Free;
    EXPECT_TRUE(ContainerError || L.Capacity() == 20 || L.Capacity() == 4);
    // The count is the same either way: a resize that succeeds gives the old block back, and a
    // refused one leaves no new block behind.
    EXPECT_EQ(Heap().Blocks(), Blocks);
    Heap().SetLimit(platform::Heap::DefaultLimit);
  }
  L.Done();
}

TEST_F(ArrayListTest, stores_element_size_storage_size_count_and_elements) {
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(5, 4));
  L.Add("AAAA");
  L.Add("BBBB");
  // Three words, low byte first: element size 4, storage size 5 * 4 = 20 and count 2. Only the two
  // live elements follow, not the three free positions.
  const std::vector<Byte> Want{4, 0, 20, 0, 2, 0, 'A', 'A', 'A', 'A', 'B', 'B', 'B', 'B'};
  EXPECT_EQ(Stored(L), Want);
  L.Done();
}

TEST_F(ArrayListTest, load_rebuilds_capacity_and_elements) {
  struct Case {
    std::vector<Byte> Bytes;
    bool Loads;
    Word Capacity;
    std::string Elements;
  };
  const Case Cases[] = {
      {{2, 0, 6, 0, 2, 0, 'a', 'b', 'c', 'd'}, true, 3, "abcd"},
      {{2, 0, 7, 0, 1, 0, 'a', 'b'}, true, 3, "ab"},            // storage not a multiple
      {{2, 0, 2, 0, 3, 0, 'a', 'b', 'c', 'd'}, true, 1, "ab"},  // more than fits
      {{2, 0, 8, 0, 3, 0, 'a', 'b', 'c'}, true, 4, "ab"},       // cut inside an element
      {{2, 0, 8, 0}, true, 4, ""},                              // no count
      {{0, 0, 8, 0, 0, 0}, false, 0, ""},                       // element size 0
      {{}, false, 0, ""},
  };
  for (const Case& C : Cases) {
    MemoryStream S;
    Fill(S, C.Bytes);
    ArrayListObjectType L;
    const bool Loaded = L.Load(&S);
    S.Done();
    ASSERT_EQ(Loaded, C.Loads) << testing::PrintToString(C.Bytes);
    // A list whose Load failed is left without Done.
    if (!Loaded) continue;
    EXPECT_EQ(L.Capacity(), C.Capacity);
    std::string Got;
    for (Word I = 1; I <= L.Count(); ++I) Got.append(static_cast<const char*>(L.GetPointer(I)), 2);
    EXPECT_EQ(Got, C.Elements);
    L.Done();
  }
}

TEST_F(ArrayListTest, load_refuses_a_stream_it_cannot_read) {
  MemoryStream S;
  // The six bytes are a well-formed header of an empty list, so only the write-only mode can make
  // Load fail. The explicit length keeps the zero bytes in the string.
  S.InitWith(std::string("\x01\x00\x01\x00\x00\x00", 6), StreamObjectType::WriteOnlyMode);
  ArrayListObjectType L;
  EXPECT_FALSE(L.Load(&S));
  EXPECT_FALSE(L.Load(nullptr));
  S.Done();
}

TEST_F(ArrayListTest, a_list_that_is_not_ready_stores_nothing) {
  LeaveFree(0);
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(4, 4));
  // Room is given back before storing, so the refusal comes from the list having no block and not
  // from a short heap.
  Heap().SetLimit(platform::Heap::DefaultLimit);
  ContainerError = false;
  EXPECT_TRUE(Stored(L).empty());
  EXPECT_TRUE(ContainerError);
  L.Done();
}

TEST_F(ArrayListTest, type_name) {
  ArrayListObjectType L;
  Make(L, "");
  EXPECT_EQ(L.TypeName(), ShortString("ArrayListObjectType"));
  L.Done();
}

}  // namespace
