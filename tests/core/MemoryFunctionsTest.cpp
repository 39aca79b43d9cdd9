/*
 * Checks the low-level helpers on small buffers whose full result is known: signed minimum and
 * maximum, byte comparison, overlapping moves, word fills and swaps. The comparison runs from a
 * table of named cases, while the others are direct calls. Counts of zero are tried for moves,
 * fills and swaps, and must leave the memory as it was.
 */
#include "core/MemoryFunctions.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

using namespace toolbox;

TEST(MinMaxLong, compare_as_signed) {
  EXPECT_EQ(MinLong(-1, 1), -1);
  EXPECT_EQ(MaxLong(-1, 1), 1);
  EXPECT_EQ(MinLong(5, 5), 5);
  EXPECT_EQ(MaxLong(5, 5), 5);
  // The extremes catch a comparison made by subtracting, because their difference does not fit in
  // 32 bits.
  EXPECT_EQ(MinLong(INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(MaxLong(INT32_MIN, INT32_MAX), INT32_MAX);
}

struct CompareCase {
  const char* Name;
  std::string A;
  std::string B;
  int Expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
  // raw bytes.
  friend void PrintTo(const CompareCase& C, std::ostream* Out) { *Out << C.Name; }
};

class CompareBytesTable : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareBytesTable, gives_the_order_of_the_common_length) {
  const auto& C = GetParam();
  EXPECT_EQ(CompareBytes(C.A.data(), static_cast<Word>(C.A.size()), C.B.data(),
                         static_cast<Word>(C.B.size())),
            C.Expected);
}

// Bytes compare as unsigned, so 0x80 (128) is above 0x7F (127). Ranges that agree over the shorter
// length are equal, yet an empty range is below a non-empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareBytesTable,
    testing::Values(CompareCase{"smaller_last_byte", "abc", "abd", -1},
                    CompareCase{"greater_last_byte", "abd", "abc", 1},
                    CompareCase{"bytes_above_127_are_greater", "\x80", "\x7F", 1},
                    CompareCase{"prefix_equals_longer_range", "abc", "abcde", 0},
                    CompareCase{"longer_range_equals_its_prefix", "abcde", "abc", 0},
                    CompareCase{"empty_below_non_empty", "", "abcde", -1},
                    CompareCase{"non_empty_above_empty", "abcde", "", 1},
                    CompareCase{"two_empty_ranges_equal", "", "", 0},
                    CompareCase{"first_difference_decides", "azz", "baa", -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The source comes first in the call. Copying upwards byte by byte would reread bytes already
// overwritten and give "abababa".
TEST(MoveBytes, overlapping_forward_copy_reads_source_first) {
  std::string Buffer = "abcdefg";
  MoveBytes(Buffer.data(), Buffer.data() + 2, 5);
  EXPECT_EQ(Buffer, "ababcde");
}

TEST(MoveBytes, overlapping_backward_copy) {
  std::string Buffer = "abcdefg";
  MoveBytes(Buffer.data() + 2, Buffer.data(), 5);
  EXPECT_EQ(Buffer, "cdefgfg");
}

TEST(MoveBytes, count_zero_copies_nothing) {
  std::string Buffer = "abc";
  MoveBytes(Buffer.data(), Buffer.data() + 1, 0);
  EXPECT_EQ(Buffer, "abc");
}

// The count is in words, not bytes: 2 words fill four bytes and the last two keep 0xEE.
TEST(FillWords, stores_low_byte_first) {
  std::array<Byte, 6> Buffer{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  FillWords(Buffer.data(), 2, 7);
  EXPECT_EQ(Buffer, (std::array<Byte, 6>{0x07, 0x00, 0x07, 0x00, 0xEE, 0xEE}));
  FillWords(Buffer.data(), 0, 0x1234);
  EXPECT_EQ(Buffer[0], 0x07);
  FillWords(Buffer.data(), 1, 0x1234);
  EXPECT_EQ(Buffer[0], 0x34);
  EXPECT_EQ(Buffer[1], 0x12);
}

TEST(SwapBytes, exchanges_two_words_in_place) {
  Word A = 0x1234;
  Word B = 0xABCD;
  SwapBytes(&A, &B, 2);
  EXPECT_EQ(A, 0xABCD);
  EXPECT_EQ(B, 0x1234);
  SwapBytes(&A, &B, 0);
  EXPECT_EQ(A, 0xABCD);
}
