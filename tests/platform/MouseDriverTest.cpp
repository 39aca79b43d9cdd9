/*
 * Plays both sides of a mouse driver: the program's side through register calls with the function
 * number in AX, and the user's side through MoveTo, Press and Release. Call hands the registers
 * over and returns them as the driver left them, and accessors such as Position and ShowCounter
 * show what the registers do not tell. Each test makes its own MouseDriver, so no state passes
 * from one to the next.
 */
#include "platform/MouseDriver.h"

#include <gtest/gtest.h>

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::MouseDriver;
using platform::Registers;

namespace {

// Arguments left out go in as zero. The driver answers in the same registers, so one it does not
// touch comes back holding the argument.
Registers Call(MouseDriver& D, Word AX, Word BX = 0, Word CX = 0, Word DX = 0, Word SI = 0,
               Word DI = 0) {
  Registers R;
  R.AX = AX;
  R.BX = BX;
  R.CX = CX;
  R.DX = DX;
  R.SI = SI;
  R.DI = DI;
  D.Call(R);
  return R;
}

}  // namespace

TEST(MouseDriver, reset_answers_presence_and_restores_the_defaults) {
  MouseDriver D;
  // Limits, speeds, show counter and exclusion area all leave their defaults first, so the checks
  // below can tell a reset from no change.
  Call(D, 0x07, 0, 100, 200);
  Call(D, 0x0F, 0, 1, 2);
  Call(D, 0x01);
  Call(D, 0x10, 0, 0, 0, 80, 80);
  for (Word Function : {Word{0x00}, Word{0x21}}) {
    const auto R = Call(D, Function);
    EXPECT_EQ(R.AX, 0xFFFF);
    EXPECT_EQ(R.BX, 3);
    // The middle of the default limits: 640 / 2 = 320 and 200 / 2 = 100.
    EXPECT_EQ(D.Position(), (MouseDriver::Point{320, 100}));
    EXPECT_EQ(D.ShowCounter(), -1);
    EXPECT_FALSE(D.PointerVisible());
    EXPECT_EQ(D.HorizontalVerticalLimits(), (MouseDriver::Rect{0, 0, 639, 199}));
    EXPECT_FALSE(D.ExclusionActive());
    EXPECT_EQ(D.HorizontalSpeed(), 8);
    EXPECT_EQ(D.VerticalSpeed(), 16);
    EXPECT_EQ(D.DoubleSpeedThreshold(), 64);
  }
}

TEST(MouseDriver, show_never_raises_the_counter_above_zero) {
  MouseDriver D;
  Call(D, 0x00);
  // The counter starts at -1 after the reset, and the pointer shows only at 0: this hide gives -2,
  // the shows give -1, 0 and again 0, so the last hide is enough to reach -1.
  Call(D, 0x02);
  EXPECT_EQ(D.ShowCounter(), -2);
  Call(D, 0x01);
  EXPECT_FALSE(D.PointerVisible());
  Call(D, 0x01);
  EXPECT_TRUE(D.PointerVisible());
  Call(D, 0x01);
  EXPECT_EQ(D.ShowCounter(), 0);
  Call(D, 0x02);
  EXPECT_FALSE(D.PointerVisible()) << "one hide after many shows hides it";
}

TEST(MouseDriver, reported_positions_are_multiples_of_eight) {
  MouseDriver D;
  Call(D, 0x04, 0, 7, 15);
  EXPECT_EQ(D.Position(), (MouseDriver::Point{7, 15}));
  // The exact position is kept inside; only the answer is rounded down to a multiple of 8, so 7
  // becomes 0 and 15 becomes 8.
  const auto R = Call(D, 0x03);
  EXPECT_EQ(R.CX, 0);
  EXPECT_EQ(R.DX, 8);
}

