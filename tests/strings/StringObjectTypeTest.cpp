/*
 * Checks how a line such as "@C@Title" is read: text between delimiters forms fields, a field may
 * hold an alignment or colour code, and the rest is the plain text. Tables of lines go through an
 * object that Init ties to a caller's string and Done ends, so the string has to live until Done.
 * Positions count from 1, as the first byte of a string holds its length, which leaves 0 to mean
 * "none". Further tests watch the heap to see what the object takes and gives back, and the last
 * one feeds random lines to the operations and checks rules between their answers instead of fixed
 * results.
 */
#include "strings/StringObjectType.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "strings/StringFunctions.h"
#include "tests/OnMachine.h"
#include "tests/strings/PrintShortString.h"

using namespace toolbox;

namespace {

// A descendant that owns its text, the state SetText and Done otherwise handle.
class OwnedStringObject : public StringObjectType {
 public:
  // Init(nullptr) leaves the object marked as borrowing, so the flag has to be cleared after it,
  // not before. From then on SetText stores a copy of its own and Done releases it.
  bool InitOwned() {
    Init(nullptr);
    Borrowed = false;
    return true;
  }
};

// A descendant whose only field starts where Start says, to see how the operations built
// on FieldStart measure from a start they did not find themselves.
class FixedFieldStart : public StringObjectType {
 public:
  // Only field 1 can exist. For field 2 the answer is 0, so FieldCount comes to 1 when Start is
  // set and to 0 when it is not.
  Byte FieldStart(Byte N) const override { return N == 1 ? Start : 0; }

  // Zero means that there is no field, so a fresh object has none until a test sets a position.
  Byte Start = 0;
};

// Gives the tests the machine whose heap they measure, and a short way to question an object for
// the length of one call.
class StringObjectTypeTest : public OnMachine {
 protected:
  // Answers from an object over Line, built with Init and ended with Done.
  template <class Query>
  auto Over(const std::string& Line, Query Q) {
    // The object keeps a pointer to this string and makes no copy, so the string is declared first
    // and outlives it.
    const ShortString Text(Line);
    StringObjectType S;
    S.Init(&Text);
    // The answer is stored by value before Done, so it stays valid after the object has ended. It
    // has to have a value: queries that only hold expectations return 0 because a void result
    // could not be stored here.
    auto Answer = Q(S);
    S.Done();
    return Answer;
  }
};

std::string Blanks(std::size_t N) { return std::string(N, ' '); }

}  // namespace

