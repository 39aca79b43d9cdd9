/*
 * Sets the mouse object against a simulated driver and compares the two views: the object speaks
 * in text cells counted from 1, the driver in points counted from 0. Tests on MouseObjectTypeTest
 * start after Init and are followed by Done, while those on plain OnMachine begin untouched
 * because they look at start-up itself. MousePresent, MouseVisible and MouseVideoMode are globals,
 * so what one mouse object does shows for another.
 */
#include "input/MouseObjectType.h"

#include <gtest/gtest.h>

#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// The base is built first and destroyed last, so Init and Done both run while the machine exists.
class MouseObjectTypeTest : public OnMachine {
 protected:
  MouseObjectTypeTest() { M.Init(); }
  ~MouseObjectTypeTest() override { M.Done(); }

  platform::MouseDriver& Driver() { return PC.Mouse(); }
  MouseObjectType M;
};

}  // namespace

TEST_F(MouseObjectTypeTest, init_sets_the_driver_up_for_the_text_screen) {
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(Driver().HorizontalSpeed(), 7);
  EXPECT_EQ(Driver().VerticalSpeed(), 14);
  EXPECT_EQ(Driver().DoubleSpeedThreshold(), 56);
  // The limits are the first points of the corner cells: (80 - 1) * 8 = 632 and (25 - 1) * 8 =
  // 192.
  EXPECT_EQ(Driver().HorizontalVerticalLimits(), (platform::MouseDriver::Rect{0, 0, 632, 192}));
  EXPECT_EQ(Driver().Position(), (platform::MouseDriver::Point{7, 7}));
  EXPECT_EQ(M.GetColumn(), 1);
  EXPECT_EQ(M.GetRow(), 1);
}

TEST_F(MouseObjectTypeTest, driver_points_convert_to_cells) {
  struct Case {
    int X, Y;
    Word Column, Row;
  };
  // A cell is point / 8 + 1 in whole numbers: 320 / 8 + 1 = 41 and 100 / 8 + 1 = 13.
  const Case Cases[] = {{0, 0, 1, 1},       {7, 7, 1, 1},       {8, 8, 2, 2},
                        {632, 192, 80, 25}, {639, 199, 80, 25}, {320, 100, 41, 13}};
  for (const auto& C : Cases) {
    Driver().MoveTo(C.X, C.Y);
    EXPECT_EQ(M.GetColumn(), C.Column) << C.X;
    EXPECT_EQ(M.GetRow(), C.Row) << C.Y;
  }
}

TEST_F(MouseObjectTypeTest, set_position_puts_the_pointer_on_the_last_point_of_the_cell) {
  for (Word Column : {Word{1}, Word{34}, Word{79}}) {
    for (Word Row : {Word{1}, Word{12}, Word{24}}) {
      M.SetPosition(Column, Row);
      // Column 34 goes to point 271, and 271 / 8 + 1 leads back to 34.
      EXPECT_EQ(Driver().Position(), (platform::MouseDriver::Point{Column * 8 - 1, Row * 8 - 1}));
      EXPECT_EQ(M.GetColumn(), Column);
      EXPECT_EQ(M.GetRow(), Row);
    }
  }
  // The last cell's last point lies past the limits Init set; the driver keeps the
  // pointer on the cell's first point.
  M.SetPosition(80, 25);
  EXPECT_EQ(Driver().Position(), (platform::MouseDriver::Point{632, 192}));
  EXPECT_EQ(M.GetColumn(), 80);
  EXPECT_EQ(M.GetRow(), 25);
}

TEST_F(MouseObjectTypeTest, set_limits_orders_its_corners) {
  M.SetLimits(10, 5, 3, 2);
  // Columns 3 to 10 become (3 - 1) * 8 = 16 and (10 - 1) * 8 = 72, whichever corner comes first.
  EXPECT_EQ(Driver().HorizontalVerticalLimits(), (platform::MouseDriver::Rect{16, 8, 72, 32}));
  M.SetLimits(3, 2, 10, 5);
  EXPECT_EQ(Driver().HorizontalVerticalLimits(), (platform::MouseDriver::Rect{16, 8, 72, 32}));
}

TEST_F(MouseObjectTypeTest, hide_area_without_the_setting_just_hides) {
  M.Show();
  M.HideArea(34, 12, 46, 15);
  EXPECT_FALSE(MouseVisible);
  // The driver's counter is 0 while the pointer shows, so one Show and one Hide leave -1.
  EXPECT_EQ(Driver().ShowCounter(), -1);
  EXPECT_FALSE(Driver().ExclusionActive());
}

TEST_F(MouseObjectTypeTest, hide_area_with_the_setting_sets_the_exclusion_area) {
  MouseHideAreaOn = true;
  M.Show();
  M.HideArea(46, 15, 34, 12);
  EXPECT_FALSE(MouseVisible);
  // The exclusion call replaces Hide here, so the counter stays at 0 although MouseVisible is
  // already false.
  EXPECT_EQ(Driver().ShowCounter(), 0);
  EXPECT_TRUE(Driver().ExclusionActive());
  EXPECT_EQ(Driver().ExclusionArea(), (platform::MouseDriver::Rect{264, 88, 360, 112}));
}

TEST_F(MouseObjectTypeTest, show_and_hide_follow_the_driver_counter) {
  M.Show();
  EXPECT_TRUE(MouseVisible);
  EXPECT_TRUE(Driver().PointerVisible());
  M.Hide();
  EXPECT_FALSE(MouseVisible);
  EXPECT_FALSE(Driver().PointerVisible());
}

