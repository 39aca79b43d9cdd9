// Line feed and scrolling: Scroll in four directions, ScrollScreen, NewLine and PrintLine,
// the heap running short, and the mouse pointer around the moves and fills.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "input/MouseObjectType.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "tests/OnMachine.h"
#include "tests/screen/PointerCheck.h"

using namespace toolbox;

namespace {

using screen_test::ImageOf;
using screen_test::VideoImage;

// Every screen cell different: the character names the column, the attribute the row.
Word Pattern(int Column, int Row) {
  // Columns 1 to 80 give characters 0x21 to 0x70 and rows give attributes 1 to 25, so both fit
  // their bytes. No patterned cell has character 0, which keeps it distinct from a scroll's fill.
  // Cell (10, 5), for one, is character 0x2A with attribute 5.
  return CellWord(static_cast<Byte>(0x20 + Column), static_cast<Byte>(Row));
}

// Scrolled takes a value above Right for an unknown direction, so Right has to stay the greatest
// of the four.
constexpr Byte Up = 0, Down = 1, Left = 2, Right = 3;

class ScrollTest : public OnMachine {
 protected:
  ScrollTest() {
    // The attribute is set before Init because S takes it over there: the PrintLine test expects
    // 0x1E without setting any colours on S.
    PC.Console().SetTextAttr(0x1E);
    S.Init();
    PaintPattern();
  }
  // Runs before the destructor of OnMachine, so S is finished while the machine still exists.
  ~ScrollTest() override { S.Done(); }

  void PaintPattern() {
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column) {
        // Writes straight to video memory, character byte first and attribute second, so the
        // starting picture does not depend on the screen object under test.
        Byte* P = PC.VideoMemory() + screen_test::ByteOf({Column, Row});
        P[0] = static_cast<Byte>(Pattern(Column, Row) & 0xFF);
        P[1] = static_cast<Byte>(Row);
      }
  }
  Word ScreenCell(int Column, int Row) const {
    return CellWord(PC.CharAt(Column, Row), PC.AttrAt(Column, Row));
  }
  // The assertion leaves this function at the first wrong cell, so a bad scroll gives one message
  // with its coordinates and not up to 2000. The calling test goes on.
  void ExpectScreen(const std::function<Word(int, int)>& Expected) const {
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column)
        ASSERT_EQ(ScreenCell(Column, Row), Expected(Column, Row))
            << "screen cell " << Column << "," << Row;
  }

  ScreenObjectType S;
};

// What the patterned screen shows after the rectangle X1..X2 x Y1..Y2 (ordered, on the
// screen) is scrolled by N in Direction with fill attribute A.
Word Scrolled(int X, int Y, int X1, int Y1, int X2, int Y2, int N, Byte Direction, Byte A) {
  // Cells outside the rectangle keep their pattern, and so does the whole rectangle when N is 0 or
  // the direction is unknown.
  if (X < X1 || X > X2 || Y < Y1 || Y > Y2 || N == 0 || Direction > Right) return Pattern(X, Y);
  // Uncovered cells get character 0, not a space, with the fill attribute.
  const Word Fill = CellWord(0, A);
  switch (Direction) {
    case Up:
      // For rows 5 to 15 and N = 3, row 12 shows what row 15 held, while row 13 would need row 16
      // and is filled. The sum is an int, so a large N such as 200 cannot wrap round.
      return Y + N <= Y2 ? Pattern(X, Y + N) : Fill;
    case Down:
      return Y - N >= Y1 ? Pattern(X, Y - N) : Fill;
    case Left:
      return X + N <= X2 ? Pattern(X + N, Y) : Fill;
    // Only Right is left here, since the first line has returned for anything above it.
    default:
      return X - N >= X1 ? Pattern(X - N, Y) : Fill;
  }
}

}  // namespace