// Puts the same line through the field, alignment, colour and layout operations, so that a change
// in one that upsets another shows up. For "@R@@14:1@Total" the fields are "R" and "14:1", the
// colour is 14 + 16 * 1 = 0x1E, and width 8 puts 8 - 5 = 3 blanks before "Total".
TEST_F(StringObjectTypeTest, reads_fields_layout_and_colour_of_sample_lines) {
  struct Case {
    std::string Line;
    std::vector<std::string> Fields;
    Byte Alignment;
    Byte Colour;
    // Kept apart from Colour because 0xFF has two meanings: no colour at all, and white on white,
    // which is 15 + 16 * 15 = 255. Only this flag tells "@White:White@x" from "x".
    bool HasColour;
    std::string Plain;
    Byte Width;
    std::string Aligned;
  };
  // Justifying "a b c" to 9 has 4 blanks to add and two gaps to share them, so each gap grows from
  // 1 to 3. The last row is the longest line a string can hold, 3 + 252 = 255 characters, and at
  // width 255 the three characters of the removed field come back as blanks.
  const Case Cases[] = {
      {"@C@Title", {"C"}, 3, 0xFF, false, "Title", 11, "   Title   "},
      {"@R@@14:1@Total", {"R", "14:1"}, 1, 0x1E, true, "Total", 8, "   Total"},
      {"Hello", {}, 0, 0xFF, false, "Hello", 7, "Hello  "},
      {"@C@@R@x", {"C", "R"}, 3, 0xFF, false, "x", 3, " x "},
      {"@L@@R@x", {"L", "R"}, 0, 0xFF, false, "x", 3, "x  "},  // 'L' is the first alignment field
      {"@J@a b c", {"J"}, 2, 0xFF, false, "a b c", 9, "a   b   c"},
      {"@c@@yellow:blue@ab", {"c", "yellow:blue"}, 3, 0x1E, true, "ab", 4, " ab "},
      {"@Right@x", {"Right"}, 0, 0xFF, false, "x", 2, "x "},  // not an alignment code
      {"@White:White@x", {"White:White"}, 0, 0xFF, true, "x", 1, "x"},
      {"a@@b", {""}, 0, 0xFF, false, "ab", 2, "ab"},
      {"@ab", {"ab"}, 0, 0xFF, false, "", 2, "  "},
      {"x@14:1@y@R@z", {"14:1", "R"}, 1, 0x1E, true, "xyz", 5, "  xyz"},
      {"@", {}, 0, 0xFF, false, "@", 1, "@"},
      {"", {}, 0, 0xFF, false, "", 2, "  "},
      {"@R@", {"R"}, 1, 0xFF, false, "", 3, "   "},
      {"@R@" + std::string(252, 'x'),
       {"R"},
       1,
       0xFF,
       false,
       std::string(252, 'x'),
       255,
       Blanks(3) + std::string(252, 'x')},
  };
  for (const auto& C : Cases) {
    const ShortString Text(C.Line);
    StringObjectType S;
    S.Init(&Text);
    SCOPED_TRACE(C.Line);
    ASSERT_EQ(S.FieldCount(), C.Fields.size());
    // Fields are numbered from 1 and the vector from 0, hence N - 1.
    for (std::size_t N = 1; N <= C.Fields.size(); ++N)
      EXPECT_EQ(S.GetField(static_cast<Byte>(N)), ShortString(C.Fields[N - 1])) << N;
    EXPECT_EQ(S.GetAlignment(), C.Alignment);
    EXPECT_EQ(S.GetColour(), C.Colour);
    EXPECT_EQ(S.HasColour(), C.HasColour);
    EXPECT_EQ(S.GetPlainText(), ShortString(C.Plain));
    EXPECT_EQ(S.PlainLength(), C.Plain.size());
    EXPECT_EQ(S.GetAligned(C.Width), ShortString(C.Aligned));
    EXPECT_EQ(S.GetLength(), Text.Length());
    S.Done();
  }
}

// Text longer than the width is cut at its right end under each alignment. For "@J@  ab cdefghij
// " the order matters: trimming first gives "ab cd" in 5 columns, while cutting first would have
// kept only "  ab ".
TEST_F(StringObjectTypeTest, an_aligned_line_never_runs_past_the_width) {
  struct Case {
    std::string Line;
    Byte Width;
    std::string Aligned;
  };
  const Case Cases[] = {
      {"@J@abcdefghijklmnop", 10, "abcdefghij"},
      {"@J@ab cdefghij", 5, "ab cd"},
      {"@J@  ab cdefghij  ", 5, "ab cd"},  // trimmed before it is cut
      {"@J@abc", 0, ""},
      {"@J@a b", 5, "a   b"},
      {"@J@abc", 6, "abc"},  // no space to widen at: it stays shorter
      {"@R@abcdef", 4, "abcd"},
      {"@C@abcdef", 4, "abcd"},
      {"abcdef", 4, "abcd"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line + " in " + std::to_string(C.Width));
    EXPECT_EQ(Over(C.Line, [&](StringObjectType& S) { return S.GetAligned(C.Width); }),
              ShortString(C.Aligned));
  }
}

