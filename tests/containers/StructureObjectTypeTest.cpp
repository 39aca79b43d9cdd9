/*
 * Exercises StructureObjectType on a heap whose limit and block count the tests control. Many
 * tests run a table of cases: build a structure from text, apply one operation, then read the
 * chain back by walking its nodes. Three things recur as evidence: the elements in order, the
 * global ContainerError flag and the number of heap blocks. The flag stays set until cleared, so
 * loops reset it before an operation whose refusal they judge, and a limit narrowed by LeaveFree
 * is lifted again before the fixture's heap is used for more. Tests that end with no blocks left
 * prove ownership as well, because a node, marker or settings record that nobody released would
 * still be counted.
 */
#include "containers/StructureObjectType.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/IteratorObjectType.h"
#include "tests/containers/Chains.h"
#include "tests/containers/StructureFixture.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

using namespace std::string_view_literals;

namespace {

// Adds raw views to the fixture: the settings record as bytes, the stored form as bytes, and nodes
// by position with the markers included.
class StructureObjectTypeTest : public StructureFixture {
 protected:
  // Reads the record's memory as it lies, so the expected byte strings depend on its field order,
  // its size and the absence of padding. A field added to StructureSettings changes these strings
  // and the stored form together.
  static std::vector<Byte> SettingsBytes(const StructureObjectType& S) {
    const auto* P = reinterpret_cast<const Byte*>(S.GetSettings());
    return {P, P + sizeof(StructureSettings)};
  }

  // The view borrows the vector's memory, so callers keep the vector in a named variable for as
  // long as the view is used.
  static std::string_view View(const std::vector<Byte>& Bytes) {
    return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()};
  }

  // The structure's stored form.
  static std::vector<Byte> Stored(StructureObjectType& S) {
    MemoryStream M;
    M.Init();
    S.Store(&M);
    return M.Bytes();
  }

  // The node at Index, reached by walking from the first, for naming nodes in cases.
  static NodeObjectType* Walk(const StructureObjectType& S, int Index) {
    // Counting starts at the head marker, so 0 gives the head, 1 the first element and, with five
    // elements, 6 the tail. Unlike NodeAt it can name the markers, and it asks the structure for
    // nothing but its head. Walking off the chain gives null.
    NodeObjectType* N = S.GetHead();
    for (int I = 0; I < Index && N != nullptr; ++I) N = N->GetNext();
    return N;
  }
};

// Turns "02 00 01" into the bytes 2, 0 and 1. Each step covers three characters, two digits and a
// separator, so the separators must be single characters.
std::vector<Byte> operator""_bytes(const char* Text, std::size_t N) {
  std::vector<Byte> Bytes;
  for (std::size_t I = 0; I + 1 < N + 1; I += 3) {
    // Fewer than two characters are left: the literal ends here, and a lone digit is dropped.
    if (I + 2 > N) break;
    Bytes.push_back(static_cast<Byte>(std::stoi(std::string(Text + I, 2), nullptr, 16)));
  }
  return Bytes;
}

}  // namespace

