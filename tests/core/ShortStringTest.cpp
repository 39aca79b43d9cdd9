#include "core/ShortString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ShortString, memory_form_is_length_byte_then_characters) {
  const ShortString S("abc");
  EXPECT_EQ(S.Bytes()[0], 3);
  EXPECT_EQ(std::memcmp(S.Bytes().data() + 1, "abc", 3), 0);
  EXPECT_EQ(S[1], 'a');
  EXPECT_EQ(S.View(), "abc");
}

TEST(ShortString, text_longer_than_255_is_cut) {
  const ShortString S(std::string(300, 'x'));
  EXPECT_EQ(S.Length(), 255);
  EXPECT_EQ(S.View(), std::string(255, 'x'));
}

TEST(ShortString, concatenation_is_cut_at_255) {
  ShortString S(std::string(250, 'a'));
  S += ShortString("bcdefgh");
  EXPECT_EQ(S.Length(), 255);
  EXPECT_EQ(S.View().substr(250), "bcdef");
  S += 'z';
  EXPECT_EQ(S.Length(), 255);
  EXPECT_EQ(S[255], 'f');
}

TEST(ShortString, characters_compare_as_unsigned_bytes) {
  ShortString High;
  High += static_cast<char>(0x80);
  EXPECT_LT(ShortString("\x7F"), High);
  EXPECT_LT(ShortString("ab"), ShortString("abc"));
  EXPECT_EQ(ShortString("abc"), ShortString("abc"));
}

TEST(ShortString, bytes_past_the_length_do_not_count_in_equality) {
  ShortString A("abcd");
  A.SetLength(2);
  EXPECT_EQ(A, ShortString("ab"));
}
