/*
 * Exercises a node that keeps one length-prefixed string in a heap block of exactly its length
 * plus one bytes, and no block at all for the empty string. The helpers fill string nodes and
 * memory nodes and read them back, so the two kinds can be compared and swapped with each other.
 * Many tests squeeze the toolbox heap to show which operations allocate and what happens when they
 * cannot: SetData ends the program with run-time error 203, while a swap with a memory node sets
 * MemoryBlockError and changes nothing. A test that goes on after squeezing the heap has to lift
 * the limit again.
 */
#include "containers/StringNodeObjectType.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "containers/MemoryNodeObjectType.h"
#include "tests/OnMachine.h"
#include "tests/containers/Chains.h"
#include "tests/strings/PrintShortString.h"

using namespace toolbox;

using namespace std::string_view_literals;

namespace {

// Memory node bytes, or no data.
using Data = std::optional<std::string_view>;
// Differs from an empty view: a node without data gives this, never a view of zero bytes.
constexpr Data None = std::nullopt;

class StringNodeObjectTypeTest : public OnMachine {
 protected:
  // Counts from what is in use now, so it has to be called after the nodes are filled.
  void LeaveFree(std::size_t Bytes) { PC.Heap().SetLimit(PC.Heap().Used() + Bytes); }

  // A node holding S; the empty string leaves it without data.
  static void Fill(StringNodeObjectType& N, const ShortString& S) {
    N.Init();
    // The size argument has no effect on a string node, so 0 will do for any string.
    N.SetData(&S, 0);
  }
  static void Fill(MemoryNodeObjectType& N, Data D) {
    N.Init();
    // Without data the node is left as Init made it, with no SetData call.
    if (D) N.SetData(D->data(), static_cast<Word>(D->size()));
  }

  // The string through GetData.
  static ShortString Held(StringNodeObjectType& N) {
    ShortString S;
    // Starts from a wrong length, so that a GetData which wrote nothing for an empty node would
    // show up as a string of seven characters.
    S.SetLength(7);
    N.GetData(&S);
    return S;
  }
  static Data Held(MemoryNodeObjectType& N) {
    if (!N.HasData()) return None;
    // The view points into the node's own buffer and is good only until the node changes or is
    // done.
    return std::string_view(static_cast<const char*>(N.GetPointer(0)), N.GetSize());
  }

  static ShortString OfLength(std::size_t N) {
    ShortString S;
    // Gives printable characters from space to tilde: I = 1 gives an exclamation mark, I = 94 a
    // tilde, and I = 95 starts again at the space.
    for (std::size_t I = 1; I <= N; ++I) S[I] = static_cast<Byte>(' ' + I % 95);
    S.SetLength(N);
    return S;
  }
};

}  // namespace