TEST_F(ScrollTest, scroll_moves_the_rectangle_and_fills_the_uncovered_strip) {
  struct Case {
    const char* Rule;
    Byte X1, Y1, X2, Y2, N, Direction;
  };
  const Case Cases[] = {
      {"the whole screen up one row", 1, 1, 80, 25, 1, Up},
      {"the whole screen down one row", 1, 1, 80, 25, 1, Down},
      {"the whole screen left one column", 1, 1, 80, 25, 1, Left},
      {"the whole screen right one column", 1, 1, 80, 25, 1, Right},
      {"a rectangle up", 10, 5, 30, 15, 3, Up},
      {"a rectangle down", 10, 5, 30, 15, 3, Down},
      {"a rectangle left", 10, 5, 30, 15, 4, Left},
      {"a rectangle right", 10, 5, 30, 15, 4, Right},
      {"one row less than the height", 10, 5, 30, 15, 10, Up},
      {"one column less than the width", 10, 5, 30, 15, 20, Right},
      {"the height fills the rectangle", 10, 5, 30, 15, 11, Down},
      {"more than the width fills the rectangle", 10, 5, 30, 15, 200, Left},
      {"corners reversed", 30, 15, 10, 5, 2, Up},
      {"corners off the screen are brought onto it", 0, 0, 90, 30, 2, Down},
      {"a single row left", 5, 20, 60, 20, 7, Left},
      {"a single row up is filled", 5, 20, 60, 20, 1, Up},
      {"by nothing", 10, 5, 30, 15, 0, Up},
      {"an unknown direction", 10, 5, 30, 15, 2, 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Scrolled describes one scroll of a fresh pattern, so each case has to start from one.
    PaintPattern();
    S.Scroll(C.X1, C.Y1, C.X2, C.Y2, C.N, 0x5B, C.Direction);
    // The corners are ordered first and then brought onto the screen: (30, 15, 10, 5) becomes (10,
    // 5, 30, 15), and (0, 0, 90, 30) becomes (1, 1, 80, 25).
    const int X1 = std::clamp<int>(std::min(C.X1, C.X2), 1, 80);
    const int X2 = std::clamp<int>(std::max(C.X1, C.X2), 1, 80);
    const int Y1 = std::clamp<int>(std::min(C.Y1, C.Y2), 1, 25);
    const int Y2 = std::clamp<int>(std::max(C.Y1, C.Y2), 1, 25);
    ExpectScreen(
        [&](int X, int Y) { return Scrolled(X, Y, X1, Y1, X2, Y2, C.N, C.Direction, 0x5B); });
    // S itself takes nothing from the heap here, so any byte still in use would come from the
    // scroll.
    EXPECT_EQ(PC.Heap().Used(), 0u) << "the temporary window is gone";
    EXPECT_FALSE(ScreenError);
  }
}

TEST_F(ScrollTest, scroll_screen_scrolls_the_whole_screen) {
  for (const Byte Direction : {Up, Down, Left, Right}) {
    SCOPED_TRACE(int{Direction});
    PaintPattern();
    S.ScrollScreen(3, 0x4E, Direction);
    // The same result as Scroll over (1, 1, 80, 25). Going up by 3, rows 1 to 22 show rows 4 to
    // 25, and rows 23 to 25 are filled with 0x4E.
    ExpectScreen([&](int X, int Y) { return Scrolled(X, Y, 1, 1, 80, 25, 3, Direction, 0x4E); });
  }
}

TEST_F(ScrollTest, without_memory_nothing_moves_and_the_strip_is_still_filled) {
  struct Case {
    const char* Rule;
    // The copy of the 21 x 11 rectangle takes 462 bytes, so 64 bytes beyond the window object let
    // the object in but not its cells. A limit of exactly the object's size is still too small for
    // the object.
    std::size_t Limit;
  };
  const Case Cases[] = {
      {"no room for the copy of the rectangle", sizeof(WindowObjectType) + 64},
      {"no room for the temporary window itself", 0},
      {"just too little for the temporary window", sizeof(WindowObjectType)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    PaintPattern();
    // Cleared for each case, so that the error seen below is its own and not left from the case
    // before.
    ScreenError = false;
    PC.Heap().SetLimit(C.Limit);
    S.Scroll(10, 5, 30, 15, 3, 0x5B, Up);
    ExpectScreen([](int X, int Y) {
      // Rows 13 to 15 are the strip that a move up by 3 would uncover. They are filled although
      // rows 5 to 12 have stayed where they were.
      return X >= 10 && X <= 30 && Y >= 13 && Y <= 15 ? CellWord(0, 0x5B) : Pattern(X, Y);
    });
    EXPECT_TRUE(ScreenError);
    EXPECT_EQ(PC.Heap().Used(), 0u);
  }
}

TEST_F(ScrollTest, a_window_scrolls_the_screen_and_fills_its_own_buffer) {
  WindowObjectType W;
  W.InitRect(10, 5, 30, 15);
  W.FillScreen('w', 0x2F);
  W.Scroll(10, 5, 30, 15, 2, 0x1F, Down);
  // The move goes to the screen, through the temporary window; the strip it uncovers there
  // keeps what it showed.
  ExpectScreen([](int X, int Y) {
    return X >= 10 && X <= 30 && Y >= 7 && Y <= 15 ? Pattern(X, Y - 2) : Pattern(X, Y);
  });
  // In the buffer it is the other way round: rows 5 and 6, the strip for a move down by 2, are
  // filled, and the other rows keep the 'w' cells because the move did not go through the buffer.
  for (int Y = 5; Y <= 15; ++Y)
    for (int X = 10; X <= 30; ++X)
      ASSERT_EQ(CellWord(W.CharAt(static_cast<Byte>(X), static_cast<Byte>(Y)),
                         W.AttrAt(static_cast<Byte>(X), static_cast<Byte>(Y))),
                Y <= 6 ? CellWord(0, 0x1F) : CellWord('w', 0x2F))
          << X << "," << Y;
  EXPECT_FALSE(ScreenError);
  W.Done();
}

TEST_F(ScrollTest, new_line_goes_to_the_next_row_and_scrolls_on_the_last) {
  struct Case {
    const char* Rule;
    Byte X, Y;
    Byte EndY;
    bool Scrolls;
  };
  const Case Cases[] = {
      {"within the screen", 5, 3, 4, false},
      {"from row 0", 5, 0, 1, false},
      {"from the row before the last", 80, 24, 25, false},
      {"on the last row", 5, 25, 25, true},
      {"below the screen", 1, 26, 25, true},
  };
  for (const bool Attached : {false, true}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Rule) + (Attached ? ", attached" : ""));
      PaintPattern();
      ScreenObjectType T;
      T.Init();
      if (Attached) T.Attach();
      // Parked where no case ends, so a detached object that moved the console's cursor would be
      // noticed. It comes after Attach, so anything Attach does to the cursor is overwritten.
      PC.Console().GotoXY(40, 12);
      T.SetCursor(C.X, C.Y);
      // Foreground 3 and background 4 make attribute 0x43, which the scroll on the last row uses
      // for its fill.
      T.SetColors(3, 4);
      T.NewLine();
      EXPECT_EQ(T.GetX(), 1);
      EXPECT_EQ(T.GetY(), C.EndY);
      ExpectScreen([&](int X, int Y) {
        return C.Scrolls ? Scrolled(X, Y, 1, 1, 80, 25, 1, Up, 0x43) : Pattern(X, Y);
      });
      // Only an attached object carries the console's cursor along to column 1 of the new row; a
      // detached one keeps the position to itself.
      EXPECT_EQ(PC.Console().WhereX(), Attached ? 1 : 40);
      EXPECT_EQ(PC.Console().WhereY(), Attached ? C.EndY : 12);
      T.Done();
    }
  }
}

