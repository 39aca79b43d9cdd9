// The screen tour end to end on the headless machine: every scene draws what it says, a key
// moves on, Escape ends it early, and nothing is left behind on the heap.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "io/MemoryBlockObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "screen/ScreenSettings.h"
#include "tests/OnMachine.h"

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
