/*
 * Checks the state a screen object keeps apart from the machine's console: cursor position,
 * attribute and cursor shape. The fixture gives the console known values and Init copies them into
 * S, so a test can tell whether a later call touches the object, the console or both. SetCursor
 * moves the object alone, and ApplyState or Finish carries its state over to the console. The
 * other tests cover colour packing, screen bounds, copying between two objects and the global
 * error flags, which are reset by hand between checks.
 */
#include "screen/ScreenObjectType.h"

#include <gtest/gtest.h>

#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

class ScreenObjectTypeTest : public OnMachine {
 protected:
  // The console is set before Init because Init reads it: later tests expect to find (12, 7) and
  // 0x1E in S.
  ScreenObjectTypeTest() {
    PC.Console().GotoXY(12, 7);
    PC.Console().SetTextAttr(0x1E);
    S.Init();
  }
  ~ScreenObjectTypeTest() override { S.Done(); }

  ScreenObjectType S;
};

}  // namespace

TEST(MakeAttribute, caps_each_colour_at_fifteen) {
  struct Case {
    Byte Fg, Bg, Attribute;
  };
  // The background fills the high four bits and the foreground the low four, each capped at 15
  // first: 20 on 3 gives 3 * 16 + 15 = 0x3F, and a background of 16 gives 0xF0.
  const Case Cases[] = {
      {20, 3, 0x3F}, {14, 1, 0x1E}, {7, 0, 0x07}, {255, 255, 0xFF}, {0, 16, 0xF0}};
  for (const auto& C : Cases) EXPECT_EQ(MakeAttribute(C.Fg, C.Bg), C.Attribute);
  EXPECT_EQ(ColorWordAttribute(DesktopColors), 0x30);
  EXPECT_EQ(ColorWordAttribute(NormalColors), 0x07);
}

TEST_F(ScreenObjectTypeTest, init_captures_the_console_and_is_detached) {
  EXPECT_TRUE(S.IsDetached());
  EXPECT_EQ(S.GetX(), 12);
  EXPECT_EQ(S.GetY(), 7);
  EXPECT_EQ(S.GetAttr(), 0x1E);
  EXPECT_EQ(S.GetCursorShape(), 0x0607);
}

TEST_F(ScreenObjectTypeTest, colours_set_the_attribute) {
  S.SetColorWord(DesktopColors);
  EXPECT_EQ(S.GetAttr(), 0x30);
  S.SetColorWord(NormalColors);
  EXPECT_EQ(S.GetAttr(), 0x07);
  S.SetColors(20, 3);
  EXPECT_EQ(S.GetAttr(), 0x3F);
}

TEST_F(ScreenObjectTypeTest, hidden_cursor_stays_hidden_through_apply_state) {
  S.HideCursor();
  EXPECT_EQ(S.GetCursorShape(), 0x2000);
  // Hiding reaches the machine at once, without waiting for ApplyState.
  EXPECT_FALSE(PC.CursorVisible());
  S.SetCursor(40, 20);
  S.SetColors(2, 1);
  S.ApplyState();
  EXPECT_EQ(PC.CursorShape(), 0x2000);
  EXPECT_EQ(PC.Console().WhereX(), 40);
  EXPECT_EQ(PC.Console().WhereY(), 20);
  EXPECT_EQ(PC.Console().TextAttr(), 0x12);
  EXPECT_EQ(S.ReadCursorShape(), 0x2000);
}

TEST_F(ScreenObjectTypeTest, set_cursor_moves_only_the_object) {
  S.SetCursor(70, 3);
  EXPECT_EQ(S.GetX(), 70);
  EXPECT_EQ(PC.Console().WhereX(), 12);
}

TEST_F(ScreenObjectTypeTest, apply_state_ignores_a_cursor_outside_the_screen) {
  S.SetCursor(0, 30);
  S.ApplyState();
  EXPECT_EQ(PC.Console().WhereX(), 12);
  EXPECT_EQ(PC.Console().WhereY(), 7);
}

TEST_F(ScreenObjectTypeTest, normalize_rect_orders_and_clamps) {
  struct Case {
    Byte In[4];
    Byte Out[4];
  };
  // In the first row 90 and 3 swap places and 90 then comes down to 80, while 0 rises to 1 and 30
  // drops to 25.
  const Case Cases[] = {
      {{90, 0, 3, 30}, {3, 1, 80, 25}},
      {{5, 6, 7, 8}, {5, 6, 7, 8}},
      {{80, 25, 1, 1}, {1, 1, 80, 25}},
      {{0, 0, 0, 0}, {1, 1, 1, 1}},
  };
  for (const auto& C : Cases) {
    Byte X1 = C.In[0], Y1 = C.In[1], X2 = C.In[2], Y2 = C.In[3];
    S.NormalizeRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Byte, 4>{X1, Y1, X2, Y2}),
              (std::array<Byte, 4>{C.Out[0], C.Out[1], C.Out[2], C.Out[3]}));
  }
}

