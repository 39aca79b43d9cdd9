/*
 * Checks the text console of an emulated PC by writing through it and reading the machine's screen
 * cells and cursor back. Console positions are column first and count from 1 on a screen of 80 by
 * 25, while RowText takes the row first. The tests cover field widths, attributes, refused
 * positions, and the moves to the next row.
 */
#include "platform/Console.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/OnMachine.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using ConsoleTest = OnMachine;

TEST_F(ConsoleTest, fields_are_right_aligned_and_a_wider_value_is_written_whole) {
  struct Case {
    unsigned long Value;
    int Width;
    std::string Shown;
  };
  const Case Cases[] = {
      {7, 2, " 7"},
      {41, 2, "41"},
      {123, 2, "123"},
      {13, 10, "        13"},
      {65535, 10, "     65535"},
      {0, 0, "0"},
      {12345678901UL, 10, "12345678901"},
  };
  auto& Con = PC.Console();
  for (const auto& C : Cases) {
    Con.GotoXY(1, 1);
    // The dots show where a field ends: the cell after it must still hold one, so a write that
    // pads too far is caught.
    Con.Write(std::string(20, '.'));
    Con.GotoXY(1, 1);
    Con.Write(C.Value, C.Width);
    EXPECT_EQ(PC.RowText(1, 1, static_cast<int>(C.Shown.size()) + 1), C.Shown + ".");
    EXPECT_EQ(Con.WhereX(), C.Shown.size() + 1);
  }
  Con.GotoXY(1, 2);
  Con.Write("TRUE", 5);
  Con.Write("FALSE", 7);
  EXPECT_EQ(PC.RowText(2, 1, 12), " TRUE  FALSE");
}

TEST_F(ConsoleTest, writes_with_the_current_attribute_at_the_cursor) {
  auto& Con = PC.Console();
  Con.SetTextAttr(0x1E);
  Con.GotoXY(10, 5);
  Con.Write("ab");
  EXPECT_EQ(PC.CharAt(10, 5), 'a');
  EXPECT_EQ(PC.AttrAt(11, 5), 0x1E);
  // The cell after the text keeps its old attribute; setting a new one recolours nothing by
  // itself.
  EXPECT_EQ(PC.AttrAt(12, 5), 0x07);
  EXPECT_EQ(PC.CursorRow(), 4) << "the BIOS cursor follows, 0-based";
  EXPECT_EQ(PC.CursorColumn(), 11);
}

TEST_F(ConsoleTest, position_outside_the_screen_is_ignored) {
  auto& Con = PC.Console();
  Con.GotoXY(5, 6);
  // Each pair is one step beyond one edge of the screen, and the cursor must stay at 5, 6.
  for (auto [X, Y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    Con.GotoXY(X, Y);
    EXPECT_EQ(Con.WhereX(), 5);
    EXPECT_EQ(Con.WhereY(), 6);
  }
  Con.GotoXY(80, 25);
  EXPECT_EQ(Con.WhereX(), 80);
  EXPECT_EQ(Con.WhereY(), 25);
}

TEST_F(ConsoleTest, line_end_moves_to_the_next_row_and_scrolls_at_the_bottom) {
  auto& Con = PC.Console();
  Con.GotoXY(30, 12);
  Con.WriteLn();
  EXPECT_EQ(Con.WhereX(), 1);
  EXPECT_EQ(Con.WhereY(), 13);

  Con.GotoXY(1, 2);
  Con.Write("second");
  Con.GotoXY(1, 25);
  Con.Write("last");
  // A line end on row 25 scrolls: row 2 moves to row 1, row 25 to row 24, and a blank row comes in
  // below.
  Con.WriteLn();
  EXPECT_EQ(Con.WhereY(), 25);
  EXPECT_EQ(PC.RowText(1, 1, 6), "second");
  EXPECT_EQ(PC.RowText(24, 1, 4), "last");
  EXPECT_EQ(PC.RowText(25), std::string(80, ' '));
}

TEST_F(ConsoleTest, writing_past_the_last_column_continues_on_the_next_row) {
  auto& Con = PC.Console();
  Con.GotoXY(79, 3);
  // Columns 79 and 80 take 'x' and 'y'; 'z' goes to column 1 of row 4, leaving the cursor at
  // column 2.
  Con.Write("xyz");
  EXPECT_EQ(PC.RowText(3, 79, 2), "xy");
  EXPECT_EQ(PC.CharAt(1, 4), 'z');
  EXPECT_EQ(Con.WhereX(), 2);
  EXPECT_EQ(Con.WhereY(), 4);
}
