/*
 * Checks a linked node that keeps its own copy of some bytes on the machine's heap: setting,
 * reading, replacing, swapping and releasing them, and what remains when an allocation is refused.
 * The fixture's helpers limit the heap to a chosen room, bring a node to a known state and read it
 * back as an optional view, so a node without data compares as a value of its own. Heap block
 * counts expose leaks, and the shared MemoryBlockError flag tells a refusal from a success.
 */
#include "containers/MemoryNodeObjectType.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/OnMachine.h"
#include "tests/containers/Chains.h"

using namespace toolbox;

using namespace std::string_view_literals;

namespace {

using Data = std::optional<std::string_view>;
constexpr Data None = std::nullopt;

class MemoryNodeObjectTypeTest : public OnMachine {
 protected:
  // The limit is relative to what is in use now, so exactly Bytes more can be taken. Allocations
  // made for setup must come before this call.
  void LeaveFree(std::size_t Bytes) { PC.Heap().SetLimit(PC.Heap().Used() + Bytes); }

  // None skips SetData altogether; an empty view would pass a size of 0 and so record an error.
  static void Fill(MemoryNodeObjectType& N, Data D) {
    N.Init();
    if (D) N.SetData(D->data(), static_cast<Word>(D->size()));
  }

  // The node's bytes through GetData, or none.
  static Data Held(MemoryNodeObjectType& N, std::string& Storage) {
    // GetData takes no size, so Storage is first stretched to GetSize bytes. The returned view
    // points into Storage and is good only until that string changes.
    if (!N.HasData()) return None;
    Storage.assign(N.GetSize(), '\0');
    N.GetData(Storage.data());
    return std::string_view(Storage);
  }
};

}  // namespace

TEST_F(MemoryNodeObjectTypeTest, init_makes_an_unlinked_node_without_data) {
  MemoryNodeObjectType N;
  ASSERT_TRUE(N.Init());
  EXPECT_TRUE(ObjectType::IsValid(&N));
  EXPECT_FALSE(N.HasData());
  EXPECT_EQ(N.GetSize(), 0);
  EXPECT_EQ(N.GetPointer(0), nullptr);
  EXPECT_FALSE(N.IsLinked());
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  N.Done();
  EXPECT_FALSE(MemoryBlockError);
}

