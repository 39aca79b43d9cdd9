// The structure's operations that depend on element order: the key, node comparison, the
// insertion point of ordered adding, partitioning and merging on nodes, the sortedness test,
// search, and sorting in every order mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/StructureObjectType.h"
#include "tests/ByteOrder.h"
#include "tests/containers/StructureFixture.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// Counts the key comparisons the structure makes.
class CountingStructure : public StructureObjectType {
 public:
  static const TypeDescriptor Descriptor;
  // Forwarding to the base keeps the ordering unchanged, so a CountingStructure places elements as
  // a plain one does. The count works because the insertion search reaches this override through
  // its virtual call.
  ShortInt CompareNodes(NodeObjectType* A, NodeObjectType* B) const override {
    ++Comparisons;
    return StructureObjectType::CompareNodes(A, B);
  }
  // Mutable because CompareNodes is const. A test sets it back to 0 before each operation it
  // measures, otherwise the counts add up.
  mutable long Comparisons = 0;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};
const TypeDescriptor CountingStructure::Descriptor = MakeTypeDescriptor<CountingStructure>();

class StructureOrderingTest : public StructureFixture {
 protected:
  // Elements of two characters, key and tag, written "a1 b2".
  static void BuildPairs(StructureObjectType& S, std::string_view Pairs) {
    // ASSERT_TRUE returns from this helper alone, so after a failed Init the calling test still
    // runs on; it also requires the helper to return void.
    ASSERT_TRUE(S.Init(2));
    AddPairs(S, Pairs);
  }
  static void AddPairs(StructureObjectType& S, std::string_view Pairs) {
    // The step of 3 skips one separator after each pair, and I + 2 accepts a last pair without
    // one. "a1 b2" has 5 characters: I = 0 and I = 3 are taken, I = 6 stops, and a trailing space
    // changes nothing. Add gets a bare pointer, so S must have an element size of 2.
    for (std::size_t I = 0; I + 2 <= Pairs.size(); I += 3) S.Add(Pairs.data() + I);
  }
  // The reverse of AddPairs: it joins the elements with single spaces and no trailing one, so the
  // result can be compared directly with the literals in the case tables. An empty structure gives
  // an empty string.
  static std::string Pairs(const StructureObjectType& S) {
    std::string T;
    for (const auto& E : Elements(S)) {
      if (!T.empty()) T += ' ';
      T.append(E.begin(), E.end());
    }
    return T;
  }

  // The independent model for the expected order. Bytes are compared unsigned because char may be
  // signed. Reversing is enough for descending order since equal characters cannot be told apart;
  // any Order other than OrderDescending gives ascending.
  static std::string Sorted(std::string Text, Byte Order) {
    std::sort(Text.begin(), Text.end(),
              [](char A, char B) { return static_cast<Byte>(A) < static_cast<Byte>(B); });
    if (Order == OrderDescending) std::reverse(Text.begin(), Text.end());
    return Text;
  }

  // Both bounds are inclusive. The distribution draws int because the standard does not allow char
  // there. R is passed by reference so that successive calls go on with one sequence; the fixed
  // seeds in the tests make a failing round repeatable.
  static std::string Random(std::mt19937& R, std::size_t N, char Lo = 'a', char Hi = 'z') {
    std::uniform_int_distribution<int> D(Lo, Hi);
    std::string T;
    for (std::size_t I = 0; I < N; ++I) T += static_cast<char>(D(R));
    return T;
  }
};

}  // namespace

TEST_F(StructureOrderingTest, ordered_adding_keeps_key_order) {
  struct Case {
    Byte OrderMode;
    Byte HalvingInsert;
    std::string_view Added;
    std::string_view After;
  };
  const Case Cases[] = {
      {0, 1, "cab", "abc"},
      {0, 0, "cab", "abc"},
      {1, 1, "cab", "cba"},
      {1, 0, "cab", "cba"},
      {0, 1, "a", "a"},
      {0, 2, "bca", "abc"},  // other values scan
      {0, 1, "zyxwvutsrqponmlkjihgfedcba", "abcdefghijklmnopqrstuvwxyz"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << int{C.OrderMode} << int{C.HalvingInsert} << C.Added);
    StructureObjectType S;
    ASSERT_TRUE(S.Init(1));
    // Both settings must be in place before the first Append, since each element is placed by the
    // mode in force when it is added.
    S.GetSettings()->OrderMode = C.OrderMode;
    S.GetSettings()->HalvingInsert = C.HalvingInsert;
    Append(S, C.Added);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_FALSE(ContainerError);
    S.Done();
  }
  std::mt19937 R(7);
  for (Byte Mode = 0; Mode <= 1; ++Mode) {
    for (Byte Halving = 0; Halving <= 1; ++Halving) {
      SCOPED_TRACE(testing::Message() << int{Mode} << int{Halving});
      // 300 keys drawn from only six letters force many duplicates, so both insertion rules meet
      // equal keys again and again. Equal one-byte elements look the same, so the expected text
      // does not depend on which goes first.
      const std::string Keys = Random(R, 300, 'A', 'F');
      StructureObjectType S;
      ASSERT_TRUE(S.Init(1));
      S.GetSettings()->OrderMode = Mode;
      S.GetSettings()->HalvingInsert = Halving;
      Append(S, Keys);
      EXPECT_EQ(Text(S), Sorted(Keys, Mode));
      EXPECT_TRUE(S.IsSorted(Mode));
      S.Done();
    }
  }
}