TEST_F(ScrollTest, print_line_prints_then_goes_to_the_next_row) {
  S.SetCursor(3, 10);
  S.PrintLine("hello");
  EXPECT_EQ(PC.RowText(10, 3, 5), "hello");
  EXPECT_EQ(PC.AttrAt(3, 10), 0x1E);
  EXPECT_EQ(S.GetX(), 1);
  EXPECT_EQ(S.GetY(), 11);

  // On the last row the text moves up with the screen.
  S.SetCursor(1, 25);
  S.PrintLine("bottom");
  EXPECT_EQ(PC.RowText(24, 1, 6), "bottom");
  // The row uncovered by the scroll holds character 0 in the object's own attribute.
  EXPECT_EQ(PC.CharAt(1, 25), 0);
  EXPECT_EQ(PC.AttrAt(1, 25), 0x1E);
  EXPECT_EQ(S.GetY(), 25);

  // A line that fills the last row leaves the cursor below the screen; one scroll follows.
  const std::string Full(80, '=');
  S.PrintLine(ShortString(Full));
  EXPECT_EQ(PC.RowText(24), Full);
  // One row up from 24. A second scroll for the same line would have left it on row 22 and the
  // full line on row 23.
  EXPECT_EQ(PC.RowText(23, 1, 6), "bottom");
  EXPECT_EQ(S.GetX(), 1);
  EXPECT_EQ(S.GetY(), 25);
}

