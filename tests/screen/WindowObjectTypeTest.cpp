// Windows: capture and put back, the screen's output drawn into the buffer, rectangle and
// block operations, the heap running short, and the mouse pointer around screen access.

#include "screen/WindowObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/UnitStartUp.h"
#include "input/MouseObjectType.h"
#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"
#include "tests/screen/PointerCheck.h"

using namespace toolbox;

namespace {

using screen_test::Cell;
using screen_test::ImageOf;
using screen_test::VideoImage;

// Every screen cell different: the character names the column, the attribute the row.
Word Pattern(int Column, int Row) {
  // The character lies between 0x21 and 0x70 and the attribute between 1 and 25, so a patterned
  // cell can equal neither Blank nor a zeroed word. A cell copied from the wrong place shows which
  // column and row it came from.
  return CellWord(static_cast<Byte>(0x20 + Column), static_cast<Byte>(Row));
}

// The content of a buffer made by InitRect and of cells newly added by Reshape. SetArea differs:
// its buffer holds zero words, attribute included.
constexpr Word Blank = 0x0700;  // character 0 in light grey on black

// What a buffer of Bytes takes from the heap: whole 8-byte granules.
std::size_t HeapTaken(std::size_t Bytes) {
  constexpr std::size_t Granule = platform::Heap::Granule;
  // Rounds up to the next granule: 2 bytes take 8, 210 take 216, and 168 stays 168.
  return (Bytes + Granule - 1) / Granule * Granule;
}

struct Rect {
  int X1, Y1, X2, Y2;
  // Both corners belong to the rectangle, so one whose corners coincide holds a single cell.
  bool Holds(int X, int Y) const { return X >= X1 && X <= X2 && Y >= Y1 && Y <= Y2; }
};

class WindowObjectTypeTest : public OnMachine {
 protected:
  // Windows are captured from the screen in most tests, so the pattern is there before the test
  // body starts.
  WindowObjectTypeTest() { PaintPattern(); }

  void PaintPattern() {
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column) SetScreenCell(Column, Row, Pattern(Column, Row));
  }
  void Paint(Word Value) {
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column) SetScreenCell(Column, Row, Value);
  }
  void SetScreenCell(int Column, int Row, Word Value) {
    // Goes past the screen and window objects to video memory itself. The low byte of the word is
    // the character and the high byte the attribute, the order in which CellWord packs them.
    Byte* P = PC.VideoMemory() + screen_test::ByteOf({Column, Row});
    P[0] = static_cast<Byte>(Value & 0xFF);
    P[1] = static_cast<Byte>(Value >> 8);
  }
  Word ScreenCell(int Column, int Row) const {
    return CellWord(PC.CharAt(Column, Row), PC.AttrAt(Column, Row));
  }
  // Takes screen coordinates, as the window does: the top left cell of a window at (10, 5) is
  // asked for as (10, 5), not (1, 1).
  static Word WindowCell(WindowObjectType& W, int Column, int Row) {
    return CellWord(W.CharAt(static_cast<Byte>(Column), static_cast<Byte>(Row)),
                    W.AttrAt(static_cast<Byte>(Column), static_cast<Byte>(Row)));
  }

  static void ExpectBounds(const WindowObjectType& W, Rect R) {
    Byte X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    W.GetBounds(X1, Y1, X2, Y2);
    // Comparing the corners as one list shows all four in the message when a single one is wrong.
    EXPECT_EQ((std::vector<int>{X1, Y1, X2, Y2}), (std::vector<int>{R.X1, R.Y1, R.X2, R.Y2}));
  }
  // Every cell of the window's rectangle.
  static void ExpectWindow(WindowObjectType& W, const std::function<Word(int, int)>& Expected) {
    Byte X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // The loop follows the bounds the window reports, so a window with wrong bounds but matching
    // cells passes here. Tests that depend on the rectangle check it with ExpectBounds as well.
    W.GetBounds(X1, Y1, X2, Y2);
    for (int Row = Y1; Row <= Y2; ++Row)
      for (int Column = X1; Column <= X2; ++Column)
        ASSERT_EQ(WindowCell(W, Column, Row), Expected(Column, Row))
            << "window cell " << Column << "," << Row;
  }
  // Every cell of the screen.
  void ExpectScreen(const std::function<Word(int, int)>& Expected) const {
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column)
        ASSERT_EQ(ScreenCell(Column, Row), Expected(Column, Row))
            << "screen cell " << Column << "," << Row;
  }
};

}  // namespace

TEST_F(WindowObjectTypeTest, init_capture_copies_the_rectangle_and_dismiss_puts_it_back) {
  struct Case {
    const char* Rule;
    Byte X1, Y1, X2, Y2;
    Rect Bounds;
    Word Size;
  };
  // Sizes are columns x rows x 2 bytes: 21 x 4 x 2 = 168 for the first rectangle and 80 x 25 x 2 =
  // 4000 for the full screen. The bounds are those after ordering and clipping.
  const Case Cases[] = {
      {"a rectangle", 10, 5, 30, 8, {10, 5, 30, 8}, 168},
      {"corners reversed", 30, 8, 10, 5, {10, 5, 30, 8}, 168},
      {"brought onto the screen", 0, 0, 90, 30, {1, 1, 80, 25}, 4000},
      {"one cell", 80, 25, 80, 25, {80, 25, 80, 25}, 2},
      {"one row", 1, 25, 80, 25, {1, 25, 80, 25}, 160},
  };
  const auto HeapBefore = PC.Heap().Used();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    PaintPattern();
    WindowObjectType W;
    W.InitCapture(C.X1, C.Y1, C.X2, C.Y2);
    ExpectBounds(W, C.Bounds);
    EXPECT_EQ(W.Width(), C.Bounds.X2 - C.Bounds.X1 + 1);
    EXPECT_EQ(W.Height(), C.Bounds.Y2 - C.Bounds.Y1 + 1);
    EXPECT_EQ(W.BufferSize(), C.Size);
    // W is a local object, so only its buffer comes from the heap. The one-cell window asks for 2
    // bytes and takes 8.
    EXPECT_EQ(PC.Heap().Used(), HeapBefore + HeapTaken(C.Size));
    EXPECT_EQ(W.BufferOffset(static_cast<Byte>(C.Bounds.X1), static_cast<Byte>(C.Bounds.Y1)), 0);
    // Offsets count bytes, row by row. The last of 84 cells in the 21 x 4 window starts at byte
    // 166.
    EXPECT_EQ(W.BufferOffset(static_cast<Byte>(C.Bounds.X2), static_cast<Byte>(C.Bounds.Y2)),
              (W.Width() * W.Height() - 1) * 2);
    ExpectWindow(W, Pattern);

    // Overwrites the screen, so the pattern seen after Dismiss can only have come from the
    // window's buffer.
    Paint(CellWord('.', 0x4F));
    W.Dismiss();
    ExpectScreen(
        [&](int X, int Y) { return C.Bounds.Holds(X, Y) ? Pattern(X, Y) : CellWord('.', 0x4F); });
    // Dismiss gives the buffer back as well, so no Done follows it.
    EXPECT_EQ(PC.Heap().Used(), HeapBefore);
    EXPECT_FALSE(ScreenError);
  }
}

TEST_F(WindowObjectTypeTest, init_rect_gives_a_cleared_buffer_and_leaves_the_screen) {
  const VideoImage Before = ImageOf(PC);
  WindowObjectType W;
  W.InitRect(5, 5, 9, 7);
  ExpectWindow(W, [](int, int) { return Blank; });
  EXPECT_EQ(W.GetAttr(), 0x07);
  EXPECT_EQ(W.GetX(), 1);
  EXPECT_EQ(W.GetY(), 1);
  // A new window does not drive the console's cursor, and its own cursor starts at (1, 1) even
  // though that cell lies outside its rectangle.
  EXPECT_TRUE(W.IsDetached());
  EXPECT_EQ(ImageOf(PC), Before);
  W.Done();
  EXPECT_FALSE(ScreenError);
}