// Loading re-adds each stored element by its key; elements of equal keys come back in the
// order they were stored in, whichever way the insertion point is found, so a stored ordered
// structure loads back equal to itself. A stored list out of key order is put in key order,
// an element that does not follow the last one going where the insertion rule puts it.
TEST_F(StructureOrderingTest, loading_an_ordered_structure_gives_back_the_order_it_stored) {
  // Stored is the list as written out, Loaded the list after reading it back. In "a3 b1 c2 d1"
  // with the key on byte 2, scanning puts b1 before a3, then c2 between them, and d1 before the
  // equal b1, which gives "d1 b1 c2 a3". In "a1 a2 b1 b2 b3" each element follows the last one, so
  // it is appended and equal keys keep their order.
  struct Case {
    Byte OrderMode;
    Byte HalvingInsert;
    Word KeyFirst;  // one key byte; past the element's two, every key is equal
    std::string_view Stored;
    std::string_view Loaded;
  };
  const Case Cases[] = {
      {0, 0, 1, "a1 a2 b1 b2 b3", "a1 a2 b1 b2 b3"}, {0, 1, 1, "a1 a2 b1 b2 b3", "a1 a2 b1 b2 b3"},
      {1, 0, 1, "b1 b2 a1 a2 a3", "b1 b2 a1 a2 a3"}, {1, 1, 1, "b1 b2 a1 a2 a3", "b1 b2 a1 a2 a3"},
      {0, 0, 2, "a3 b1 c2 d1", "d1 b1 c2 a3"},       {0, 0, 245, "AA AB BB", "AA AB BB"},
      {0, 4, 256, "AB CD EF", "AB CD EF"},           {1, 1, 256, "AB CD EF", "AB CD EF"},
      {0, 0, 1, "c1 a1 b1 a2", "a2 a1 b1 c1"},       {1, 1, 1, "a1 c1 b1 c2", "c1 c2 b1 a1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << int{C.OrderMode} << int{C.HalvingInsert} << " key "
                                    << C.KeyFirst << " " << C.Stored);
    StructureObjectType S;
    // The pairs go in before the order mode is set, so they stay as written, even out of key
    // order. Setting the mode first would sort them on the way in and the reordering cases would
    // test nothing.
    BuildPairs(S, C.Stored);
    S.GetSettings()->OrderMode = C.OrderMode;
    S.GetSettings()->HalvingInsert = C.HalvingInsert;
    S.GetSettings()->KeyFirst = C.KeyFirst;
    S.GetSettings()->KeyLast = C.KeyFirst;
    MemoryStream Out;
    Out.Init();
    S.Store(&Out);
    MemoryStream M;
    M.InitWith(Out.Text());
    Out.Done();
    StructureObjectType L;
    // L gets no Init and no settings here; the order mode and key range that decide where its
    // elements go come with the stream.
    ASSERT_TRUE(L.Load(&M));
    EXPECT_EQ(Pairs(L), C.Loaded);
    EXPECT_TRUE(L.IsConsistent());
    EXPECT_TRUE(L.IsSorted(C.OrderMode));
    // Equality includes the order of the elements, so it is asked for only where loading is
    // expected to leave the stored order alone.
    if (C.Stored == C.Loaded) {
      EXPECT_TRUE(L.IsEqual(&S));
    }
    EXPECT_FALSE(ContainerError);
    L.Done();
    M.Done();
    S.Done();
  }
}