TEST_F(StructureObjectTypeTest, a_new_structure_is_empty_ready_and_consistent) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(4));
  EXPECT_EQ(S.Count(), 0);
  EXPECT_TRUE(S.IsEmpty());
  // With no element to ask, index 0 answers the element size given to Init.
  EXPECT_EQ(S.GetSize(0), 4);
  EXPECT_EQ(S.FirstNode(), nullptr);
  EXPECT_EQ(S.LastNode(), nullptr);
  EXPECT_TRUE(S.IsConsistent());
  EXPECT_TRUE(S.IsReady());
  EXPECT_TRUE(S.CanModify());
  EXPECT_FALSE(S.SharesSettings());
  EXPECT_EQ(S.TypeName(), ShortString("StructureObjectType"));
  EXPECT_EQ(SettingsBytes(S), "00 01 01 01 00 04 00 01 02"_bytes) << "the defaults";
  // These three blocks are the fixed cost of an empty structure; later tests add two blocks for
  // each element to this base.
  EXPECT_EQ(PC.Heap().Blocks(), 3u) << "the settings record and two markers";
  S.Done();
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// The object is constructed in C++ terms but never Init'ed, so it has no settings record or
// markers to work on. Plain questions answer false, empty or null without an error, while the
// calls in the table record one.
TEST_F(StructureObjectTypeTest, a_structure_that_is_not_ready_answers_nothing) {
  StructureObjectType Bare;
  EXPECT_FALSE(Bare.IsReady());
  EXPECT_FALSE(Bare.CanModify());
  EXPECT_TRUE(Bare.IsEmpty());
  EXPECT_FALSE(Bare.IsValidIndex(1));
  EXPECT_FALSE(Bare.IsConsistent());
  EXPECT_EQ(Bare.GetPointer(1), nullptr);
  EXPECT_FALSE(ContainerError);
  const std::function<void(StructureObjectType&)> Refusals[] = {
      [](auto& S) { (void)S.Count(); },
      [](auto& S) { (void)S.NodeAt(1); },
      [](auto& S) { (void)S.Capacity(); },
      [](auto& S) { (void)S.IsSorted(OrderAscending); },
      [](auto& S) { (void)S.IndexOf("a"); },
      [](auto& S) {
        char D;
        S.GetItem(1, &D);
      },
      [](auto& S) { S.Add("a"); },
      [](auto& S) { S.Clear(); },
      [](auto& S) { S.SetDefaults(); },
      [](auto& S) { S.SetKeyRange(1, 1); },
  };
  for (std::size_t I = 0; I < std::size(Refusals); ++I) {
    SCOPED_TRACE(I);
    // Reset for each call, or the first refusal would make the rest appear refused too.
    ContainerError = false;
    Refusals[I](Bare);
    EXPECT_TRUE(ContainerError);
  }
  // Done must also be harmless on an object whose Init never ran.
  Bare.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// Before is itself added under the case's AddAtEnd. In "insert ignores add at end" the text "ab"
// is therefore laid out as "ba", and inserting x after index 2 gives "bax".
TEST_F(StructureObjectTypeTest, add_places_by_add_at_end_and_insert_after_the_index) {
  struct Case {
    const char* Name;
    Byte AddAtEnd;
    std::string_view Before;
    std::function<void(StructureObjectType&)> Do;
    std::string_view After;
    bool Refused;
  };
  const char X = 'x';
  const Case Cases[] = {
      {"add at the end", 1, "", [](auto& S) { Append(S, "abc"); }, "abc", false},
      {"add at the front", 0, "", [](auto& S) { Append(S, "abc"); }, "cba", false},
      {"insert after 0: first", 1, "ab", [&](auto& S) { S.Insert(&X, 0); }, "xab", false},
      {"insert after 1", 1, "ab", [&](auto& S) { S.Insert(&X, 1); }, "axb", false},
      {"insert after the last", 1, "ab", [&](auto& S) { S.Insert(&X, 2); }, "abx", false},
      {"insert ignores add at end", 0, "ab", [&](auto& S) { S.Insert(&X, 2); }, "bax", false},
      {"insert past the last", 1, "ab", [&](auto& S) { S.Insert(&X, 3); }, "ab", true},
      {"insert into an empty one", 1, "", [&](auto& S) { S.Insert(&X, 0); }, "x", false},
      {"add of nothing", 1, "ab", [](auto& S) { S.Add(nullptr); }, "ab", true},
      {"insert of nothing", 1, "ab", [](auto& S) { S.Insert(nullptr, 1); }, "ab", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    StructureObjectType S;
    ASSERT_TRUE(S.Init(1));
    // Set before the first Append, because the setting is consulted as each element is added.
    S.GetSettings()->AddAtEnd = C.AddAtEnd;
    Append(S, C.Before);
    // Counted once the starting elements are in, so a refused case must come back to exactly this
    // number.
    const auto Blocks = PC.Heap().Blocks();
    C.Do(S);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_EQ(ContainerError, C.Refused);
    if (C.Refused) {
      EXPECT_EQ(PC.Heap().Blocks(), Blocks) << "a node made and not linked is released";
    }
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

// With the lazy check on, index 4 of three elements counts as valid, and so does 65535; 0 is
// invalid either way. A true answer therefore doesn't promise that an element exists, and callers
// must still cope with a null pointer.
TEST_F(StructureObjectTypeTest, the_lazy_index_check_tests_only_the_lower_bound) {
  struct Case {
    Byte Lazy;
    Word Index;
    bool Valid;
  };
  const Case Cases[] = {{1, 0, false}, {1, 1, true},     {1, 3, true},  {1, 4, true},
                        {1, 99, true}, {1, 65535, true}, {0, 0, false}, {0, 1, true},
                        {0, 3, true},  {0, 4, false},    {0, 99, false}};
  StructureObjectType S;
  Build(S, "abc");
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << int{C.Lazy} << " " << C.Index);
    S.GetSettings()->LazyIndexCheck = C.Lazy;
    EXPECT_EQ(S.IsValidIndex(C.Index), C.Valid);
  }
  // The last case of the table left the strict check on.
  S.GetSettings()->LazyIndexCheck = 1;
  EXPECT_EQ(S.GetPointer(99), nullptr);
  // The filler differs from zero, so the zero found afterwards must have been written by GetItem
  // rather than left untouched.
  std::array<Byte, 1> D{0xEE};
  S.GetItem(99, D.data());
  EXPECT_EQ(D[0], 0) << "zeros for an index past the last";
  D[0] = 0xEE;
  S.GetItem(0, D.data());
  EXPECT_EQ(D[0], 0);
  EXPECT_FALSE(ContainerError) << "neither records an error";
  // Emptiness is tested apart from the bounds: even under the lazy check, index 1 is refused here.
  S.Clear();
  EXPECT_FALSE(S.IsValidIndex(1)) << "no index is valid in an empty structure";
  S.Done();
}

TEST_F(StructureObjectTypeTest, get_item_and_put_item_in_place) {
  StructureObjectType S;
  Build(S, "abc");
  char D = 0;
  S.GetItem(2, &D);
  EXPECT_EQ(D, 'b');
  // Remembered before the write, to tell an overwrite in place from a replacement by a new node.
  NodeObjectType* Second = S.NodeAt(2);
  const char X = 'x';
  S.PutItem(2, &X);
  EXPECT_EQ(Text(S), "axc");
  EXPECT_EQ(S.NodeAt(2), Second) << "unordered: the node takes the bytes where it is";
  EXPECT_FALSE(ContainerError);
  // Writing is stricter than reading. PutItem at 99 is an error even with the lazy index check,
  // whereas GetItem at 99 merely gives zeros.
  const std::function<void()> Refusals[] = {
      [&] { S.PutItem(0, &X); },
      [&] { S.PutItem(99, &X); },
      [&] { S.PutItem(1, nullptr); },
      [&] { S.GetItem(1, nullptr); },
  };
  for (std::size_t I = 0; I < std::size(Refusals); ++I) {
    SCOPED_TRACE(I);
    ContainerError = false;
    Refusals[I]();
    EXPECT_TRUE(ContainerError);
    EXPECT_EQ(Text(S), "axc");
  }
  S.Done();
}

// A node handed in may be longer than the structure's elements. The caller's buffer is sized by
// the element size, so GetItem must copy two of the four bytes and leave the rest of the buffer
// alone.
TEST_F(StructureObjectTypeTest, get_item_gives_no_more_than_the_element_size) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  AddHex(S, "0102");
  S.AddNode(NewNode("WXYZ"));
  // The dots show how far the copy reached: two of them must survive.
  std::array<char, 4> D{'.', '.', '.', '.'};
  S.GetItem(2, D.data());
  EXPECT_EQ(std::string_view(D.data(), 4), "WX..");
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(StructureObjectTypeTest, delete_remove_first_and_remove_last) {
  struct Case {
    const char* Name;
    std::string_view Before;
    std::function<void(StructureObjectType&)> Do;
    std::string_view After;
    bool Refused;
  };
  const Case Cases[] = {
      {"delete the middle", "abc", [](auto& S) { S.Delete(2); }, "ac", false},
      {"delete past the last", "abc", [](auto& S) { S.Delete(5); }, "abc", true},
      {"delete 0", "abc", [](auto& S) { S.Delete(0); }, "abc", true},
      {"remove the first", "abc", [](auto& S) { S.RemoveFirst(); }, "bc", false},
      {"remove the last", "abc", [](auto& S) { S.RemoveLast(); }, "ab", false},
      {"remove the first of none", "", [](auto& S) { S.RemoveFirst(); }, "", true},
      {"remove the last of none", "", [](auto& S) { S.RemoveLast(); }, "", true},
      {"clear", "abc", [](auto& S) { S.Clear(); }, "", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    StructureObjectType S;
    Build(S, C.Before);
    C.Do(S);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_EQ(ContainerError, C.Refused);
    EXPECT_TRUE(S.IsConsistent());
    // Three blocks for the structure itself and two for each remaining element: "ac" leaves 3 + 2
    // * 2 = 7, and a cleared structure leaves 3. A refused case must still hold the blocks of its
    // unchanged text.
    EXPECT_EQ(PC.Heap().Blocks(), 3 + 2 * C.After.size()) << "a removed node is released";
    S.Done();
  }
}

// The lock guards the contents, not the arrangement made by relinking. Exchange and both sorts are
// refused, but Reverse turns "bca" into "acb" and MoveLastToFront turns it into "abc". The
// starting text is unsorted and not a palindrome, so a sort or reversal that slipped through would
// show.
TEST_F(StructureObjectTypeTest, a_locked_structure_refuses_every_change_but_reordering) {
  struct Case {
    const char* Name;
    std::function<void(StructureObjectType&)> Do;
    std::string_view After;
    bool Refused;
  };
  const char X = 'x';
  const Case Cases[] = {
      {"add", [&](auto& S) { S.Add(&X); }, "bca", true},
      {"insert", [&](auto& S) { S.Insert(&X, 0); }, "bca", true},
      {"put item", [&](auto& S) { S.PutItem(1, &X); }, "bca", true},
      {"delete", [](auto& S) { S.Delete(1); }, "bca", true},
      {"clear", [](auto& S) { S.Clear(); }, "bca", true},
      {"remove first", [](auto& S) { S.RemoveFirst(); }, "bca", true},
      {"remove last", [](auto& S) { S.RemoveLast(); }, "bca", true},
      {"exchange", [](auto& S) { S.Exchange(1, 3); }, "bca", true},
      {"exchange nodes", [](auto& S) { S.ExchangeNodes(S.NodeAt(1), S.NodeAt(3)); }, "bca", true},
      {"merge sort", [](auto& S) { S.Sort(OrderAscending, SortByMerge); }, "bca", true},
      {"quick sort", [](auto& S) { S.Sort(OrderAscending, SortByQuick); }, "bca", true},
      {"get item",
       [](auto& S) {
         char D = 0;
         S.GetItem(2, &D);
         EXPECT_EQ(D, 'c');
       },
       "bca", false},
      {"reverse", [](auto& S) { S.Reverse(); }, "acb", false},
      {"move last to front", [](auto& S) { S.MoveLastToFront(); }, "abc", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StructureObjectType S;
    Build(S, "bca");
    // Locked after building, since a locked structure would refuse the elements.
    S.GetSettings()->Locked = 1;
    ContainerError = false;
    EXPECT_FALSE(S.CanModify());
    C.Do(S);
    EXPECT_EQ(Text(S), C.After);
    EXPECT_EQ(ContainerError, C.Refused);
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << "destroying a locked structure releases its elements";
  }
}

TEST_F(StructureObjectTypeTest, a_locked_structure_refuses_nodes_handed_to_it) {
  StructureObjectType S;
  Build(S, "ab");
  S.GetSettings()->Locked = 1;
  // One node serves all three attempts: the two refusals must leave it unlinked and unreleased, or
  // the next call could not use it.
  MemoryNodeObjectType* N = NewNode("x");
  S.AddNode(N);
  EXPECT_TRUE(ContainerError);
  ContainerError = false;
  S.InsertNode(N, S.FirstNode());
  EXPECT_TRUE(ContainerError);
  EXPECT_FALSE(N->IsLinked()) << "the node stays the caller's";
  // Moving a whole chain in makes no lock test.
  ContainerError = false;
  // From here the node belongs to the structure, and Done releases it with the others.
  S.AddChain(N);
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(Text(S), "xab");
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// Moved is the result of moving the last element of Before, not of Reversed. For "abc" the two
// reversals cancel out, and the move then gives "cab".
TEST_F(StructureObjectTypeTest, reverse_and_move_last_to_front) {
  struct Case {
    std::string_view Before;
    std::string_view Reversed;
    std::string_view Moved;
    bool MoveRefused;
  };
  const Case Cases[] = {{"abc", "cba", "cab", false},
                        {"ab", "ba", "ba", false},
                        {"a", "a", "a", false},
                        {"", "", "", true},
                        {"abcdefgh", "hgfedcba", "habcdefg", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Before);
    StructureObjectType S;
    Build(S, C.Before);
    // Cleared once for both operations: the check after the first Reverse shows that reversing
    // raised no error, so an error found at the end comes from what follows it.
    ContainerError = false;
    S.Reverse();
    EXPECT_EQ(Text(S), C.Reversed);
    EXPECT_FALSE(ContainerError) << "reversing nothing is no error";
    EXPECT_TRUE(S.IsConsistent());
    // Restores the starting order, which also shows that the backward links are right after the
    // first reversal.
    S.Reverse();
    S.MoveLastToFront();
    EXPECT_EQ(Text(S), C.Moved);
    EXPECT_EQ(ContainerError, C.MoveRefused);
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
  }
}

namespace {

// Has the signature pthread_create needs; the argument is the structure, borrowed from the test
// that waits for the thread.
void* ReverseOnSmallStack(void* S) {
  static_cast<StructureObjectType*>(S)->Reverse();
  return nullptr;
}

}  // namespace

TEST_F(StructureObjectTypeTest, reverse_needs_no_stack_that_grows_with_the_count) {
  // 30000 elements on a 256 KiB stack: one frame per element would not fit.
  PC.Heap().SetLimit(8u << 20);
  // Spreading 256 KiB over 30000 calls would leave under 9 bytes for each frame, so a recursion
  // over the elements would overflow the stack. Reversing has to be a loop over the links.
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  // Element I + 1 holds the value I, so after the reversal the first element must read 29999 and
  // the last 0.
  for (Word I = 0; I < 30000; ++I) S.Add(&I);
  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  pthread_attr_setstacksize(&Attributes, 256 * 1024);
  pthread_t Thread;
  ASSERT_EQ(pthread_create(&Thread, &Attributes, ReverseOnSmallStack, &S), 0);
  // The join must come before the reads below: the thread works on the same structure and nothing
  // else orders the two.
  pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attributes);
  // Both start at values other than the expected ones, so a GetItem that wrote nothing would fail
  // the checks.
  Word First = 0;
  Word Last = 1;
  S.GetItem(1, &First);
  S.GetItem(30000, &Last);
  EXPECT_EQ(First, 29999);
  EXPECT_EQ(Last, 0);
  EXPECT_TRUE(S.IsConsistent());
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// NodeAtOffset answers whether the whole walk succeeded, and it also hands back the node where it
// stopped. A walk that runs out stops on the outermost element, not on a marker: six steps from
// the head of "abcde" fail at e, and three back from c fail at a.
TEST_F(StructureObjectTypeTest, navigation_by_nodes) {
  StructureObjectType S;
  Build(S, "abcde");
  NodeObjectType* Head = S.GetHead();
  NodeObjectType* A = Walk(S, 1);
  NodeObjectType* C = Walk(S, 3);
  NodeObjectType* E = Walk(S, 5);
  struct Case {
    const char* Name;
    NodeObjectType* Start;
    // Wide and signed: negative steps walk back, and 40000 lies beyond the range of a signed
    // 16-bit number.
    Long Steps;
    bool Walked;
    NodeObjectType* Reached;
  };
  const Case Cases[] = {
      {"one from head", Head, 1, true, A},
      {"five from head", Head, 5, true, E},
      {"six from head", Head, 6, false, E},
      {"none from head", Head, 0, false, Head},
      {"back two", C, -2, true, A},
      {"back three", C, -3, false, A},
      {"none from an element", C, 0, true, C},
      {"forward past the last", C, 40000, false, E},
      {"from nothing", nullptr, 1, false, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    NodeObjectType* N = nullptr;
    EXPECT_EQ(S.NodeAtOffset(N, Case.Start, Case.Steps), Case.Walked);
    EXPECT_EQ(N, Case.Reached);
  }
  NodeObjectType* N = nullptr;
  // Finding index 0 fails and yet sets the node to the head; a caller must look at the result, not
  // at whether the node is null.
  EXPECT_FALSE(S.FindNode(N, 0));
  EXPECT_EQ(N, Head);
  EXPECT_FALSE(S.FindNode(N, -1));
  EXPECT_TRUE(S.FindNode(N, 3));
  EXPECT_EQ(N, C);
  EXPECT_EQ(S.NodeAt(3), C);
  EXPECT_EQ(S.NodeAt(0), nullptr);
  EXPECT_EQ(S.NodeAt(6), nullptr);
  EXPECT_EQ(S.FirstNode(), A);
  EXPECT_EQ(S.LastNode(), E);
  EXPECT_EQ(S.IndexOfNode(Walk(S, 4)), 4);
  EXPECT_EQ(S.IndexOfNode(Head), 0);
  EXPECT_EQ(S.IndexOfNode(S.GetTail()), 0);
  EXPECT_EQ(S.IndexOfNode(nullptr), 0);
  // Carries the same byte as the first element, so the answer 0 shows that nodes are compared by
  // identity and not by their data.
  MemoryNodeObjectType Outside;
  Outside.InitWith("a", 1);
  EXPECT_EQ(S.IndexOfNode(&Outside), 0);
  NodeObjectType Plain;
  Plain.Init();
  EXPECT_FALSE(S.IsElementNode(Head));
  EXPECT_FALSE(S.IsElementNode(S.GetTail()));
  EXPECT_FALSE(S.IsElementNode(nullptr));
  EXPECT_FALSE(S.IsElementNode(&Plain)) << "a plain node is a marker, whosever it is";
  EXPECT_TRUE(S.IsElementNode(C));
  EXPECT_FALSE(ContainerError);
  // Both nodes live on the stack and were never linked, so the test ends them itself with Done.
  Plain.Done();
  Outside.Done();
  S.Done();
}

// Besides null and plain nodes, the table tries places where an element must not go: behind the
// tail, behind itself or behind nothing. A node accepted there would lie outside the markers or
// form a loop, so each call has to be refused before a link is touched.
TEST_F(StructureObjectTypeTest, nodes_handed_in_are_linked_only_where_elements_go) {
  StructureObjectType S;
  Build(S, "ab");
  NodeObjectType Plain;
  Plain.Init();
  MemoryNodeObjectType* N = NewNode("x");
  struct Case {
    const char* Name;
    std::function<void()> Do;
  };
  const Case Cases[] = {
      {"a plain node added", [&] { S.AddNode(&Plain); }},
      {"a plain node inserted", [&] { S.InsertNode(&Plain, S.GetHead()); }},
      {"after the tail", [&] { S.InsertNode(N, S.GetTail()); }},
      {"after itself", [&] { S.InsertNode(N, N); }},
      {"after nothing", [&] { S.InsertNode(N, nullptr); }},
      {"nothing added", [&] { S.AddNode(nullptr); }},
      {"the head added", [&] { S.AddNode(S.GetHead()); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    C.Do();
    EXPECT_TRUE(ContainerError);
    EXPECT_EQ(Text(S), "ab");
    EXPECT_TRUE(S.IsConsistent());
  }
  // N went through three refused inserts and is still free, so the very same node can now be
  // inserted for real.
  EXPECT_FALSE(N->IsLinked());
  ContainerError = false;
  // The head is a permitted place to insert after: it makes the node the first element.
  S.InsertNode(N, S.GetHead());
  EXPECT_EQ(Text(S), "xab");
  EXPECT_FALSE(ContainerError);
  Plain.Done();
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u) << "a node handed in is the structure's";
}

TEST_F(StructureObjectTypeTest, add_chain_moves_a_whole_chain_of_elements_to_the_front) {
  StructureObjectType S;
  Build(S, "ab");
  MemoryNodeObjectType* X = NewNode("x");
  MemoryNodeObjectType* Y = NewNode("y");
  MemoryNodeObjectType* Z = NewNode("z");
  // InsertAfter links its argument behind the object it is called on, so these two calls make the
  // chain x, y, z.
  X->InsertAfter(Y);
  Y->InsertAfter(Z);
  // Handing in the middle node is deliberate: the structure has to find the start of the chain
  // itself, or x would be left behind.
  S.AddChain(Y);
  EXPECT_EQ(Text(S), "xyzab");
  EXPECT_TRUE(S.IsConsistent());
  EXPECT_FALSE(ContainerError);

  // A chain holding a marker: the other structure's, or a plain node of the caller's.
  StructureObjectType Other;
  Build(Other, "pq");
  // The chain around Other's first node includes Other's own markers. Taking it would strip Other
  // of its elements, so the whole chain is refused and both structures stay as they were.
  S.AddChain(Other.FirstNode());
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Text(Other), "pq");
  EXPECT_TRUE(Other.IsConsistent());
  ContainerError = false;
  NodeObjectType Plain;
  Plain.Init();
  MemoryNodeObjectType* W = NewNode("w");
  // The marker stands before W, so looking forwards from the node handed in would miss it; the
  // chain must be examined in both directions.
  Plain.InsertAfter(W);
  S.AddChain(W);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Text(S), "xyzab");
  EXPECT_EQ(W->GetPrev(), &Plain);
  // A refused chain remains the caller's, so the test frees W itself.
  W->Free();
  Plain.Done();
  Other.Done();
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// The action may end the walk by clearing its flag, and the answer is then the data of the next
// element in the direction of travel. Stopping 1..5 at b answers c, and stopping 3..1 at b answers
// a. The answer is null when the range runs to its end or when nothing follows the element stopped
// at.
TEST_F(StructureObjectTypeTest,
       for_each_in_range_visits_the_elements_of_the_range_in_its_direction) {
  struct Case {
    Byte Lazy;
    Word From, To;
    char StopAt;  // the action clears the flag at this element; 0: never
    std::string_view Visited;
    char Result;  // the element whose address is answered; 0: null
    bool Refused;
  };
  const Case Cases[] = {
      {1, 1, 5, 0, "abcde", 0, false},
      {1, 5, 2, 0, "edcb", 0, false},
      {1, 3, 3, 0, "c", 0, false},
      {1, 1, 5, 'b', "ab", 'c', false},
      {1, 3, 1, 'b', "cb", 'a', false},
      {1, 1, 5, 'e', "abcde", 0, false},
      {1, 5, 1, 'a', "edcba", 0, false},
      // Past the last element with the lazy check: the elements that exist, never a marker.
      {1, 2, 99, 0, "bcde", 0, false},
      {1, 2, 99, 'e', "bcde", 0, false},
      {1, 99, 3, 0, "edc", 0, false},
      {1, 99, 3, 'd', "ed", 'c', false},
      {1, 98, 99, 0, "", 0, false},
      {1, 99, 99, 0, "", 0, false},
      {1, 0, 3, 0, "", 0, true},
      {1, 3, 0, 0, "", 0, true},
      {0, 2, 99, 0, "", 0, true},
  };
  StructureObjectType S;
  Build(S, "abcde");
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.From << ".." << C.To << " stop " << C.StopAt);
    ContainerError = false;
    S.GetSettings()->LazyIndexCheck = C.Lazy;
    std::string Visited;
    void* Result = S.ForEachInRange(C.From, C.To, [&](void* Data, bool& Continue) {
      Visited += *static_cast<char*>(Data);
      // StopAt 0 matches none of the letters, so such a case never clears the flag.
      if (Visited.back() == C.StopAt) Continue = false;
    });
    EXPECT_EQ(Visited, C.Visited);
    if (C.Result == 0) {
      EXPECT_EQ(Result, nullptr);
    } else {
      ASSERT_NE(Result, nullptr);
      EXPECT_EQ(*static_cast<char*>(Result), C.Result);
    }
    EXPECT_EQ(ContainerError, C.Refused);
  }
  ContainerError = false;
  std::string All;
  S.ForEach([&](void* Data, bool&) { All += *static_cast<char*>(Data); });
  EXPECT_EQ(All, "abcde");
  S.Clear();
  // ForEach needs a last index to walk to. On an empty structure it records an error and doesn't
  // call the action, so All must keep its old text.
  S.ForEach([&](void*, bool&) { All += '!'; });
  EXPECT_TRUE(ContainerError) << "an empty structure has no last index";
  EXPECT_EQ(All, "abcde");
  S.Done();
}

// When source and target are the same structure, the walk must end at the element that was last
// when it began; otherwise it would keep meeting its own copies. Adding at the front puts a, b and
// c each before the rest, which turns "abc" into "cbaabc".
TEST_F(StructureObjectTypeTest, add_all_to_copies_the_elements_once) {
  struct Case {
    const char* Name;
    Byte AddAtEnd;
    std::string_view After;
  };
  const Case Cases[] = {{"to its own end", 1, "abcabc"}, {"to its own front", 0, "cbaabc"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StructureObjectType S;
    Build(S, "abc");
    S.GetSettings()->AddAtEnd = C.AddAtEnd;
    S.AddAllTo(&S);
    EXPECT_EQ(Text(S), C.After);
    S.Done();
  }
  StructureObjectType S;
  Build(S, "abc");
  ArrayListObjectType A;
  A.Init(10, 1);
  S.AddAllTo(&A);
  ASSERT_EQ(A.Count(), 3);
  EXPECT_EQ(*static_cast<char*>(A.GetPointer(3)), 'c');
  // A structure and an array list count as the same type here, and IsEqual compares them by their
  // elements.
  EXPECT_TRUE(S.IsSameType(&A)) << "kinds are not compared";
  EXPECT_TRUE(S.IsEqual(&A));
  EXPECT_FALSE(ContainerError);
  StructureObjectType Wide;
  // Two-byte elements can't take one-byte ones, so nothing is copied, not even part of the
  // elements.
  Wide.Init(2);
  S.AddAllTo(&Wide);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Wide.Count(), 0);
  ContainerError = false;
  StructureObjectType Locked;
  Locked.Init(1);
  Locked.GetSettings()->Locked = 1;
  S.AddAllTo(&Locked);
  EXPECT_TRUE(ContainerError);
  Locked.Done();
  Wide.Done();
  A.Done();
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(StructureObjectTypeTest, exchange_swaps_the_data_and_needs_no_heap) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  AddHex(S, "0102 0304 0506");
  NodeObjectType* First = S.NodeAt(1);
  // No free byte is left, so an exchange that allocated a buffer or a node would fail.
  LeaveFree(0);
  S.Exchange(1, 3);
  EXPECT_EQ(Hex(S), "0506 0304 0102");
  EXPECT_EQ(S.NodeAt(1), First) << "the nodes stay where they are";
  EXPECT_FALSE(ContainerError);
  S.Exchange(1, 4);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Hex(S), "0506 0304 0102");
  // The limit is lifted again before the structure is taken down.
  Unlimited();
  S.Done();
}

// The estimate divides the free heap by the cost of one average element. The divisor 14 is the
// four bytes of each element here plus ten more.
TEST_F(StructureObjectTypeTest, capacity_estimates_elements_of_the_average_size) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(4));
  EXPECT_EQ(S.Capacity(), 4) << "empty: the element size";
  S.Add("abcd");
  S.Add("efgh");
  EXPECT_EQ(S.Capacity(), PC.Heap().MemAvail() / 14);
  S.Done();
  // About 16 MiB shared out among one-byte elements gives far more than 65535, so the quotient
  // must be capped before it goes into a 16-bit result; cutting off the high bits would give an
  // arbitrary smaller number.
  PC.Heap().SetLimit(16u << 20);
  StructureObjectType Small;
  Build(Small, "a");
  EXPECT_EQ(Small.Capacity(), 65535) << "a quotient past 65535 answers the most";
  Small.Done();
}

// The free room must cover the 38 bytes of the element, 10 more and a reserve of 128. With 176
// bytes free the answer is yes, and with 168 it is no, although the element alone would fit.
TEST_F(StructureObjectTypeTest, can_add_keeps_a_reserve_beyond_the_element) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(38));
  LeaveFree(38 + 10 + 128);
  EXPECT_TRUE(S.CanAdd());
  LeaveFree(38 + 10 + 128 - 8);
  EXPECT_FALSE(S.CanAdd());
  Unlimited();
  S.Done();
}