TEST(MouseDriver, positions_are_clamped_to_the_limits) {
  struct Case {
    int X, Y;
    MouseDriver::Point Expected;
  };
  MouseDriver D;
  Call(D, 0x07, 0, 520, 0);  // swapped: min > max
  Call(D, 0x08, 0, 0, 192);
  EXPECT_EQ(D.HorizontalVerticalLimits(), (MouseDriver::Rect{0, 0, 520, 192}));
  const Case Cases[] = {
      {639, 199, {520, 192}}, {-5, -5, {0, 0}}, {300, 100, {300, 100}}, {521, 193, {520, 192}}};
  for (const auto& C : Cases) {
    D.MoveTo(C.X, C.Y);
    EXPECT_EQ(D.Position(), C.Expected);
  }
  // 0xFFFF read as a signed 16-bit number is -1, which clamps to 0; read as unsigned it would end
  // at 520 and 192.
  Call(D, 0x04, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(D.Position(), (MouseDriver::Point{0, 0})) << "coordinates are signed";
}

TEST(MouseDriver, new_limits_move_the_pointer_inside) {
  MouseDriver D;
  D.MoveTo(600, 190);
  Call(D, 0x07, 0, 0, 100);
  Call(D, 0x08, 0, 50, 60);
  EXPECT_EQ(D.Position(), (MouseDriver::Point{100, 60}));
}

TEST(MouseDriver, press_and_release_records_count_and_clear_when_read) {
  MouseDriver D;
  D.MoveTo(83, 42);
  D.Press(0);
  D.Press(0);  // already down: not a new press
  D.MoveTo(100, 50);
  D.Release(0);
  D.Press(0);
  // The press at (83, 42) and the one at (100, 50) make two. The last one's position is kept,
  // rounded down: 100 to 96 and 50 to 48.
  auto R = Call(D, 0x05, 0);
  EXPECT_EQ(R.AX, 1) << "button state, left down";
  EXPECT_EQ(R.BX, 2);
  EXPECT_EQ(R.CX, 96);
  EXPECT_EQ(R.DX, 48);
  R = Call(D, 0x05, 0);
  EXPECT_EQ(R.BX, 0) << "count cleared by the read";
  EXPECT_EQ(R.CX, 96) << "position kept";
  R = Call(D, 0x06, 0);
  EXPECT_EQ(R.BX, 1);
  EXPECT_EQ(R.CX, 96);
  R = Call(D, 0x05, 1);
  EXPECT_EQ(R.BX, 0) << "the right button has its own record";
  R = Call(D, 0x05, 7);
  EXPECT_EQ(R.BX, 0) << "no such button";
}

TEST(MouseDriver, button_state_has_one_bit_per_button) {
  MouseDriver D;
  D.Press(1);
  // Button N sets bit N: button 1 gives 2, button 2 adds 4.
  EXPECT_EQ(Call(D, 0x03).BX, 2);
  D.Press(2);
  EXPECT_EQ(Call(D, 0x03).BX, 6);
  D.Release(1);
  EXPECT_EQ(Call(D, 0x03).BX, 4);
  D.SetButtons(2);
  D.Press(2);
  EXPECT_EQ(Call(D, 0x00).BX, 2);
}

TEST(MouseDriver, exclusion_area_hides_the_pointer_inside_until_the_next_show) {
  MouseDriver D;
  Call(D, 0x00);
  Call(D, 0x01);
  // The area spans 264 to 360 across and 88 to 112 down, so (300, 100) is inside and (100, 100) is
  // left of it. Leaving it brings the pointer back without a show call.
  Call(D, 0x10, 0, 264, 88, 360, 112);
  D.MoveTo(300, 100);
  EXPECT_FALSE(D.PointerVisible());
  D.MoveTo(100, 100);
  EXPECT_TRUE(D.PointerVisible());
  D.MoveTo(300, 100);
  Call(D, 0x01);
  EXPECT_TRUE(D.PointerVisible()) << "show clears the area";
}

TEST(MouseDriver, speed_and_threshold_are_kept) {
  MouseDriver D;
  Call(D, 0x0F, 0, 7, 14);
  Call(D, 0x13, 0, 0, 56);
  EXPECT_EQ(D.HorizontalSpeed(), 7);
  EXPECT_EQ(D.VerticalSpeed(), 14);
  EXPECT_EQ(D.DoubleSpeedThreshold(), 56);
}

TEST(MouseDriver, without_a_driver_registers_come_back_as_passed) {
  MouseDriver D;
  D.SetInstalled(false);
  // AX is 0 here because the function number itself was 0, which a caller reads as no driver.
  EXPECT_EQ(Call(D, 0x00).AX, 0);
  EXPECT_EQ(Call(D, 0x21).AX, 0x0021);
  D.Press(0);
  const auto R = Call(D, 0x03);
  EXPECT_EQ(R.BX, 0);
  EXPECT_EQ(R.CX, 0);
  EXPECT_EQ(R.DX, 0);
  Call(D, 0x01);
  EXPECT_FALSE(D.PointerVisible());
  // The call is counted even though the driver does not act on it.
  EXPECT_EQ(D.Calls(0x01), 1);
}