TEST_F(MemoryNodeObjectTypeTest, init_with_keeps_a_copy_and_get_data_writes_exactly_its_bytes) {
  std::string Source = "abcdef";
  MemoryNodeObjectType N;
  ASSERT_TRUE(N.InitWith(Source.data(), 6));
  Source = "XXXXXX";
  EXPECT_EQ(N.GetSize(), 6);
  std::string Dest(10, '.');
  N.GetData(Dest.data());
  EXPECT_EQ(Dest, "abcdef....");
  EXPECT_EQ(PC.Heap().Blocks(), 1u) << "only the element's bytes, on the heap";
  N.FreeData();
  Dest.assign(10, '.');
  N.GetData(Dest.data());
  EXPECT_EQ(Dest, "..........") << "nothing written without data";
  N.Done();
  EXPECT_FALSE(MemoryBlockError);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryNodeObjectTypeTest,
       set_data_of_the_size_held_keeps_the_buffer_and_otherwise_replaces_it) {
  struct Case {
    const char* Name;
    Data Before;
    std::string_view New;
    bool SameBuffer;
  };
  // Only an equal size reuses the buffer: going from six bytes to two takes a new block, although
  // two would fit in the old one.
  const Case Cases[] = {
      {"one byte over one byte", "a"sv, "b"sv, true},
      {"four bytes over four", "abcd"sv, "wxyz"sv, true},
      {"the same bytes again", "abcd"sv, "abcd"sv, true},
      {"more bytes", "abcd"sv, "ABCDEF"sv, false},
      {"fewer bytes", "abcdef"sv, "AB"sv, false},
      {"into a node without data", None, "AB"sv, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryNodeObjectType N;
    Fill(N, C.Before);
    void* Buffer = N.GetPointer(0);
    N.SetData(C.New.data(), static_cast<Word>(C.New.size()));
    std::string S;
    EXPECT_EQ(Held(N, S), Data(C.New));
    EXPECT_EQ(N.GetPointer(0) == Buffer, C.SameBuffer);
    EXPECT_EQ(PC.Heap().Blocks(), 1u);
    EXPECT_FALSE(MemoryBlockError);
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(MemoryNodeObjectTypeTest, set_data_taken_from_the_nodes_own_bytes) {
  struct Case {
    const char* Name;
    Word Offset, Count;
    std::string_view After;
  };
  const Case Cases[] = {
      {"all of them", 0, 8, "abcdefgh"sv},
      {"a part further on", 2, 4, "cdef"sv},
      {"the last byte", 7, 1, "h"sv},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryNodeObjectType N;
    Fill(N, "abcdefgh"sv);
    // The source lies inside the buffer being replaced. Offset 2 and count 4 must leave cdef, so
    // the old block may be released only after the copy. With all eight bytes, source and
    // destination are the same memory.
    N.SetData(N.GetPointer(C.Offset), C.Count);
    std::string S;
    EXPECT_EQ(Held(N, S), Data(C.After));
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

// Both record the memory block error: no bytes are refused and change nothing, while no
// source leaves the node without data.
TEST_F(MemoryNodeObjectTypeTest, set_data_of_no_bytes_or_from_no_source_records_the_error) {
  struct Case {
    const char* Name;
    Data Before;
    bool NullData;
    Word Size;
    Data After;
  };
  // Null data counts before the size does: with size 0 it still empties the node, while a real
  // source with size 0 leaves abcd in place.
  const Case Cases[] = {
      {"null data of the size held", "abcd"sv, true, 4, None},
      {"null data of another size", "abcd"sv, true, 6, None},
      {"null data of no bytes", "abcd"sv, true, 0, None},
      {"no bytes", "abcd"sv, false, 0, "abcd"sv},
      {"null data into a node without data", None, true, 4, None},
      {"no bytes into a node without data", None, false, 0, None},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryBlockError = false;
    MemoryNodeObjectType N;
    Fill(N, C.Before);
    N.SetData(C.NullData ? nullptr : "xyzxyz", C.Size);
    EXPECT_TRUE(MemoryBlockError);
    std::string S;
    EXPECT_EQ(Held(N, S), C.After);
    EXPECT_EQ(N.GetSize(), C.After ? C.After->size() : 0u);
    EXPECT_EQ(N.GetPointer(0) == nullptr, !C.After);
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(MemoryNodeObjectTypeTest,
       set_data_short_of_heap_keeps_the_old_bytes_and_leaves_nothing_behind) {
  struct Case {
    const char* Name;
    Data Before;
    std::string_view New;
  };
  // Going from 20 bytes to 4 is refused too when no room is left, because the old block is held
  // until the new one has been obtained. That order is what preserves the old bytes.
  const Case Cases[] = {
      {"more bytes", "abcd"sv, "ABCDEFGHIJKLMNOPQRST"sv},
      {"fewer bytes", "ABCDEFGHIJKLMNOPQRST"sv, "abcd"sv},
      {"into a node without data", None, "ABCDEFGHIJ"sv},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Refused = false;
    bool Replaced = false;
    // The sweep must cross the point where the new block begins to fit; Refused and Replaced,
    // checked afterwards, prove that both outcomes occurred.
    for (std::size_t Free = 0; Free <= 64; ++Free) {
      SCOPED_TRACE(Free);
      // The previous pass left a tight limit, which could make Fill fail.
      PC.Heap().SetLimit(platform::Heap::DefaultLimit);
      MemoryBlockError = false;
      MemoryNodeObjectType N;
      Fill(N, C.Before);
      LeaveFree(Free);
      N.SetData(C.New.data(), static_cast<Word>(C.New.size()));
      std::string S;
      if (Held(N, S) == Data(C.New)) {
        Replaced = true;
        EXPECT_FALSE(MemoryBlockError);
      } else {
        Refused = true;
        EXPECT_EQ(Held(N, S), C.Before);
        EXPECT_TRUE(MemoryBlockError);
      }
      EXPECT_EQ(PC.Heap().Blocks(), N.HasData() ? 1u : 0u);
      N.Done();
      EXPECT_EQ(PC.Heap().Blocks(), 0u);
    }
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Replaced);
  }
}

TEST_F(MemoryNodeObjectTypeTest, init_with_short_of_heap_gives_a_node_without_data) {
  // Six bytes do not fit in four. InitWith still returns true, so a caller learns of the loss only
  // from HasData or the error flag.
  LeaveFree(4);
  MemoryNodeObjectType N;
  ASSERT_TRUE(N.InitWith("abcdef", 6)) << "a node constructor never gives up";
  EXPECT_FALSE(N.HasData());
  EXPECT_TRUE(MemoryBlockError);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  N.Done();
}

TEST_F(MemoryNodeObjectTypeTest, free_data_releases_the_bytes_and_the_node_takes_new_ones) {
  MemoryNodeObjectType N;
  Fill(N, "abcd"sv);
  N.FreeData();
  EXPECT_FALSE(N.HasData());
  EXPECT_EQ(N.GetSize(), 0);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  N.FreeData();
  N.SetData("xy", 2);
  std::string S;
  EXPECT_EQ(Held(N, S), Data("xy"sv));
  N.Done();
  EXPECT_FALSE(MemoryBlockError);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryNodeObjectTypeTest, get_pointer_reaches_the_end_of_the_bytes_and_no_further) {
  MemoryNodeObjectType N;
  Fill(N, "abcd"sv);
  auto* First = static_cast<Byte*>(N.GetPointer(0));
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(*First, 'a');
  EXPECT_EQ(N.GetPointer(3), First + 3);
  // Offset 4 equals the size and gives the address one past the last byte, which may be compared
  // but not read. Offset 5 is the first one refused: it returns null and sets the flag.
  EXPECT_EQ(N.GetPointer(4), First + 4);
  EXPECT_FALSE(MemoryBlockError);
  EXPECT_EQ(N.GetPointer(5), nullptr);
  EXPECT_TRUE(MemoryBlockError);
  N.Done();
}

TEST_F(MemoryNodeObjectTypeTest, swap_of_memory_nodes_hands_the_buffers_over_without_the_heap) {
  struct Case {
    const char* Name;
    Data A, B;
  };
  const Case Cases[] = {
      {"4 and 6 bytes", "abcd"sv, "ABCDEF"sv}, {"the same size", "abcd"sv, "ABCD"sv},
      {"data and none", "abc"sv, None},        {"none and data", None, "ABC"sv},
      {"both without data", None, None},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryNodeObjectType A;
    MemoryNodeObjectType B;
    Fill(A, C.A);
    Fill(B, C.B);
    void* BufferA = A.GetPointer(0);
    void* BufferB = B.GetPointer(0);
    // With no room left, a swap through a temporary heap copy would fail; exchanging the buffers
    // themselves needs none.
    LeaveFree(0);
    A.Swap(&B);
    std::string SA;
    std::string SB;
    EXPECT_EQ(Held(A, SA), C.B);
    EXPECT_EQ(Held(B, SB), C.A);
    EXPECT_EQ(A.GetPointer(0), BufferB);
    EXPECT_EQ(B.GetPointer(0), BufferA);
    EXPECT_FALSE(MemoryBlockError);
    A.Done();
    B.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
    PC.Heap().SetLimit(platform::Heap::DefaultLimit);
  }
}

TEST_F(MemoryNodeObjectTypeTest, swap_with_an_invalid_or_the_same_node_does_nothing) {
  MemoryNodeObjectType A;
  Fill(A, "abc"sv);
  MemoryNodeObjectType Bare;
  A.Swap(nullptr);
  A.Swap(&Bare);
  A.Swap(&A);
  std::string S;
  EXPECT_EQ(Held(A, S), Data("abc"sv));
  EXPECT_FALSE(ObjectType::IsValid(&Bare));
  A.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryNodeObjectTypeTest, free_of_a_linked_heap_node_unlinks_it_and_gives_back_everything) {
  Chains Nodes;
  Nodes.Build("AB");
  // The node and its six bytes are both on the heap, so the final count of 0 needs Free to release
  // both.
  auto* N = New<MemoryNodeObjectType>([](auto& M) { return M.InitWith("abcdef", 6); });
  ASSERT_NE(N, nullptr);
  Nodes['A'].InsertAfter(N);
  EXPECT_EQ(Nodes['B'].GetPrev(), N);
  EXPECT_TRUE(N->LinksIntact());
  N->Free();
  EXPECT_EQ(Nodes.Read(), "AB");
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryNodeObjectTypeTest, a_node_the_heap_cannot_hold_is_run_time_error_203) {
  // One byte too few for the node, so New ends the process instead of returning null; EXPECT_EXIT
  // runs it in a child process.
  LeaveFree(sizeof(MemoryNodeObjectType) - 1);
  EXPECT_EXIT(New<MemoryNodeObjectType>(), testing::ExitedWithCode(203), "Runtime error 203");
}
