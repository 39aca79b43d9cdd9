#include "strings/StringFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/strings/PrintShortString.h"

using namespace toolbox;

namespace {

class StringFunctionsTest : public testing::Test {
 protected:
  StringFunctionsTest() { BuildCaseTables(); }
};

std::string Blanks(std::size_t N) { return std::string(N, ' '); }

}  // namespace

TEST_F(StringFunctionsTest, pos_from_searches_from_start_on) {
  struct Case {
    const char* Sub;
    const char* S;
    Byte Start, Pos;
  };
  // Positions count from 1 and 0 means not found. A start of 0 searches like a start of 1, a hit
  // at the start itself counts ("bc" from 2 gives 2), and an empty Sub is not found.
  const Case Cases[] = {
      {"b", "abcb", 3, 4}, {"b", "abcb", 0, 2}, {"b", "abcb", 1, 2},  {"b", "abc", 5, 0},
      {"", "abc", 1, 0},   {"b", "abc", 3, 0},  {"bc", "abc", 2, 2},  {"abcd", "abc", 1, 0},
      {"c", "abc", 3, 3},  {"x", "", 0, 0},     {"cb", "abcb", 3, 3}, {"cb", "abcb", 4, 0},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(PosFrom(C.Sub, C.S, C.Start), C.Pos)
        << C.Sub << " in " << C.S << " from " << int(C.Start);
  const ShortString Full(std::string(254, 'a') + "b");
  EXPECT_EQ(PosFrom("b", Full, 255), 255);
  EXPECT_EQ(PosFrom("b", Full, 200), 255);
}

TEST_F(StringFunctionsTest, count_of_counts_overlapping_occurrences) {
  struct Case {
    const char* Sub;
    const char* S;
    Byte Count;
  };
  // Hits may share characters: "aa" stands in "aaaa" at 1, 2 and 3.
  const Case Cases[] = {{":", "a:b:c", 2}, {":", "", 0},    {"aa", "aaaa", 3}, {"", "abc", 0},
                        {"x", "abc", 0},   {"c", "abc", 1}, {"abc", "abc", 1}, {"ab", "a", 0}};
  for (const auto& C : Cases) EXPECT_EQ(CountOf(C.Sub, C.S), C.Count) << C.Sub << " in " << C.S;
}

TEST_F(StringFunctionsTest, count_of_ends_at_the_last_position_of_a_full_string) {
  // A hit at position 255 must not wrap the search round to the start.
  EXPECT_EQ(CountOf("a", ShortString(std::string(255, 'a'))), 255);
  // In a Byte, 255 + 1 is 0, and a search from 0 begins at the start again, so a wrapped position
  // would find this b once more.
  EXPECT_EQ(CountOf("b", ShortString(std::string(254, 'a') + "b")), 1);
}

TEST_F(StringFunctionsTest, replace_all_replaces_left_to_right_without_overlap) {
  struct Case {
    const char* S;
    const char* Old;
    const char* New;
    const char* Result;
  };
  // What was put in is not searched again: the new "::" in "a:b:c" would otherwise be replaced
  // without end. In "aaa" the first two characters become b and the last a has no partner left.
  const Case Cases[] = {
      {"aaa", "aa", "b", "ba"},     {"abc", "", "x", "abc"},      {"a:b:c", ":", "::", "a::b::c"},
      {"abcabc", "bc", "", "aa"},   {"abc", "abcd", "x", "abc"},  {"", "a", "b", ""},
      {"abab", "ab", "ba", "baba"}, {"abc", "c", "xyz", "abxyz"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ReplaceAll(C.S, C.Old, C.New), ShortString(C.Result)) << C.S;
}

TEST_F(StringFunctionsTest, replace_all_is_cut_at_255) {
  // 100 characters become 300, cut to 255, or 85 whole copies of "xyz"; the six from offset 249 on
  // are therefore the last two copies.
  const ShortString R = ReplaceAll(ShortString(std::string(100, 'a')), "a", "xyz");
  EXPECT_EQ(R.Length(), 255);
  EXPECT_EQ(R.View().substr(249), "xyzxyz");
}

TEST_F(StringFunctionsTest, replicate_repeats_and_is_cut_at_255) {
  EXPECT_EQ(Replicate(3, "ab"), ShortString("ababab"));
  EXPECT_EQ(Replicate(0, "x"), ShortString(""));
  EXPECT_EQ(Replicate(5, ""), ShortString(""));
  EXPECT_EQ(Replicate(4, "-"), ShortString("----"));
  EXPECT_EQ(Replicate(255, "x"), ShortString(std::string(255, 'x')));
  const ShortString Full = Replicate(200, "ab");
  EXPECT_EQ(Full.Length(), 255);
  EXPECT_EQ(Full[255], 'a');
  EXPECT_EQ(Replicate(2, ShortString(std::string(200, 'c'))).Length(), 255);
  EXPECT_EQ(Spaces(3), ShortString("   "));
  EXPECT_EQ(Spaces(0), ShortString(""));
}

TEST_F(StringFunctionsTest, strips_keep_the_last_character) {
  struct Case {
    const char* S;
    char C;
    const char* Leading;
    const char* Trailing;
  };
  // A string made only of C shrinks to one character, not to nothing: "xxx" gives "x" from either
  // side.
  const Case Cases[] = {
      {"xxaxx", 'x', "axx", "xxa"}, {"xxx", 'x', "x", "x"}, {"", 'x', "", ""},
      {"abc", 'x', "abc", "abc"},   {"x", 'x', "x", "x"},   {"  a b  ", ' ', "a b  ", "  a b"},
  };
  for (const auto& C : Cases) {
    ShortString L(C.S), T(C.S);
    StripLeading(L, C.C);
    StripTrailing(T, C.C);
    EXPECT_EQ(L, ShortString(C.Leading)) << C.S;
    EXPECT_EQ(T, ShortString(C.Trailing)) << C.S;
  }
}

TEST_F(StringFunctionsTest, trim_and_centre) {
  struct Case {
    std::string S, Trimmed, Centred;
  };
  // Trim keeps one blank of a text that is all blanks. Centre trims and then spreads the blanks
  // within the old length: "ab   " has 3 to share, 2 in front and 1 behind.
  const Case Cases[] = {
      {"   ", " ", "   "},      {"", "", ""},
      {" a ", "a", " a "},      {"ab   ", "ab", "  ab "},  // the odd blank goes in front
      {"  ab", "ab", " ab "},   {"a", "a", "a"},
      {"a  b", "a  b", "a  b"}, {"x" + Blanks(254), "x", Blanks(127) + "x" + Blanks(127)},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Trim(ShortString(C.S)), ShortString(C.Trimmed)) << '"' << C.S << '"';
    EXPECT_EQ(Centre(ShortString(C.S)), ShortString(C.Centred)) << '"' << C.S << '"';
  }
}

TEST_F(StringFunctionsTest, aligns_in_a_width) {
  struct Case {
    const char* S;
    Byte Width;
    std::string Left, Right, Centred;
  };
  // A text that is too long keeps its left part in all three. Only AlignCentre trims first: " a  "
  // in 6 keeps its own blanks when aligned left or right, while centring places a bare "a" with 3
  // blanks in front and 2 behind.
  const Case Cases[] = {
      {"abcdef", 4, "abcd", "abcd", "abcd"},
      {"", 3, "   ", "   ", "   "},
      {"ab", 5, "ab   ", "   ab", "  ab "},
      {"ab", 7, "ab     ", "     ab", "   ab  "},
      {"ab", 2, "ab", "ab", "ab"},
      {"ab", 0, "", "", ""},
      {" a  ", 6, " a    ", "   a  ", "   a  "},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(AlignLeft(C.S, C.Width), ShortString(C.Left)) << C.S << " " << int(C.Width);
    EXPECT_EQ(AlignRight(C.S, C.Width), ShortString(C.Right)) << C.S << " " << int(C.Width);
    EXPECT_EQ(AlignCentre(C.S, C.Width), ShortString(C.Centred)) << C.S << " " << int(C.Width);
  }
  EXPECT_EQ(AlignLeft("a", 255), ShortString("a" + Blanks(254)));
  EXPECT_EQ(AlignRight("a", 255), ShortString(Blanks(254) + "a"));
}

TEST_F(StringFunctionsTest, justify_widens_after_spaces_from_the_first_full_stop) {
  struct Case {
    std::string S;
    Byte Width;
    std::string Justified;
  };
  // Blanks are added one at a time, gap after gap, until the width is reached. "The end. Of it"
  // has 14 characters: width 15 widens the gap behind the full stop, 16 the one before "it" as
  // well, and 17 comes round to the gap behind "The".
  const Case Cases[] = {
      {"a b c", 9, "a   b   c"},
      {"The end. Of it", 20, "The   end.   Of   it"},
      {"The end. Of it", 15, "The end.  Of it"},  // starts after the full stop
      {"The end. Of it", 16, "The end.  Of  it"},
      {"The end. Of it", 17, "The  end.  Of  it"},  // goes on from the start of the text
      {"a b.", 5, "a  b."},                         // a full stop at the end counts as none
      {"a b.", 6, "a   b."},
      {"abc", 6, "abc"},       // no spaces: nothing added
      {"  a b  ", 4, "a  b"},  // trimmed before widening
      {"a b", 3, "a b"},
      {"", 5, ""},
      {"   ", 3, "   "},  // one space widened
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Justify(ShortString(C.S), C.Width), ShortString(C.Justified))
        << C.S << " " << int(C.Width);
}

TEST_F(StringFunctionsTest, justify_ends_when_the_width_cannot_be_reached) {
  // Blanks are only added: a longer text, or width 0, comes back trimmed.
  struct Case {
    std::string S;
    Byte Width;
    std::string Justified;
  };
  const Case Cases[] = {
      {"a b c", 3, "a b c"}, {"a b c", 0, "a b c"},   {" a b ", 0, "a b"},
      {"   ", 0, " "},       {"abcdef", 3, "abcdef"}, {"", 0, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Justify(ShortString(C.S), C.Width), ShortString(C.Justified))
        << C.S << " " << int(C.Width);
}

TEST_F(StringFunctionsTest, justify_reaches_the_full_width) {
  const ShortString R = Justify("a b", 255);
  EXPECT_EQ(R.Length(), 255);
  EXPECT_EQ(R, ShortString("a" + Blanks(253) + "b"));
}

TEST_F(StringFunctionsTest, justify_turns_placeholders_into_spaces) {
  // FFh stands for a blank that must not be widened, so both added blanks go to the real space.
  // The literal is split after it because b is a hexadecimal digit and would be read into the
  // escape.
  EXPECT_EQ(Justify("a\xFF"
                    "b c",
                    7),
            ShortString("a b   c"));
  // There is no space to widen, yet the placeholder still becomes one, since the text is shorter
  // than the width.
  EXPECT_EQ(Justify("a\xFF"
                    "b",
                    5),
            ShortString("a b"));
  // A text already as wide as the width comes back as it is.
  EXPECT_EQ(Justify("a\xFF"
                    "b",
                    3),
            ShortString("a\xFF"
                        "b"));
}

TEST_F(StringFunctionsTest, upper_case_knows_the_national_letters) {
  EXPECT_EQ(UpperCase("abz"), ShortString("ABZ"));
  EXPECT_EQ(UpperCase("Hello, World 1!"), ShortString("HELLO, WORLD 1!"));
  // The distance from small to capital differs, 9, 10 and 5 here, so a fixed offset like the 32 of
  // a to z would not do.
  EXPECT_EQ(UpperCase("\x86\x84\x94"), ShortString("\x8F\x8E\x99"));
  EXPECT_EQ(UpperCase("\x8F\x82\x81"), ShortString("\x8F\x82\x81"));  // Å stays, é and ü too
  ShortString S("a\x86z");
  UpperCaseInPlace(S);
  EXPECT_EQ(S, ShortString("A\x8FZ"));
  EXPECT_EQ(UpperCase(""), ShortString(""));
}

TEST_F(StringFunctionsTest, case_tables_map_letters_and_leave_everything_else) {
  // Clearing both tables first shows that BuildCaseTables writes all 256 entries and does not lean
  // on what the constructor left.
  UpperTable.fill(0);
  LowerTable.fill(0);
  BuildCaseTables();
  for (unsigned C = 0; C < 256; ++C) {
    unsigned Upper = C, Lower = C;
    if (C >= 'a' && C <= 'z') Upper = C - 32;
    if (C >= 'A' && C <= 'Z') Lower = C + 32;
    if (C == 0x86) Upper = 0x8F;
    if (C == 0x84) Upper = 0x8E;
    if (C == 0x94) Upper = 0x99;
    if (C == 0x8F) Lower = 0x86;
    if (C == 0x8E) Lower = 0x84;
    if (C == 0x99) Lower = 0x94;
    EXPECT_EQ(UpperTable[C], Upper) << C;
    EXPECT_EQ(LowerTable[C], Lower) << C;
  }
  EXPECT_EQ(NationalLetters, ShortString("\x86\x8F\x84\x8E\x94\x99"));
}

TEST_F(StringFunctionsTest, bool_to_str) {
  EXPECT_EQ(BoolToStr(true), ShortString("TRUE"));
  EXPECT_EQ(BoolToStr(false), ShortString("FALSE"));
}
