/*
 * Checks the operations an element shares with its descendants: comparing, printing, matching
 * types and swapping contents. A bare element holds no data and ends the program with runtime
 * error 211 when asked for it, so most tests work on memory nodes instead. They are largely
 * tables: Fill gives a node bytes or none, the operation runs, and the result or the contents read
 * back by Held are compared. Node data comes from the machine's heap, so nodes have to be released
 * with Done, and the block count shows whether anything was left. The swap tests use a node that
 * goes back to the generic exchange, and one lowers the heap's limit to force refusals.
 */
#include "containers/ElementObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "containers/MemoryNodeObjectType.h"
#include "containers/StringNodeObjectType.h"
#include "tests/OnMachine.h"

using namespace toolbox;

using namespace std::string_view_literals;

namespace {

// A memory node that exchanges through the element's own Swap, as an element type without
// an exchange of its own does.
class GenericSwapNode : public MemoryNodeObjectType {
 public:
  // The qualified name calls the element's version directly. Through virtual dispatch the call
  // would come back here without end.
  void Swap(ElementObjectType* Other) override { ElementObjectType::Swap(Other); }
};

// Element bytes, or no data.
using Data = std::optional<std::string_view>;
// Kept apart from an empty view: None means that the node was given no data at all.
constexpr Data None = std::nullopt;

// Fill and Held mirror each other, so contents can be compared directly as Data values. The view
// from Held points into the element's own memory and is good only until that element changes or is
// released.
class ElementObjectTypeTest : public OnMachine {
 protected:
  // The heap's largest free block becomes exactly Bytes.
  void LeaveFree(std::size_t Bytes) { PC.Heap().SetLimit(PC.Heap().Used() + Bytes); }

  static void Fill(MemoryNodeObjectType& N, Data D) {
    N.Init();
    if (D) N.SetData(D->data(), static_cast<Word>(D->size()));
  }

  // The element's bytes, or none.
  static Data Held(ElementObjectType& E) {
    // Asked first, because an element without data has no bytes for GetPointer to point at.
    if (!E.HasData()) return None;
    return std::string_view(static_cast<const char*>(E.GetPointer(0)), E.GetSize());
  }
};

}  // namespace

