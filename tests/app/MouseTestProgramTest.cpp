// The mouse tester end to end, on the headless machine with a scripted user.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "containers/CollectionObjectType.h"
#include "core/RegisterObjectType.h"
#include "io/SpeakerObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

constexpr int Left = 0;
constexpr int Right = 1;

// Matches a position line of the block: the column right-aligned in 2 characters and the row in
// 10, which fills the 12 that Block reads. Cells(5, 22) gives " 5        22".
std::string Cells(unsigned Column, unsigned Row) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%2u%10u", Column, Row);
  return Text;
}

// Each test scripts User first and then calls Run, because the tester loops inside Run until the
// script ends it. What After(N) does shows in the block of pass N + 1, so a move in After(1) is
// looked for in Shown[2].
class MouseTestProgramTest : public OnMachine {
 protected:
  MouseTestProgramTest() {
    User.OnPass([this](long Pass) { Shown[Pass] = Block(); });
  }

  // The tester's four lines, 12 characters from column 34.
  std::vector<std::string> Block() const {
    std::vector<std::string> Lines;
    for (int Row = 12; Row <= 15; ++Row) Lines.push_back(PC.RowText(Row, 34, 12));
    return Lines;
  }

  int Run() {
    StartUnits();
    const int Code = MouseTestProgram();
    EXPECT_FALSE(User.GaveUp()) << "the tester did not stop by itself";
    return Code;
  }

  // Declared here, it is built after the base's PC, which it refers to, and is gone before the
  // base's heap check counts the blocks.
  platform::HeadlessFrontEnd User{PC, 10000};
  std::map<long, std::vector<std::string>> Shown;  // the block as each pass left it
};

}  // namespace

TEST_F(MouseTestProgramTest, start_up_constructs_a_silent_speaker_and_a_fresh_registry) {
  RegistrationRecordType Earlier;
  TypeRegistry.Register(&Earlier);
  StartUnits();
  EXPECT_TRUE(ObjectType::IsValid(&Speaker));
  EXPECT_TRUE(ObjectType::IsValid(&TypeRegistry));
  // The record from before is forgotten; the containers unit's ten come first, the screen
  // unit's two last.
  std::vector<Word> Ids;
  // The bound of 64 keeps a chain that loops back on itself from hanging the test; the comparison
  // below then fails instead.
  for (const RegistrationRecordType* R = TypeRegistry.FirstRecord; R != nullptr && Ids.size() < 64;
       R = R->NextRecord) {
    EXPECT_NE(R, &Earlier);
    Ids.push_back(R->Id);
  }
  EXPECT_EQ(Ids, (std::vector<Word>{100, 110, 111, 120, 130, 200, 210, 220, 201, 222, 500, 501}));
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(PC.Tone(), 0);
}

TEST_F(MouseTestProgramTest, shows_four_lines_at_column_34_and_a_key_ends_it) {
  User.After(0).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(User.Passes(), 1);
  // Reset put the pointer in the middle; nothing was pressed or released yet.
  EXPECT_EQ(Block(),
            (std::vector<std::string>{Cells(41, 13), Cells(1, 1), Cells(1, 1), "FALSE  FALSE"}));
  EXPECT_EQ(PC.RowText(15, 34, 12), "FALSE  FALSE");
  // The block covers columns 34 to 45, so blanks at 33 and 46 show that no line spills over either
  // edge.
  for (int Row = 12; Row <= 15; ++Row) {
    EXPECT_EQ(PC.CharAt(33, Row), ' ');
    EXPECT_EQ(PC.CharAt(46, Row), ' ');
  }
  EXPECT_EQ(PC.Keyboard().Peek(), platform::Keys::Escape) << "the key is still waiting";
  EXPECT_EQ(PC.CursorShape(), 0x2000);
}

// The first line follows the pointer, while the second and third hold the places of the last left
// press and release. Hence the move to (5, 22) changes the first and leaves the third at (30, 9).
TEST_F(MouseTestProgramTest, lines_follow_the_pointer_and_the_left_button) {
  User.After(1).MoveToCell(20, 7).Press(Left);
  User.After(2).MoveToCell(30, 9).Release(Left);
  User.After(3).MoveToCell(5, 22);
  User.After(4).Type(platform::Keys::Enter);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Shown[2],
            (std::vector<std::string>{Cells(20, 7), Cells(20, 7), Cells(1, 1), " TRUE  FALSE"}));
  EXPECT_EQ(Shown[3],
            (std::vector<std::string>{Cells(30, 9), Cells(20, 7), Cells(30, 9), "FALSE  FALSE"}));
  EXPECT_EQ(Shown[4][0], Cells(5, 22));
  EXPECT_EQ(Shown[4][2], Cells(30, 9));
}

