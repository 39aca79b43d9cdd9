// A text seen as lines: string views in, strings out, and a line too long for an element
// refused whole rather than cut.

#include <string>
#include <vector>

#include "containers/face/TextLines.h"
#include "core/DoneGuard.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// Each test gets its own Text, initialised in SetUp and ended in TearDown, and changes it through
// a TextLines view. Walked reads it back through a view of the const text, so a result is checked
// by iteration as well as by Get and IndexOf.
class TextLinesTest : public ContainerTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Text.Init()); }
  void TearDown() override { Text.Done(); }
  std::vector<std::string> Walked() const {
    std::vector<std::string> L;
    for (const std::string_view Line : TextLines<const TextObjectType>::Of(Text))
      L.emplace_back(Line);
    return L;
  }
  TextObjectType Text;
};

TEST_F(TextLinesTest, a_plain_literal_goes_in_as_its_characters) {
  auto Lines = TextLines<>::Of(Text);
  // Through the raw face the literal's first letter was read as a length byte.
  ASSERT_TRUE(Lines.Add("plain literal"));
  ASSERT_TRUE(Lines.Add(""));
  EXPECT_EQ(Lines.Get(1), "plain literal");
  EXPECT_EQ(Lines.Get(2), "");
  // Get answers an optional, so an empty line (index 2) stays distinct from an index past the last
  // line (3).
  EXPECT_EQ(Lines.Get(3), std::nullopt);
  EXPECT_EQ(Walked(), (std::vector<std::string>{"plain literal", ""}));
  EXPECT_EQ(Lines.IndexOf("plain literal"), 1);
  EXPECT_FALSE(ContainerError);
}

TEST_F(TextLinesTest, a_line_of_255_characters_is_taken_and_one_of_256_refused_not_cut) {
  auto Lines = TextLines<>::Of(Text);
  const std::string Longest(255, 'x');
  const std::string TooLong(256, 'y');
  ASSERT_TRUE(Lines.Add(Longest));
  // Taken after the accepted line, so that each refused change is compared with the same bytes and
  // heap use.
  const std::vector<Byte> Before = Stored(Text);
  const std::size_t Used = Heap().Used();
  struct Case {
    const char* Name;
    bool (*Change)(TextLines<>&, const std::string&);
  };
  const Case Cases[] = {
      {"add", [](TextLines<>& L, const std::string& S) { return L.Add(S); }},
      {"insert", [](TextLines<>& L, const std::string& S) { return L.Insert(S, 1); }},
      {"put", [](TextLines<>& L, const std::string& S) { return L.Put(1, S); }},
  };
  for (const Case& C : Cases) {
    // Cleared for each case, or a flag left by the last refusal would pass the check below.
    ContainerError = false;
    EXPECT_FALSE(C.Change(Lines, TooLong)) << C.Name;
    EXPECT_TRUE(ContainerError) << C.Name;
    EXPECT_EQ(Stored(Text), Before) << C.Name;
    EXPECT_EQ(Heap().Used(), Used) << C.Name;
  }
  EXPECT_EQ(Lines.Get(1), Longest);
  EXPECT_EQ(Lines.IndexOf(TooLong), 0);
}

TEST_F(TextLinesTest, lines_sort_and_walk_both_ways_as_the_text_orders_them) {
  auto Lines = TextLines<>::Of(Text);
  for (const char* L : {"pear", "apple", "fig"}) ASSERT_TRUE(Lines.Add(L));
  ASSERT_TRUE(Lines.Sort());
  EXPECT_EQ(Walked(), (std::vector<std::string>{"apple", "fig", "pear"}));
  std::vector<std::string> Back;
  // end() stands past the last line, so the iterator steps back before it is read; the loop stops
  // once the first line is taken.
  for (auto I = Lines.end(); I != Lines.begin();) Back.emplace_back(*--I);
  EXPECT_EQ(Back, (std::vector<std::string>{"pear", "fig", "apple"}));
  ASSERT_TRUE(Lines.Insert("grape", 2));
  ASSERT_TRUE(Lines.Delete(1));
  EXPECT_EQ(Walked(), (std::vector<std::string>{"fig", "grape", "pear"}));
  // Index 0 is refused by the text's Insert.
  EXPECT_FALSE(Lines.Insert("kiwi", 0));
  EXPECT_TRUE(ContainerError);
}

}  // namespace
