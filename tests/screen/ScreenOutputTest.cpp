// Screen output: cell addressing, the raw write with and without the retrace, text at the
// cursor and at a cell, fills, lines, single cells, and the mouse pointer around each write.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "input/MouseObjectType.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "tests/OnMachine.h"
#include "tests/screen/PointerCheck.h"

using namespace toolbox;

namespace {

using screen_test::Cell;
using screen_test::ImageOf;
using screen_test::VideoImage;

// Text written at (X, Y) and the cells it must leave behind.
struct TextCase {
  // Shown through SCOPED_TRACE, so that a failing row of the table can be told from its
  // neighbours.
  const char* Rule;
  Byte X, Y;
  const char* Text;
  // Keyed by column, then row. Cells left out of the map are expected to be untouched, so an empty
  // map means that nothing may be written.
  std::map<Cell, char> Cells;
};

class ScreenOutputTest : public OnMachine {
 protected:
  // The attribute is set before Init, which copies it into S. That is why prints without colours
  // of their own are expected in 0x1E. S stays detached, so its prints do not move the console.
  ScreenOutputTest() {
    PC.Console().SetTextAttr(0x1E);
    S.Init();
  }
  ~ScreenOutputTest() override { S.Done(); }

  // Every cell of the screen: those in Written hold their character in attribute A, all
  // others are still the fresh machine's blank in light grey on black.
  void ExpectScreen(const std::map<Cell, char>& Written, Byte A) const {
    // The whole screen is compared, not just the expected cells, so a stray write anywhere fails
    // the test.
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column) {
        const auto It = Written.find({Column, Row});
        const bool In = It != Written.end();
        // The cast keeps characters above 127 from turning negative where char is signed.
        EXPECT_EQ(PC.CharAt(Column, Row), In ? static_cast<Byte>(It->second) : ' ')
            << "cell " << Column << "," << Row;
        EXPECT_EQ(PC.AttrAt(Column, Row), In ? A : 0x07) << "cell " << Column << "," << Row;
      }
  }

  // The cells of a row from Column on, one per character of Text.
  static std::map<Cell, char> Run(int Column, int Row, const std::string& Text) {
    // Columns simply count upwards and do not wrap at 80. A run from column 79 with four
    // characters would name columns 81 and 82, so cases that go on in the next row spell out their
    // cells.
    std::map<Cell, char> Cells;
    for (std::size_t I = 0; I < Text.size(); ++I)
      Cells[{Column + static_cast<int>(I), Row}] = Text[I];
    return Cells;
  }

  // Puts the machine's screen back to its fresh state and the object's cursor at (X, Y).
  void Fresh(Byte X = 1, Byte Y = 1) {
    // A cell takes two bytes, the character at the even offset and its attribute at the odd one
    // after it.
    for (std::size_t I = 0; I < platform::Machine::VideoBytes; I += 2) {
      PC.VideoMemory()[I] = ' ';
      PC.VideoMemory()[I + 1] = 0x07;
    }
    // Only the object's cursor moves; the console's stays where it was.
    S.SetCursor(X, Y);
  }

  ScreenObjectType S;
};

// Counts the reads of the status port and those made with interrupts enabled.
class PortWatch final : public platform::FrontEnd {
 public:
  // The machine holds a pointer to this object from here until the destructor detaches it, so the
  // machine must outlive the watch. Copying is deleted because a copy's destructor would detach
  // the watch still in use.
  explicit PortWatch(platform::Machine& Watched) : M(Watched) { M.Attach(this); }
  ~PortWatch() override { M.Attach(nullptr); }
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;

  void OnService(platform::Service Kind) override {
    if (Kind != platform::Service::Port) return;
    ++Reads;
    // The interrupt state is sampled at the moment of each read, so one poll made too early or too
    // late is caught even if interrupts are off for the rest of the write.
    if (M.InterruptsEnabled()) ++ReadsWithInterruptsOn;
  }

  int Reads = 0;
  int ReadsWithInterruptsOn = 0;

 private:
  platform::Machine& M;
};

}  // namespace

TEST_F(ScreenOutputTest, cell_addresses_lie_in_video_memory) {
  struct Case {
    Byte X, Y;
    Word Offset;
  };
  // The offset is ((Y - 1) * 80 + X - 1) * 2. For (41, 13) that is (960 + 40) * 2 = 2000, and the
  // last cell gives 3998. The attribute lies one byte further.
  const Case Cases[] = {{1, 1, 0}, {80, 1, 158}, {1, 2, 160}, {41, 13, 2000}, {80, 25, 3998}};
  for (const auto& C : Cases) {
    EXPECT_EQ(S.CellOffset(C.X, C.Y), C.Offset);
    EXPECT_EQ(S.CharAddress(C.X, C.Y), PC.VideoMemory() + C.Offset);
    EXPECT_EQ(S.AttrAddress(C.X, C.Y), PC.VideoMemory() + C.Offset + 1);
  }
}