TEST_F(StructureOrderingTest, an_order_mode_without_an_order_places_nothing) {
  StructureObjectType S;
  Build(S, "ab");
  // Mode 3 names no order. It is set after Build so that the two elements are already in place and
  // only the calls below meet it.
  S.GetSettings()->OrderMode = 3;
  const auto Blocks = PC.Heap().Blocks();
  S.Add("c");
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Text(S), "ab");
  EXPECT_EQ(PC.Heap().Blocks(), Blocks) << "the node that found no place is released";
  // The flag stays set until someone clears it; without this the check after PutItem would pass on
  // the error left by Add.
  ContainerError = false;
  S.PutItem(1, "z");
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Text(S), "ab") << "the element stays as it was";
  EXPECT_TRUE(S.IsConsistent());
  EXPECT_EQ(S.InsertPosition(S.FirstNode()), nullptr);
  S.Done();
}

TEST_F(StructureOrderingTest,
       equal_keys_go_before_the_first_when_scanning_and_after_the_probe_when_halving) {
  // Halving stops at the first probe with an equal key and inserts after it, so the place depends
  // on the count. With four elements the first probe is number 2: in "a1 b1 b2 c1" that is b1, and
  // b9 follows it. With seven it is number 4, b3, so b9 lands between b3 and b4. Scanning stops
  // before the first equal key whatever the count.
  struct Case {
    Byte OrderMode;
    Byte HalvingInsert;
    std::string_view Before;
    std::string_view After;  // once b9 is added
  };
  const Case Cases[] = {
      {0, 0, "b1", "b9 b1"},
      {0, 1, "b1", "b1 b9"},
      {0, 0, "a1 b1 b2 c1", "a1 b9 b1 b2 c1"},
      {0, 1, "a1 b1 b2 c1", "a1 b1 b9 b2 c1"},
      {0, 1, "b1 b2 b3", "b1 b2 b9 b3"},
      {0, 1, "a1 b1 b2 b3 b4 c1 c2", "a1 b1 b2 b3 b9 b4 c1 c2"},
      {1, 0, "c1 b1 b2 a1", "c1 b9 b1 b2 a1"},
      {1, 1, "c1 b1 b2 a1", "c1 b1 b9 b2 a1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << int{C.OrderMode} << int{C.HalvingInsert} << " " << C.Before);
    StructureObjectType S;
    ASSERT_TRUE(S.Init(2));
    AddPairs(S, C.Before);
    // The key is the first character alone, so b9 equals every other b and the tag only shows
    // where it went. Range and mode follow the adding, which leaves the list in Before as written.
    S.SetKeyRange(1, 1);
    S.GetSettings()->OrderMode = C.OrderMode;
    S.GetSettings()->HalvingInsert = C.HalvingInsert;
    S.Add("b9");
    EXPECT_EQ(Pairs(S), C.After);
    EXPECT_FALSE(ContainerError);
    S.Done();
  }
}

TEST_F(StructureOrderingTest, the_key_range_picks_the_bytes_compared) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  S.SetKeyRange(2, 2);
  S.GetSettings()->OrderMode = OrderAscending;
  // On byte 2 the keys are 02 and 01, so 0901 goes in front although its first byte is larger.
  // Compare then sees 01 against 02 and gives -1, while CompareWith sees 09 against 01 and gives
  // 1.
  AddHex(S, "0102 0901");
  EXPECT_EQ(Hex(S), "0901 0102");
  EXPECT_EQ(S.Compare(1, 2), -1) << "keys, not whole elements";
  EXPECT_EQ(S.CompareWith(1, "\x01\x02"), 1) << "the whole element";
  struct Case {
    Word First, Last, KeyFirst, KeyLast;
  };
  const Case Cases[] = {
      {5, 3, 5, 5}, {2, 4, 2, 4}, {3, 3, 3, 3}, {0, 0, 0, 0}, {1, 65535, 1, 65535}};
  for (const auto& C : Cases) {
    // SetKeyRange raises a last byte below the first one to the first, so 5, 3 becomes 5, 5. It
    // accepts 0 and positions past the element unchanged, which leaves CompareNodes to cope with
    // them.
    S.SetKeyRange(C.First, C.Last);
    EXPECT_EQ(S.GetSettings()->KeyFirst, C.KeyFirst);
    EXPECT_EQ(S.GetSettings()->KeyLast, C.KeyLast);
  }
  // The reset range covers the whole element: byte 1 up to the element size, here 2.
  S.ResetKeyRange();
  EXPECT_EQ(S.GetSettings()->KeyFirst, 1);
  EXPECT_EQ(S.GetSettings()->KeyLast, 2);
  EXPECT_FALSE(ContainerError);
  S.Done();
}

