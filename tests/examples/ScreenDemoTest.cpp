// The screen tour end to end on the headless machine: every scene draws what it says, a key
// moves on, Escape ends it early, and nothing is left behind on the heap.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "io/MemoryBlockObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "screen/ScreenSettings.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

class ScreenDemoTest : public OnMachine {
 protected:
  ScreenDemoTest() {
    User.OnPass([this](long) {
      const std::string Title = Trimmed(PC.RowText(1, 1, 80));
      if (Titles.empty() || Titles.back() != Title) Titles.push_back(Title);
    });
  }

  static std::string Trimmed(std::string S) {
    S.erase(0, S.find_first_not_of(' '));
    S.erase(S.find_last_not_of(' ') + 1);
    return S;
  }

  int Run() {
    StartUnits();
    Used = PC.Heap().Used();
    return ScreenDemoProgram(std::chrono::milliseconds(0));
  }

  platform::HeadlessFrontEnd User{PC, 20000};
  std::vector<std::string> Titles;  // the title row, each time it changed
  std::size_t Used = 0;
};

}  // namespace

TEST_F(ScreenDemoTest, a_key_moves_through_every_scene_to_the_end) {
  for (long Pass = 1000; Pass <= 5000; Pass += 1000) User.After(Pass).Type(platform::Keys::Space);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(User.GaveUp());
  EXPECT_EQ(User.Pending(), 0u);

  const std::vector<std::string> Scenes = {"Formatted lines",
                                           "A window captured, moved and put back",
                                           "Drawing into a window off the screen", "Scrolling"};
  EXPECT_EQ(Titles, Scenes);
  EXPECT_FALSE(ScreenError);
  EXPECT_FALSE(MemoryBlockError);
  EXPECT_EQ(PC.Heap().Used(), Used) << "every window and block was given back";

  // It leaves a cleared screen behind.
  for (int Row = 1; Row <= TextRows; ++Row)
    for (int Column = 1; Column <= TextColumns; ++Column) {
      ASSERT_EQ(PC.CharAt(Column, Row), 0) << Column << "," << Row;
      ASSERT_EQ(PC.AttrAt(Column, Row), 0x07) << Column << "," << Row;
    }
}

TEST_F(ScreenDemoTest, escape_ends_it_in_any_scene) {
  // Escape while the first scene writes its lines, and during the moving window.
  for (const long Pass : {3L, 1005L}) {
    SCOPED_TRACE(Pass);
    platform::Machine M;
    const HeapGivenBack MachineCheck(M.Heap());
    platform::UseMachine Here(M);
    platform::HeadlessFrontEnd Script(M, 20000);
    if (Pass > 1000) Script.After(1000).Type(platform::Keys::Space);
    Script.After(Pass).Type(platform::Keys::Escape);
    StartUnits();
    const std::size_t Before = M.Heap().Used();
    EXPECT_EQ(ScreenDemoProgram(std::chrono::milliseconds(0)), 0);
    EXPECT_FALSE(Script.GaveUp());
    EXPECT_LT(Script.Passes(), Pass + 3) << "it stopped at the key";
    EXPECT_EQ(M.Heap().Used(), Before);
    EXPECT_FALSE(ScreenError);
  }
}

namespace {

// The tour with keys typed at once, early in the first scene's animation: one for each
// scene and one for the end. The hook keeps the screen as each scene left it.
class KeysAhead : public ScreenDemoTest {
 protected:
  KeysAhead() {
    User.After(3);
    for (int Key = 0; Key < 5; ++Key) User.Type(platform::Keys::Space);
    User.OnPass([this](long) {
      const std::string Title = Trimmed(PC.RowText(1, 1, 80));
      if (Titles.empty() || Titles.back() != Title) {
        if (!Titles.empty()) Last[Titles.back()] = Current;
        Titles.push_back(Title);
      }
      if (Title == "Scrolling" && WhileScrolling) WhileScrolling();
      Current.clear();
      for (int Row = 1; Row <= 25; ++Row) Current.push_back(PC.RowText(Row));
      if (Title == "Scrolling") Log = LogRows();
    });
  }

  // The log box's 15 rows, columns 17 to 64.
  std::vector<std::string> LogRows() const {
    std::vector<std::string> Rows;
    for (std::size_t Row = 5; Row <= 19; ++Row) Rows.push_back(Current[Row - 1].substr(16, 48));
    return Rows;
  }

  std::map<std::string, std::vector<std::string>> Last;
  std::vector<std::string> Current;
  std::vector<std::string> Log;  // as the scrolling scene last showed it
  std::function<void()> WhileScrolling;
};

}  // namespace

TEST_F(KeysAhead, a_key_typed_during_an_animation_moves_on_once_it_is_over) {
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(User.GaveUp()) << "no key was thrown away";
  EXPECT_EQ(Titles,
            (std::vector<std::string>{"Formatted lines", "A window captured, moved and put back",
                                      "Drawing into a window off the screen", "Scrolling"}));
  // Each scene ran to its end before the next began.
  const auto RowLeft = [this](const std::string& Scene, std::size_t Row) {
    const auto It = Last.find(Scene);
    return It == Last.end() || It->second.size() < Row ? std::string() : It->second[Row - 1];
  };
  EXPECT_NE(RowLeft("Formatted lines", 12).find("Names in any case"), std::string::npos)
      << "its last line";
  // Each caption says what its line shows: two delimiters together are an empty field.
  const std::string Empty = RowLeft("Formatted lines", 11);
  EXPECT_NE(Empty.find("An empty field (two delimiters) writes nothing: ab"), std::string::npos)
      << Empty;
  EXPECT_EQ(Empty.find('@'), std::string::npos) << Empty;
  EXPECT_NE(RowLeft("A window captured, moved and put back", 6).find("I am a captured box"),
            std::string::npos)
      << "the box back home";
  // The log as the tour ends: whole lines, none cut short.
  ASSERT_EQ(Log.size(), 15u);
  for (int Line = 16; Line <= 30; ++Line) {
    std::string Expected = "log line " + std::to_string(Line);
    Expected.resize(48, ' ');
    EXPECT_EQ(Log[static_cast<std::size_t>(Line - 16)], Expected);
  }
  EXPECT_EQ(PC.Heap().Used(), Used);
  EXPECT_FALSE(ScreenError);
}

TEST_F(KeysAhead, short_of_memory_the_scrolling_scene_still_ends_and_keeps_nothing) {
  // From the scene's start on, room for the small blocks the screen takes, not for a copy
  // of the log (48 x 15 cells): nothing moves, the scrolls only fill, nothing is put back.
  WhileScrolling = [this] { PC.Heap().SetLimit(PC.Heap().Used() + 1024); };
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(User.GaveUp());
  ASSERT_EQ(Log.size(), 15u);
  for (std::size_t Row = 0; Row < Log.size(); ++Row) {
    const std::string& Text = Log[Row];
    const bool Whole = Text.rfind("log line ", 0) == 0;
    EXPECT_TRUE(Whole || Text.find_first_not_of(std::string(" \0", 2)) == std::string::npos)
        << "row " << Row << " is part of a line";
  }
  EXPECT_TRUE(ScreenError) << "the copies were refused";
  EXPECT_EQ(PC.Heap().Used(), Used) << "nothing kept that was not given back";
}