TEST_F(StringNodeObjectTypeTest, init_makes_an_unlinked_node_without_a_string) {
  StringNodeObjectType N;
  ASSERT_TRUE(N.Init());
  EXPECT_TRUE(ObjectType::IsValid(&N));
  EXPECT_FALSE(N.HasData());
  EXPECT_EQ(N.GetSize(), 0);
  EXPECT_EQ(N.GetPointer(0), nullptr);
  EXPECT_FALSE(N.IsLinked());
  // The nines show how far GetData writes: for an empty node only the length byte changes.
  Byte Dest[3] = {9, 9, 9};
  N.GetData(Dest);
  EXPECT_EQ(Dest[0], 0) << "the empty string";
  EXPECT_EQ(Dest[1], 9);
  N.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(StringNodeObjectTypeTest, every_length_is_kept_whole_in_its_length_plus_one_bytes) {
  for (std::size_t Length = 0; Length <= ShortString::MaxLength; ++Length) {
    SCOPED_TRACE(Length);
    const ShortString S = OfLength(Length);
    StringNodeObjectType N;
    // A size of 1 is too small for any string that is not empty, so every length kept whole also
    // shows that the size is ignored.
    ASSERT_TRUE(N.InitWith(&S, 1));
    EXPECT_EQ(N.HasData(), Length > 0);
    // A string of 3 takes 4 bytes, while the empty string takes none, not even for its length
    // byte.
    EXPECT_EQ(N.GetSize(), Length == 0 ? 0 : Length + 1);
    EXPECT_EQ(PC.Heap().Blocks(), Length == 0 ? 0u : 1u);
    EXPECT_EQ(Held(N), S);
    if (Length > 0) {
      // The stored bytes are the length byte and the characters, and GetData writes no more.
      ShortString Dest;
      Dest.Bytes().fill(0xEE);
      N.GetData(&Dest);
      EXPECT_EQ(Dest, S);
      // At length 255 the string fills Dest completely, and there is no byte after it to look at.
      if (Length < ShortString::MaxLength) {
        EXPECT_EQ(Dest[Length + 1], 0xEE);
      }
    }
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(StringNodeObjectTypeTest, set_data_keeps_the_buffer_for_the_same_length_and_ignores_size) {
  struct Case {
    const char* Name;
    ShortString Before, New;
    Word Size;
    bool SameBuffer;  // then with no heap free at all
  };
  const Case Cases[] = {
      {"the same length", "abc", "xyz", 4, true},
      {"the same length, another size given", "abc", "xyz", 200, true},
      {"a longer string", "abc", "abcdef", 4, false},
      {"a longer string than the size given", "abc", "abcdefgh", 2, false},
      {"a shorter string", "abcdef", "ab", 7, false},
      {"into a node without a string", "", "ab", 0, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StringNodeObjectType N;
    Fill(N, C.Before);
    void* Buffer = N.GetPointer(0);
    // With nothing free an allocation would end the program, so reaching the next line shows that
    // the old buffer was used.
    if (C.SameBuffer) LeaveFree(0);
    N.SetData(&C.New, C.Size);
    EXPECT_EQ(Held(N), C.New);
    // The size follows the string and not the argument: abcdefgh given with size 2 is still kept
    // in 9 bytes.
    EXPECT_EQ(N.GetSize(), C.New.Length() + 1);
    if (C.SameBuffer) {
      EXPECT_EQ(N.GetPointer(0), Buffer);
    }
    EXPECT_EQ(PC.Heap().Blocks(), 1u);
    PC.Heap().SetLimit(platform::Heap::DefaultLimit);
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(StringNodeObjectTypeTest, the_empty_string_or_null_data_releases_the_string) {
  for (const bool Null : {false, true}) {
    SCOPED_TRACE(Null ? "null data" : "the empty string");
    StringNodeObjectType N;
    Fill(N, "abc");
    const ShortString Empty;
    // Null and the empty string mean the same here, and the size of 4 that comes with them must
    // not cause a read or an allocation.
    N.SetData(Null ? nullptr : &Empty, 4);
    EXPECT_FALSE(N.HasData());
    EXPECT_EQ(N.GetSize(), 0);
    EXPECT_EQ(Held(N), ShortString());
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
    N.Done();
  }
}

TEST_F(StringNodeObjectTypeTest, set_data_taken_from_the_nodes_own_characters) {
  // Characters 1 and 5 read as lengths of the strings that follow them.
  const ShortString Stored(
      "\x03"
      "bcd"
      "\x02"
      "fg");
  struct Case {
    const char* Name;
    Word Offset;  // where the new string's length byte is
    ShortString After;
  };
  // The new string begins inside the stored one: offset 1 holds a 3 followed by bcd, offset 5
  // holds a 2 followed by fg.
  const Case Cases[] = {
      {"the whole string", 0, Stored},
      {"a string at its start", 1, "bcd"},
      {"a string at its end", 5, "fg"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StringNodeObjectType N;
    Fill(N, Stored);
    // The source lies in the very buffer being replaced, so SetData has to copy the new string out
    // before it lets the old one go.
    N.SetData(N.GetPointer(C.Offset), 0);
    EXPECT_EQ(Held(N), C.After);
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(StringNodeObjectTypeTest, a_string_the_heap_cannot_hold_is_run_time_error_203) {
  struct Case {
    const char* Name;
    ShortString Before, New;
  };
  const Case Cases[] = {
      {"into a node without a string", "", "abcdef"},
      {"a longer string", "abc", "abcdefghijklmnopqrstuvwxyz"},
      {"the longest string", "abc", OfLength(255)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StringNodeObjectType N;
    Fill(N, C.Before);
    // What the old string gives back is not enough.
    LeaveFree(0);
    // EXPECT_EXIT runs the call in a child process, so here in the parent N still holds its old
    // string and the call can be repeated with enough heap.
    EXPECT_EXIT(N.SetData(&C.New, 0), testing::ExitedWithCode(203), "Runtime error 203");
    // The string needs its length plus one byte, so 16 more than the length is enough.
    LeaveFree(C.New.Length() + 16u);
    N.SetData(&C.New, 0);
    EXPECT_EQ(Held(N), C.New);
    PC.Heap().SetLimit(platform::Heap::DefaultLimit);
    N.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
  // A shorter string fits in what the longer one gives back.
  StringNodeObjectType N;
  Fill(N, "abcdef");
  // Nothing is free, so this works only if the old seven bytes are released before the four for
  // abc are asked for.
  LeaveFree(0);
  const ShortString S("abc");
  N.SetData(&S, 0);
  EXPECT_EQ(Held(N), S);
  N.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  // A heap node gets its storage, then its string does not.
  const ShortString Text("abc");
  // After the node's own storage 3 bytes remain, one short of the 4 that abc needs, so the failure
  // falls on the string.
  LeaveFree(sizeof(StringNodeObjectType) + 3);
  EXPECT_EXIT(New<StringNodeObjectType>([&Text](auto& M) { return M.InitWith(&Text, 0); }),
              testing::ExitedWithCode(203), "Runtime error 203");
}

TEST_F(StringNodeObjectTypeTest, get_pointer_reaches_the_end_of_the_stored_string_and_no_further) {
  StringNodeObjectType N;
  Fill(N, "abc");
  auto* First = static_cast<Byte*>(N.GetPointer(0));
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First[0], 3) << "the length byte";
  EXPECT_EQ(static_cast<Byte*>(N.GetPointer(1))[0], 'a');
  EXPECT_EQ(static_cast<Byte*>(N.GetPointer(3))[0], 'c');
  // Four bytes are stored, so offset 4 is one past the last. It still gives an address, but there
  // is no data to read there.
  EXPECT_EQ(N.GetPointer(4), First + 4) << "the end";
  EXPECT_EQ(N.GetPointer(5), nullptr);
  // The largest 16-bit offset, which must not wrap round into the buffer.
  EXPECT_EQ(N.GetPointer(65535), nullptr);
  N.Done();
}

TEST_F(StringNodeObjectTypeTest, compare_orders_strings_and_reads_other_elements_as_strings) {
  struct Case {
    const char* Name;
    ShortString Mine;
    bool OtherIsString;
    ShortString TheirString;
    Data TheirBytes;  // when the other is a memory node
    bool NullOther;
    ShortInt Expected;
  };
  // A memory node is read as a length byte with characters after it. With a 2 before abc it counts
  // as ab, so abc is greater. With a 9 before only two characters the length is cut to what is
  // there, and it equals ab. The literals are split because a hex escape would otherwise swallow
  // the letters a to f.
  const Case Cases[] = {
      {"less", "abc", true, "abd", None, false, -1},
      {"greater", "abd", true, "abc", None, false, 1},
      {"equal", "abc", true, "abc", None, false, 0},
      {"a proper prefix is less", "ab", true, "abc", None, false, -1},
      {"the longer string is greater", "abc", true, "ab", None, false, 1},
      {"characters taken unsigned", "\x80", true, "z", None, false, 1},
      {"no string below a string", "", true, "a", None, false, -1},
      {"a string above none", "a", true, "", None, false, 1},
      {"both without", "", true, "", None, false, 0},
      {"a string against a null element", "a", true, "", None, true, 1},
      {"none against a null element", "", true, "", None, true, 0},
      {"a memory node holding the same string", "abc", false, "",
       "\x03"
       "abc"sv,
       false, 0},
      {"a memory node with more bytes than its string", "abc", false, "",
       "\x02"
       "abc"sv,
       false, 1},
      {"a memory node whose length byte is past its bytes", "ab", false, "",
       "\x09"
       "ab"sv,
       false, 0},
      {"a memory node without data", "a", false, "", None, false, 1},
      {"no string against a memory node with data", "", false, "",
       "\x01"
       "a"sv,
       false, -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StringNodeObjectType N;
    Fill(N, C.Mine);
    StringNodeObjectType S;
    Fill(S, C.TheirString);
    MemoryNodeObjectType M;
    Fill(M, C.TheirBytes);
    // Both nodes are always built and only one is passed, or null; the casts give the branches a
    // common pointer type.
    ElementObjectType* Other = C.NullOther       ? nullptr
                               : C.OtherIsString ? static_cast<ElementObjectType*>(&S)
                                                 : static_cast<ElementObjectType*>(&M);
    EXPECT_EQ(N.Compare(Other), C.Expected);
    N.Done();
    S.Done();
    M.Done();
  }
  // Even a length byte that points past the data must not be met by reading outside the memory
  // node, which would raise this flag.
  EXPECT_FALSE(MemoryBlockError);
}

TEST_F(StringNodeObjectTypeTest, compare_data_compares_a_substring_with_the_start_of_a_string) {
  struct Case {
    const char* Name;
    ShortString Mine;
    std::optional<ShortString> Against;  // none: a null Data
    Word Count, Offset;
    ShortInt Expected;
  };
  // Offset counts characters from 1. In Hello, position 4 with a count of 5 gives just lo, which
  // equals lo and sorts before lo! as its prefix. Count 0 does not mean equal: a node with a
  // string then counts as greater, as it does against null data, and only a node without one gives
  // 0.
  const Case Cases[] = {
      {"from the first character", "Hello", ShortString("Hel"), 3, 1, 0},
      {"position 0 counts as 1", "Hello", ShortString("Hel"), 3, 0, 0},
      {"from a later position", "Hello", ShortString("ell"), 3, 2, 0},
      {"only Count characters of the data", "Hello", ShortString("Help"), 3, 1, 0},
      {"less", "Hello", ShortString("Hem"), 3, 1, -1},
      {"greater", "Hello", ShortString("Hek"), 3, 1, 1},
      {"a substring cut at the end of the string", "Hello", ShortString("lo"), 5, 4, 0},
      {"a substring that is a proper prefix", "Hello", ShortString("lo!"), 5, 4, -1},
      {"data shorter than the substring", "Hello", ShortString("H"), 3, 1, 1},
      {"past the end against the empty string", "Hello", ShortString(""), 3, 6, 0},
      {"past the end against a string", "Hello", ShortString("x"), 3, 6, -1},
      {"far past the end", "Hello", ShortString("x"), 3, 65535, -1},
      {"characters taken unsigned", "\xE5", ShortString("a"), 1, 1, 1},
      {"a null Data", "Hello", std::nullopt, 3, 1, 1},
      {"count 0", "Hello", ShortString("x"), 0, 1, 1},
      {"no string, count 3", "", ShortString("abc"), 3, 1, -1},
      {"no string, count 0", "", ShortString("abc"), 0, 1, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StringNodeObjectType N;
    Fill(N, C.Mine);
    // Taking the address of the held string turns the optional into a pointer, with null standing
    // for no data.
    EXPECT_EQ(N.CompareData(C.Against ? &*C.Against : nullptr, C.Count, C.Offset), C.Expected);
    N.Done();
  }
}

TEST_F(StringNodeObjectTypeTest, swap_of_string_nodes_hands_the_strings_over_without_the_heap) {
  struct Case {
    const char* Name;
    ShortString A, B;
  };
  const Case Cases[] = {
      {"three characters and none", "abc", ""},
      {"none and three characters", "", "abc"},
      {"different lengths", "abc", "ABCDEFG"},
      {"the same length", "abc", "xyz"},
      {"both without", "", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StringNodeObjectType A;
    StringNodeObjectType B;
    Fill(A, C.A);
    Fill(B, C.B);
    // A swap that copied a string through a new block would fail here, so the nodes have to
    // exchange their buffers.
    LeaveFree(0);
    A.Swap(&B);
    EXPECT_EQ(Held(A), C.B);
    EXPECT_EQ(Held(B), C.A);
    EXPECT_EQ(A.HasData(), !C.B.IsEmpty());
    EXPECT_EQ(B.HasData(), !C.A.IsEmpty());
    PC.Heap().SetLimit(platform::Heap::DefaultLimit);
    A.Done();
    B.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(StringNodeObjectTypeTest, swap_with_a_memory_node_is_the_same_from_either_side) {
  struct Case {
    const char* Name;
    ShortString String;
    Data Bytes;
    ShortString StringAfter;
    Data BytesAfter;
  };
  // What the string node receives is only the string its partner's bytes spell out: from a 1
  // followed by xyz it gets x, and yz is lost. An empty string leaves the receiving node without
  // data, in either direction. The sv suffix keeps the zero byte in front of q, which a plain C
  // string would end at.
  const Case Cases[] = {
      {"a string and a memory node holding one", "abc",
       "\x02"
       "xy"sv,
       "xy",
       "\x03"
       "abc"sv},
      {"a memory node with more bytes than its string", "abc",
       "\x01"
       "xyz"sv,
       "x",
       "\x03"
       "abc"sv},
      {"a memory node whose length byte is past its bytes", "abc",
       "\x09"
       "xy"sv,
       "xy",
       "\x03"
       "abc"sv},
      {"a memory node holding the empty string", "abc",
       "\x00"
       "q"sv,
       "",
       "\x03"
       "abc"sv},
      {"no string and a memory node with data", "",
       "\x02"
       "xy"sv,
       "xy", None},
      {"a string and a memory node without data", "abc", None, "",
       "\x03"
       "abc"sv},
      {"both without data", "", None, "", None},
  };
  for (const bool FromString : {true, false}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (FromString ? ", from the string" : ", from the memory"));
      StringNodeObjectType S;
      MemoryNodeObjectType M;
      Fill(S, C.String);
      Fill(M, C.Bytes);
      // The call goes through a different class each time, so both versions of Swap must convert
      // in the same way.
      if (FromString)
        S.Swap(&M);
      else
        M.Swap(&S);
      EXPECT_EQ(Held(S), C.StringAfter);
      EXPECT_EQ(Held(M), C.BytesAfter);
      EXPECT_FALSE(MemoryBlockError);
      S.Done();
      M.Done();
      EXPECT_EQ(PC.Heap().Blocks(), 0u);
    }
  }
}

TEST_F(StringNodeObjectTypeTest, swap_with_a_memory_node_short_of_heap_changes_nothing) {
  struct Case {
    const char* Name;
    ShortString String;
    Data Bytes;
  };
  // The first and third rows need a bigger block for the memory node, the second one for the
  // string node: 17 bytes where 3 were held.
  const Case Cases[] = {
      {"a long string and a short memory node", "abcdefghijklmnopqrst",
       "\x02"
       "xy"sv},
      {"a short string and a long memory node", "ab",
       "\x10"
       "ABCDEFGHIJKLMNOP"sv},
      {"a string and a memory node without data", "abcdefghij", None},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Refused = false;
    bool Swapped = false;
    for (std::size_t Free = 0; Free <= 64; ++Free) {
      SCOPED_TRACE(Free);
      PC.Heap().SetLimit(platform::Heap::DefaultLimit);
      MemoryBlockError = false;
      StringNodeObjectType S;
      MemoryNodeObjectType M;
      Fill(S, C.String);
      Fill(M, C.Bytes);
      const ShortString StringBefore = Held(S);
      // Copied into a string because the view from Held points into a buffer that Swap may
      // release.
      const std::string BytesBefore(Held(M).value_or(""));
      // The string as a memory node should hold it, length byte included: 21 bytes for the 20
      // letters of the first row.
      const Data Expected = std::string_view(reinterpret_cast<const char*>(C.String.Bytes().data()),
                                             C.String.Length() + 1u);
      LeaveFree(Free);
      S.Swap(&M);
      if (Held(M) == Expected) {
        Swapped = true;
        EXPECT_FALSE(MemoryBlockError);
      } else {
        Refused = true;
        EXPECT_EQ(Held(S), StringBefore);
        EXPECT_EQ(Held(M).value_or(""), BytesBefore);
        // value_or makes a missing buffer look like an empty one, so whether there was data is
        // checked separately.
        EXPECT_EQ(M.HasData(), C.Bytes.has_value());
        EXPECT_TRUE(MemoryBlockError);
      }
      S.Done();
      M.Done();
      EXPECT_EQ(PC.Heap().Blocks(), 0u);
    }
    // The range up to 64 bytes must contain both a refusal and a success for each row.
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Swapped);
  }
}

TEST_F(StringNodeObjectTypeTest, print_writes_the_string_as_a_line) {
  StringNodeObjectType N;
  Fill(N, "Hello");
  N.Print();
  // The sixth column is read as well, to show that neither the length byte nor anything else is
  // printed after the text.
  EXPECT_EQ(PC.RowText(1, 1, 6), "Hello ");
  EXPECT_EQ(PC.Console().WhereY(), 2);
  // Without a string Print must not even end the line, so the cursor stays on row 2.
  N.FreeData();
  N.Print();
  EXPECT_EQ(PC.Console().WhereY(), 2) << "nothing without a string";
  N.Done();
}

TEST_F(StringNodeObjectTypeTest, free_of_a_linked_heap_node_unlinks_it_and_gives_back_everything) {
  Chains Nodes;
  Nodes.Build("AB");
  const ShortString S("abc");
  // Made with New, so Free can give back the node's own storage as well as the string.
  auto* N = New<StringNodeObjectType>([&S](auto& M) { return M.InitWith(&S, 0); });
  ASSERT_NE(N, nullptr);
  Nodes['A'].InsertAfter(N);
  EXPECT_TRUE(N->LinksIntact());
  N->Free();
  // A and B must be joined to each other again, or the walk would run into the freed node.
  EXPECT_EQ(Nodes.Read(), "AB");
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}