TEST_F(ElementObjectTypeTest, init_makes_a_valid_element_that_releases_nothing) {
  ElementObjectType E;
  ASSERT_TRUE(E.Init());
  EXPECT_TRUE(ObjectType::IsValid(&E));
  // The element brings no type name of its own, so the name of its base comes back.
  EXPECT_EQ(E.TypeName(), ShortString("ObjectType"));
  E.FreeData();
  E.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST(ElementObjectTypeDeathTest, the_data_an_element_leaves_to_its_descendants_is_error_211) {
  const std::pair<const char*, std::function<void(ElementObjectType&, MemoryNodeObjectType&)>>
      Calls[] = {
          {"SetData", [](ElementObjectType& E, auto&) { E.SetData("x", 1); }},
          {"GetData",
           [](ElementObjectType& E, auto&) {
             Byte B[256];
             E.GetData(B);
           }},
          {"GetPointer", [](ElementObjectType& E, auto&) { (void)E.GetPointer(0); }},
          {"GetSize", [](ElementObjectType& E, auto&) { (void)E.GetSize(); }},
          {"HasData", [](ElementObjectType& E, auto&) { (void)E.HasData(); }},
          {"Compare", [](ElementObjectType& E, auto& M) { (void)E.Compare(&M); }},
          {"CompareData", [](ElementObjectType& E, auto&) { (void)E.CompareData("x", 1, 0); }},
          {"Swap", [](ElementObjectType& E, auto& M) { E.Swap(&M); }},
          {"Print", [](ElementObjectType& E, auto&) { E.Print(); }},
          {"IsSameType", [](ElementObjectType& E, auto& M) { (void)E.IsSameType(&M); }},
      };
  for (const auto& [Name, Call] : Calls) {
    SCOPED_TRACE(Name);
    // There is no fixture here, so each call gets a machine made by hand, and nothing carries over
    // from one to the next.
    platform::Machine PC;
    platform::UseMachine Current(PC);
    ElementObjectType E;
    E.Init();
    MemoryNodeObjectType M;
    // M is a valid node with data, so Compare, Swap and IsSameType cannot fail on account of their
    // argument.
    M.InitWith("ab", 2);
    // The call runs in a child process, so its exit does not end the loop. Both the exit code and
    // the message on standard error have to match.
    EXPECT_EXIT(Call(E, M), testing::ExitedWithCode(211), "Runtime error 211");
    M.Done();
  }
}

TEST_F(ElementObjectTypeTest, compare_orders_elements_by_their_bytes_and_data_above_none) {
  struct Case {
    const char* Name;
    Data A, B;
    bool NullOther;
    ShortInt Expected;
  };
  // Length never breaks a tie: "ab" and "abc" compare over two bytes and are equal. With signed
  // bytes 0x80 would be -128 and rank below 0x7F, so the expected 1 pins unsigned order. The sv
  // suffix keeps the bytes after an embedded zero.
  const Case Cases[] = {
      {"less at the first differing byte", "abc"sv, "abd"sv, false, -1},
      {"greater at the first differing byte", "abd"sv, "abc"sv, false, 1},
      {"the same bytes", "abc"sv, "abc"sv, false, 0},
      {"a prefix: only the common length counts", "ab"sv, "abc"sv, false, 0},
      {"a longer element over a prefix", "abc"sv, "ab"sv, false, 0},
      {"bytes taken unsigned", "\x80"sv, "\x7F"sv, false, 1},
      {"zero bytes compare too", "a\0b"sv, "a\0c"sv, false, -1},
      {"no data below data", None, "a"sv, false, -1},
      {"data above no data", "a"sv, None, false, 1},
      {"both without data", None, None, false, 0},
      {"data against a null element", "a"sv, None, true, 1},
      {"no data against a null element", None, None, true, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryNodeObjectType A;
    MemoryNodeObjectType B;
    Fill(A, C.A);
    Fill(B, C.B);
    EXPECT_EQ(A.Compare(C.NullOther ? nullptr : &B), C.Expected);
    A.Done();
    B.Done();
  }
  MemoryNodeObjectType A;
  Fill(A, "a"sv);
  // Bare never had Init called, so Compare must recognise that before it touches any data.
  MemoryNodeObjectType Bare;
  EXPECT_EQ(A.Compare(&Bare), 1) << "storage that holds no object counts as no element";
  A.Done();
  EXPECT_FALSE(MemoryBlockError);
}

TEST_F(ElementObjectTypeTest, compare_data_compares_only_the_bytes_the_element_holds) {
  struct Case {
    const char* Name;
    Data Element;
    std::optional<std::string_view> Against;  // none: a null Data
    Word Count, Offset;
    ShortInt Expected;
  };
  // Only the bytes held count: "EFG" at offset 4 is compared over E and F and is equal, while
  // "EEZ" is decided by F against E. From offset 6 nothing is held, so the element ranks below.
  // Offset 65535 plus count 2 would wrap to 1 in 16 bits, so a bounds check on the sum would
  // wrongly let it through.
  const Case Cases[] = {
      {"the whole element", "ABCDEF"sv, "ABCDEF"sv, 6, 0, 0},
      {"a prefix", "ABCDEF"sv, "ABC"sv, 3, 0, 0},
      {"less", "ABCDEF"sv, "ABD"sv, 3, 0, -1},
      {"greater", "ABCDEF"sv, "ABB"sv, 3, 0, 1},
      {"from an offset", "ABCDEF"sv, "CDE"sv, 3, 2, 0},
      {"up to the last byte", "ABCDEF"sv, "EF"sv, 2, 4, 0},
      {"past the last byte, the bytes held equal", "ABCDEF"sv, "EFG"sv, 3, 4, 0},
      {"past the last byte, the bytes held greater", "ABCDEF"sv, "EEZ"sv, 3, 4, 1},
      {"from the end, where nothing is held", "ABCDEF"sv, "A"sv, 1, 6, -1},
      {"from far past the end", "ABCDEF"sv, "A"sv, 1, 1000, -1},
      {"an offset that wraps 16 bits with the count", "ABCDEF"sv, "AB"sv, 2, 65535, -1},
      {"count 0", "ABCDEF"sv, ""sv, 0, 0, 1},
      {"count 0 past the end", "ABCDEF"sv, ""sv, 0, 100, 1},
      {"a null Data", "ABCDEF"sv, std::nullopt, 3, 0, 1},
      {"no data, count 3", None, "ABC"sv, 3, 0, -1},
      {"no data, count 0", None, ""sv, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryNodeObjectType E;
    Fill(E, C.Element);
    // Exactly Count bytes, so a read past them is seen by AddressSanitizer.
    std::vector<Byte> Against;
    if (C.Against) Against.assign(C.Against->begin(), C.Against->end());
    const void* P = C.Against ? static_cast<const void*>(Against.data()) : nullptr;
    // An empty vector may give a null pointer, which would turn the count 0 cases into the null
    // Data case, so a non-null address is passed instead.
    if (C.Against && Against.empty()) P = "";
    EXPECT_EQ(E.CompareData(P, C.Count, C.Offset), C.Expected);
    E.Done();
  }
  EXPECT_FALSE(MemoryBlockError) << "no address past the element was asked for";
}

TEST_F(ElementObjectTypeTest, print_writes_the_data_as_a_string_line_cut_at_the_elements_bytes) {
  struct Case {
    const char* Name;
    Data Element;
    const char* Line;  // null: nothing written, the cursor stays
  };
  // The first byte is the string's length. A length of 9 over two characters prints just those
  // two, and 0xFF with nothing after it prints an empty line. That literal is split because "ab"
  // would otherwise be read as more hex digits.
  const Case Cases[] = {
      {"a whole string", "\x05Hello"sv, "Hello"},
      {"fewer characters than the element holds", "\x02Hello"sv, "He"},
      {"a length past the element's bytes",
       "\x09"
       "ab"sv,
       "ab"},
      {"a length byte alone", "\xFF"sv, ""},
      {"the empty string", "\x00xyz"sv, ""},
      {"no data", None, nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    PC.Console().GotoXY(1, 1);
    MemoryNodeObjectType E;
    Fill(E, C.Element);
    E.Print();
    if (C.Line == nullptr) {
      EXPECT_EQ(PC.Console().WhereY(), 1);
    } else {
      // Ten columns are compared, padded with blanks, so characters printed past the expected end
      // are caught too.
      EXPECT_EQ(PC.RowText(1, 1, 10), (std::string(C.Line) + std::string(10, ' ')).substr(0, 10));
      EXPECT_EQ(PC.Console().WhereX(), 1);
      EXPECT_EQ(PC.Console().WhereY(), 2);
    }
    E.Done();
    // Blanks the row, or the text of this case would still stand behind a shorter line in the next
    // one.
    PC.Console().GotoXY(1, 1);
    PC.Console().Write(std::string(10, ' '));
  }
}

TEST_F(ElementObjectTypeTest, is_same_type_means_an_element_of_the_same_size) {
  MemoryNodeObjectType Four;
  MemoryNodeObjectType OtherFour;
  MemoryNodeObjectType Six;
  MemoryNodeObjectType Empty;
  MemoryNodeObjectType OtherEmpty;
  StringNodeObjectType ThreeCharacters;
  MemoryBlockObjectType Block;
  MemoryNodeObjectType Bare;
  Fill(Four, "abcd"sv);
  Fill(OtherFour, "wxyz"sv);
  Fill(Six, "abcdef"sv);
  Fill(Empty, None);
  Fill(OtherEmpty, None);
  // A string node keeps a length byte before its characters, so "abc" takes 4 bytes and matches
  // the size of Four.
  const ShortString S("abc");
  ThreeCharacters.InitWith(&S, 0);
  // The block has the same 4 bytes as Four but is no element, so equal size alone must not be
  // enough.
  Block.InitSized(4);
  struct Case {
    const char* Name;
    ElementObjectType* Element;
    const ObjectType* Other;
    bool Expected;
  };
  const Case Cases[] = {
      {"the same size", &Four, &OtherFour, true},
      {"another size", &Four, &Six, false},
      {"both without data", &Empty, &OtherEmpty, true},
      {"data against none", &Four, &Empty, false},
      {"a string node of the same size", &Four, &ThreeCharacters, true},
      {"the string node against a memory node", &ThreeCharacters, &Four, true},
      {"a memory block, which is no element", &Four, &Block, false},
      {"a null object", &Four, nullptr, false},
      {"storage that holds no object", &Four, &Bare, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Element->IsSameType(C.Other), C.Expected) << C.Name;
  // Bare is left out because it was never initialised and has nothing to release.
  for (MemoryNodeObjectType* N : {&Four, &OtherFour, &Six, &Empty, &OtherEmpty}) N->Done();
  ThreeCharacters.Done();
  Block.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(ElementObjectTypeTest, the_generic_swap_exchanges_contents_and_sizes) {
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
    GenericSwapNode A;
    GenericSwapNode B;
    Fill(A, C.A);
    Fill(B, C.B);
    A.Swap(&B);
    // Each side must now hold the other's bytes at the other's length, including the change
    // between data and none.
    EXPECT_EQ(Held(A), C.B);
    EXPECT_EQ(Held(B), C.A);
    EXPECT_FALSE(MemoryBlockError);
    A.Done();
    B.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(ElementObjectTypeTest, the_generic_swap_keeps_both_elements_whole_when_the_heap_refuses) {
  struct Case {
    const char* Name;
    Data A, B;
  };
  const Case Cases[] = {
      {"a small and a large element", "abcd"sv, "ABCDEFGHIJKLMNOPQRST"sv},
      {"a large and a small element", "ABCDEFGHIJKLMNOPQRST"sv, "abcd"sv},
      {"sizes one apart", "abcdefgh"sv, "ABCDEFG"sv},
      {"data and none", "abcdefgh"sv, None},
      {"none and data", None, "abcdefgh"sv},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Refused = false;
    bool Swapped = false;
    // Every amount of free heap from none to plenty, byte by byte.
    for (std::size_t Free = 0; Free <= 96; ++Free) {
      SCOPED_TRACE(Free);
      // The previous round left the heap nearly full, so the limit is lifted before the new nodes
      // are filled.
      PC.Heap().SetLimit(platform::Heap::DefaultLimit);
      // The flag outlasts the round that raised it, so it is cleared to belong to this swap alone.
      MemoryBlockError = false;
      GenericSwapNode A;
      GenericSwapNode B;
      Fill(A, C.A);
      Fill(B, C.B);
      const std::size_t Blocks = PC.Heap().Blocks();
      LeaveFree(Free);
      A.Swap(&B);
      EXPECT_EQ(PC.Heap().Blocks(), Blocks) << "the scratch copy is given back";
      // Only two outcomes pass: both sides exchanged without an error, or both untouched with the
      // error raised. A swap that changed one side only falls into the second branch and fails
      // there.
      if (Held(A) == C.B && Held(B) == C.A) {
        Swapped = true;
        EXPECT_FALSE(MemoryBlockError);
      } else {
        Refused = true;
        EXPECT_EQ(Held(A), C.A);
        EXPECT_EQ(Held(B), C.B);
        EXPECT_TRUE(MemoryBlockError);
      }
      A.Done();
      B.Done();
      EXPECT_EQ(PC.Heap().Blocks(), 0u);
    }
    // Both outcomes must turn up between 0 and 96 free bytes, or the loop would have tested just
    // one of them.
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Swapped);
  }
}

TEST_F(ElementObjectTypeTest, the_generic_swap_with_an_invalid_or_the_same_element_does_nothing) {
  GenericSwapNode A;
  Fill(A, "abc"sv);
  // The address is kept as well as the bytes, so a swap that moved the data to a new block would
  // be noticed even with equal contents.
  void* Before = A.GetPointer(0);
  MemoryNodeObjectType Bare;
  A.Swap(nullptr);
  A.Swap(&Bare);
  A.Swap(&A);
  EXPECT_EQ(Held(A), Data("abc"sv));
  EXPECT_EQ(A.GetPointer(0), Before);
  A.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}