// The stored form is two bytes of element size, low byte first, then the nine settings bytes, a
// two-byte count and the elements without separators. For the two elements here that makes 2 + 9 +
// 2 + 4 = 17 bytes.
TEST_F(StructureObjectTypeTest, store_writes_the_size_the_settings_and_the_element_list) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  AddHex(S, "0102 0304");
  const auto Bytes = Stored(S);
  EXPECT_EQ(Bytes, "02 00 00 01 01 01 00 02 00 01 02 02 00 01 02 03 04"_bytes);
  MemoryStream M;
  M.InitWith(View(Bytes));
  StructureObjectType L;
  ASSERT_TRUE(L.Load(&M));
  EXPECT_TRUE(L.IsEqual(&S));
  EXPECT_EQ(Hex(L), "0102 0304");
  EXPECT_EQ(SettingsBytes(L), SettingsBytes(S));
  EXPECT_TRUE(L.IsConsistent());
  EXPECT_FALSE(ContainerError);
  L.Done();
  // An empty structure still writes its count, as two zero bytes, so the form has the same parts
  // whatever it holds.
  StructureObjectType Empty;
  Empty.Init(3);
  EXPECT_EQ(Stored(Empty), "03 00 00 01 01 01 00 03 00 01 02 00 00"_bytes);
  Empty.Done();
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// Elements are stored in their present order, but loading adds them one by one under the stored
// settings. An order mode set after building therefore sorts them on the way in: "cadb" comes back
// as "abcd" or "dcba". With AddAtEnd at 0, adding c, a, d and b at the front gives "bdac", which
// loading turns round to "cadb".
TEST_F(StructureObjectTypeTest, loading_re_adds_the_elements_as_the_stored_settings_place_them) {
  struct Case {
    const char* Name;
    std::function<void(StructureSettings&)> Set;
    std::string_view Loaded;
    bool Refused;
  };
  const Case Cases[] = {
      {"as stored", [](auto&) {}, "cadb", false},
      // Each element re-added at the front, and the run turned round: the stored order.
      {"added at the front", [](auto& T) { T.AddAtEnd = 0; }, "cadb", false},
      {"ascending", [](auto& T) { T.OrderMode = 0; }, "abcd", false},
      {"ascending by scanning",
       [](auto& T) {
         T.OrderMode = 0;
         T.HalvingInsert = 0;
       },
       "abcd", false},
      {"descending", [](auto& T) { T.OrderMode = 1; }, "dcba", false},
      {"strict index check", [](auto& T) { T.LazyIndexCheck = 0; }, "cadb", false},
      {"locked", [](auto& T) { T.Locked = 1; }, "", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StructureObjectType S;
    Build(S, "cadb");
    // Applied after building, so the stored elements are still in the order "cadb" whatever the
    // settings say.
    C.Set(*S.GetSettings());
    const auto Bytes = Stored(S);
    MemoryStream M;
    M.InitWith(View(Bytes));
    ContainerError = false;
    StructureObjectType L;
    // Load answers true even for the locked case, where the elements were refused. Only
    // ContainerError and the empty result tell a caller that something was lost.
    ASSERT_TRUE(L.Load(&M));
    EXPECT_EQ(Text(L), C.Loaded);
    EXPECT_EQ(ContainerError, C.Refused);
    EXPECT_EQ(SettingsBytes(L), SettingsBytes(S));
    // Holds for the refused case too: whatever follows in the stream would otherwise be read from
    // the wrong place.
    EXPECT_EQ(M.GetPos(), M.GetSize()) << "every element is read";
    EXPECT_TRUE(L.IsConsistent());
    L.Done();
    S.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

// Cutting the stream short is not a failure of Load. The full form is 2 + 9 + 2 + 6 = 19 bytes: 18
// end inside the third element, which is dropped, 15 hold one element, 13 end behind the count and
// 11 behind the settings.
TEST_F(StructureObjectTypeTest, a_stream_that_ends_early_gives_the_whole_elements_before_its_end) {
  StructureObjectType S;
  ASSERT_TRUE(S.Init(2));
  AddHex(S, "0102 0304 0506");
  const auto Bytes = Stored(S);
  struct Case {
    std::size_t Length;
    std::string_view Loaded;
    // Shows which element size the settings were made for: even a stream of one byte gives 2, and
    // an empty one gives 1.
    Word KeyLast;
  };
  const Case Cases[] = {
      {Bytes.size(), "0102 0304 0506", 2},
      {Bytes.size() - 1, "0102 0304", 2},  // inside the third element
      {13 + 2, "0102", 2},
      {13, "", 2},
      {11, "", 2},
      {2 + 4, "", 2},  // inside the settings: the rest keeps its defaults
      {1, "", 2},      // half the size: its low byte
      {0, "", 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Length);
    MemoryStream M;
    M.InitWith(View(Bytes).substr(0, C.Length));
    StructureObjectType L;
    ASSERT_TRUE(L.Load(&M));
    EXPECT_EQ(Hex(L), C.Loaded);
    EXPECT_EQ(L.GetSettings()->KeyLast, C.KeyLast);
    EXPECT_TRUE(L.IsConsistent());
    L.Done();
  }
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// Unlike a stream that merely ends early, one that can't be read, reports failure or is null makes
// Load answer false. The object is then no longer valid and holds no heap, so there is no Done to
// call.
TEST_F(StructureObjectTypeTest, load_gives_up_on_a_stream_it_cannot_read) {
  MemoryStream WriteOnly;
  WriteOnly.InitWith("\x01\x00", StreamObjectType::WriteOnlyMode);
  MemoryStream Failing;
  Failing.InitWith("\x01\x00");
  Failing.SetFailing(true);
  StreamObjectType* Streams[] = {&WriteOnly, &Failing, nullptr};
  for (StreamObjectType* Stream : Streams) {
    StructureObjectType L;
    EXPECT_FALSE(L.Load(Stream));
    EXPECT_FALSE(ObjectType::IsValid(&L));
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

// Both structures point at one settings record, so a change made through either is seen by the
// other. The first one owns the record and must outlive the second.
TEST_F(StructureObjectTypeTest, init_shared_uses_the_others_settings_record) {
  StructureObjectType S;
  Build(S, "abc");
  StructureObjectType T;
  ASSERT_TRUE(T.InitShared(&S));
  EXPECT_EQ(T.Count(), 0) << "the elements are not copied";
  EXPECT_EQ(T.GetSize(0), 1);
  EXPECT_TRUE(T.SharesSettings());
  EXPECT_EQ(T.GetSettings(), S.GetSettings());
  T.GetSettings()->KeyFirst = 3;
  EXPECT_EQ(S.GetSettings()->KeyFirst, 3);
  // Set through S but obeyed by T: adding x and then y at the front gives "yx".
  S.GetSettings()->AddAtEnd = 0;
  Append(T, "xy");
  EXPECT_EQ(Text(T), "yx");
  EXPECT_EQ(Text(S), "abc");
  const auto Blocks = PC.Heap().Blocks();
  // Ended before S, since T uses a record that S releases. The difference of six blocks is two for
  // each of T's two elements and one for each marker.
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), Blocks - 6) << "two elements and two markers, not the record";
  EXPECT_TRUE(S.IsReady());
  EXPECT_EQ(S.GetSettings()->KeyFirst, 3);
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(StructureObjectTypeTest, init_shared_gives_up_without_a_constructed_other) {
  StructureObjectType Bare;
  StructureObjectType Ended;
  Ended.Init(1);
  Ended.Done();
  StructureObjectType T;
  // The last entry is T itself, which is not constructed when it is asked to share its own
  // settings. T can be used again on each round because a failed attempt leaves nothing behind.
  StructureObjectType* Others[] = {nullptr, &Bare, &Ended, &T};
  for (StructureObjectType* Other : Others) {
    EXPECT_FALSE(T.InitShared(Other));
    EXPECT_FALSE(ObjectType::IsValid(&T));
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

// Each case bends one link of a sound chain and expects IsConsistent to notice. Some cases damage
// one direction only, so the check has to compare the way forwards with the way back, and the
// loops require it to stop by itself.
TEST_F(StructureObjectTypeTest, is_consistent_finds_a_chain_broken_on_purpose) {
  struct Case {
    const char* Name;
    int Node;  // 0 is Head, 6 is Tail
    bool Forwards;
    int To;
  };
  const Case Cases[] = {
      {"a loop back from the last element", 5, true, 2},
      {"a loop back from the first element to itself", 1, true, 1},
      {"a way back that skips an element", 3, false, 1},
      {"a way forwards that skips an element", 2, true, 4},
      {"the last element leading nowhere", 5, true, -1},
      {"the head with a predecessor", 0, false, 5},
      {"the tail with a successor", 6, true, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StructureObjectType S;
    Build(S, "abcde");
    NodeObjectType* N = Walk(S, C.Node);
    // A reference to the link inside the node, so that assigning to it below changes the chain
    // directly, past the structure's own methods.
    NodeObjectType*& Link = C.Forwards ? Links::Next(*N) : Links::Prev(*N);
    NodeObjectType* Kept = Link;
    // The target is looked up while the chain is still whole; -1 stands for no node.
    Link = C.To < 0 ? nullptr : Walk(S, C.To);
    EXPECT_FALSE(S.IsConsistent());
    EXPECT_LE(S.Count(), 65535) << "the walk that counts ends too";
    // Put back before Done, which needs a sound chain to release the elements.
    Link = Kept;
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
  }
}

TEST_F(StructureObjectTypeTest, count_never_passes_65535) {
  // Enough room that the count, and not the heap, is what stops the additions.
  PC.Heap().SetLimit(64u << 20);
  StructureObjectType S;
  ASSERT_TRUE(S.Init(1));
  for (Long I = 0; I < 65535; ++I) {
    const auto B = static_cast<Byte>(I);
    S.Add(&B);
  }
  ASSERT_FALSE(ContainerError);
  EXPECT_EQ(S.Count(), 65535);
  // Made before the blocks are counted, so the node is part of the number that the refusals must
  // leave unchanged.
  MemoryNodeObjectType* N = NewNode("x");
  const auto Blocks = PC.Heap().Blocks();
  const char X = 'x';
  // Each way of bringing an element in has to test the limit itself. A 16-bit count would
  // otherwise wrap to 0 and a full structure would look empty.
  const std::function<void()> Refusals[] = {
      [&] { S.Add(&X); },     [&] { S.Insert(&X, 0); },
      [&] { S.AddNode(N); },  [&] { S.InsertNode(N, S.GetHead()); },
      [&] { S.AddChain(N); },
  };
  for (std::size_t I = 0; I < std::size(Refusals); ++I) {
    SCOPED_TRACE(I);
    ContainerError = false;
    Refusals[I]();
    EXPECT_TRUE(ContainerError);
    EXPECT_EQ(S.Count(), 65535);
    EXPECT_EQ(PC.Heap().Blocks(), Blocks);
  }
  // Every index is reachable, past 32767 too.
  ASSERT_NE(S.GetPointer(40000), nullptr);
  // Element I + 1 holds the low byte of I, so element 40000 holds that of 39999, which is 63.
  EXPECT_EQ(*static_cast<Byte*>(S.GetPointer(40000)), static_cast<Byte>(39999));
  EXPECT_EQ(*static_cast<Byte*>(S.GetPointer(65535)), static_cast<Byte>(65534));
  EXPECT_EQ(S.IndexOfNode(S.LastNode()), 65535);
  EXPECT_TRUE(S.IsConsistent());
  ContainerError = false;
  // One element fewer makes room for one, and N, refused twice above and still the caller's, now
  // goes in and is released by Done.
  S.Delete(1);
  S.AddNode(N);
  EXPECT_FALSE(ContainerError) << "room again for one";
  EXPECT_EQ(S.Count(), 65535);
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// The structure has one element, but the lazy check calls every index from 1 up valid, so the
// position runs on far past it. At 65535 it must stay put: one step more would wrap a 16-bit
// position to 0.
TEST_F(StructureObjectTypeTest, an_iterator_on_a_structure_stops_at_65535) {
  StructureObjectType S;
  Build(S, "a");
  IteratorObjectType* It = S.CreateIterator();
  ASSERT_NE(It, nullptr);
  // The iterator starts at position 1, so 65534 steps bring it to 65535.
  for (Long I = 1; I < 65535; ++I) It->Next();
  EXPECT_EQ(It->GetPosition(), 65535) << "the lazy index check lets every Next through";
  It->Next();
  EXPECT_EQ(It->GetPosition(), 65535);
  EXPECT_EQ(It->Current(), nullptr);
  EXPECT_TRUE(It->AtEnd());
  It->Free();
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

// The heap's free room stepped byte by byte through an operation: each time it is either
// done or refused with everything as it was, and nothing is left behind.
TEST_F(StructureObjectTypeTest, short_of_heap_each_edit_is_done_or_refused_whole) {
  const char X = 'x';
  struct Case {
    const char* Name;
    Byte OrderMode;
    std::function<void(StructureObjectType&)> Do;
    std::string_view Done;
  };
  const Case Cases[] = {
      {"add", 2, [&](auto& S) { S.Add(&X); }, "bdfx"},
      {"insert", 2, [&](auto& S) { S.Insert(&X, 1); }, "bxdf"},
      {"ordered add", 0, [](auto& S) { S.Add("c"); }, "bcdf"},
      {"ordered put item", 0, [](auto& S) { S.PutItem(1, "e"); }, "def"},
      {"ordered put item, error already set", 0,
       [](auto& S) {
         // Set on purpose before the call: PutItem must judge its own success by what it did and
         // not by a flag left over from earlier, or it would give up even with room enough.
         ContainerError = true;
         S.PutItem(1, "e");
       },
       "def"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Refused = false;
    bool Done = false;
    // Stepping by single bytes puts the shortage at each allocation of the operation in turn, not
    // just at the first.
    for (std::size_t Free = 0; Free <= 256; ++Free) {
      SCOPED_TRACE(Free);
      Unlimited();
      ContainerError = false;
      StructureObjectType S;
      Build(S, "bdf");
      // Set after building; "bdf" is already ascending, so the ordered cases start from a valid
      // order.
      S.GetSettings()->OrderMode = C.OrderMode;
      const auto Blocks = PC.Heap().Blocks();
      // Narrowed last, so the shortage strikes the operation alone and not the building of the
      // structure.
      LeaveFree(Free);
      C.Do(S);
      Unlimited();
      if (Text(S) == C.Done) {
        Done = true;
        // An added element costs at most two blocks; a replaced one must not leave its old node
        // behind.
        EXPECT_LE(PC.Heap().Blocks(), Blocks + 2);
      } else {
        Refused = true;
        // Once some amount of room was enough, each larger amount must be enough too.
        EXPECT_FALSE(Done) << "more room never refuses what less allowed";
        EXPECT_EQ(Text(S), "bdf");
        EXPECT_TRUE(ContainerError);
        EXPECT_EQ(PC.Heap().Blocks(), Blocks);
      }
      EXPECT_TRUE(S.IsConsistent());
      S.Done();
      EXPECT_EQ(PC.Heap().Blocks(), 0u);
    }
    // Both outcomes have to occur, or the range of sizes would have missed the point where the
    // operation begins to fit.
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Done);
  }
}

// Init and InitShared either finish or give up. Load has a middle way: once the structure itself
// fits it succeeds, and it keeps as many leading elements as the heap had room for.
TEST_F(StructureObjectTypeTest, short_of_heap_constructors_give_up_and_give_back_what_they_took) {
  StructureObjectType Owner;
  Build(Owner, "abc");
  const auto Bytes = Stored(Owner);
  struct Case {
    const char* Name;
    std::function<bool(StructureObjectType&)> Construct;
  };
  const Case Cases[] = {
      {"init", [](auto& S) { return S.Init(4); }},
      {"init shared", [&](auto& S) { return S.InitShared(&Owner); }},
      {"load",
       [&](auto& S) {
         MemoryStream M;
         M.InitWith(View(Bytes));
         return S.Load(&M);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool GaveUp = false;
    bool Made = false;
    std::string Loaded;
    for (std::size_t Free = 0; Free <= 640; ++Free) {
      SCOPED_TRACE(Free);
      ContainerError = false;
      // Taken with Owner's blocks included, so the check at the end of the round measures only
      // what the constructor took and gave back.
      const auto Blocks = PC.Heap().Blocks();
      LeaveFree(Free);
      StructureObjectType S;
      const bool Ok = C.Construct(S);
      Unlimited();
      if (Ok) {
        Made = true;
        EXPECT_TRUE(S.IsReady());
        EXPECT_TRUE(S.IsConsistent());
        const std::string T = Text(S);
        // For Load the text must be "", "a", "ab" or "abc", never with a gap such as "ac". The
        // other two constructors give "", which passes as well.
        EXPECT_EQ(std::string_view("abc").substr(0, T.size()), T) << "the elements that had room";
        // Loaded keeps the result of the last smaller heap that sufficed, so more room may never
        // yield fewer elements.
        EXPECT_GE(T.size(), Loaded.size());
        Loaded = T;
        S.Done();
      } else {
        GaveUp = true;
        EXPECT_FALSE(Made) << "more room never gives up where less did not";
        // A constructor that gave up has already cleaned up after itself, so this branch calls no
        // Done and the block count must match all the same.
        EXPECT_FALSE(ObjectType::IsValid(&S));
      }
      EXPECT_EQ(PC.Heap().Blocks(), Blocks);
    }
    EXPECT_TRUE(GaveUp);
    EXPECT_TRUE(Made);
  }
  Owner.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}
