/*
 * Pins down a string of at most 255 characters, stored as a length byte followed by the text and
 * indexed from 1. Whatever would pass the limit is cut at the end without an error. The tables
 * take Copy, Delete and Insert across the edges of the text, where an index or count out of range
 * is tolerated.
 */
#include "core/ShortString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace toolbox;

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
  // 250 and 7 make 257, so g and h are dropped. The string is then full, and the z added next has
  // no effect.
  S += ShortString("bcdefgh");
  EXPECT_EQ(S.Length(), 255);
  EXPECT_EQ(S.View().substr(250), "bcdef");
  S += 'z';
  EXPECT_EQ(S.Length(), 255);
  EXPECT_EQ(S[255], 'f');
}

TEST(ShortString, characters_compare_as_unsigned_bytes) {
  ShortString High;
  // 0x80 is negative where char is signed and would sort below 0x7F; as unsigned bytes it is 128
  // against 127.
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

TEST(ShortString, copy_takes_what_the_text_has) {
  struct Case {
    const char* Text;
    std::size_t Index, Count;
    const char* Part;
  };
  // Index 0 reads from the first character, a count past the end stops there, and index 7 of six
  // characters gives an empty string.
  const Case Cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 4, 99, "def"}, {"abcdef", 0, 2, "ab"},
      {"abcdef", 6, 1, "f"},   {"abcdef", 7, 1, ""},     {"", 1, 5, ""},
      {"abc", 2, 0, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ShortString(C.Text).Copy(C.Index, C.Count), ShortString(C.Part))
        << C.Text << " " << C.Index << " " << C.Count;
}

TEST(ShortString, delete_removes_within_the_text_only) {
  struct Case {
    const char* Text;
    std::size_t Index, Count;
    const char* Rest;
  };
  // Index 0 removes nothing here, whereas Copy treats it as 1.
  const Case Cases[] = {
      {"abcdef", 2, 3, "aef"},    {"abcdef", 4, 99, "abc"}, {"abcdef", 0, 2, "abcdef"},
      {"abcdef", 7, 1, "abcdef"}, {"abcdef", 1, 6, ""},     {"", 1, 1, ""},
  };
  for (const auto& C : Cases) {
    ShortString S(C.Text);
    S.Delete(C.Index, C.Count);
    EXPECT_EQ(S, ShortString(C.Rest)) << C.Text << " " << C.Index << " " << C.Count;
  }
}

TEST(ShortString, insert_goes_in_front_of_the_index_and_is_cut_at_255) {
  struct Case {
    const char* Text;
    const char* Sub;
    std::size_t Index;
    const char* Result;
  };
  // Index 0 inserts at the front, and an index far past the end appends.
  const Case Cases[] = {
      {"abc", "XY", 2, "aXYbc"}, {"abc", "XY", 1, "XYabc"},   {"abc", "XY", 0, "XYabc"},
      {"abc", "XY", 4, "abcXY"}, {"abc", "XY", 200, "abcXY"}, {"", "XY", 1, "XY"},
  };
  for (const auto& C : Cases) {
    ShortString S(C.Text);
    S.Insert(C.Sub, C.Index);
    EXPECT_EQ(S, ShortString(C.Result)) << C.Text << " " << C.Index;
  }
  ShortString Full(std::string(254, 'a') + "z");
  Full.Insert("XY", 255);
  EXPECT_EQ(Full.Length(), 255);
  EXPECT_EQ(Full.View().substr(252), "aaX");  // the z and the Y fall off

  ShortString Front(std::string(250, 'b') + "cdefg");
  Front.Insert("XY", 1);
  EXPECT_EQ(Front.Length(), 255);
  EXPECT_EQ(Front.View().substr(0, 3), "XYb");
  EXPECT_EQ(Front.View().substr(250), "bbcde");  // the tail loses its last two

  ShortString Middle(std::string(200, 'c'));
  // 300 characters would result: 100 c, 100 D and 100 c. The limit leaves room for 55 of the last
  // group.
  Middle.Insert(ShortString(std::string(100, 'D')), 101);
  EXPECT_EQ(Middle.View(), std::string(100, 'c') + std::string(100, 'D') + std::string(55, 'c'));

  ShortString Self("abc");
  // The source is also the target, so its text must be taken as it was before the tail moves: a,
  // then abc, then bc.
  Self.Insert(Self, 2);
  EXPECT_EQ(Self, ShortString("aabcbc"));
}