TEST_F(ScreenOutputTest, cells_past_video_memory_have_no_address) {
  // Both (1, 26) and (81, 25) come to offset 4000, just past the last cell at 3998, while (0, 1)
  // comes to 2 bytes before the start. Callers must therefore be ready for a null address.
  const std::pair<Byte, Byte> Outside[] = {{1, 26}, {81, 25}, {0, 1}, {0, 0}, {255, 255}};
  for (const auto& [X, Y] : Outside) {
    EXPECT_EQ(S.CharAddress(X, Y), nullptr) << int{X} << "," << int{Y};
    EXPECT_EQ(S.AttrAddress(X, Y), nullptr) << int{X} << "," << int{Y};
  }
}

TEST_F(ScreenOutputTest, put_text_stores_runs_of_cells_inside_video_memory_only) {
  // Each character is judged by its own place in video memory, not by its column. From (79, 25) P
  // and Q land at 3996 and 3998 and the rest is dropped; from (0, 1) the dash falls before the
  // first cell, yet the two letters after it are stored.
  const TextCase Cases[] = {
      {"a run within a row", 10, 5, "xyz", Run(10, 5, "xyz")},
      {"a run over the row's end goes on in the next row",
       79,
       3,
       "abcd",
       {{{79, 3}, 'a'}, {{80, 3}, 'b'}, {{1, 4}, 'c'}, {{2, 4}, 'd'}}},
      {"an empty text stores nothing", 10, 5, "", {}},
      {"cells past the last one are dropped", 79, 25, "PQRS", Run(79, 25, "PQ")},
      {"a run below the screen is dropped", 1, 26, "no", {}},
      {"cells before the first one are dropped", 0, 1, "-ab", Run(1, 1, "ab")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Fresh();
    // Taken before the write so that an overrun into the state behind video memory shows up as a
    // changed shape.
    const Word ShapeBefore = PC.CursorShape();
    S.PutText(C.X, C.Y, C.Text, 0x4E);
    ExpectScreen(C.Cells, 0x4E);
    // The machine's state after video memory is untouched.
    EXPECT_EQ(PC.CursorShape(), ShapeBefore);
  }
}

TEST_F(ScreenOutputTest, synchronised_put_text_stores_the_same_cells_and_ends) {
  struct Case {
    const char* Rule;
    bool CheckSnow, NoWait, Synchronised;
  };
  // A write waits only if the console asks for snow avoidance and NoRetraceWait is off, so just
  // one of the four combinations polls the port.
  const Case Cases[] = {
      {"snow avoidance waits", true, false, true},
      {"NoRetraceWait overrides the console", true, true, false},
      {"no snow avoidance, no wait", false, false, false},
      {"neither", false, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Fresh();
    PC.Console().SetCheckSnow(C.CheckSnow);
    NoRetraceWait = C.NoWait;
    const ShortString Text("Retrace, cell by cell");
    {
      // The watch lives only in this block, so the reads it counts are those of PutText alone, and
      // it is detached before the screen is compared.
      PortWatch Watch(PC);
      S.PutText(5, 7, Text, 0x2F);
      if (C.Synchronised) {
        // At least one status read per character: the text has 21, so a single wait for the whole
        // string would not do.
        EXPECT_GE(Watch.Reads, Text.Length());
      } else {
        EXPECT_EQ(Watch.Reads, 0);
      }
      // Each poll must run with interrupts off, since an interrupt between the poll and the store
      // could push the store out of the retrace. The check after the block makes sure they are
      // enabled again.
      EXPECT_EQ(Watch.ReadsWithInterruptsOn, 0);
    }
    EXPECT_TRUE(PC.InterruptsEnabled());
    ExpectScreen(Run(5, 7, Text.Str()), 0x2F);
  }
}

TEST_F(ScreenOutputTest, wait_retrace_returns_at_the_start_of_a_vertical_retrace) {
  // From every point of the adapter's cycle: the vertical retrace is on at the next read
  // and over within a few more.
  for (int Phase = 0; Phase < 16; ++Phase) {
    // Every read moves the simulated adapter on, so Phase reads beforehand start the wait from a
    // different point of its cycle.
    for (int I = 0; I < Phase; ++I) PC.ReadPort(0x3DA);
    S.WaitRetrace();
    // Bit 3 of the status port is set during the vertical retrace. The first read after the return
    // must see it on and the second already sees it off, so the order of these two checks matters.
    EXPECT_NE(PC.ReadPort(0x3DA) & 0x08, 0) << Phase;
    EXPECT_EQ(PC.ReadPort(0x3DA) & 0x08, 0) << Phase;
  }
}

TEST_F(ScreenOutputTest, print_at_writes_at_a_cell_cut_at_the_last_column) {
  // Unlike PutText, this does not go on in the next row: from column 78 only three characters fit
  // and D and E are lost. A start off the screen drops the whole text, even where later characters
  // would fall on it.
  const TextCase Cases[] = {
      {"within the row", 10, 4, "hello", Run(10, 4, "hello")},
      {"cut at column 80", 78, 1, "ABCDE", Run(78, 1, "ABC")},
      {"the last cell", 80, 25, "Zz", Run(80, 25, "Z")},
      {"column 0 writes nothing", 0, 1, "ABCDE", {}},
      {"column 81 writes nothing", 81, 1, "ABCDE", {}},
      {"row 0 writes nothing", 1, 0, "ABCDE", {}},
      {"row 26 writes nothing", 1, 26, "ABCDE", {}},
      {"an empty text writes nothing", 5, 5, "", {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // The cursor is parked at a cell none of the cases uses, so that any movement shows.
    Fresh(33, 9);
    S.PrintAt(C.X, C.Y, C.Text);
    ExpectScreen(C.Cells, 0x1E);
    EXPECT_EQ(S.GetX(), 33);
    EXPECT_EQ(S.GetY(), 9);
  }
}

TEST_F(ScreenOutputTest, print_at_colours_combine_without_a_limit) {
  struct Case {
    Byte Fg, Bg, Attribute;
  };
  // The attribute is Fg + Bg * 16, kept to one byte, without the cap of 15 that MakeAttribute
  // applies. So 20 on 1 carries into the background, 20 + 16 = 0x24, and 5 on 17 gives 277 - 256 =
  // 0x15.
  const Case Cases[] = {{14, 1, 0x1E}, {20, 1, 0x24}, {5, 17, 0x15}, {15, 15, 0xFF}};
  for (const auto& C : Cases) {
    Fresh();
    S.PrintAtColors(3, 3, "c", C.Fg, C.Bg);
    EXPECT_EQ(PC.AttrAt(3, 3), C.Attribute) << int{C.Fg} << "," << int{C.Bg};
  }
  S.PrintAtAttr(4, 4, "a", 0xCE);
  EXPECT_EQ(PC.AttrAt(4, 4), 0xCE);
  // Neither call with explicit colours may change the object's own attribute.
  EXPECT_EQ(S.GetAttr(), 0x1E);
}

TEST_F(ScreenOutputTest, print_moves_the_cursor_past_the_text) {
  struct Case {
    const char* Rule;
    Byte X, Y;
    const char* Text;
    std::map<Cell, char> Cells;
    Byte EndX, EndY;
  };
  // Characters past column 80 are lost rather than carried over, yet the cursor still goes to
  // column 1 of the next row. Nothing scrolls: after (80, 25) it stands at (1, 26), where a
  // further print shows nothing but still advances it, from 1 to 3 for two characters. With a
  // column of 0 or 81 it does not move at all.
  const Case Cases[] = {
      {"within the row", 10, 3, "abc", Run(10, 3, "abc"), 13, 3},
      {"cut at the last column, then the next row", 79, 3, "ABCDE", Run(79, 3, "AB"), 1, 4},
      {"ending on the last column", 78, 3, "abc", Run(78, 3, "abc"), 1, 4},
      {"after the last cell the cursor lies below the screen", 80, 25, "z", Run(80, 25, "z"), 1,
       26},
      {"below the screen nothing shows, the cursor moves on", 1, 26, "no", {}, 3, 26},
      {"an empty text leaves the cursor", 10, 3, "", {}, 10, 3},
      {"a cursor left of the row writes nothing and stays", 0, 5, "x", {}, 0, 5},
      {"a cursor right of the row writes nothing and stays", 81, 5, "x", {}, 81, 5},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Fresh(C.X, C.Y);
    S.Print(C.Text);
    ExpectScreen(C.Cells, 0x1E);
    EXPECT_EQ(S.GetX(), C.EndX);
    EXPECT_EQ(S.GetY(), C.EndY);
  }
}

TEST_F(ScreenOutputTest, print_family_at_the_cursor_takes_its_colours) {
  S.SetCursor(1, 1);
  S.PrintColors("ab", 20, 1);
  S.PrintAttr("cd", 0x5A);
  S.Print("ef");
  EXPECT_EQ(PC.RowText(1, 1, 6), "abcdef");
  // The explicit colours last for one call each: the final two characters are back in the object's
  // 0x1E. The first pair has 0x24 because 20 on 1 is not capped here either.
  const Byte Attributes[] = {0x24, 0x24, 0x5A, 0x5A, 0x1E, 0x1E};
  for (int Column = 1; Column <= 6; ++Column)
    EXPECT_EQ(PC.AttrAt(Column, 1), Attributes[Column - 1]) << Column;
  EXPECT_EQ(S.GetX(), 7);
}

TEST_F(ScreenOutputTest, print_on_an_attached_screen_moves_the_console) {
  // The console is put at a known place first, to show that a print through the detached S leaves
  // it there.
  PC.Console().GotoXY(1, 1);
  S.Print("detached");
  EXPECT_EQ(PC.Console().WhereX(), 1);

  ScreenObjectType A;
  A.Init();
  A.Attach();
  A.SetCursor(5, 6);
  A.SetColors(2, 4);
  A.HideCursor();
  A.Print("hey");
  // Printing through the attached object passes its whole state on: column 5 + 3 = 8, attribute 4
  // * 16 + 2 = 0x42, and the hidden cursor.
  EXPECT_EQ(PC.Console().WhereX(), 8);
  EXPECT_EQ(PC.Console().WhereY(), 6);
  EXPECT_EQ(PC.Console().TextAttr(), 0x42);
  EXPECT_FALSE(PC.CursorVisible());
  A.Done();
}

TEST_F(ScreenOutputTest, formatted_text_at_a_cell_is_laid_out_up_to_the_last_but_one_column) {
  struct Case {
    const char* Rule;
    Byte X, Y;
    const char* Line;
    std::map<Cell, char> Cells;
    Byte Attribute;
  };
  // The layout is 80 - X columns wide, so column 80 stays free. From 71 there are 9 columns, and
  // "Total" gets 4 blanks before it. When centring leaves an odd number of blanks, the extra one
  // goes to the left: 3 and 2 around "Title". The padding is written in the line's attribute too.
  // A doubled delimiter leaves no character behind.
  const Case Cases[] = {
      {"right-aligned in its colour", 71, 3, "@R@@14:1@Total", Run(71, 3, "    Total"), 0x1E},
      {"centred", 70, 2, "@C@@Yellow:Blue@Title", Run(70, 2, "   Title  "), 0x1E},
      {"without a colour field in FFh", 75, 4, "plain", Run(75, 4, "plain"), 0xFF},
      {"cut to the width", 76, 5, "@White:Red@toolong", Run(76, 5, "tool"), 0x4F},
      {"a doubled delimiter", 70, 6, "@4:7@a@@b", Run(70, 6, "ab        "), 0x74},
      {"at the last column nothing", 80, 7, "@R@x", {}, 0},
      {"off the screen nothing", 0, 7, "@R@x", {}, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Fresh(33, 9);
    S.PrintFormattedAt(C.X, C.Y, C.Line);
    ExpectScreen(C.Cells, C.Attribute);
    EXPECT_EQ(S.GetX(), 33);
    EXPECT_EQ(S.GetY(), 9);
  }
}

TEST_F(ScreenOutputTest, formatted_text_at_the_cursor_moves_it_past_the_layout) {
  Fresh(72, 8);
  S.PrintFormatted("@R@@0:7@42");
  // Eight columns are laid out from 72, six blanks and the two digits, so the cursor ends at 72 +
  // 8 = 80 and not on the next row, as it would after a print that reaches column 80.
  ExpectScreen(Run(72, 8, "      42"), 0x70);
  EXPECT_EQ(S.GetX(), 80);
  EXPECT_EQ(S.GetY(), 8);

  // The layout fills the row up to the last but one column, so a plain line there is
  // written in FFh and leaves the cursor on the last column.
  Fresh(1, 2);
  S.PrintFormatted("no codes");
  std::string Padded = "no codes";
  // The blanks after the text are part of what is written and carry FFh, so they have to be in the
  // expected run.
  Padded.resize(79, ' ');
  ExpectScreen(Run(1, 2, Padded), 0xFF);
  EXPECT_EQ(S.GetX(), 80);
  EXPECT_EQ(S.GetY(), 2);
}

// Every alignment keeps a line longer than the layout within it: the columns from the
// start to the last but one, on the screen and in a window, at a cell and at the cursor,
// which ends where a line of exactly that width leaves it.
TEST_F(ScreenOutputTest, formatted_lines_longer_than_the_layout_stay_within_it) {
  // No text has a blank at its ends or at a width's last column, so every alignment of a
  // text at least as long as the width shows its first characters.
  const char* const Codes[] = {"", "@L@", "@R@", "@C@", "@J@"};
  const char* const Texts[] = {"abcdefghijklmnop", "ab cdefghij", "Ab.Cdef gh ijk lmn", "abcde"};
  // The layout widths are 80 minus these: 10, 5, 4, 1 and 0. The last one checks that nothing is
  // written when no column is left.
  const Byte Starts[] = {70, 75, 76, 79, 80};
  // The window's rectangle, and where the screen is checked.
  struct {
    int X1, Y1, X2, Y2;
  } const Area{60, 3, 80, 10};
  constexpr Byte Row = 7;
  // A dot in 0x07 marks cells nobody wrote; a blank would hide stray padding. One text contains a
  // dot itself, but it is written in 0x1E and so still differs.
  const Word Untouched = CellWord('.', 0x07);
  for (const bool InWindow : {false, true}) {
    for (const bool AtCursor : {false, true}) {
      for (const char* Code : Codes) {
        for (const char* Text : Texts) {
          for (const Byte X : Starts) {
            const std::string Line = std::string(Code) + "@14:1@" + Text;
            SCOPED_TRACE(Line + " from column " + std::to_string(X) +
                         (AtCursor ? " at the cursor" : " at the cell") +
                         (InWindow ? " in a window" : " on the screen"));
            const std::string Plain(Text);
            const std::size_t Width = 80u - X;
            // A shorter text would be padded differently by each alignment, so the expected cells
            // below hold only for texts that fill the width: "abcde" is skipped from column 70,
            // where 10 columns are open.
            if (Plain.size() < Width) continue;
            const std::string Shown = Plain.substr(0, Width);

            Fresh(33, 9);
            WindowObjectType W;
            // The same calls run against the window or the plain screen through this reference. W
            // is set up, and later taken down, only in the window runs.
            ScreenObjectType& T = InWindow ? static_cast<ScreenObjectType&>(W) : S;
            if (InWindow) W.InitRect(60, 3, 80, 10);
            T.FillScreen('.', 0x07);
            T.SetCursor(33, 9);
            // Taken after the fill, so that in the window runs the comparison below covers the
            // formatted print alone.
            const VideoImage Video = ImageOf(PC);
            if (AtCursor) {
              T.SetCursor(X, Row);
              T.PrintFormatted(ShortString(Line));
              // The end column is 80 for every start, since X plus a width of 80 - X is 80; from
              // column 80 itself the cursor does not move.
              EXPECT_EQ(T.GetX(), 80);
              EXPECT_EQ(T.GetY(), Row);
            } else {
              T.PrintFormattedAt(X, Row, ShortString(Line));
              EXPECT_EQ(T.GetX(), 33);
              EXPECT_EQ(T.GetY(), 9);
            }
            for (int Y = Area.Y1; Y <= Area.Y2; ++Y)
              for (int Column = Area.X1; Column <= Area.X2; ++Column) {
                // Left of X the difference is negative and the cast makes it huge. Written is
                // false there because Column is tested too, and Shown is indexed only when Written
                // is true.
                const auto I = static_cast<std::size_t>(Column - X);
                const bool Written = Y == Row && Column >= X && I < Shown.size();
                const auto AtX = static_cast<Byte>(Column);
                const auto AtY = static_cast<Byte>(Y);
                // An ASSERT ends the test at the first wrong cell, which keeps one mistake from
                // reporting hundreds of cells across all these combinations.
                ASSERT_EQ(CellWord(T.CharAt(AtX, AtY), T.AttrAt(AtX, AtY)),
                          Written ? CellWord(static_cast<Byte>(Shown[I]), 0x1E) : Untouched)
                    << "cell " << Column << "," << Y;
              }
            if (InWindow) {
              EXPECT_TRUE(ImageOf(PC) == Video) << "video memory is untouched";
              W.Done();
            }
            EXPECT_FALSE(ScreenError);
          }
        }
      }
    }
  }
}

TEST_F(ScreenOutputTest, fill_screen_covers_every_cell) {
  S.FillScreen('#', 0x5C);
  for (int Row = 1; Row <= 25; ++Row)
    for (int Column = 1; Column <= 80; ++Column) {
      ASSERT_EQ(PC.CharAt(Column, Row), '#');
      ASSERT_EQ(PC.AttrAt(Column, Row), 0x5C);
    }
}

TEST_F(ScreenOutputTest, clear_screen_and_desktop_reset_the_object) {
  struct Case {
    const char* Name;
    // A pointer to the member function, so that both clears go through the same checks.
    void (ScreenObjectType::*Clear)();
    Byte Ch, A;
  };
  // The screen and the object need not agree afterwards: ClearDesktop fills with 0xB1 in 0x30, yet
  // the object's attribute goes back to 0x07 in both cases. ClearScreen stores character 0, not a
  // blank.
  const Case Cases[] = {
      {"ClearScreen", &ScreenObjectType::ClearScreen, 0x00, 0x07},
      {"ClearDesktop", &ScreenObjectType::ClearDesktop, 0xB1, 0x30},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ScreenObjectType A;
    A.Init();
    A.Attach();
    // Console and object start away from (1, 1), so the reset of the one and the stillness of the
    // other can both be seen.
    PC.Console().GotoXY(20, 10);
    A.SetCursor(20, 10);
    A.SetColors(14, 1);
    (A.*C.Clear)();
    EXPECT_EQ(A.GetAttr(), 0x07);
    EXPECT_EQ(A.GetX(), 1);
    EXPECT_EQ(A.GetY(), 1);
    // The console is not updated, even for an attached object.
    EXPECT_EQ(PC.Console().WhereX(), 20);
    EXPECT_EQ(PC.Console().TextAttr(), 0x1E);
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column) {
        ASSERT_EQ(PC.CharAt(Column, Row), C.Ch);
        ASSERT_EQ(PC.AttrAt(Column, Row), C.A);
      }
    A.Done();
  }
}

TEST_F(ScreenOutputTest, fill_rect_fills_a_rectangle_of_ordered_corners_on_the_screen) {
  struct Case {
    const char* Rule;
    Byte X1, Y1, X2, Y2;
    bool Fills;
  };
  // Corners are neither put in order nor clamped: a rectangle that is reversed or reaches past an
  // edge fills nothing at all, not even its part on the screen. It is dropped silently, without
  // setting ScreenError.
  const Case Cases[] = {
      {"a rectangle", 3, 2, 6, 4, true},
      {"one cell", 80, 25, 80, 25, true},
      {"the whole screen", 1, 1, 80, 25, true},
      {"one row", 10, 7, 40, 7, true},
      {"corners reversed across fill nothing", 6, 2, 3, 4, false},
      {"corners reversed down fill nothing", 3, 4, 6, 2, false},
      {"a corner left of the screen", 0, 1, 5, 5, false},
      {"a corner right of the screen", 70, 20, 81, 25, false},
      {"a corner below the screen", 1, 1, 5, 26, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Fresh();
    S.FillRect(C.X1, C.Y1, C.X2, C.Y2, '+', 0x2E);
    std::map<Cell, char> Cells;
    if (C.Fills)
      for (int Row = C.Y1; Row <= C.Y2; ++Row)
        for (int Column = C.X1; Column <= C.X2; ++Column) Cells[{Column, Row}] = '+';
    ExpectScreen(Cells, 0x2E);
    EXPECT_FALSE(ScreenError);
  }
}

TEST_F(ScreenOutputTest, draw_line_covers_its_cells) {
  struct Case {
    const char* Rule;
    Byte X1, Y1, X2, Y2;
    std::vector<Cell> Cells;
  };
  // Lists the cells of a vertical line from the top down, whichever way the line is drawn.
  const auto Column = [](int X, int From, int To) {
    std::vector<Cell> Cells;
    for (int Row = From; Row <= To; ++Row) Cells.emplace_back(X, Row);
    return Cells;
  };
  const auto Row = [](int Y, int From, int To) {
    std::vector<Cell> Cells;
    for (int X = From; X <= To; ++X) Cells.emplace_back(X, Y);
    return Cells;
  };
  // Straight lines are brought onto the screen, so column 0 becomes 1 and an end at 100 becomes
  // 80. Diagonals keep their slope and lose the points outside: (81, 4) is dropped, not moved to
  // the edge or wrapped. The longer axis takes one cell per step and the other is rounded: from
  // (1, 1) to (4, 2) the rows 1, 1.33, 1.67 and 2 become 1, 1, 2, 2.
  const Case Cases[] = {
      {"vertical, drawn upwards", 5, 10, 5, 3, Column(5, 3, 10)},
      {"vertical, brought onto the screen", 0, 5, 0, 9, Column(1, 5, 9)},
      {"horizontal", 3, 4, 9, 4, Row(4, 3, 9)},
      {"horizontal, drawn leftwards", 9, 4, 3, 4, Row(4, 3, 9)},
      {"horizontal, cut at the screen's edge", 70, 2, 100, 2, Row(2, 70, 80)},
      {"a single cell", 5, 5, 5, 5, {{5, 5}}},
      {"shallow diagonal", 1, 1, 4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep diagonal", 1, 1, 2, 4, {{1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"diagonal drawn backwards", 4, 2, 1, 1, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
      {"diagonal rising to the right", 1, 2, 4, 1, {{1, 2}, {2, 2}, {3, 1}, {4, 1}}},
      {"45 degrees", 10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
      {"diagonal leaving the screen loses its points off it",
       78,
       1,
       83,
       6,
       {{78, 1}, {79, 2}, {80, 3}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Fresh();
    S.DrawLine(C.X1, C.Y1, C.X2, C.Y2, '*', 0x0C);
    std::map<Cell, char> Cells;
    // The map drops the order of the points, so a line drawn backwards is checked for its cells
    // only, not for the sequence in which they were written.
    for (const auto& Point : C.Cells) Cells[Point] = '*';
    ExpectScreen(Cells, 0x0C);
  }
}

TEST_F(ScreenOutputTest, single_cells_read_and_write_one_byte) {
  S.PutText(7, 8, "Q", 0x1F);
  S.PutChar(7, 8, 'R');
  EXPECT_EQ(PC.CharAt(7, 8), 'R');
  // The attribute set by PutText must survive PutChar, just as the character must survive PutAttr
  // further down.
  EXPECT_EQ(PC.AttrAt(7, 8), 0x1F);
  S.PutAttr(7, 8, 0x5A);
  EXPECT_EQ(PC.CharAt(7, 8), 'R');
  EXPECT_EQ(PC.AttrAt(7, 8), 0x5A);
  EXPECT_EQ(S.CharAt(7, 8), 'R');
  EXPECT_EQ(S.AttrAt(7, 8), 0x5A);
  EXPECT_EQ(S.CharAt(80, 25), ' ');
  EXPECT_EQ(S.AttrAt(80, 25), 0x07);
}

TEST_F(ScreenOutputTest, single_cells_past_video_memory_are_dropped_and_read_as_zero) {
  // The full image is compared at the end because a write with a wrong offset could land in any
  // cell.
  const VideoImage Before = ImageOf(PC);
  const Word ShapeBefore = PC.CursorShape();
  const std::pair<Byte, Byte> Outside[] = {{1, 26}, {81, 25}, {0, 1}, {255, 255}};
  for (const auto& [X, Y] : Outside) {
    S.PutChar(X, Y, 'x');
    S.PutAttr(X, Y, 0x4F);
    // Zero differs from what an empty cell gives, a blank in 0x07, so a read that had landed on a
    // real cell would fail here.
    EXPECT_EQ(S.CharAt(X, Y), 0);
    EXPECT_EQ(S.AttrAt(X, Y), 0);
  }
  EXPECT_EQ(ImageOf(PC), Before);
  EXPECT_EQ(PC.CursorShape(), ShapeBefore);
}

// With the pointer shown over the cells being written, each write hides it first and shows
// it again after, so the display never keeps a pointer cell that video memory has lost.
class PointerAroundWrites : public ScreenOutputTest {
 protected:
  // The base fixture is built first and destroyed last, so the mouse is set up and shut down while
  // S is still initialised.
  PointerAroundWrites() {
    Mouse.Init();
    Mouse.Show();
    PC.Mouse().MoveToCell(PointerColumn, PointerRow);
  }
  ~PointerAroundWrites() override { Mouse.Done(); }

  static constexpr int PointerColumn = 10;
  static constexpr int PointerRow = 5;
};

TEST_F(PointerAroundWrites, no_write_leaves_a_stale_pointer_cell) {
  struct Case {
    const char* Name;
    std::function<void(ScreenObjectType&)> Write;
  };
  // Each write covers the pointer's cell (10, 5), since one that missed it could not leave
  // anything stale. The diagonal from (6, 1) to (14, 9) gets there after four steps, and the
  // formatted line reaches it with its padding.
  const Case Cases[] = {
      {"PrintAt", [](ScreenObjectType& T) { T.PrintAt(8, 5, "pointer"); }},
      {"PrintAtColors", [](ScreenObjectType& T) { T.PrintAtColors(10, 5, "p", 3, 4); }},
      {"Print",
       [](ScreenObjectType& T) {
         T.SetCursor(9, 5);
         T.Print("over it");
       }},
      {"PrintAttr",
       [](ScreenObjectType& T) {
         T.SetCursor(10, 5);
         T.PrintAttr("x", 0x4F);
       }},
      {"FillScreen", [](ScreenObjectType& T) { T.FillScreen('#', 0x1F); }},
      {"FillRect", [](ScreenObjectType& T) { T.FillRect(5, 3, 15, 7, '+', 0x2E); }},
      {"DrawLine vertical", [](ScreenObjectType& T) { T.DrawLine(10, 1, 10, 9, '|', 0x0C); }},
      {"DrawLine horizontal", [](ScreenObjectType& T) { T.DrawLine(1, 5, 20, 5, '-', 0x0C); }},
      {"DrawLine diagonal", [](ScreenObjectType& T) { T.DrawLine(6, 1, 14, 9, '\\', 0x0C); }},
      {"PutChar", [](ScreenObjectType& T) { T.PutChar(10, 5, '*'); }},
      {"PutAttr", [](ScreenObjectType& T) { T.PutAttr(10, 5, 0x70); }},
      {"ClearScreen", [](ScreenObjectType& T) { T.ClearScreen(); }},
      {"ClearDesktop", [](ScreenObjectType& T) { T.ClearDesktop(); }},
      {"PrintFormattedAt", [](ScreenObjectType& T) { T.PrintFormattedAt(5, 5, "@R@@1:6@fmt"); }},
  };
  // Both ways of keeping the pointer off the cells are run through the same writes: hiding it
  // altogether and handing the driver an area to avoid.
  for (const bool HideAreaOn : {false, true}) {
    MouseHideAreaOn = HideAreaOn;
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (HideAreaOn ? " with the exclusion area" : ""));
      Fresh();
      // Every case starts with the pointer shown, whatever the write before it did.
      Mouse.Show();
      screen_test::ExpectNoStalePointer(PC, {PointerColumn, PointerRow}, [&] { C.Write(S); });
    }
  }
}

// With the driver's exclusion area in use, a cell-level write keeps the pointer out of the
// cells it touches, and a fill of the whole screen hides it altogether; text that is dropped
// leaves the pointer alone.
TEST_F(PointerAroundWrites, each_write_hides_the_pointer_from_its_cells_or_altogether) {
  using screen_test::PointerCalls;
  struct Case {
    const char* Name;
    std::function<void(ScreenObjectType&)> Write;
    PointerCalls Calls;
  };
  // The count stands twice because each area set for the pointer has to be matched by a call that
  // shows it again. A count above 1 comes with just one rectangle, that of the last cell written.
  const auto Area = [](int Count, int X1, int Y1, int X2, int Y2) {
    return PointerCalls{0, Count, Count, {X1, Y1, X2, Y2}};
  };
  const PointerCalls Whole{1, 0, 1, {}};
  const PointerCalls None{};
  // Text and lines give an area that ends one column past their last cell: "abc" from 10 gives 10
  // to 13, and the text cut at column 80 gives 81, off the screen. FillRect and the single cell
  // calls name their exact cells. A vertical line sets one area per cell, three for rows 1 to 3.
  // Reading a cell keeps the pointer out as well.
  const Case Cases[] = {
      {"PrintAt, up to the cell after the text",
       [](ScreenObjectType& T) { T.PrintAt(10, 5, "abc"); }, Area(1, 10, 5, 13, 5)},
      {"PrintAt, cut at the last column", [](ScreenObjectType& T) { T.PrintAt(78, 1, "ABCDE"); },
       Area(1, 78, 1, 81, 1)},
      {"PrintAt off the screen", [](ScreenObjectType& T) { T.PrintAt(0, 5, "abc"); }, None},
      {"PrintAt of an empty text", [](ScreenObjectType& T) { T.PrintAt(10, 5, ""); }, None},
      {"Print",
       [](ScreenObjectType& T) {
         T.SetCursor(9, 5);
         T.Print("over it");
       },
       Area(1, 9, 5, 16, 5)},
      {"FillRect", [](ScreenObjectType& T) { T.FillRect(5, 3, 15, 7, '+', 0x2E); },
       Area(1, 5, 3, 15, 7)},
      {"DrawLine horizontal", [](ScreenObjectType& T) { T.DrawLine(1, 5, 20, 5, '-', 0x0C); },
       Area(1, 1, 5, 21, 5)},
      {"DrawLine vertical, cell by cell",
       [](ScreenObjectType& T) { T.DrawLine(10, 1, 10, 3, '|', 0x0C); }, Area(3, 10, 3, 11, 3)},
      {"PutChar", [](ScreenObjectType& T) { T.PutChar(7, 8, '*'); }, Area(1, 7, 8, 7, 8)},
      {"PutAttr", [](ScreenObjectType& T) { T.PutAttr(7, 8, 0x70); }, Area(1, 7, 8, 7, 8)},
      {"CharAt", [](ScreenObjectType& T) { T.CharAt(7, 8); }, Area(1, 7, 8, 7, 8)},
      {"AttrAt", [](ScreenObjectType& T) { T.AttrAt(7, 8); }, Area(1, 7, 8, 7, 8)},
      {"FillScreen", [](ScreenObjectType& T) { T.FillScreen('#', 0x1F); }, Whole},
      {"ClearScreen", [](ScreenObjectType& T) { T.ClearScreen(); }, Whole},
      {"ClearDesktop", [](ScreenObjectType& T) { T.ClearDesktop(); }, Whole},
  };
  // With this off, the writes would not use the exclusion area that most of the expected calls are
  // built on.
  MouseHideAreaOn = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fresh();
    Mouse.Show();
    EXPECT_EQ(screen_test::PointerCallsOf(PC, [&] { C.Write(S); }), C.Calls);
  }
}