TEST_F(MouseObjectTypeTest, press_and_release_queries_name_the_button_by_mask) {
  Driver().MoveToCell(5, 6);
  Driver().Press(1);
  Driver().Release(1);
  Driver().MoveToCell(9, 3);
  Driver().Press(2);
  Driver().Release(2);
  // The driver numbers its buttons 0, 1, 2, and RightButton has to reach number 1, MiddleButton
  // number 2.
  EXPECT_EQ(M.PressColumn(RightButton), 5);
  EXPECT_EQ(M.PressRow(RightButton), 6);
  EXPECT_EQ(M.ReleaseColumn(RightButton), 5);
  EXPECT_EQ(M.PressColumn(MiddleButton), 9);
  EXPECT_EQ(M.ReleaseRow(MiddleButton), 3);
  EXPECT_EQ(M.PressColumn(LeftButton), 1) << "never pressed: point 0";
  // Button 1 was pressed once, so a count of 0 shows that the queries above consumed it; the
  // recorded position outlived that.
  EXPECT_EQ(Driver().PressRecord(1).Count, 0) << "read through function 05h";
  EXPECT_EQ(Driver().PressRecord(0).Count, 0);
}

TEST_F(MouseObjectTypeTest, button_queries_ask_the_driver_each_time) {
  // Counted from here because Init may have asked already.
  const int Before = Driver().Calls(0x03);
  EXPECT_FALSE(M.LeftPressed());
  Driver().Press(0);
  EXPECT_TRUE(M.LeftPressed());
  EXPECT_FALSE(M.RightPressed());
  Driver().Press(1);
  EXPECT_TRUE(M.RightPressed());
  EXPECT_EQ(Driver().Calls(0x03), Before + 4);
}

TEST_F(MouseObjectTypeTest, large_cells_for_low_video_modes) {
  MouseVideoMode = 1;
  M.SetPosition(2, 3);
  // Cells are 16 points each way in this mode: 2 * 16 - 1 = 31 and 3 * 16 - 1 = 47.
  EXPECT_EQ(Driver().Position(), (platform::MouseDriver::Point{31, 47}));
  EXPECT_EQ(M.GetColumn(), 2);
  M.SetLimits(2, 2, 3, 3);
  EXPECT_EQ(Driver().HorizontalVerticalLimits(), (platform::MouseDriver::Rect{16, 16, 32, 32}));

  Driver().MoveTo(32, 32);
  Driver().Press(0);
  EXPECT_EQ(M.PressColumn(LeftButton), 3) << "16 points a column";
  EXPECT_EQ(M.PressRow(LeftButton), 5) << "8 points a row unless the mode is negative";
  // The mode is looked up at each query, so the same recorded point now gives 32 / 16 + 1 = 3
  // instead of 32 / 8 + 1 = 5.
  MouseVideoMode = -1;
  EXPECT_EQ(M.PressRow(LeftButton), 3);
}

TEST_F(MouseObjectTypeTest, done_hides_the_pointer) {
  MouseObjectType Other;
  Other.Init();
  Other.Show();
  Other.Done();
  EXPECT_FALSE(MouseVisible);
  EXPECT_FALSE(Driver().PointerVisible());
}

TEST_F(MouseObjectTypeTest, detect_driver_leaves_the_presence_flag_alone) {
  // The flag is set against the expected answer both times, so any write to it would show.
  MousePresent = false;
  EXPECT_TRUE(M.DetectDriver());
  EXPECT_FALSE(MousePresent);
  Driver().SetInstalled(false);
  MousePresent = true;
  EXPECT_FALSE(M.DetectDriver());
  EXPECT_TRUE(MousePresent);
}

TEST_F(OnMachine, without_a_driver_only_the_queries_reach_the_service) {
  auto& Driver = PC.Mouse();
  Driver.SetInstalled(false);
  MouseObjectType M;
  M.Init();
  EXPECT_EQ(Driver.Calls(0x0F), 0) << "Init skips the set-up";
  EXPECT_TRUE(MousePresent) << "until the first Reset";
  M.Reset();
  EXPECT_FALSE(MousePresent);
  const int Shows = Driver.Calls(0x01);
  const int Hides = Driver.Calls(0x02);
  M.Show();
  M.Hide();
  M.HideArea(1, 1, 5, 5);
  M.SetLimits(1, 1, 66, 25);
  EXPECT_EQ(Driver.Calls(0x01), Shows);
  EXPECT_EQ(Driver.Calls(0x02), Hides);
  EXPECT_EQ(Driver.Calls(0x07), 0);
  EXPECT_EQ(M.GetColumn(), 1);
  EXPECT_EQ(M.GetRow(), 1);
  EXPECT_FALSE(M.LeftPressed());
  // GetColumn, GetRow and LeftPressed still ask, one call apiece; an absent driver reads as point
  // 0, which is cell 1.
  EXPECT_EQ(Driver.Calls(0x03), 3);
}

TEST_F(OnMachine, mouse_start_up_shows_the_pointer) {
  StartMouseUnit();
  EXPECT_TRUE(ObjectType::IsValid(&Mouse));
  EXPECT_TRUE(MouseVisible);
  EXPECT_TRUE(PC.Mouse().PointerVisible());
}