// A start is the position just after the opening delimiter. In "@R@@14:1@Total" the second field
// opens at 4, so it starts at 5, and its closing delimiter at 9 makes the length 9 - 5 = 4.
// Without a closing delimiter the length is 256 - Start, as in "@ab", where 256 - 2 = 254, so a
// length may reach far beyond the text and must not be used as a count of characters to read.
TEST_F(StringObjectTypeTest, field_positions_and_lengths) {
  struct Case {
    std::string Line;
    Byte N, Start, Length;
  };
  const Case Cases[] = {
      {"a@@b", 1, 3, 0},           {"@ab", 1, 2, 254},           // unclosed: past the end
      {"@R@@14:1@Total", 1, 2, 1}, {"@R@@14:1@Total", 2, 5, 4},  //
      {"@R@@14:1@Total", 3, 0, 0}, {"@R@@14:1@Total", 0, 0, 0},  //
      {"Hello", 1, 0, 0},          {"abc@", 1, 0, 0},            // a last delimiter opens nothing
      {"@a@b@c", 2, 6, 250},       {"@@@x@", 1, 2, 0},           //
      {"@@@x@", 2, 0, 0},          {"@a@@@b@", 2, 5, 0},
  };
  for (const auto& C : Cases) {
    Over(C.Line, [&](StringObjectType& S) {
      EXPECT_EQ(S.FieldStart(C.N), C.Start) << C.Line << " " << int(C.N);
      EXPECT_EQ(S.FieldLength(C.N), C.Length) << C.Line << " " << int(C.N);
      // Zero can stand for a missing field because a real start follows a delimiter and is
      // therefore at least 2.
      EXPECT_EQ(S.FieldExists(C.N), C.Start != 0) << C.Line << " " << int(C.N);
      return 0;
    });
  }
}

// The character just before the start is taken as the delimiter, and the field runs to its next
// occurrence. Start 5 in "@C@@abc@" has "@" before it and the next one at 8, which gives 3. Start
// 8 has "c" before it, which does not come again, so the length is 256 - 8 = 248 and the field is
// what is left of the text, "@". Start 1 has the length byte before it, whose value 8 does not
// occur in the text.
TEST_F(StringObjectTypeTest, field_length_and_field_measure_from_the_tables_field_start) {
  struct Case {
    const char* Name;
    Byte Start, Length;
    std::string Field;
  };
  const Case Cases[] = {
      {"the second field", 5, 3, "abc"},
      {"the first field", 2, 1, "C"},
      {"after a character that does not come again", 8, 248, "@"},
      {"at the first character, after the length byte", 1, 255, "@C@@abc@"},
      {"just past the text", 9, 247, ""},
      {"far past the text", 200, 56, ""},
      {"none", 0, 0, ""},
  };
  const ShortString Text("@C@@abc@");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    FixedFieldStart S;
    S.Init(&Text);
    S.Start = C.Start;
    EXPECT_EQ(S.FieldLength(1), C.Length);
    EXPECT_EQ(S.GetField(1), ShortString(C.Field));
    // The count is found through the overridden FieldStart, not by a scan of the text of its own,
    // which would find two fields here.
    EXPECT_EQ(S.FieldCount(), C.Start != 0 ? 1 : 0);
    S.Done();
  }
}