TEST_F(ScreenObjectTypeTest, in_range_covers_exactly_the_screen) {
  struct Case {
    Byte X, Y;
    bool In;
  };
  const Case Cases[] = {{0, 5, false}, {81, 5, false}, {5, 26, false},
                        {5, 0, false}, {80, 25, true}, {1, 1, true}};
  for (const auto& C : Cases) EXPECT_EQ(S.InRange(C.X, C.Y), C.In) << int(C.X) << "," << int(C.Y);
}

TEST_F(ScreenObjectTypeTest, rect_in_range_needs_ordered_corners_on_the_screen) {
  struct Case {
    // The lower right corner comes first here, the reverse of NormalizeRect's order.
    ScreenPoint LowerRight, UpperLeft;
    bool In;
  };
  const Case Cases[] = {
      {{80, 25}, {1, 1}, true},   {{10, 10}, {10, 10}, true}, {{9, 10}, {10, 10}, false},
      {{10, 9}, {10, 10}, false}, {{81, 25}, {1, 1}, false},  {{80, 26}, {1, 1}, false},
      {{80, 25}, {0, 1}, false},  {{80, 25}, {1, 0}, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(S.RectInRange(C.LowerRight, C.UpperLeft), C.In);
}

TEST_F(ScreenObjectTypeTest, geometry_is_the_screen) {
  EXPECT_EQ(S.Columns(), 80);
  EXPECT_EQ(S.Rows(), 25);
  EXPECT_EQ(S.Width(), 80);
  EXPECT_EQ(S.Height(), 25);
}

TEST_F(ScreenObjectTypeTest, copy_state_between_screens) {
  ScreenObjectType T;
  T.Init();
  S.SetCursor(3, 4);
  S.SetColors(1, 2);
  S.HideCursor();
  S.CopyStateTo(&T);
  EXPECT_EQ(T.GetX(), 3);
  EXPECT_EQ(T.GetY(), 4);
  EXPECT_EQ(T.GetAttr(), 0x21);
  EXPECT_EQ(T.GetCursorShape(), 0x2000);
  EXPECT_TRUE(S.IsEqual(&T));

  T.SetCursor(9, 9);
  S.CopyStateFrom(&T);
  EXPECT_EQ(S.GetX(), 9);
  EXPECT_FALSE(ScreenError);
}

TEST_F(ScreenObjectTypeTest, copy_state_with_an_invalid_partner_is_an_error) {
  // Bare never gets an Init, which is what makes it an invalid partner; the failed copy leaves its
  // column at 0.
  ScreenObjectType Bare;
  S.SetCursor(3, 4);
  S.CopyStateTo(&Bare);
  EXPECT_TRUE(ScreenError);
  EXPECT_EQ(Bare.GetX(), 0);
  // Without this reset the next check would pass on the error left by the first copy.
  ScreenError = false;
  S.CopyStateFrom(nullptr);
  EXPECT_TRUE(ScreenError);
  EXPECT_EQ(S.GetX(), 3);
}

TEST_F(ScreenObjectTypeTest, errors_off_leaves_the_flag_clear) {
  ScreenErrorsOff = true;
  S.Error();
  EXPECT_FALSE(ScreenError);
  ScreenErrorsOff = false;
  S.Error();
  EXPECT_TRUE(ScreenError);
}

TEST_F(ScreenObjectTypeTest, finish_applies_the_state_to_the_console) {
  S.SetCursor(50, 2);
  S.Finish();
  EXPECT_EQ(PC.Console().WhereX(), 50);
  EXPECT_EQ(PC.Console().WhereY(), 2);
  // The fixture's destructor still calls Done, so S is initialised again after Finish.
  S.Init();
}

TEST_F(ScreenObjectTypeTest, a_heap_screen_disposed_with_finish_applies_its_state) {
  // Free memory must return to this figure, which shows that Dispose releases the object as well
  // as running Finish on it.
  const auto Before = PC.Heap().MemAvail();
  ScreenObjectType* P = New<ScreenObjectType>();
  ASSERT_NE(P, nullptr);
  P->SetCursor(61, 20);
  Dispose(P, &ScreenObjectType::Finish);
  EXPECT_EQ(PC.Console().WhereX(), 61);
  EXPECT_EQ(PC.Console().WhereY(), 20);
  EXPECT_EQ(PC.Heap().MemAvail(), Before);
}

TEST_F(ScreenObjectTypeTest, start_up_attaches_the_global_screen) {
  StartScreenUnit();
  EXPECT_FALSE(Screen.IsDetached());
  EXPECT_EQ(Screen.GetX(), 12);
  EXPECT_EQ(Screen.TypeName(), ShortString("ObjectType"));
}