TEST_F(MouseTestProgramTest, right_button_shows_in_the_fourth_line) {
  User.After(1).Press(Right);
  User.After(2).Type(platform::Keys::Space);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Shown[2][3], "FALSE   TRUE");
}

TEST_F(MouseTestProgramTest, one_button_alone_does_not_stop_it) {
  // A machine for each button keeps the first run's button and waiting key out of the second.
  // FreshCheck refers to Fresh and so must come after it.
  for (int Button : {Left, Right}) {
    platform::Machine Fresh;
    const HeapGivenBack FreshCheck(Fresh.Heap());
    platform::UseMachine Use(Fresh);
    platform::HeadlessFrontEnd Script(Fresh, 1000);
    Script.After(1).Press(Button);
    Script.After(20).Type(platform::Keys::Escape);
    StartUnits();
    EXPECT_EQ(MouseTestProgram(), 0);
    // The key typed after pass 20 ends pass 21; a button that stopped the tester would give a far
    // smaller count.
    EXPECT_EQ(Script.Passes(), 21) << "button " << Button;
  }
}

TEST_F(MouseTestProgramTest, both_buttons_stop_it_at_the_end_of_the_pass) {
  User.After(3).Press(Left).Press(Right);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(User.Passes(), 3) << "the fourth pass ends on the buttons, before the key test";
  // Read from the screen, since the closing pass is not counted and leaves no entry in Shown.
  EXPECT_EQ(PC.RowText(15, 34, 12), " TRUE   TRUE");
  EXPECT_FALSE(PC.Keyboard().HasKey());
  EXPECT_EQ(PC.CursorShape(), 0x2000);
}

TEST_F(MouseTestProgramTest, pointer_never_reaches_column_67) {
  User.After(1).MoveToCell(80, 25);
  // The far corner of a 640 by 200 screen is held to (520, 192). With 8 units to a cell that is
  // column 520 / 8 + 1 = 66 and row 192 / 8 + 1 = 25.
  User.After(2).MoveTo(639, 199);
  User.After(3).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Shown[2][0], Cells(66, 25));
  EXPECT_EQ(Shown[3][0], Cells(66, 25));
  EXPECT_EQ(PC.Mouse().PointerCell().X, 66);
}

TEST_F(MouseTestProgramTest, pointer_is_shown_while_the_loop_runs) {
  bool Visible = true;
  User.OnPass([&](long Pass) {
    Shown[Pass] = Block();
    Visible = Visible && PC.Mouse().PointerVisible();
  });
  User.After(5).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Visible);
  EXPECT_EQ(PC.Mouse().ShowCounter(), 0);
  EXPECT_EQ(PC.Mouse().HorizontalVerticalLimits(), (platform::MouseDriver::Rect{0, 0, 520, 192}));
}

TEST_F(MouseTestProgramTest, the_pointer_stays_shown_over_the_four_lines) {
  // The area set over the lines is cancelled by the show at the end of every pass.
  std::vector<bool> Visible;
  User.OnPass([&](long) {
    if (PC.Mouse().PointerCell().Y == 13) Visible.push_back(PC.Mouse().PointerVisible());
  });
  User.After(2).MoveToCell(40, 13);
  User.After(6).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Visible, std::vector<bool>(Visible.size(), true));
  // Without this, a run that saw no pass in row 13 would compare two empty vectors and succeed.
  EXPECT_GE(Visible.size(), 3u);
  EXPECT_FALSE(PC.Mouse().ExclusionActive());
}

TEST_F(MouseTestProgramTest, without_a_mouse_a_key_still_ends_it) {
  PC.Mouse().SetInstalled(false);
  User.After(3).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(), 0);
  // The fixture sets this to true beforehand, so false here comes from the run's own detection.
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(PC.Mouse().Calls(0x01), 1) << "only the start-up's show, before the reset";
  EXPECT_EQ(PC.Mouse().Calls(0x02), 1) << "only the driver detection's hide";
  EXPECT_EQ(PC.Mouse().Calls(0x07), 0);
  EXPECT_TRUE(PC.Keyboard().HasKey());
  EXPECT_EQ(Block()[3], "FALSE  FALSE");
}