// Fields go together with their delimiters, so "a@b@c@d@e" loses "b" and "d" and becomes "ace".
// Two delimiters side by side are an empty field and leave nothing behind, and a single one at the
// end opens no field and stays: "@x@@@@" loses "@x@", then "@@", and keeps the last "@".
TEST_F(StringObjectTypeTest, plain_text_removes_fields_and_undoubles_delimiters) {
  struct Case {
    std::string Line, Plain;
  };
  const Case Cases[] = {
      {"a@@b", "ab"},     {"@ab", ""},   {"x@C@y", "xy"},      {"@C@@R@x", "x"},
      {"ab@", "ab@"},     {"@@", ""},    {"a@b@c@d@e", "ace"}, {"~Exit", "~Exit"},
      {"@1:2@@3:4@", ""}, {"@x@@@", ""}, {"@x@@@@", "@"},      {"a@@@", "a@"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Over(C.Line, [](StringObjectType& S) { return S.GetPlainText(); }),
              ShortString(C.Plain))
        << C.Line;
}

// The object points at the caller's own string, so fields have to be removed from a copy. Removing
// them in place would change Text and every later answer about it.
TEST_F(StringObjectTypeTest, plain_text_leaves_the_callers_string_alone) {
  const ShortString Text("@C@Title");
  StringObjectType S;
  S.Init(&Text);
  EXPECT_EQ(S.GetPlainText(), ShortString("Title"));
  EXPECT_EQ(Text, ShortString("@C@Title"));
  EXPECT_EQ(S.GetTextPtr(), &Text);
  S.Done();
}

// A pair is the first colour plus 16 times the second: "15:LightMagenta" is 15 + 16 * 13 = 223 =
// 0xDF. Blanks around the whole pair are dropped, and a number may have blanks before it but not
// after it, so "14: 1" is a pair and "14 :1" is not.
TEST_F(StringObjectTypeTest, colour_specifications) {
  struct Case {
    const char* Field;
    // Wider than a byte, since the values 0 to 255 are all possible pairs and -1 has to stay
    // distinct from 0xFF.
    Integer Pair;
  };
  const Case Cases[] = {
      {"yellow:blue", 0x1E},
      {" 14:1 ", 0x1E},
      {"YELLOW:BLUE", 0x1E},
      {"14:1", 0x1E},
      {"$E:$1", 0x1E},
      {"+14:1", 0x1E},
      {"lightgray:black", 0x07},
      {"White:White", 0xFF},
      {"0:0", 0},
      {"15:LightMagenta", 0xDF},
      {"Black:Foo", -1},
      {"16:1", -1},
      {"14:", -1},
      {":1", -1},
      {"14", -1},
      {"14:1:2", -1},
      {"14 :1", -1},
      {"14: 1", 0x1E},
      {"-1:1", -1},
      {"", -1},
      {"Light Gray:1", -1},
      {"1:$10", -1},
  };
  for (const auto& C : Cases) {
    Over("", [&](StringObjectType& S) {
      EXPECT_EQ(S.ParseColourPair(C.Field), C.Pair) << '"' << C.Field << '"';
      EXPECT_EQ(S.IsColourSpec(C.Field), C.Pair != -1) << '"' << C.Field << '"';
      return 0;
    });
  }
}

// Numbers run from 0 to 15, in decimal or in hexadecimal after "$", and names match in either
// case. "65551" and "$1000F" are both 65536 + 15: kept in 16 bits they would turn into 15, so the
// range has to be checked on the full number. A blank may come before a number but not before a
// name.
TEST_F(StringObjectTypeTest, colours_by_number_or_name) {
  struct Case {
    const char* S;
    Integer Colour;
  };
  const Case Cases[] = {
      {"15", 15},   {"$F", 15},    {"16", -1},           {"lightgray", 7}, {"", -1},
      {"0", 0},     {"  7", 7},    {"7 ", -1},           {"-0", 0},        {"$f", 15},
      {"Black", 0}, {"white", 15}, {"LIGHTMAGENTA", 13}, {"Yellow", 14},   {"Gray", -1},
      {"-1", -1},   {"65551", -1}, {"$1000F", -1},       {"7:", -1},       {" Blue", -1},
      {"\x82", -1},
  };
  for (const auto& C : Cases) {
    Over("", [&](StringObjectType& S) {
      EXPECT_EQ(S.ParseColour(C.S), C.Colour) << '"' << C.S << '"';
      return 0;
    });
  }
  // The place of a name in ColourNames is its colour number, so reordering that list changes the
  // colours and fails here.
  Over("", [](StringObjectType& S) {
    for (std::size_t I = 0; I < ColourNames.size(); ++I)
      EXPECT_EQ(S.ParseColour(ShortString(ColourNames[I])), static_cast<Integer>(I));
    return 0;
  });
}

// Three questions that differ on purpose. IsCode wants capitals in the order of "LRJCH+", so "CH"
// passes while "r" and "RL" do not. IsAlignmentCode wants exactly one of the four letters, in
// either case. AlignmentOf looks at the first character only, so "Right" gives 1, and it gives 0
// both for "L" and for what it does not know, so its answer alone does not show that a code is
// there.
TEST_F(StringObjectTypeTest, code_and_alignment_questions) {
  struct Case {
    const char* S;
    bool Code, AlignmentCode;
    Byte Alignment;
  };
  const Case Cases[] = {
      {"R", true, true, 1},       {"r", false, true, 1},
      {"L", true, true, 0},       {"J", true, true, 2},
      {"c", false, true, 3},      {"H", true, false, 0},
      {"+", true, false, 0},      {"CH", true, false, 3},
      {"LRJCH+", true, false, 0}, {"RL", false, false, 1},
      {" C ", true, false, 0},    {"Right", false, false, 1},
      {"", false, false, 0},      {" ", false, false, 0},
      {"14:1", true, false, 0},   {" yellow:blue ", true, false, 0},
      {"x", false, false, 0},     {"@", false, false, 0},
  };
  for (const auto& C : Cases) {
    Over("", [&](StringObjectType& S) {
      EXPECT_EQ(S.IsCode(C.S), C.Code) << '"' << C.S << '"';
      EXPECT_EQ(S.IsAlignmentCode(C.S), C.AlignmentCode) << '"' << C.S << '"';
      EXPECT_EQ(S.AlignmentOf(C.S), C.Alignment) << '"' << C.S << '"';
      return 0;
    });
  }
}

// In "@x@@R@" the first field is no code and the second is, so the search cannot stop at the first
// field. A colour pair counts as a code too, while an empty field does not.
TEST_F(StringObjectTypeTest, has_code_looks_at_every_field) {
  struct Case {
    const char* Line;
    bool Code, Colour;
  };
  const Case Cases[] = {
      {"@x@@R@", true, false}, {"@x@@y@", false, false}, {"@x@@1:2@", true, true},
      {"plain", false, false}, {"@H@", true, false},     {"a@@b", false, false},
  };
  for (const auto& C : Cases) {
    Over(C.Line, [&](StringObjectType& S) {
      EXPECT_EQ(S.HasCode(), C.Code) << C.Line;
      EXPECT_EQ(S.HasColour(), C.Colour) << C.Line;
      return 0;
    });
  }
}

// Doubled markers are skipped as a pair: in "~~a~b" the pair takes 1 and 2, the single marker is
// at 4 and the key at 5. A marker in the first or last place gives no key, and of several single
// markers the first one counts.
TEST_F(StringObjectTypeTest, hot_key_is_the_letter_after_a_single_marker) {
  struct Case {
    const char* Line;
    Byte Pos;
  };
  const Case Cases[] = {
      {"E~xit", 3}, {"~File", 0}, {"File~", 0}, {"a~~b", 0}, {"a~b~c", 3}, {"~~a~b", 5},
      {"a~~~b", 0}, {"ab", 0},    {"", 0},      {"~", 0},    {"a~b", 3},
  };
  for (const auto& C : Cases) {
    Over(C.Line, [&](StringObjectType& S) {
      EXPECT_EQ(S.HotKeyPos(), C.Pos) << C.Line;
      EXPECT_EQ(S.HasHotKey(), C.Pos != 0) << C.Line;
      return 0;
    });
  }
}

// The line holds "#" at 1, 3 and 6 and "@" at 4 and 8. The "#" at 6 lies inside the field opened
// by "@" at 4, so it neither closes that field nor opens another.
TEST_F(StringObjectTypeTest, delimiters_of_its_own) {
  const ShortString Text("#C#@a#b@");
  StringObjectType S;
  S.InitDelimited(&Text, MakeCharacterSet("#@"));
  EXPECT_EQ(S.FieldCount(), 2);
  EXPECT_EQ(S.GetField(1), ShortString("C"));
  // A field ends at the next occurrence of the delimiter that opened it.
  EXPECT_EQ(S.GetField(2), ShortString("a#b"));
  EXPECT_EQ(S.GetAlignment(), 3);
  EXPECT_TRUE(S.IsDelimiterAt(1));
  EXPECT_FALSE(S.IsDelimiterAt(2));
  EXPECT_TRUE(S.IsDelimiterAt(4));
  // The plain text is always read with "@".
  EXPECT_EQ(S.GetPlainText(), ShortString("#C#"));
  S.Done();
}

TEST_F(StringObjectTypeTest, is_delimiter_at_answers_false_outside_the_text) {
  Over("@a@", [](StringObjectType& S) {
    // Indexes 0 and 4 lie on either side of the three characters: 0 is the length byte and 4 is
    // the first place past the end.
    const bool Expected[] = {false, true, false, true, false};
    for (Byte I = 0; I < 5; ++I) EXPECT_EQ(S.IsDelimiterAt(I), Expected[I]) << int(I);
    EXPECT_FALSE(S.IsDelimiterAt(255));
    return 0;
  });
}

// An object without text answers like an empty line and does not follow its null pointer.
// GetAligned still fills the width, so a caller gets six blanks for width 6, not an empty string.
TEST_F(StringObjectTypeTest, without_text_everything_is_empty) {
  StringObjectType S;
  S.Init(nullptr);
  EXPECT_FALSE(S.HasText());
  EXPECT_TRUE(S.IsBorrowed());
  EXPECT_EQ(S.GetTextPtr(), nullptr);
  EXPECT_EQ(S.GetLength(), 0);
  EXPECT_EQ(S.FieldCount(), 0);
  EXPECT_EQ(S.FieldStart(1), 0);
  EXPECT_EQ(S.FieldLength(1), 0);
  EXPECT_EQ(S.GetField(1), ShortString(""));
  EXPECT_EQ(S.GetPlainText(), ShortString(""));
  EXPECT_EQ(S.GetColour(), 0xFF);
  EXPECT_EQ(S.GetAlignment(), 0);
  EXPECT_EQ(S.GetAligned(6), ShortString(Blanks(6)));
  EXPECT_EQ(S.HotKeyPos(), 0);
  EXPECT_FALSE(S.HasCode());
  EXPECT_FALSE(S.IsDelimiterAt(1));
  S.Done();
}

// The object and its text are C++ locals, so the 32 bytes counted here are only what Init takes
// from the machine's heap. Both the blocks and the bytes have to return to their old numbers after
// Done.
TEST_F(StringObjectTypeTest, construction_takes_32_bytes_that_done_gives_back) {
  const auto Blocks = PC.Heap().Blocks();
  const auto Used = PC.Heap().Used();
  const ShortString Text("x");
  StringObjectType S;
  EXPECT_TRUE(S.Init(&Text));
  EXPECT_TRUE(ObjectType::IsValid(&S));
  EXPECT_EQ(PC.Heap().Used(), Used + 32);
  S.Done();
  EXPECT_EQ(PC.Heap().Blocks(), Blocks);
  EXPECT_EQ(PC.Heap().Used(), Used);
}

// The count is taken before New, so it covers the object as well as what its Init takes. Free has
// to give back both.
TEST_F(StringObjectTypeTest, a_heap_object_frees_its_delimiters) {
  const auto Used = PC.Heap().Used();
  const ShortString Text("@C@x");
  auto* S = New<StringObjectType>([&](StringObjectType& P) { return P.Init(&Text); });
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetAlignment(), 3);
  S->Free();
  EXPECT_EQ(PC.Heap().Used(), Used);
}