// With the pointer shown over the rectangle, the move and the fill each hide it around their
// access to video memory.
class ScrollPointerTest : public ScrollTest {
 protected:
  ScrollPointerTest() {
    Mouse.Init();
    Mouse.Show();
    // Cell (12, 7) lies inside the rectangle (10, 5, 30, 15) used by the cases and inside the
    // whole screen, so each scroll has to pass over the pointer.
    PC.Mouse().MoveToCell(12, 7);
  }
  ~ScrollPointerTest() override { Mouse.Done(); }
};

TEST_F(ScrollPointerTest, no_scroll_leaves_a_stale_pointer_cell) {
  struct Case {
    const char* Name;
    // Takes the object as an argument so that each case can run on the fixture's S, including
    // those that first have to place the cursor on row 25.
    std::function<void(ScreenObjectType&)> Scroll;
  };
  const Case Cases[] = {
      {"Scroll up", [](ScreenObjectType& T) { T.Scroll(10, 5, 30, 15, 1, 0x1F, Up); }},
      {"Scroll down", [](ScreenObjectType& T) { T.Scroll(10, 5, 30, 15, 2, 0x1F, Down); }},
      {"Scroll left", [](ScreenObjectType& T) { T.Scroll(10, 5, 30, 15, 3, 0x1F, Left); }},
      {"Scroll right", [](ScreenObjectType& T) { T.Scroll(10, 5, 30, 15, 2, 0x1F, Right); }},
      {"Scroll by the extent", [](ScreenObjectType& T) { T.Scroll(10, 5, 30, 15, 11, 7, Up); }},
      {"ScrollScreen", [](ScreenObjectType& T) { T.ScrollScreen(1, 0x07, Up); }},
      {"NewLine on the last row",
       [](ScreenObjectType& T) {
         T.SetCursor(4, 25);
         T.NewLine();
       }},
      {"PrintLine on the last row",
       [](ScreenObjectType& T) {
         T.SetCursor(1, 25);
         T.PrintLine("last");
       }},
  };
  for (const bool HideAreaOn : {false, true}) {
    // Both ways of keeping the pointer out of the way have to work: with the driver's exclusion
    // area and without it.
    MouseHideAreaOn = HideAreaOn;
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (HideAreaOn ? " with the exclusion area" : ""));
      PaintPattern();
      // Shown again before each case, so that the check starts with a visible pointer whatever the
      // case before left.
      Mouse.Show();
      screen_test::ExpectNoStalePointer(PC, {12, 7}, [&] { C.Scroll(S); });
    }
  }
}