TEST_F(StructureOrderingTest, compare_nodes_never_reads_outside_an_element) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  MemoryNodeObjectType* AB = NewNode("ab");
  MemoryNodeObjectType* AC = NewNode("ac");
  MemoryNodeObjectType* A = NewNode("a");  // shorter than the element size
  MemoryNodeObjectType* None = NewNode("");
  NodeObjectType* Marker = S.GetHead();
  // The expected results follow one rule: only key bytes that both nodes hold are compared. "ab"
  // against "a" over bytes 1 to 2 is therefore equal. If one node holds no byte of the key at all,
  // it is the lesser; if neither does, they are equal. Markers count as nodes without data.
  struct Case {
    const char* Name;
    Word KeyFirst, KeyLast;
    NodeObjectType *X, *Y;
    ShortInt Result;
  };
  const Case Cases[] = {
      {"whole: less", 1, 2, AB, AC, -1},
      {"whole: greater", 1, 2, AC, AB, 1},
      {"whole: equal", 1, 2, AB, AB, 0},
      {"a shorter element, its bytes equal", 1, 2, AB, A, 0},
      {"and the other way", 1, 2, A, AB, 0},
      {"against one without data", 1, 2, AB, None, 1},
      {"one without data against one with", 1, 2, None, AB, -1},
      {"two without data", 1, 2, None, None, 0},
      {"against a marker", 1, 2, AB, Marker, 1},
      {"a marker against a marker", 1, 2, Marker, S.GetTail(), 0},
      {"second byte", 2, 2, AB, AC, -1},
      {"second byte, the other holding none", 2, 2, AB, A, 1},
      {"second byte, neither holding it", 2, 2, A, A, 0},
      {"past both elements", 10, 12, AB, AC, 0},
      {"at the last possible byte", 65535, 65535, AB, AC, 0},
      {"key first 0 counts as 1", 0, 1, AB, AC, 0},
      {"key last below key first is key first alone", 2, 1, AB, AC, -1},
      {"reaching past the end", 2, 65535, AB, AC, -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The fields are written directly because SetKeyRange would turn 2, 1 into 2, 2 beforehand,
    // and CompareNodes has to handle the raw range itself.
    S.GetSettings()->KeyFirst = C.KeyFirst;
    S.GetSettings()->KeyLast = C.KeyLast;
    EXPECT_EQ(S.CompareNodes(C.X, C.Y), C.Result);
    EXPECT_FALSE(ContainerError);
  }
  // A null node gives 0, the same value as equality, so only ContainerError tells the two apart.
  EXPECT_EQ(S.CompareNodes(AB, nullptr), 0);
  EXPECT_TRUE(ContainerError);
  ContainerError = false;
  EXPECT_EQ(S.Compare(1, 2), 0) << "no nodes there";
  EXPECT_TRUE(ContainerError);
  // These nodes were never linked into S, so S.Done does not release them; the block count below
  // would show one left behind.
  for (MemoryNodeObjectType* N : {AB, AC, A, None}) N->Free();
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(StructureOrderingTest, is_sorted_compares_neighbouring_keys) {
  // Order 2 is no order: any neighbouring pair fails under it, even two equal elements, while
  // lists of fewer than two elements pass because there is no pair to compare.
  struct Case {
    std::string_view Elements;
    Byte Order;
    bool Sorted;
  };
  const Case Cases[] = {
      {"", 0, true},     {"a", 0, true},    {"abbc", 0, true}, {"acb", 0, false},
      {"bac", 0, false}, {"cbba", 1, true}, {"abc", 1, false}, {"ab", 2, false},
      {"aa", 2, false},  {"a", 2, true},    {"", 2, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Elements << " " << int{C.Order});
    StructureObjectType S;
    Build(S, C.Elements);
    EXPECT_EQ(S.IsSorted(C.Order), C.Sorted);
    S.Done();
  }
  StructureObjectType S;
  BuildPairs(S, "a2 b1");
  // On byte 2 the keys run 2, 1, so the list is descending by key although its whole elements
  // ascend.
  S.SetKeyRange(2, 2);
  EXPECT_FALSE(S.IsSorted(OrderAscending));
  EXPECT_TRUE(S.IsSorted(OrderDescending));
  EXPECT_FALSE(ContainerError);
  S.Done();
}

TEST_F(StructureOrderingTest, index_of_compares_whole_elements_from_the_front) {
  StructureObjectType S;
  BuildPairs(S, "a1 a2 b1 a2");
  // The key range and order mode are set to show that IndexOf uses neither. It walks from the
  // front and returns the 1-based position of the first full match, so "a2" gives 2 and not 4; 0
  // means not found, and a null element counts as not found without an error.
  S.SetKeyRange(1, 1);
  S.GetSettings()->OrderMode = OrderAscending;
  EXPECT_EQ(S.IndexOf("a2"), 2);
  EXPECT_EQ(S.IndexOf("b1"), 3);
  EXPECT_EQ(S.IndexOf("a3"), 0) << "the key alone matches, the element does not";
  EXPECT_EQ(S.IndexOf(nullptr), 0);
  EXPECT_FALSE(ContainerError);
  S.Done();
}

TEST_F(StructureOrderingTest, insert_position_without_an_order_follows_add_at_end) {
  StructureObjectType S;
  Build(S, "ab");
  MemoryNodeObjectType* N = NewNode("x");
  // The result is the node after which the new one goes: the last node when adding at the end, the
  // head marker when adding at the front. N is only asked about and not linked, so the test frees
  // it itself.
  EXPECT_EQ(S.InsertPosition(N), S.LastNode());
  S.GetSettings()->AddAtEnd = 0;
  EXPECT_EQ(S.InsertPosition(N), S.GetHead());
  S.Clear();
  S.GetSettings()->AddAtEnd = 1;
  EXPECT_EQ(S.InsertPosition(N), S.GetHead()) << "the tail's predecessor";
  // With a key order on an empty list, both searches must arrive at the head marker, the one place
  // where a node can go.
  S.GetSettings()->OrderMode = OrderAscending;
  EXPECT_EQ(S.ScanInsertPosition(N), S.GetHead());
  EXPECT_EQ(S.HalvingInsertPosition(N), S.GetHead());
  EXPECT_TRUE(S.IsInsertPoint(S.GetHead(), N));
  EXPECT_FALSE(S.IsInsertPoint(S.GetTail(), N)) << "nothing goes after the tail";
  EXPECT_FALSE(ContainerError);
  N->Free();
  S.Done();
}

TEST_F(StructureOrderingTest, halving_makes_about_log2_count_comparisons) {
  CountingStructure S;
  ASSERT_TRUE(S.Init(2));
  S.GetSettings()->OrderMode = OrderAscending;
  std::mt19937 R(3);
  std::uniform_int_distribution<int> D(0, 0xFFFF);
  long Most = 0;
  for (Word N = 0; N < 1024; ++N) {
    const auto Key = static_cast<Word>(D(R));
    S.Comparisons = 0;
    // The count was cleared just before, so Most holds the dearest single Add and not a sum. The
    // last one searches 1023 elements. The two bytes of Key are compared as they lie in memory,
    // which does not matter here because only the number of comparisons is checked.
    S.Add(&Key);
    Most = std::max(Most, S.Comparisons);
  }
  EXPECT_LE(Most, 10 + 4) << "log2(1024) probes, then at most two insertion points tested";
  S.GetSettings()->HalvingInsert = 0;
  S.Comparisons = 0;
  // Two bytes of FF are the largest key in either byte order, so the scan has to pass every
  // smaller element before it finds the place.
  const Word Largest = 0xFFFF;
  S.Add(&Largest);
  EXPECT_GE(S.Comparisons, 1024) << "scanning compares its way along";
  EXPECT_TRUE(S.IsSorted(OrderAscending));
  S.Done();
}

TEST_F(StructureOrderingTest, sorting_an_unordered_structure) {
  // Method 0 is merge sort and 1 is quick sort. Method 7 is neither: "cab" stays as it is, and no
  // error is raised.
  struct Case {
    std::string_view Before;
    Byte Order, Method;
    std::string_view After;
  };
  const Case Cases[] = {
      {"cab", 0, 1, "abc"}, {"cab", 0, 0, "abc"},       {"cab", 1, 1, "cba"},
      {"cab", 1, 0, "cba"}, {"cab", 0, 7, "cab"},       {"", 0, 0, ""},
      {"a", 1, 1, "a"},     {"abcdef", 0, 1, "abcdef"}, {"fedcba", 0, 0, "abcdef"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Before << int{C.Order} << int{C.Method});
    StructureObjectType S;
    Build(S, C.Before);
    S.Sort(C.Order, C.Method);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
  }
  std::mt19937 R(11);
  for (int Round = 0; Round < 40; ++Round) {
    // Lengths run from 0 to 117 in steps of 3, over eight letters, so empty, short and
    // duplicate-heavy lists are all sorted.
    const std::string Elements = Random(R, static_cast<std::size_t>(Round * 3), 'a', 'h');
    for (Byte Method = 0; Method <= 1; ++Method) {
      for (Byte Order = 0; Order <= 1; ++Order) {
        SCOPED_TRACE(testing::Message() << Elements << int{Order} << int{Method});
        StructureObjectType S;
        Build(S, Elements);
        S.Sort(Order, Method);
        EXPECT_EQ(Text(S), Sorted(Elements, Order));
        EXPECT_TRUE(S.IsConsistent());
        S.Done();
      }
    }
  }
  // One check at the end is enough, because an error raised in any earlier round would still be
  // set.
  EXPECT_FALSE(ContainerError);
}

TEST_F(StructureOrderingTest, merge_sort_takes_the_right_run_first_on_equal_keys) {
  StructureObjectType S;
  BuildPairs(S, "b1 a0 b2");
  S.SetKeyRange(1, 1);
  // The halves are sorted to "a0 b1" and "b2". Merging takes a0, then meets b1 and b2 with equal
  // keys and takes b2 from the right run. Merge sort is therefore not stable, and code that needs
  // equal keys to keep their order cannot rely on it.
  S.Sort(OrderAscending, SortByMerge);
  EXPECT_EQ(Pairs(S), "a0 b2 b1");
  S.Done();
}

TEST_F(StructureOrderingTest, partition_and_merge_on_nodes_give_what_the_array_list_gives) {
  std::mt19937 R(5);
  for (int Round = 0; Round < 200; ++Round) {
    const std::size_t N = 2 + static_cast<std::size_t>(Round % 20);
    const std::string Elements = Random(R, N, 'a', 'f');
    std::uniform_int_distribution<std::size_t> Pick(1, N);
    // Positions are 1-based and drawn independently, so they are swapped into order where needed;
    // From may equal To, which Partition accepts but Merge refuses.
    auto From = static_cast<Word>(Pick(R));
    auto To = static_cast<Word>(Pick(R));
    if (From > To) std::swap(From, To);
    const auto Order = static_cast<Byte>(Round % 2);
    SCOPED_TRACE(testing::Message() << Elements << " " << From << ".." << To << " " << int{Order});
    StructureObjectType S;
    Build(S, Elements);
    ArrayListObjectType A;
    A.Init(32, 1);
    for (const char C : Elements) A.Add(&C);
    Word StructurePivot = 0;
    Word ListPivot = 0;
    S.Partition(From, To, StructurePivot, Order);
    A.Partition(From, To, ListPivot, Order);
    // Both containers start with the same elements, so equal pivots and equal contents mean that
    // the node version makes the same exchanges in effect, including where duplicates end up.
    EXPECT_EQ(StructurePivot, ListPivot);
    EXPECT_TRUE(S.IsEqual(&A));
    if (From < To) {
      // Two runs sorted in Order, then merged.
      const auto Mid = static_cast<Word>((From + To) / 2);
      // Merge expects From..Mid and Mid+1..To each sorted in Order already. For From = 3 and To =
      // 6, Mid is 4 and the runs are 3..4 and 5..6. From < To keeps Mid below To, so the right run
      // has at least one element.
      S.MergeSort(From, Mid, Order);
      S.MergeSort(static_cast<Word>(Mid + 1), To, Order);
      A.MergeSort(From, Mid, Order);
      A.MergeSort(static_cast<Word>(Mid + 1), To, Order);
      S.Merge(From, Mid, To, Order);
      A.Merge(From, Mid, To, Order);
      EXPECT_TRUE(S.IsEqual(&A));
    }
    EXPECT_TRUE(S.IsConsistent());
    A.Done();
    S.Done();
  }
  EXPECT_FALSE(ContainerError);
}

TEST_F(StructureOrderingTest, merge_and_partition_refuse_ranges_they_cannot_work_on) {
  // Refused means that ContainerError is set. An empty left run, as in 3, 1, 4, is accepted as
  // nothing to do, and the list "dbca" must stay unchanged in the accepted cases as well as the
  // refused ones.
  struct Case {
    const char* Name;
    std::function<void(StructureObjectType&)> Do;
    bool Refused;
  };
  const Case Cases[] = {
      {"merge of one element", [](auto& S) { S.Merge(2, 2, 2, 0); }, true},
      {"merge with mid at the end", [](auto& S) { S.Merge(1, 3, 3, 0); }, true},
      {"merge past the last", [](auto& S) { S.Merge(1, 2, 9, 0); }, true},
      {"merge with an empty left run", [](auto& S) { S.Merge(3, 1, 4, 0); }, false},
      {"partition backwards",
       [](auto& S) {
         // 7 is no position in the four-element list, so finding it again shows that a refused
         // Partition leaves the caller's pivot alone. For a single element the pivot is set to
         // that element's position, 2.
         Word P = 7;
         S.Partition(3, 1, P, 0);
         EXPECT_EQ(P, 7);
       },
       true},
      {"partition past the last",
       [](auto& S) {
         Word P = 7;
         S.Partition(1, 9, P, 0);
       },
       true},
      {"partition of one element",
       [](auto& S) {
         Word P = 7;
         S.Partition(2, 2, P, 0);
         EXPECT_EQ(P, 2);
       },
       false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case compares the flag with its own expectation, so an error from the case before must
    // not carry over.
    ContainerError = false;
    StructureObjectType S;
    Build(S, "dbca");
    C.Do(S);
    EXPECT_EQ(Text(S), "dbca");
    EXPECT_EQ(ContainerError, C.Refused);
    S.Done();
  }
}

TEST_F(StructureOrderingTest, sorting_elements_of_other_sizes_moves_them_whole) {
  for (Byte Method = 0; Method <= 1; ++Method) {
    SCOPED_TRACE(int{Method});
    StructureObjectType S;
    ASSERT_TRUE(S.Init(2));
    AddHex(S, "0302 0101");
    // AddNode links nodes of one and three bytes into a structure whose element size is 2. Sorting
    // has to move each length together with its data, or 010507 would be cut short and 02 would
    // gain a byte.
    S.AddNode(NewNode("\x02"));
    S.AddNode(NewNode("\x01\x05\x07"));
    S.Sort(OrderAscending, Method);
    EXPECT_EQ(Hex(S), "0101 010507 02 0302");
    S.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(StructureOrderingTest, an_ordered_structure_keeps_its_key_order_through_merge_sort) {
  struct Case {
    Byte OrderMode;
    Byte Order;
    Byte Method;
    std::string_view After;
  };
  // Built in key order by the mode; merge sort puts every element back by key, quick sort
  // exchanges data in place whatever the mode says.
  const Case Cases[] = {
      {0, 0, 0, "abcd"}, {0, 1, 0, "abcd"}, {0, 0, 1, "abcd"}, {0, 1, 1, "dcba"},
      {1, 1, 0, "dcba"}, {1, 0, 0, "dcba"}, {1, 1, 1, "dcba"}, {1, 0, 1, "abcd"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << int{C.OrderMode} << int{C.Order} << int{C.Method});
    StructureObjectType S;
    ASSERT_TRUE(S.Init(1));
    S.GetSettings()->OrderMode = C.OrderMode;
    // The mode is already set, so the list is in key order before Sort runs. With mode 0, merge
    // sort in descending order still gives "abcd", while quick sort gives "dcba" and leaves the
    // list against its own mode.
    Append(S, "cadb");
    S.Sort(C.Order, C.Method);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_FALSE(ContainerError);
    S.Done();
  }
  std::mt19937 R(13);
  for (int Round = 0; Round < 60; ++Round) {
    // The three divisions step through all eight combinations of mode, order and halving every 8
    // rounds, so 60 rounds meet each at least seven times.
    const auto Mode = static_cast<Byte>(Round % 2);
    const auto Order = static_cast<Byte>((Round / 2) % 2);
    const auto Halving = static_cast<Byte>((Round / 4) % 2);
    const std::string Tags = Random(R, 12, '0', '9');
    const std::string Keys = Random(R, 12, 'a', 'c');
    std::string Added;
    // Keys have only three letters and the random tags tell equal keys apart, so a lost or doubled
    // element shows up. The trailing space fits the step of 3 in AddPairs.
    for (std::size_t I = 0; I < Keys.size(); ++I) Added += std::string{Keys[I], Tags[I], ' '};
    SCOPED_TRACE(testing::Message() << Added << int{Mode} << int{Order} << int{Halving});
    StructureObjectType S;
    ASSERT_TRUE(S.Init(2));
    S.SetKeyRange(1, 1);
    S.GetSettings()->OrderMode = Mode;
    S.GetSettings()->HalvingInsert = Halving;
    AddPairs(S, Added);
    std::vector<std::vector<Byte>> Before = Elements(S);
    S.Sort(Order, SortByMerge);
    std::vector<std::vector<Byte>> After = Elements(S);
    EXPECT_TRUE(S.IsSorted(Mode)) << "still in the mode's key order";
    // Re-inserting by key may change the order among equal keys, so both lists are sorted by whole
    // element and compared as collections.
    std::sort(Before.begin(), Before.end(), BytesLess{});
    std::sort(After.begin(), After.end(), BytesLess{});
    EXPECT_EQ(After, Before) << "every element kept, none doubled";
    EXPECT_TRUE(S.IsConsistent());
    EXPECT_FALSE(ContainerError);
    S.Done();
  }
}

TEST_F(StructureOrderingTest, merge_sort_refuses_an_ordered_structure_out_of_key_order) {
  StructureObjectType S;
  Build(S, "dbca");
  // Setting the mode after Build gives an ordered structure whose elements are not in key order, a
  // state that ordered adding would not produce.
  S.GetSettings()->OrderMode = OrderAscending;
  S.Sort(OrderAscending, SortByMerge);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Text(S), "dbca") << "no element goes where its key has no place";
  S.Done();
}

TEST_F(StructureOrderingTest, an_ordered_put_item_moves_the_element_to_its_key_position) {
  // "fbd" is added in key order, so Index counts in "bdf". Putting e at 1 replaces b and gives d,
  // e, f; putting a at 3 replaces f and gives a, b, d.
  struct Case {
    const char* Name;
    Byte HalvingInsert;
    bool ErrorBefore;
    Word Index;
    char New;
    std::string_view After;
  };
  const Case Cases[] = {
      {"to the end", 1, false, 1, 'e', "def"},
      {"to the front", 1, false, 3, 'a', "abd"},
      {"where it was", 0, false, 2, 'c', "bcf"},
      {"with an earlier error still set", 1, true, 1, 'e', "def"},
      {"with an earlier error, by scanning", 0, true, 3, 'a', "abd"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StructureObjectType S;
    ASSERT_TRUE(S.Init(1));
    S.GetSettings()->OrderMode = OrderAscending;
    S.GetSettings()->HalvingInsert = C.HalvingInsert;
    Append(S, "fbd");
    // Set after Append so that only PutItem meets the old error. It must judge its own search by
    // the result and not by this flag, or it would give up on a move that succeeded.
    ContainerError = C.ErrorBefore;
    const auto Blocks = PC.Heap().Blocks();
    S.PutItem(C.Index, &C.New);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_EQ(ContainerError, C.ErrorBefore) << "no new error";
    EXPECT_EQ(PC.Heap().Blocks(), Blocks);
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
  }
}

TEST_F(StructureOrderingTest, sorting_needs_no_heap) {
  for (Byte Mode = 0; Mode <= 2; ++Mode) {
    for (Byte Method = 0; Method <= 1; ++Method) {
      for (Byte Order = 0; Order <= 1; ++Order) {
        SCOPED_TRACE(testing::Message() << int{Mode} << int{Method} << int{Order});
        // Each amount of free heap from 0 to 64 is tried, so an allocation of any small size
        // during Sort would fail in at least one round and show in the text, the block count or
        // the error flag.
        for (std::size_t Free = 0; Free <= 64; ++Free) {
          Unlimited();
          StructureObjectType S;
          ASSERT_TRUE(S.Init(1));
          S.GetSettings()->OrderMode = Mode;
          Append(S, "qwertyuiop");
          const auto Blocks = PC.Heap().Blocks();
          const std::string Before = Text(S);
          // The limit surrounds Sort alone; building the list needs heap for its nodes, so it runs
          // before the limit is set.
          LeaveFree(Free);
          S.Sort(Order, Method);
          Unlimited();
          // The order asked for wins in mode 2, which keeps no key order, and with quick sort,
          // which ignores the mode. Merge sort on an ordered list keeps the mode's order: mode 0
          // with Order 1 stays ascending.
          const Byte Kept = Mode == 2 || Method == SortByQuick ? Order : Mode;
          EXPECT_EQ(Text(S), Sorted(Before, Kept));
          EXPECT_EQ(PC.Heap().Blocks(), Blocks);
          EXPECT_TRUE(S.IsConsistent());
          EXPECT_FALSE(ContainerError);
          S.Done();
        }
      }
    }
  }
}