TEST_F(StringObjectTypeTest, set_text_leaves_a_borrowed_text_alone) {
  ShortString Text("@C@Title");
  StringObjectType S;
  S.Init(&Text);
  S.SetText("other");
  // Eight characters, the same length as "@C@Title". An owned text of equal length is overwritten
  // in place, so this is the call that would change the caller's string if the borrowed state were
  // ignored.
  S.SetText("12345678");
  // An empty text makes an owning object release its string, which must not happen to one that
  // belongs to the caller.
  S.SetText("");
  EXPECT_EQ(Text, ShortString("@C@Title"));
  EXPECT_EQ(S.GetTextPtr(), &Text);
  S.Done();
  EXPECT_EQ(Text, ShortString("@C@Title"));
}

// Follows one owned text through its changes: first copy, overwrite, replacement by a longer one,
// release. A string takes its characters plus the length byte, rounded up to 8: "@C@ab" needs 6
// and takes 8, "longer text" needs 12 and takes 16. The 32 bytes from Init stay in use until Done.
TEST_F(StringObjectTypeTest, an_owned_text_is_replaced_and_released) {
  const auto Used = PC.Heap().Used();
  OwnedStringObject S;
  S.InitOwned();
  EXPECT_FALSE(S.IsBorrowed());
  S.SetText("@C@ab");
  EXPECT_EQ(PC.Heap().Used(), Used + 32 + 8) << "6 bytes take a granule";
  EXPECT_EQ(S.GetAligned(4), ShortString(" ab "));
  const ShortString* Before = S.GetTextPtr();
  S.SetText("@R@cd");  // same length: copied over
  EXPECT_EQ(S.GetTextPtr(), Before);
  EXPECT_EQ(S.GetAligned(4), ShortString("  cd"));
  S.SetText("longer text");
  EXPECT_EQ(PC.Heap().Used(), Used + 32 + 16) << "12 bytes take two granules";
  EXPECT_EQ(S.GetPlainText(), ShortString("longer text"));
  S.SetText("");
  EXPECT_FALSE(S.HasText());
  EXPECT_EQ(PC.Heap().Used(), Used + 32);
  // Leaves a text in place so that Done has one to release. After the empty text above it would
  // have had none.
  S.SetText("again");
  S.Done();
  EXPECT_EQ(PC.Heap().Used(), Used);
}