// The screen's output operations, inherited, draw into the buffer exactly what they draw on
// the screen, and leave video memory alone.
TEST_F(WindowObjectTypeTest, inherited_output_draws_into_the_buffer) {
  struct Case {
    const char* Name;
    // Declared on the base type, so the same call can be made once on a plain screen object and
    // once on a window.
    std::function<void(ScreenObjectType&)> Draw;
  };
  const Case Cases[] = {
      {"PrintAt", [](ScreenObjectType& T) { T.PrintAt(6, 4, "hello"); }},
      {"PrintAtColors", [](ScreenObjectType& T) { T.PrintAtColors(20, 11, "colour", 4, 2); }},
      {"PrintAtAttr", [](ScreenObjectType& T) { T.PrintAtAttr(5, 12, "attr", 0xCE); }},
      {"Print",
       [](ScreenObjectType& T) {
         T.SetCursor(25, 7);
         T.Print("at the cursor");
       }},
      {"PrintColors",
       [](ScreenObjectType& T) {
         T.SetCursor(5, 3);
         T.PrintColors("c", 1, 6);
         T.PrintAttr("a", 0x5A);
       }},
      {"FillRect", [](ScreenObjectType& T) { T.FillRect(10, 5, 20, 8, '+', 0x2E); }},
      {"FillRect over the window", [](ScreenObjectType& T) { T.FillRect(5, 3, 40, 12, '#', 1); }},
      {"FillScreen", [](ScreenObjectType& T) { T.FillScreen('%', 0x3B); }},
      {"ClearScreen", [](ScreenObjectType& T) { T.ClearScreen(); }},
      {"ClearDesktop", [](ScreenObjectType& T) { T.ClearDesktop(); }},
      {"DrawLine vertical", [](ScreenObjectType& T) { T.DrawLine(8, 12, 8, 3, '|', 0x0C); }},
      {"DrawLine horizontal", [](ScreenObjectType& T) { T.DrawLine(39, 6, 7, 6, '-', 0x0C); }},
      {"DrawLine diagonal", [](ScreenObjectType& T) { T.DrawLine(6, 4, 30, 11, '\\', 0x0C); }},
      {"PutChar and PutAttr",
       [](ScreenObjectType& T) {
         T.PutChar(40, 12, '*');
         T.PutAttr(5, 3, 0x70);
       }},
  };
  // Only this part of the screen is compared. FillScreen, ClearScreen and ClearDesktop draw beyond
  // it on the screen, but the window has no cells for that.
  const Rect Window{5, 3, 40, 12};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Paint(Blank);
    ScreenObjectType S;
    S.Init();
    S.SetColors(14, 1);
    C.Draw(S);
    // The picture, the cursor and the attribute are taken before Done, and are what the window has
    // to reproduce.
    const VideoImage OnScreen = ImageOf(PC);
    const Byte X = S.GetX(), Y = S.GetY(), A = S.GetAttr();
    S.Done();

    // Puts the same blank cells under the window as the screen object had, so both drawings start
    // from equal content once InitCapture has copied them.
    Paint(Blank);
    WindowObjectType W;
    W.InitCapture(static_cast<Byte>(Window.X1), static_cast<Byte>(Window.Y1),
                  static_cast<Byte>(Window.X2), static_cast<Byte>(Window.Y2));
    W.SetColors(14, 1);
    const VideoImage Before = ImageOf(PC);
    C.Draw(W);
    EXPECT_EQ(ImageOf(PC), Before) << "video memory is untouched";
    // ByteOf gives the place of the cell's character in the saved image; its attribute is the byte
    // after it.
    ExpectWindow(W, [&](int Column, int Row) {
      const std::size_t At = screen_test::ByteOf({Column, Row});
      return CellWord(OnScreen[At], OnScreen[At + 1]);
    });
    // The cursor is kept in screen coordinates by both objects, so the values must agree without
    // any shift by the window's corner.
    EXPECT_EQ(W.GetX(), X);
    EXPECT_EQ(W.GetY(), Y);
    EXPECT_EQ(W.GetAttr(), A);
    EXPECT_FALSE(ScreenError);
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, text_runs_on_at_the_left_edge_and_stops_at_the_buffers_end) {
  struct Case {
    const char* Rule;
    std::function<void(WindowObjectType&)> Write;
    // The cells that must hold a character; the check below expects Blank in the rest. The 15
    // cells count on from row to row: (13, 5) is cell 3, so seven characters fill cells 3 to 9 and
    // the third lands at (10, 6). From (12, 7), cell 12, only three still fit.
    std::map<Cell, char> Cells;
    bool IsError;
  };
  // A window of 5 columns and 3 rows.
  const Case Cases[] = {
      {"within a row",
       [](WindowObjectType& W) { W.PutText(11, 5, "abc", 0x1F); },
       {{{11, 5}, 'a'}, {{12, 5}, 'b'}, {{13, 5}, 'c'}},
       false},
      {"over the right edge onto the next row",
       [](WindowObjectType& W) { W.PutText(13, 5, "abcdefg", 0x1F); },
       {{{13, 5}, 'a'},
        {{14, 5}, 'b'},
        {{10, 6}, 'c'},
        {{11, 6}, 'd'},
        {{12, 6}, 'e'},
        {{13, 6}, 'f'},
        {{14, 6}, 'g'}},
       false},
      {"PrintAt cuts at the screen's edge and runs on the same way",
       [](WindowObjectType& W) { W.PrintAtAttr(14, 6, "xyz", 0x1F); },
       {{{14, 6}, 'x'}, {{10, 7}, 'y'}, {{11, 7}, 'z'}},
       false},
      {"past the last cell the rest is dropped",
       [](WindowObjectType& W) { W.PutText(12, 7, "abcdef", 0x1F); },
       {{{12, 7}, 'a'}, {{13, 7}, 'b'}, {{14, 7}, 'c'}},
       true},
      {"Print on the last row drops the rest too",
       [](WindowObjectType& W) {
         W.SetCursor(13, 7);
         W.PrintAttr("pqr", 0x1F);
       },
       {{{13, 7}, 'p'}, {{14, 7}, 'q'}},
       true},
      {"a start left of the window writes nothing",
       [](WindowObjectType& W) { W.PutText(9, 5, "abc", 0x1F); },
       {},
       true},
      {"a start below the window writes nothing",
       [](WindowObjectType& W) { W.PutText(10, 8, "abc", 0x1F); },
       {},
       true},
      {"an empty text writes nothing",
       [](WindowObjectType& W) { W.PutText(10, 5, "", 0x1F); },
       {},
       false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    ScreenError = false;
    const VideoImage Before = ImageOf(PC);
    WindowObjectType W;
    W.InitRect(10, 5, 14, 7);
    C.Write(W);
    EXPECT_EQ(ScreenError, C.IsError);
    // Running out of the window is reported through ScreenError alone; the text is cut before it
    // could become a memory block error.
    EXPECT_FALSE(MemoryBlockError);
    ExpectWindow(W, [&](int X, int Y) {
      const auto It = C.Cells.find({X, Y});
      return It == C.Cells.end() ? Blank : CellWord(static_cast<Byte>(It->second), 0x1F);
    });
    EXPECT_EQ(ImageOf(PC), Before);
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, fill_rect_orders_its_corners_and_refuses_cells_outside) {
  struct Case {
    const char* Rule;
    Byte X1, Y1, X2, Y2;
    // A fill with one corner outside is refused as a whole and not clipped, so (9, 6, 12, 8) does
    // not fill its columns 10 to 12 either.
    bool Fills;
  };
  const Case Cases[] = {
      {"inside", 12, 6, 14, 8, true},
      {"corners reversed", 14, 8, 12, 6, true},
      {"corners reversed across only", 14, 6, 12, 8, true},
      {"the whole window", 10, 5, 20, 10, true},
      {"a corner left of the window", 9, 6, 12, 8, false},
      {"a corner right of the window", 12, 6, 21, 8, false},
      {"a corner above the window", 12, 4, 14, 8, false},
      {"a corner below the window", 12, 6, 14, 11, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    ScreenError = false;
    WindowObjectType W;
    W.InitRect(10, 5, 20, 10);
    W.FillRect(C.X1, C.Y1, C.X2, C.Y2, '+', 0x2E);
    // The corners are ordered separately across and down, which the case (14, 6, 12, 8) needs:
    // only its columns are reversed.
    const Rect Filled{std::min(C.X1, C.X2), std::min(C.Y1, C.Y2), std::max(C.X1, C.X2),
                      std::max(C.Y1, C.Y2)};
    ExpectWindow(W, [&](int X, int Y) {
      return C.Fills && Filled.Holds(X, Y) ? CellWord('+', 0x2E) : Blank;
    });
    EXPECT_EQ(ScreenError, !C.Fills);
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, cells_outside_the_window_have_no_address_and_read_as_zero) {
  WindowObjectType W;
  W.InitCapture(10, 5, 20, 10);
  const VideoImage Before = ImageOf(PC);
  // The first four lie one step beyond the left, right, top and bottom edge; the last two are the
  // screen's extremes.
  const std::pair<Byte, Byte> Outside[] = {{9, 5}, {21, 10}, {10, 4}, {20, 11}, {0, 0}, {80, 25}};
  for (const auto& [X, Y] : Outside) {
    EXPECT_EQ(W.CharAddress(X, Y), nullptr) << int{X} << "," << int{Y};
    EXPECT_EQ(W.AttrAddress(X, Y), nullptr) << int{X} << "," << int{Y};
    // Writes to an outside cell are dropped without an error, unlike PutText, which reports a
    // start outside the window. The flags are checked after the loop.
    W.PutChar(X, Y, 'x');
    W.PutAttr(X, Y, 0x4F);
    EXPECT_EQ(W.CharAt(X, Y), 0);
    EXPECT_EQ(W.AttrAt(X, Y), 0);
  }
  EXPECT_EQ(W.AttrAddress(10, 5), W.CharAddress(10, 5) + 1);
  // The last cell starts 2 bytes before the buffer's end: 11 x 6 cells are 132 bytes, so it is at
  // byte 130.
  EXPECT_EQ(W.CharAddress(20, 10), W.CharAddress(10, 5) + W.BufferSize() - 2);
  EXPECT_FALSE(ScreenError);
  EXPECT_FALSE(MemoryBlockError) << "an outside cell is no memory block error";
  ExpectWindow(W, Pattern);
  EXPECT_EQ(ImageOf(PC), Before);
  W.Done();
}

TEST_F(WindowObjectTypeTest, a_window_without_a_buffer_refuses_what_needs_one) {
  struct Case {
    const char* Name;
    std::function<void(WindowObjectType&)> Use;
  };
  const Case Cases[] = {
      {"FillRect", [](WindowObjectType& W) { W.FillRect(1, 1, 1, 1, 'x', 7); }},
      {"FillScreen", [](WindowObjectType& W) { W.FillScreen('x', 7); }},
      {"ClearScreen", [](WindowObjectType& W) { W.ClearScreen(); }},
      {"PutText", [](WindowObjectType& W) { W.PutText(1, 1, "x", 7); }},
      {"PrintAt", [](WindowObjectType& W) { W.PrintAt(1, 1, "x"); }},
      {"PutRegion", [](WindowObjectType& W) { W.PutRegion(1, 1, 1, 1, 5, 5); }},
      {"PutBack", [](WindowObjectType& W) { W.PutBack(); }},
      {"SwapRegion", [](WindowObjectType& W) { W.SwapRegion(1, 1, 5, 5, 1, 1); }},
      {"MoveBlock", [](WindowObjectType& W) { W.MoveBlock(1, 1, 1, 1, 1, 1); }},
      {"MergeWindow",
       [](WindowObjectType& W) {
         // The partner has a buffer of its own, so the refusal can only be due to W.
         WindowObjectType Other;
         Other.InitRect(1, 1, 2, 2);
         W.MergeWindow(&Other);
         Other.Done();
       }},
      {"FreeBuffer", [](WindowObjectType& W) { W.FreeBuffer(); }},
      {"Done", [](WindowObjectType& W) { W.Done(); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WindowObjectType W;
    W.Init();
    EXPECT_FALSE(W.HasBuffer());
    // The position alone must not decide: with no buffer there is no cell in range, and
    // CharAddress has nothing to point to.
    EXPECT_FALSE(W.InRange(0, 0));
    EXPECT_EQ(W.CharAddress(0, 0), nullptr);
    const VideoImage Before = ImageOf(PC);
    ScreenError = false;
    C.Use(W);
    // Even FreeBuffer and Done report an error when there is no buffer to give back. Other tests
    // therefore make sure a window has one before they end it and check the flag.
    EXPECT_TRUE(ScreenError);
    EXPECT_EQ(ImageOf(PC), Before);
    EXPECT_FALSE(W.HasBuffer());
  }
}

TEST_F(WindowObjectTypeTest, in_range_is_the_rectangle_with_a_buffer) {
  WindowObjectType W;
  W.InitRect(10, 5, 20, 10);
  struct Case {
    Byte X, Y;
    bool In;
  };
  const Case Cases[] = {{10, 5, true},  {20, 10, true}, {15, 7, true},   {9, 5, false},
                        {21, 5, false}, {10, 4, false}, {10, 11, false}, {0, 0, false}};
  for (const auto& C : Cases) EXPECT_EQ(W.InRange(C.X, C.Y), C.In) << int{C.X} << "," << int{C.Y};
  W.FreeBuffer();
  // FreeBuffer is enough to make (15, 7) out of range, although it was in range with the same
  // corners just before.
  EXPECT_FALSE(W.InRange(15, 7));
  // Gives the window a buffer again, because Done reports an error without one.
  W.SetArea(10, 5, 20, 10);
  W.Done();
}

TEST_F(WindowObjectTypeTest, same_type_needs_equal_extents_and_equal_needs_equal_cells) {
  struct Case {
    const char* Rule;
    Rect A, B;
    // SameType is about width and height only, not about position or content. Equal adds the
    // comparison of the cells.
    bool SameType, Equal;
  };
  const Case Cases[] = {
      {"the same rectangle", {10, 5, 30, 8}, {10, 5, 30, 8}, true, true},
      {"the same size elsewhere, other cells", {10, 5, 30, 8}, {11, 5, 31, 8}, true, false},
      {"the same size on other rows of the same columns",
       {10, 5, 30, 8},
       {10, 9, 30, 12},
       true,
       false},
      {"another width", {10, 5, 30, 8}, {10, 5, 31, 8}, false, false},
      {"another height", {10, 5, 30, 8}, {10, 5, 30, 9}, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    WindowObjectType A, B;
    A.InitCapture(static_cast<Byte>(C.A.X1), static_cast<Byte>(C.A.Y1), static_cast<Byte>(C.A.X2),
                  static_cast<Byte>(C.A.Y2));
    B.InitCapture(static_cast<Byte>(C.B.X1), static_cast<Byte>(C.B.Y1), static_cast<Byte>(C.B.X2),
                  static_cast<Byte>(C.B.Y2));
    EXPECT_EQ(A.IsSameType(&B), C.SameType);
    EXPECT_EQ(A.IsEqual(&B), C.Equal);
    // Asked from both sides, since the answer must not depend on which window is the argument.
    EXPECT_EQ(B.IsEqual(&A), C.Equal);
    A.Done();
    B.Done();
  }

  // Equal cells wherever they come from.
  Paint(CellWord('=', 0x1F));
  WindowObjectType A, B, Bare;
  A.InitCapture(1, 1, 10, 2);
  B.InitCapture(50, 20, 59, 21);
  EXPECT_TRUE(A.IsEqual(&B));
  // One differing character in the last row is enough to make the windows unequal while they stay
  // the same type.
  B.PutChar(55, 21, '!');
  EXPECT_FALSE(A.IsEqual(&B));
  Bare.Init();
  // A window without a buffer matches no other from either side, and neither a plain screen object
  // nor a null pointer does. These are answered with false.
  EXPECT_FALSE(A.IsSameType(&Bare));
  EXPECT_FALSE(Bare.IsSameType(&A));
  EXPECT_FALSE(A.IsSameType(&Screen));
  EXPECT_FALSE(A.IsEqual(nullptr));
  A.Done();
  B.Done();
}

TEST_F(WindowObjectTypeTest, clip_to_bounds_orders_and_brings_corners_into_the_window) {
  WindowObjectType W;
  W.InitRect(10, 5, 20, 10);
  struct Case {
    // In the first case the columns 25 and 5 are ordered to 5 and 25 and then limited to 10 and
    // 20; the rows 3 and 30 become 5 and 10. A rectangle wholly outside, such as (0, 0, 0, 0),
    // shrinks to the nearest corner cell and does not become empty.
    Byte In[4];
    Byte Out[4];
  };
  const Case Cases[] = {
      {{25, 3, 5, 30}, {10, 5, 20, 10}},
      {{12, 6, 14, 8}, {12, 6, 14, 8}},
      {{14, 8, 12, 6}, {12, 6, 14, 8}},
      {{0, 0, 0, 0}, {10, 5, 10, 5}},
  };
  for (const auto& C : Cases) {
    Byte X1 = C.In[0], Y1 = C.In[1], X2 = C.In[2], Y2 = C.In[3];
    W.ClipToBounds(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<int>{X1, Y1, X2, Y2}),
              (std::vector<int>{C.Out[0], C.Out[1], C.Out[2], C.Out[3]}));
  }
  W.Done();
}

TEST_F(WindowObjectTypeTest, set_bounds_moves_the_rectangle_only) {
  WindowObjectType W;
  W.InitRect(10, 5, 20, 10);
  const Byte* Cells = W.CharAddress(10, 5);
  // Columns 30 and 0 are ordered and brought onto the screen as 1 to 30, rows 2 and 30 as 2 to 25.
  W.SetBounds(30, 2, 0, 30);
  ExpectBounds(W, {1, 2, 30, 25});
  // The buffer still has the size for 11 x 6 cells, although the rectangle now covers 30 x 24. Its
  // first cell simply answers to the new top left corner.
  EXPECT_EQ(W.BufferSize(), 11 * 6 * 2);
  EXPECT_EQ(W.CharAddress(1, 2), Cells);
  W.Done();
}

TEST_F(WindowObjectTypeTest, set_area_gets_a_zeroed_buffer_or_reports_the_shortage) {
  WindowObjectType W;
  W.InitCapture(10, 5, 20, 10);
  W.SetArea(1, 1, 4, 3);
  ExpectBounds(W, {1, 1, 4, 3});
  EXPECT_EQ(W.BufferSize(), 24);
  // Only the 4 x 3 x 2 bytes of the new buffer remain, so the 132 bytes of the captured one were
  // given back.
  EXPECT_EQ(PC.Heap().Used(), 24u);
  // The cells are zero words and not Blank: their attribute is 0 as well.
  ExpectWindow(W, [](int, int) { return Word{0}; });
  EXPECT_FALSE(ScreenError);

  // 24 bytes need a largest free block of 32, 16 bytes one of 24.
  PC.Heap().SetLimit(PC.Heap().Used() + 31);
  EXPECT_FALSE(W.FitsInMemory(1, 1, 4, 3));
  EXPECT_TRUE(W.FitsInMemory(1, 1, 4, 2));
  // Columns 3 to 80 are limited to 3 and 4 and rows 0 to 25 to 1 to 3. That makes 12 bytes, which
  // fit, while the full 4 x 3 cells below need 24 and do not.
  EXPECT_TRUE(W.FitsInMemory(3, 0, 80, 25)) << "measured clipped to the window: 2 x 3";
  EXPECT_FALSE(W.FitsInMemory(0, 0, 80, 25));

  // The old buffer is given back first; the new one still does not fit.
  PC.Heap().SetLimit(31);
  W.SetArea(1, 1, 4, 3);
  EXPECT_TRUE(ScreenError);
  EXPECT_FALSE(W.HasBuffer());
  // The new rectangle is taken over even though its buffer could not be had, so the bounds alone
  // do not show that a window is usable.
  ExpectBounds(W, {1, 1, 4, 3});
  EXPECT_EQ(PC.Heap().Used(), 0u);
  ScreenError = false;
  // 2 x 2 cells need 8 bytes and fit under the same limit, so the window recovers from the failed
  // attempt without a new Init.
  W.SetArea(2, 2, 3, 3);
  EXPECT_TRUE(W.HasBuffer());
  EXPECT_FALSE(ScreenError);
  W.Done();
}

TEST_F(WindowObjectTypeTest, capture_takes_a_new_copy_and_is_refused_when_the_heap_is_short) {
  WindowObjectType W;
  W.InitCapture(10, 5, 20, 10);
  Paint(CellWord('c', 0x2A));
  W.Capture(10, 5, 20, 10);
  ExpectWindow(W, [](int, int) { return CellWord('c', 0x2A); });
  PaintPattern();
  // Reversed corners are ordered before copying, and the window moves to the new place with a
  // buffer of the same 11 x 6 size.
  W.Capture(40, 20, 30, 15);
  ExpectBounds(W, {30, 15, 40, 20});
  ExpectWindow(W, Pattern);
  EXPECT_FALSE(ScreenError);

  // The buffer it has holds the rectangle: no memory is needed for a new copy.
  PC.Heap().SetLimit(PC.Heap().Used());
  Paint(Blank);
  W.Capture(30, 15, 40, 20);
  EXPECT_FALSE(ScreenError);
  ExpectWindow(W, [](int, int) { return Blank; });
  PaintPattern();
  // Restores the pattern in the window, so that the refused capture below can be told from one
  // that copied the blank screen.
  W.Capture(30, 15, 40, 20);

  // Measured against the old rectangle it would fit, but the new buffer does not: nothing
  // changes.
  PC.Heap().SetLimit(PC.Heap().Used() + 200);
  Paint(Blank);
  W.Capture(1, 1, 80, 25);
  EXPECT_TRUE(ScreenError);
  // Unlike SetArea, a refused Capture keeps the old rectangle together with its cells, so the
  // window still agrees with its buffer.
  ExpectBounds(W, {30, 15, 40, 20});
  ExpectWindow(W, Pattern);
  PC.Heap().SetLimit(platform::Heap::DefaultLimit);
  W.Capture(1, 1, 2, 2);
  EXPECT_TRUE(W.HasBuffer());
  W.Done();
}

TEST_F(WindowObjectTypeTest, put_region_puts_a_part_anywhere_cut_at_the_screens_edges) {
  struct Case {
    const char* Rule;
    Byte SX1, SY1, SX2, SY2, DX, DY;
    Rect Source;  // the part of the window that shows
    int ToX, ToY;
  };
  const Case Cases[] = {
      {"a part elsewhere", 12, 6, 15, 7, 40, 10, {12, 6, 15, 7}, 40, 10},
      {"the whole window onto itself", 10, 5, 30, 8, 10, 5, {10, 5, 30, 8}, 10, 5},
      {"a destination off the screen puts it back at its place",
       12,
       6,
       15,
       7,
       0,
       0,
       {12, 6, 15, 7},
       12,
       6},
      {"a destination right of the screen too", 12, 6, 15, 7, 81, 3, {12, 6, 15, 7}, 12, 6},
      {"a destination below the screen too", 12, 6, 15, 7, 3, 26, {12, 6, 15, 7}, 12, 6},
      {"cut at the right and bottom edges", 10, 5, 30, 8, 75, 23, {10, 5, 15, 7}, 75, 23},
      {"the last cell", 10, 5, 30, 8, 80, 25, {10, 5, 10, 5}, 80, 25},
      {"a source clipped to the window", 1, 1, 12, 6, 50, 1, {10, 5, 12, 6}, 50, 1},
      {"a source with reversed corners", 15, 7, 12, 6, 40, 10, {12, 6, 15, 7}, 40, 10},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    PaintPattern();
    WindowObjectType W;
    W.InitCapture(10, 5, 30, 8);
    Paint(CellWord('.', 0x07));
    // The first four arguments name a part of the window in screen coordinates, the last two the
    // place for its top left cell.
    W.PutRegion(C.SX1, C.SY1, C.SX2, C.SY2, C.DX, C.DY);
    // The shown part keeps its size at the destination. From column 75 only 6 columns fit up to
    // 80, and from row 23 only 3 rows, so the source shrinks from (10, 5, 30, 8) to (10, 5, 15,
    // 7).
    const Rect To{C.ToX, C.ToY, C.ToX + C.Source.X2 - C.Source.X1,
                  C.ToY + C.Source.Y2 - C.Source.Y1};
    ExpectScreen([&](int X, int Y) {
      // Goes back from a screen cell to its source: with (10, 5) put at (75, 23), screen cell (76,
      // 24) must show Pattern(11, 6).
      return To.Holds(X, Y) ? Pattern(X - C.ToX + C.Source.X1, Y - C.ToY + C.Source.Y1)
                            : CellWord('.', 0x07);
    });
    EXPECT_FALSE(ScreenError);
    W.Done();
  }
}

// Counts the status port's reads.
class PortCount final : public platform::FrontEnd {
 public:
  // Makes itself the machine's front end for its lifetime. The machine is held by reference and
  // has to outlive the counter.
  explicit PortCount(platform::Machine& Watched) : M(Watched) { M.Attach(this); }
  ~PortCount() override { M.Attach(nullptr); }
  // A copy would detach the front end when destroyed, while the first counter was still meant to
  // be counting.
  PortCount(const PortCount&) = delete;
  PortCount& operator=(const PortCount&) = delete;
  void OnService(platform::Service Kind) override {
    // Other services reach this front end too and are left out of the count.
    if (Kind == platform::Service::Port) ++Reads;
  }
  int Reads = 0;

 private:
  platform::Machine& M;
};

TEST_F(WindowObjectTypeTest, putting_back_waits_for_the_retrace_only_when_asked_and_in_parts) {
  struct Case {
    const char* Rule;
    Rect Window;
    bool CheckSnow, NoWait, Waits;
  };
  const Case Cases[] = {
      {"a part, avoiding snow", {10, 5, 30, 8}, true, false, true},
      {"a part, NoRetraceWait", {10, 5, 30, 8}, true, true, false},
      {"a part, no snow avoidance", {10, 5, 30, 8}, false, false, false},
      {"the whole screen in one move", {1, 1, 80, 25}, true, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Waiting takes both settings: snow checking on and NoRetraceWait off. A window over the whole
    // screen does not wait even then.
    PC.Console().SetCheckSnow(C.CheckSnow);
    NoRetraceWait = C.NoWait;
    PaintPattern();
    WindowObjectType W;
    W.InitCapture(static_cast<Byte>(C.Window.X1), static_cast<Byte>(C.Window.Y1),
                  static_cast<Byte>(C.Window.X2), static_cast<Byte>(C.Window.Y2));
    Paint(Blank);
    {
      // Lives in its own block so that it sees only PutBack and is detached before the screen is
      // read for the comparison.
      PortCount Ports(PC);
      W.PutBack();
      // Asks only whether the port was read at all, since the number of reads is no part of the
      // rule.
      EXPECT_EQ(Ports.Reads > 0, C.Waits);
    }
    ExpectScreen([&](int X, int Y) { return C.Window.Holds(X, Y) ? Pattern(X, Y) : Blank; });
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, swap_region_exchanges_the_window_with_the_screen) {
  WindowObjectType W;
  W.InitCapture(10, 5, 20, 8);  // the pattern
  // A position other than the default, so that the reset to (1, 1) after the swap can be seen.
  W.SetCursor(3, 3);
  const Word Marked = CellWord('x', 0x4F);
  for (int Y = 5; Y <= 8; ++Y)
    for (int X = 10; X <= 20; ++X) SetScreenCell(X, Y, Marked);
  const auto HeapWithWindow = PC.Heap().Used();

  W.SwapRegion(10, 5, 20, 8, 10, 5);
  // The window held the pattern captured at the start, and putting it over the marked cells
  // completes the picture again.
  ExpectScreen(Pattern);
  ExpectBounds(W, {10, 5, 20, 8});
  ExpectWindow(W, [&](int, int) { return Marked; });
  EXPECT_EQ(W.GetX(), 1) << "the window's fields are the temporary's";
  // The temporary window's buffer becomes the window's and the old one is given back, so the heap
  // use ends where it was.
  EXPECT_EQ(PC.Heap().Used(), HeapWithWindow);

  // To another place: the window's cells go there, and it takes what was at its source.
  W.SwapRegion(10, 5, 20, 8, 40, 15);
  const Rect To{40, 15, 50, 18};
  ExpectScreen([&](int X, int Y) { return To.Holds(X, Y) ? Marked : Pattern(X, Y); });
  ExpectWindow(W, Pattern);
  EXPECT_EQ(PC.Heap().Used(), HeapWithWindow);
  EXPECT_FALSE(ScreenError);
  W.Done();
  EXPECT_EQ(PC.Heap().Used(), 0u);
}

TEST_F(WindowObjectTypeTest, swap_region_without_room_for_the_screens_copy_changes_nothing) {
  WindowObjectType W;
  W.InitCapture(10, 5, 20, 8);
  W.FillScreen('w', 0x5E);
  // The copy of the screen has to be obtained before anything is exchanged; without it, neither
  // the screen nor the window may change.
  PC.Heap().SetLimit(PC.Heap().Used());
  const VideoImage Before = ImageOf(PC);
  W.SwapRegion(10, 5, 20, 8, 10, 5);
  EXPECT_TRUE(ScreenError);
  EXPECT_EQ(ImageOf(PC), Before);
  ExpectBounds(W, {10, 5, 20, 8});
  ExpectWindow(W, [](int, int) { return CellWord('w', 0x5E); });
  W.Done();
}

TEST_F(WindowObjectTypeTest, reshape_keeps_the_cells_in_both_rectangles) {
  struct Case {
    const char* Rule;
    Byte X1, Y1, X2, Y2;
    Rect Bounds;
  };
  const Case Cases[] = {
      {"overlapping", 20, 6, 40, 10, {20, 6, 40, 10}},
      {"overlapping, corners reversed", 40, 10, 20, 6, {20, 6, 40, 10}},
      {"inside", 12, 6, 14, 7, {12, 6, 14, 7}},
      {"around", 5, 2, 50, 20, {5, 2, 50, 20}},
      {"apart", 50, 15, 60, 20, {50, 15, 60, 20}},
      {"the same", 10, 5, 30, 8, {10, 5, 30, 8}},
  };
  const Rect Old{10, 5, 30, 8};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    WindowObjectType W;
    W.InitCapture(10, 5, 30, 8);
    // Colours and cursor are set to other than the defaults so that the checks at the end show
    // that Reshape resets them.
    W.SetColors(14, 1);
    W.SetCursor(5, 5);
    const auto HeapBefore = PC.Heap().Used();
    W.Reshape(C.X1, C.Y1, C.X2, C.Y2);
    ExpectBounds(W, C.Bounds);
    const auto Cells = (C.Bounds.X2 - C.Bounds.X1 + 1) * (C.Bounds.Y2 - C.Bounds.Y1 + 1);
    EXPECT_EQ(W.BufferSize(), Cells * 2);
    // The old buffer took 168 bytes. For (20, 6, 40, 10) the new one has 21 x 5 x 2 = 210 bytes
    // and takes 216.
    EXPECT_EQ(PC.Heap().Used(), HeapBefore - 168 + HeapTaken(W.BufferSize()))
        << "the old cells given back";
    // Cells keep their place on the screen, not their place in the buffer. Of (20, 6, 40, 10),
    // columns 20 to 30 on rows 6 to 8 come from the old window and the rest is Blank.
    ExpectWindow(W, [&](int X, int Y) { return Old.Holds(X, Y) ? Pattern(X, Y) : Blank; });
    EXPECT_EQ(W.GetAttr(), 0x07);
    EXPECT_EQ(W.GetX(), 1);
    EXPECT_EQ(W.GetY(), 1);
    EXPECT_FALSE(ScreenError);
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, reshape_without_a_buffer_or_without_room) {
  WindowObjectType W;
  W.Init();
  W.Reshape(5, 5, 8, 6);
  ExpectBounds(W, {5, 5, 8, 6});
  // With no cells to keep, Reshape gives zeroed cells as SetArea does, where a window that had a
  // buffer gets Blank ones.
  ExpectWindow(W, [](int, int) { return Word{0}; });
  EXPECT_FALSE(ScreenError);

  // No room for the copy of the cells to keep: the window stays as it is.
  W.Capture(5, 5, 8, 6);
  PC.Heap().SetLimit(PC.Heap().Used());
  W.Reshape(1, 1, 20, 20);
  EXPECT_TRUE(ScreenError);
  // The copy is tried before the old buffer is touched, so failing there leaves both the rectangle
  // and the cells intact.
  ExpectBounds(W, {5, 5, 8, 6});
  ExpectWindow(W, Pattern);
  W.Done();
}

TEST_F(WindowObjectTypeTest, move_block_copies_as_through_a_separate_buffer) {
  struct Case {
    const char* Rule;
    Byte SX1, SY1, SX2, SY2, DX, DY;
  };
  const Case Cases[] = {
      {"apart", 10, 5, 12, 6, 20, 10},
      {"overlapping, down and right", 10, 5, 15, 9, 12, 7},
      {"overlapping, up and left", 12, 7, 17, 11, 10, 5},
      {"overlapping, down only", 10, 5, 25, 10, 10, 8},
      {"overlapping, up only", 10, 8, 25, 14, 10, 5},
      {"within rows, to the right", 10, 5, 20, 14, 13, 5},
      {"within rows, to the left", 13, 5, 25, 14, 10, 5},
      {"onto itself", 10, 5, 25, 14, 10, 5},
      {"to the last cell", 10, 5, 10, 5, 25, 14},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    WindowObjectType W;
    // The window has 16 columns and 10 rows, and its patterned cells make the source of each moved
    // cell recognisable.
    W.InitCapture(10, 5, 25, 14);
    W.MoveBlock(C.SX1, C.SY1, C.SX2, C.SY2, C.DX, C.DY);
    const Rect To{C.DX, C.DY, C.DX + C.SX2 - C.SX1, C.DY + C.SY2 - C.SY1};
    ExpectWindow(W, [&](int X, int Y) {
      // The expected value comes from the pattern as it was before the move. With (10, 5, 15, 9)
      // moved to (12, 7), cell (14, 9) must show the original (12, 7). A plain forward copy would
      // have overwritten that cell with (10, 5) before reading it.
      return To.Holds(X, Y) ? Pattern(X - C.DX + C.SX1, Y - C.DY + C.SY1) : Pattern(X, Y);
    });
    EXPECT_FALSE(ScreenError);
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, move_block_refuses_blocks_not_inside_the_window) {
  struct Case {
    const char* Rule;
    Byte SX1, SY1, SX2, SY2, DX, DY;
  };
  const Case Cases[] = {
      {"source starts outside", 9, 5, 12, 6, 20, 10},
      {"source ends outside", 10, 5, 26, 6, 10, 10},
      {"source reversed across", 12, 5, 10, 6, 20, 10},
      {"source reversed down", 10, 6, 12, 5, 20, 10},
      {"destination outside", 10, 5, 12, 6, 26, 10},
      {"destination's far corner right of the window", 10, 5, 12, 6, 24, 10},
      {"destination's far corner below the window", 10, 5, 12, 6, 20, 14},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    ScreenError = false;
    WindowObjectType W;
    W.InitCapture(10, 5, 25, 14);
    // Corners are neither ordered nor clipped here, unlike FillRect and PutRegion. The
    // destination's far corner is checked too: three columns from 24 would reach 26, beyond 25,
    // and two rows from 14 would reach 15, beyond 14.
    W.MoveBlock(C.SX1, C.SY1, C.SX2, C.SY2, C.DX, C.DY);
    EXPECT_TRUE(ScreenError);
    ExpectWindow(W, Pattern);
    W.Done();
  }
}

TEST_F(WindowObjectTypeTest, copy_to_gives_the_target_the_rectangle_and_its_own_copy) {
  WindowObjectType W, T;
  W.InitCapture(10, 5, 30, 8);
  T.InitCapture(1, 1, 5, 5);
  T.SetCursor(7, 9);
  T.SetColors(2, 3);
  W.CopyTo(&T);
  ExpectBounds(T, {10, 5, 30, 8});
  EXPECT_TRUE(T.IsEqual(&W));
  // The target takes over the rectangle and the cells, but its cursor and colours stay its own:
  // colours 2 and 3 are still attribute 0x32.
  EXPECT_EQ(T.GetX(), 7);
  EXPECT_EQ(T.GetY(), 9);
  EXPECT_EQ(T.GetAttr(), 0x32);
  EXPECT_EQ(PC.Heap().Used(), 2u * 168) << "the target's old buffer is given back";
  // Changing the source after the copy must not show in the target; with a shared buffer it would,
  // and both windows would then give the same memory back.
  W.PutChar(10, 5, '!');
  EXPECT_EQ(T.CharAt(10, 5), Pattern(10, 5) & 0xFF) << "a copy, not the same buffer";

  W.CopyTo(&W);
  EXPECT_EQ(W.CharAt(10, 5), '!') << "a copy to itself changes nothing";
  EXPECT_FALSE(ScreenError);

  // Bare has not been through Init and is refused as a target. A window that has been through Init
  // but has no buffer is accepted, as the CopyTo case of the SetBounds test shows.
  WindowObjectType Bare;
  W.CopyTo(&Bare);
  EXPECT_TRUE(ScreenError);
  ScreenError = false;
  W.CopyTo(nullptr);
  EXPECT_TRUE(ScreenError);
  W.Done();
  T.Done();
}

TEST_F(WindowObjectTypeTest, merge_window_covers_both_and_lays_the_other_over) {
  WindowObjectType W, Other;
  W.InitCapture(1, 1, 10, 5);
  Other.InitRect(5, 3, 20, 12);
  Other.FillScreen('m', 0x6E);
  W.MergeWindow(&Other);
  // The smallest rectangle around both windows: columns 1 to 20 and rows 1 to 12.
  ExpectBounds(W, {1, 1, 20, 12});
  const Rect First{1, 1, 10, 5}, Second{5, 3, 20, 12};
  ExpectWindow(W, [&](int X, int Y) {
    // Asked first because the other window lies on top where both have cells, at columns 5 to 10
    // of rows 3 to 5. A cell such as (15, 1) belongs to neither and is Blank.
    if (Second.Holds(X, Y)) return CellWord('m', 0x6E);
    return First.Holds(X, Y) ? Pattern(X, Y) : Blank;
  });
  ExpectBounds(Other, {5, 3, 20, 12});
  EXPECT_FALSE(ScreenError);

  // Merging with itself keeps it as it is.
  W.MergeWindow(&W);
  ExpectBounds(W, {1, 1, 20, 12});
  EXPECT_EQ(WindowCell(W, 1, 1), Pattern(1, 1));
  EXPECT_EQ(WindowCell(W, 20, 12), CellWord('m', 0x6E));
  EXPECT_FALSE(ScreenError);

  WindowObjectType Bare, Empty;
  Empty.Init();
  // Three partners that have no cells to give: one without Init, one after Init without a buffer,
  // and none at all. Each is reported, and the window keeps its rectangle.
  for (WindowObjectType* Partner : {&Bare, &Empty, static_cast<WindowObjectType*>(nullptr)}) {
    ScreenError = false;
    W.MergeWindow(Partner);
    EXPECT_TRUE(ScreenError);
    ExpectBounds(W, {1, 1, 20, 12});
  }
  W.Done();
  Other.Done();
}

TEST_F(WindowObjectTypeTest, merge_window_without_room_to_reshape_changes_nothing) {
  struct Case {
    const char* Rule;
    Rect Other;
  };
  // The window is (10, 5, 20, 10); the other lies over it, reaching past it by some cells.
  const Case Cases[] = {
      {"reaching one column left and one row up", {9, 4, 15, 8}},
      {"reaching further left and up", {3, 2, 15, 8}},
      {"reaching right and down", {15, 8, 30, 15}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    ScreenError = false;
    WindowObjectType W, Other;
    W.InitCapture(10, 5, 20, 10);
    Other.InitRect(static_cast<Byte>(C.Other.X1), static_cast<Byte>(C.Other.Y1),
                   static_cast<Byte>(C.Other.X2), static_cast<Byte>(C.Other.Y2));
    Other.FillScreen('m', 0x6E);
    // Both windows have their buffers by now, so the first thing to fail is the memory that
    // growing W needs.
    PC.Heap().SetLimit(PC.Heap().Used());
    W.MergeWindow(&Other);
    EXPECT_TRUE(ScreenError);
    ExpectBounds(W, {10, 5, 20, 10});
    // The corners stretched to take in the other window must not survive the failure, or cells
    // would be looked up at the wrong place in the old buffer.
    ExpectWindow(W, Pattern);
    // The next case has to obtain two buffers again, which the tight limit would prevent.
    PC.Heap().SetLimit(platform::Heap::DefaultLimit);
    W.Done();
    Other.Done();
  }
}

TEST_F(WindowObjectTypeTest, a_heap_window_dismissed_restores_the_screen_and_the_heap) {
  const auto Before = PC.Heap().Used();
  // The window object comes from the heap too and is set up by the call passed to New; its buffer
  // is a second block.
  auto* W = New<WindowObjectType>([](auto& T) { return T.InitCapture(10, 5, 30, 8); });
  ASSERT_NE(W, nullptr);
  W->FillScreen('z', 0x1F);
  W->PutBack();
  EXPECT_EQ(PC.CharAt(10, 5), 'z');
  // Changes only the buffer, so the screen still shows 'z'. The 'q' cells found later prove that
  // Dismiss put the buffer back once more.
  W->FillRect(10, 5, 30, 8, 'q', 0x1F);
  // Dispose ends the object through Dismiss in place of Done: the cells go to the screen, then the
  // buffer and the object go back to the heap.
  Dispose(W, &WindowObjectType::Dismiss);
  ExpectScreen([](int X, int Y) {
    return Rect{10, 5, 30, 8}.Holds(X, Y) ? CellWord('q', 0x1F) : Pattern(X, Y);
  });
  EXPECT_EQ(PC.Heap().Used(), Before);
  EXPECT_FALSE(ScreenError);
}

// SetBounds alone leaves a buffer that does not fit the rectangle; every operation still
// stays inside the buffer (AddressSanitizer watches) and video memory.
TEST_F(WindowObjectTypeTest, a_rectangle_changed_by_set_bounds_alone_never_leads_outside) {
  struct Case {
    const char* Name;
    std::function<void(WindowObjectType&)> Use;
  };
  const Case Cases[] = {
      {"PutBack", [](WindowObjectType& W) { W.PutBack(); }},
      {"PutRegion", [](WindowObjectType& W) { W.PutRegion(1, 1, 80, 25, 1, 1); }},
      {"FillScreen", [](WindowObjectType& W) { W.FillScreen('f', 0x1F); }},
      {"PrintAt", [](WindowObjectType& W) { W.PrintAt(1, 25, "past the end"); }},
      {"PutText", [](WindowObjectType& W) { W.PutText(70, 1, "over the buffer's end", 7); }},
      {"PutChar and CharAt",
       [](WindowObjectType& W) {
         // The buffer's 15 cells are the first 15 of the new rectangle's first row.
         W.PutChar(15, 1, 'x');
         // Cell 14 of the buffer, its last, at bytes 28 and 29 of 30.
         EXPECT_EQ(W.CharAt(15, 1), 'x');
         W.PutChar(16, 1, 'y');
         W.PutAttr(16, 1, 0x1F);
         // Column 16 lies in the rectangle but would start at byte 30, just past the buffer. The
         // writes are dropped and the cell reads as zero.
         EXPECT_EQ(W.CharAt(16, 1), 0);
         EXPECT_EQ(W.AttrAt(16, 1), 0);
         W.PutChar(80, 25, 'z');
         EXPECT_EQ(W.CharAt(80, 25), 0);
       }},
      {"MoveBlock", [](WindowObjectType& W) { W.MoveBlock(1, 1, 40, 20, 41, 6); }},
      {"Reshape", [](WindowObjectType& W) { W.Reshape(1, 1, 70, 20); }},
      {"Capture", [](WindowObjectType& W) { W.Capture(1, 1, 80, 25); }},
      {"SwapRegion", [](WindowObjectType& W) { W.SwapRegion(1, 1, 80, 25, 1, 1); }},
      {"MergeWindow",
       [](WindowObjectType& W) {
         WindowObjectType Other;
         Other.InitRect(70, 20, 80, 25);
         // Here W is the partner, so the merge has to read from a buffer much smaller than the
         // rectangle it reports.
         Other.MergeWindow(&W);
         Other.Done();
       }},
      {"CopyTo and IsEqual",
       [](WindowObjectType& W) {
         WindowObjectType Other;
         Other.Init();
         W.CopyTo(&Other);
         // The target must come out with the same mismatch of rectangle and buffer, or the
         // comparison could not find the two equal.
         EXPECT_TRUE(Other.IsEqual(&W));
         Other.Done();
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WindowObjectType W;
    W.InitCapture(10, 5, 14, 7);
    // After this the rectangle claims 2000 cells while the buffer holds the 15 captured ones, 30
    // bytes.
    W.SetBounds(1, 1, 80, 25);
    C.Use(W);
    // ScreenError is left open, as some of these operations may refuse; an access that went wrong
    // in the buffer may not occur in any of them.
    EXPECT_FALSE(MemoryBlockError);
    W.Done();
    EXPECT_EQ(PC.Heap().Used(), 0u);
    ScreenError = false;
  }
}

TEST_F(WindowObjectTypeTest, the_screen_unit_registers_the_screen_and_the_window) {
  StartScreenUnit();
  ASSERT_NE(TypeRegistry.FirstRecord, nullptr);
  // The list must hold exactly two records, the screen's before the window's, so the second one's
  // link is null.
  const RegistrationRecordType* Records[] = {TypeRegistry.FirstRecord,
                                             TypeRegistry.FirstRecord->NextRecord};
  ASSERT_NE(Records[1], nullptr);
  EXPECT_EQ(Records[1]->NextRecord, nullptr);
  EXPECT_EQ(Records[0]->Id, 500);
  EXPECT_EQ(Records[0]->TypeLink, &ScreenObjectType::Descriptor);
  EXPECT_EQ(Records[1]->Id, 501);
  EXPECT_EQ(Records[1]->TypeLink, &WindowObjectType::Descriptor);

  // Stored as nothing, loaded as a zeroed object of the type, without reading the stream.
  WindowObjectType W;
  W.InitCapture(1, 1, 5, 5);
  W.SetCursor(3, 4);
  // One object for each record, in the same order, so the index selects a matching pair of record
  // and object.
  ScreenObjectType* Stored[] = {&Screen, &W};
  const auto HeapBefore = PC.Heap().Used();
  for (int I = 0; I < 2; ++I) {
    SCOPED_TRACE(Records[I]->Id);
    MemoryStream S;
    S.InitWith("unread");
    Records[I]->Store(Stored[I], &S);
    ObjectType* Loaded = Records[I]->Load(&S);
    // Checked after both Store and Load, so it covers writing as well as reading.
    EXPECT_FALSE(S.Touched());
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(Loaded->TypeLink(), Records[I]->TypeLink);
    // Both types derive from ScreenObjectType, so its fields can be checked for either record.
    auto* L = dynamic_cast<ScreenObjectType*>(Loaded);
    ASSERT_NE(L, nullptr);
    // Zero and not 1: loading does not run the set-up that would place the cursor at (1, 1).
    EXPECT_EQ(L->GetX(), 0);
    EXPECT_EQ(L->GetY(), 0);
    EXPECT_EQ(L->GetAttr(), 0);
    EXPECT_EQ(L->GetCursorShape(), 0);
    EXPECT_FALSE(L->IsDetached());
    // Succeeds only for the second record, whose object is a window with no buffer and zero
    // corners.
    if (auto* LW = dynamic_cast<WindowObjectType*>(L)) {
      EXPECT_FALSE(LW->HasBuffer());
      ExpectBounds(*LW, {0, 0, 0, 0});
    }
    Loaded->Free();
    S.Done();
  }
  // Free has returned each loaded object; W's own buffer was already in the first measurement.
  EXPECT_EQ(PC.Heap().Used(), HeapBefore);
  W.Done();
}

TEST_F(WindowObjectTypeTest, start_up_ends_the_registry_with_500_and_501) {
  StartUnits();
  std::vector<Word> Ids;
  // The limit of 64 ends the walk if a faulty registration should link the list into a ring, so
  // the test fails and does not hang.
  for (const RegistrationRecordType* R = TypeRegistry.FirstRecord; R != nullptr && Ids.size() < 64;
       R = R->NextRecord)
    Ids.push_back(R->Id);
  ASSERT_GE(Ids.size(), 2u);
  // Other units may register records before these two, so only the end of the list is fixed.
  EXPECT_EQ(Ids[Ids.size() - 2], 500);
  EXPECT_EQ(Ids.back(), 501);
  // Starting again registers the same records again, in their places.
  StartScreenUnit();
  std::vector<Word> Again;
  for (const RegistrationRecordType* R = TypeRegistry.FirstRecord;
       R != nullptr && Again.size() < 64; R = R->NextRecord)
    Again.push_back(R->Id);
  // Registering the same records twice must neither lengthen the list nor change its order.
  EXPECT_EQ(Again, Ids);
}

// With the pointer shown over the cells, each window operation that reads or writes the
// screen hides it around the access.
class WindowPointerTest : public WindowObjectTypeTest {
 protected:
  WindowPointerTest() {
    Mouse.Init();
    Mouse.Show();
    // Pointer has its value by now, as members are initialised before the constructor's body runs.
    PC.Mouse().MoveToCell(Pointer.first, Pointer.second);
  }
  ~WindowPointerTest() override { Mouse.Done(); }

  // Inside the windows at (5, 3, 15, 7) and also covered by each transfer of the first pointer
  // test, so none of them can miss it.
  const Cell Pointer{10, 5};
};

TEST_F(WindowPointerTest, no_screen_access_leaves_a_stale_pointer_cell) {
  struct Case {
    const char* Name;
    Rect Window;
    std::function<void(WindowObjectType&)> Access;
    // False for the captures, which only read the screen; the check is told so because there is no
    // change to look for.
    bool ChangesScreen;
  };
  const Case Cases[] = {
      {"Capture", {5, 3, 15, 7}, [](WindowObjectType& W) { W.Capture(1, 1, 20, 10); }, false},
      {"InitCapture",
       {5, 3, 15, 7},
       [](WindowObjectType& W) {
         // Gives back the buffer from the common set-up before InitCapture makes a new one.
         W.Done();
         W.InitCapture(8, 4, 12, 6);
       },
       false},
      {"PutRegion",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.PutRegion(5, 3, 15, 7, 6, 3); },
       true},
      {"PutRegion onto the pointer from elsewhere",
       {30, 10, 40, 15},
       [](WindowObjectType& W) { W.PutRegion(30, 10, 40, 15, 5, 2); },
       true},
      {"PutBack", {5, 3, 15, 7}, [](WindowObjectType& W) { W.PutBack(); }, true},
      {"PutBack of the whole screen",
       {1, 1, 80, 25},
       [](WindowObjectType& W) { W.PutBack(); },
       true},
      {"SwapRegion",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.SwapRegion(5, 3, 15, 7, 5, 3); },
       true},
      {"Dismiss",
       {5, 3, 15, 7},
       [](WindowObjectType& W) {
         W.Dismiss();
         // Dismiss has taken the buffer away. The common ending calls Done and expects no error,
         // so the window needs a buffer again.
         W.InitRect(1, 1, 1, 1);
       },
       true},
  };
  for (const bool HideAreaOn : {false, true}) {
    MouseHideAreaOn = HideAreaOn;
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (HideAreaOn ? " with the exclusion area" : ""));
      PaintPattern();
      WindowObjectType W;
      W.InitRect(static_cast<Byte>(C.Window.X1), static_cast<Byte>(C.Window.Y1),
                 static_cast<Byte>(C.Window.X2), static_cast<Byte>(C.Window.Y2));
      // These cells differ from the pattern on the screen, so putting them there is a visible
      // change.
      W.FillScreen('w', 0x5E);
      Mouse.Show();
      screen_test::ExpectNoStalePointer(
          PC, Pointer, [&] { C.Access(W); }, C.ChangesScreen);
      W.Done();
      EXPECT_FALSE(ScreenError);
    }
  }
}

// With the driver's exclusion area in use, a transfer keeps the pointer out of the screen
// cells it reads or writes, a window over the whole screen put back in one move hides it
// altogether, and drawing into the buffer itself leaves the pointer alone.
TEST_F(WindowPointerTest, transfers_hide_the_pointer_from_their_cells_and_fills_not_at_all) {
  using screen_test::PointerCalls;
  struct Case {
    const char* Name;
    Rect Window;
    std::function<void(WindowObjectType&)> Access;
    PointerCalls Calls;
  };
  const auto Area = [](int X1, int Y1, int X2, int Y2) {
    // The calls expected from a transfer limited to one rectangle. PutBack of the whole screen has
    // the first two numbers the other way round and names no rectangle.
    return PointerCalls{0, 1, 1, {X1, Y1, X2, Y2}};
  };
  // Operations on the buffer alone must make no pointer calls, so the pointer does not flicker
  // while a window is being drawn.
  const PointerCalls None{};
  const Case Cases[] = {
      {"Capture",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.Capture(1, 1, 20, 10); },
       Area(1, 1, 20, 10)},
      {"PutRegion",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.PutRegion(6, 4, 9, 5, 40, 10); },
       Area(40, 10, 43, 11)},
      {"PutRegion cut at the screen's edges",
       {10, 5, 30, 8},
       [](WindowObjectType& W) { W.PutRegion(10, 5, 30, 8, 75, 23); },
       Area(75, 23, 80, 25)},
      {"PutBack", {5, 3, 15, 7}, [](WindowObjectType& W) { W.PutBack(); }, Area(5, 3, 15, 7)},
      {"PutBack of the whole screen",
       {1, 1, 80, 25},
       [](WindowObjectType& W) { W.PutBack(); },
       {1, 0, 1, {}}},
      {"FillRect",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.FillRect(6, 4, 9, 5, 'f', 7); },
       None},
      {"FillScreen", {5, 3, 15, 7}, [](WindowObjectType& W) { W.FillScreen('f', 7); }, None},
      {"ClearScreen", {5, 3, 15, 7}, [](WindowObjectType& W) { W.ClearScreen(); }, None},
      {"PutText", {5, 3, 15, 7}, [](WindowObjectType& W) { W.PutText(6, 4, "text", 7); }, None},
      {"MoveBlock",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.MoveBlock(5, 3, 6, 4, 10, 5); },
       None},
      {"PrintAt still makes the screen's calls",
       {5, 3, 15, 7},
       [](WindowObjectType& W) { W.PrintAt(6, 4, "text"); },
       Area(6, 4, 10, 4)},
  };
  // Stays on for the whole test, as the rectangles in the table only arise with the exclusion area
  // in use.
  MouseHideAreaOn = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    PaintPattern();
    WindowObjectType W;
    W.InitRect(static_cast<Byte>(C.Window.X1), static_cast<Byte>(C.Window.Y1),
               static_cast<Byte>(C.Window.X2), static_cast<Byte>(C.Window.Y2));
    Mouse.Show();
    // The rectangle is compared as well as the counts. It has to be the part of the screen really
    // touched: Capture names its new rectangle and not the window's old one, and a PutRegion at
    // (75, 23) names the part left after cutting, up to (80, 25).
    EXPECT_EQ(screen_test::PointerCallsOf(PC, [&] { C.Access(W); }), C.Calls);
    EXPECT_FALSE(ScreenError);
    W.Done();
  }
}