// Lines of every length made of the pieces codes are built from and of random bytes, held in
// exactly as many bytes as the line needs, so that a read past its end is caught by
// AddressSanitizer.
TEST_F(StringObjectTypeTest, every_line_gets_an_answer_from_every_operation) {
  // The seed is fixed, so a failing line comes up again in the next run.
  std::mt19937 Random(20240611);
  // "@" is listed twice to be picked twice as often, which gives more lines with several fields.
  const std::vector<std::string> Pieces = {
      "@",       "@",    "@@",  "#",   ":",  "~",   "~~",  " ",      "  ",
      "R",       "c",    "J",   "L",   "H+", "14",  "$F",  "-1",     "16",
      "Yellow",  "blue", "x",   "ab.", ".",  "@C@", "@R@", "@14:1@", "@Yellow:Blue@",
      "@ 7:0 @", "@J@",  "\xFF"};
  auto Pick = [&](std::size_t N) { return static_cast<std::size_t>(Random() % N); };
  // The length is chosen first and the text cut to it, so a piece may be broken off in the middle
  // and leave a field unclosed.
  auto RandomText = [&](std::size_t MaxLength) {
    const std::size_t Length = Pick(MaxLength + 1);
    std::string T;
    while (T.size() < Length) {
      if (Pick(6) == 0)
        T += static_cast<char>(Pick(256));
      else
        T += Pieces[Pick(Pieces.size())];
    }
    T.resize(Length);
    return T;
  };
  for (int Round = 0; Round < 2000; ++Round) {
    // One round in four allows up to 255 characters, the most a length byte can express. The
    // others stay at 40 or fewer.
    const std::string Line = RandomText(Round % 4 == 0 ? 255u : 40u);
    // One byte for the length and then the characters, the layout that the operations read through
    // the pointer. The array is declared before the object that borrows it and so outlives it.
    std::unique_ptr<Byte[]> Storage(new Byte[Line.size() + 1]);
    Storage[0] = static_cast<Byte>(Line.size());
    std::copy(Line.begin(), Line.end(), Storage.get() + 1);
    const auto* Text = reinterpret_cast<const ShortString*>(Storage.get());

    StringObjectType S;
    // A third of the rounds use up to four random characters as delimiters, and the set may also
    // be empty.
    if (Pick(3) == 0)
      S.InitDelimited(Text, MakeCharacterSet(RandomText(4)));
    else
      S.Init(Text);
    SCOPED_TRACE(Line);

    const auto L = static_cast<unsigned>(Line.size());
    ASSERT_EQ(S.GetLength(), L);
    const Byte Count = S.FieldCount();
    unsigned Previous = 0;
    for (unsigned N = 1; N <= Count; ++N) {
      const Byte Start = S.FieldStart(static_cast<Byte>(N));
      // Starts that grow strictly mean that the search moves forward and reports no field twice.
      ASSERT_GT(Start, Previous);
      ASSERT_LE(Start, L);
      const ShortString Field = S.GetField(static_cast<Byte>(N));
      // Not an equality, because an unclosed field reports 256 - Start, which can be more than the
      // text has left.
      ASSERT_LE(Field.Length(), S.FieldLength(static_cast<Byte>(N)));
      ASSERT_EQ(Field.View(), std::string_view(Line).substr(Start - 1u, Field.Length()));
      const Integer Pair = S.ParseColourPair(Field);
      ASSERT_GE(Pair, -1);
      ASSERT_LE(Pair, 255);
      S.IsCode(Field);
      S.IsAlignmentCode(Field);
      ASSERT_LE(S.AlignmentOf(Field), 3);
      Previous = Start;
    }
    ASSERT_FALSE(S.FieldExists(static_cast<Byte>(Count + 1)));
    ASSERT_EQ(S.FieldStart(0), 0);
    // Steps of 1 to 16 sample the whole range of a byte, including field numbers that do not
    // exist. The results are dropped, as the point is that the calls read nothing outside the
    // line.
    for (std::size_t I = 0; I < 256; I += 1 + Pick(16)) {
      S.FieldStart(static_cast<Byte>(I));
      S.FieldLength(static_cast<Byte>(I));
      S.GetField(static_cast<Byte>(I));
      if (I == 0 || I > L) {
        ASSERT_FALSE(S.IsDelimiterAt(static_cast<Byte>(I)));
      }
    }
    const ShortString Plain = S.GetPlainText();
    ASSERT_LE(Plain.Length(), L);
    ASSERT_EQ(S.PlainLength(), Plain.Length());
    const Byte Alignment = S.GetAlignment();
    ASSERT_LE(Alignment, 3);
    const auto Width = static_cast<Byte>(Pick(256));
    const ShortString Aligned = S.GetAligned(Width);
    ASSERT_LE(Aligned.Length(), Width);
    // Justify reaches the width whenever the trimmed text has a space and fits it.
    const ShortString Trimmed = Trim(Plain);
    if (Alignment != StringObjectType::AlignedJustified ||
        (Trimmed.View().find(' ') != std::string_view::npos && Trimmed.Length() <= Width)) {
      ASSERT_EQ(Aligned.Length(), Width);
    }
    // Checked in one direction only: a line that does have a colour may also answer 0xFF, for
    // white on white.
    if (!S.HasColour()) {
      ASSERT_EQ(S.GetColour(), 0xFF);
    }
    const Byte Key = S.HotKeyPos();
    ASSERT_EQ(S.HasHotKey(), Key != 0);
    if (Key != 0) {
      // Key counts from 1, so the marker before it is at index Key - 2: for "E~xit" the key is 3
      // and index 1 holds "~".
      ASSERT_EQ(Line[Key - 2u], HotKeyMarker);
    }
    S.HasCode();
    S.ParseColour(Plain);
    S.ParseColourPair(Plain);
    S.IsCode(Plain);
    ASSERT_EQ(S.GetTextPtr(), Text);
    S.SetText(Plain);
    S.Done();
  }
}
